// plok-shot: draws the editor offscreen to a PNG file, for review and for tests. No display is
// needed.
//
//   plok-shot OUT.png [SETTINGS] [--page play|advanced] [--width W] [--hover-blend N]
//             [--browser a|b] [--presets] [--playing BEAT]
//
// SETTINGS are those of plok (own rudiments included). The picture is W x round(W x 0.68) pixels (W
// 1000 by default, from the editor's smallest width, 500, to its largest, 8192). --presets draws
// the preset browser open over the page, with the user's presets as the plug-in would list them.
#include "editor/face.h"
#include "engine/compiler.h"
#include "engine/render.h"
#include "plok/options.h"
#include "plok/settings_args.h"
#include "plok/standard_options.h"
#include "ui/image.h"
#include "ui/mouse_router.h"
#include "ui/window.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace plok;

// The widths the editor's window takes: from half its 1000 pixels to the largest side of any
// window.
constexpr int kMinWidth = 500;
constexpr int kMaxWidth = ui::Window::kMaximumSide;

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: plok-shot OUT.png [SETTINGS] [--page play|advanced] [--width W]\n"
                 "                 [--hover-blend N] [--browser a|b] [--presets] [--playing BEAT]\n"
                 "       plok-shot --help | --version\n"
                 "%s"
                 "W from %d to %d, 1000 when not given; N a blend segment, 0 to %d; --browser\n"
                 "  opens the rudiment browser of card A or B, --presets the preset browser;\n"
                 "  --playing shows the pattern view at BEAT (stopped when not given)\n",
                 cli::kSettingsUsage, kMinWidth, kMaxWidth, kBlendCount - 1);
}

int badOption(const std::string& message) {
    return cli::usageError("plok-shot", "plok-shot", message);
}

struct Shot {
    std::string out;
    int page = editor::kPlayPage;
    std::int64_t width = 1000;
    std::int64_t hoverBlend = -1;
    int browser = -1; // the rudiment parameter the browser is open for, -1 closed
    bool presets = false;
    bool playing = false;
    double beat = 0.0;
};

bool readPage(const std::string& value, Shot& shot) {
    if (value != "play" && value != "advanced") return false;
    shot.page = value == "play" ? editor::kPlayPage : editor::kAdvancedPage;
    return true;
}

bool readWidth(const std::string& value, Shot& shot) {
    return cli::readInteger(value.c_str(), shot.width) && shot.width >= kMinWidth &&
           shot.width <= kMaxWidth;
}

bool readHoverBlend(const std::string& value, Shot& shot) {
    return cli::readInteger(value.c_str(), shot.hoverBlend) && shot.hoverBlend >= 0 &&
           shot.hoverBlend < kBlendCount;
}

bool readBrowser(const std::string& value, Shot& shot) {
    if (value != "a" && value != "b") return false;
    shot.browser = value == "a" ? kParamRudimentA : kParamRudimentB;
    return true;
}

bool readPlaying(const std::string& value, Shot& shot) {
    shot.playing = cli::readNumber(value.c_str(), shot.beat);
    return shot.playing;
}

// The tool's own options that take a value: how each reads it, and what it needs.
struct ValueOption {
    const char* name;
    bool (*read)(const std::string& value, Shot& shot);
    std::string needs;
};

const ValueOption kValueOptions[] = {
    {"--page", readPage, "play or advanced"},
    {"--width", readWidth,
     "a whole number of pixels from " + std::to_string(kMinWidth) + " (the editor's smallest) to " +
         std::to_string(kMaxWidth) + " (its largest)"},
    {"--hover-blend", readHoverBlend,
     "a blend segment from 0 to " + std::to_string(kBlendCount - 1)},
    {"--browser", readBrowser, "a or b, the card whose rudiment browser opens"},
    {"--playing", readPlaying, "a beat, such as 5.5"},
};

// Reads the tool's own options; false with error saying what is wrong.
bool readOptions(const std::vector<char*>& args, Shot& shot, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string option = args[i];
        if (option == "--presets") {
            shot.presets = true;
            continue;
        }
        const ValueOption* known = nullptr;
        for (const ValueOption& o : kValueOptions)
            if (option == o.name) known = &o;
        if (!known) {
            error = option.size() > 1 && option[0] == '-'
                        ? "unknown option " + option
                        : "unexpected argument \"" + option + "\"";
            return false;
        }
        const bool hasValue = i + 1 < args.size();
        if (!hasValue || !known->read(args[i + 1], shot)) {
            error = option + " needs " + known->needs + ", got " +
                    (hasValue ? "\"" + std::string(args[i + 1]) + "\"" : std::string("nothing"));
            return false;
        }
        ++i;
    }
    return true;
}

