// plok-gallery: draws a sample of the editor's look to a PNG file, or shows it in a window.
//
//   plok-gallery OUT.png     renders the 1000 x 680 page offscreen (no display needed)
//   plok-gallery --window    shows the page in a window until it is closed
//   plok-gallery --help | --version
#include "gallery/gallery.h"
#include "plok/standard_options.h"

#include "ui/image.h"
#include "ui/run_loop.h"
#include "ui/window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 680;

void printUsage(std::FILE* to) {
    std::fputs("usage: plok-gallery OUT.png | plok-gallery --window\n"
               "       plok-gallery --help | --version\n",
               to);
}

int usageError(const std::string& what) {
    return plok::cli::usageError("plok-gallery", "plok-gallery", what);
}

int showWindow() {
    plok::ui::Window window;
    plok::gallery::Gallery gallery;
    window.addChild(&gallery);
    window.setWindowDimensions(kWidth, kHeight);
    window.setTitle("PLOK gallery");
    if (!window.show()) {
        std::fputs("plok-gallery: cannot open a window (is DISPLAY set?)\n", stderr);
        return 1;
    }
    gallery.setBounds(0.0f, 0.0f, float(kWidth), float(kHeight));
    plok::ui::runUntilClosed(window);
    return 0;
}

int renderPng(const std::string& path) {
    plok::gallery::Gallery gallery;
    const plok::ui::Image image = plok::ui::renderToImage(gallery, kWidth, kHeight);
    errno = 0; // cairo writes through stdio, which leaves the system's reason here
    if (!image.savePng(path)) {
        std::fprintf(stderr, "plok-gallery: cannot write \"%s\": %s\n", path.c_str(),
                     errno ? std::strerror(errno) : "the PNG writer failed");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (plok::cli::answerStandardOption(argc, argv, "plok-gallery", printUsage, status))
        return status;
    if (argc < 2) return usageError("no OUT.png given (or --window)");
    if (argc > 2) return usageError(std::string("unexpected argument \"") + argv[2] + "\"");
    const std::string argument = argv[1];
    if (argument == "--window") return showWindow();
    if (argument.size() > 1 && argument[0] == '-') return usageError("unknown option " + argument);
    if (argument.empty()) return usageError("an empty file name");
    return renderPng(argument);
}