// The playback view of a player that has reached beat: the loop it is in and where.
void play(View& view, const cli::SettingsArgs& settings, double beat) {
    static Pattern pattern; // static: a pattern and its scratch are too large for the stack
    static Scratch scratch;
    compile(settings.settings(), 0, pattern, scratch);
    const double loopLength = pattern.length * stepLength(pattern, settings.params.rate());
    if (loopLength <= 0.0) return;
    const double b = std::max(beat, 0.0);
    const double loop = std::floor(b / loopLength);
    view.loop.store(static_cast<std::int64_t>(loop));
    view.position.store(b - loop * loopLength);
    view.running.store(true);
}

// The pointer over the middle of blend segment n, as a user would hold it there.
void hoverBlend(ui::MouseRouter& pointer, int n, float u) {
    constexpr float kLeft = 92.0f, kWidth = 892.0f, kTop = 426.0f, kHeight = 30.0f, kGap = 5.0f;
    const float segment = (kWidth - float(kBlendCount - 1) * kGap) / float(kBlendCount);
    pointer.move(
        {(kLeft + float(n) * (segment + kGap) + segment / 2.0f) * u, (kTop + kHeight / 2.0f) * u},
        false);
}

// A click on the name of rudiment card A or B, which opens the browser for it.
void openBrowser(ui::MouseRouter& pointer, int param, float u) {
    const ui::Point onName{(param == kParamRudimentA ? 16.0f : 508.0f) + 150.0f, 66.0f + 40.0f};
    const ui::Point at{onName.x * u, onName.y * u};
    pointer.move(at, false);
    pointer.down(at, false, 1);
    pointer.up(at, false);
    pointer.leave();
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (cli::answerStandardOption(argc, argv, "plok-shot", printUsage, status)) return status;
    if (argc < 2) return badOption("no OUT.png given");
    if (argv[1][0] == '-') return badOption("the first argument is the picture to write, OUT.png");
    Shot shot;
    shot.out = argv[1];
    cli::SettingsArgs settings;
    std::vector<char*> rest;
    std::string error;
    const bool read = cli::readSettingsArgs(argc - 2, argv + 2, settings, rest, error);
    for (const std::string& warning : settings.warnings)
        std::fprintf(stderr, "plok-shot: warning: %s\n", warning.c_str());
    if (!read) return badOption(error);
    if (!readOptions(rest, shot, error)) return badOption(error);
    if (shot.page != editor::kPlayPage && (shot.browser >= 0 || shot.hoverBlend >= 0))
        return badOption("--browser and --hover-blend are on the play page");
    if (shot.presets && (shot.browser >= 0 || shot.hoverBlend >= 0))
        return badOption("--presets covers --browser and --hover-blend");

    View view;
    if (shot.playing) play(view, settings, shot.beat);
    editor::Face face(editor::Ctx{
        settings.params, view, settings.customs, settings.preset,
        [&](const GuiEvent& event) { applyParam(settings.params, event.id, event.value); },
        [&](std::uint32_t param, const CustomRudiment& custom) {
            customOf(settings.customs, param) = custom;
        },
        [&](const PresetKey& key) { settings.preset = key; }});
    face.presetCatalog().finishScan(); // one picture: the user's presets belong in it
    const int width = int(shot.width);
    const int height = int(std::lround(double(width) * 0.68));
    face.setBounds(0.0f, 0.0f, float(width), float(height));
    face.showPage(shot.page);
    const float u = float(width) / 1000.0f;
    ui::MouseRouter pointer(face);
    if (shot.browser >= 0) openBrowser(pointer, shot.browser, u);
    if (shot.presets) face.openPresets();
    if (shot.hoverBlend >= 0) hoverBlend(pointer, int(shot.hoverBlend), u);
    ui::tickFrames(face);

    const ui::Image image = ui::renderToImage(face, width, height);
    errno = 0; // cairo writes through stdio, which leaves the system's reason here
    if (!image.savePng(shot.out)) {
        std::fprintf(stderr, "plok-shot: cannot write \"%s\": %s\n", shot.out.c_str(),
                     errno ? std::strerror(errno) : "the PNG writer failed");
        return 1;
    }
    return 0;
}
