// plok-gallery writes a PNG that a standard reader opens, and refuses bad usage.
#include "support/process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace plok {
namespace {

namespace fs = std::filesystem;

TEST(Gallery, WritesAPageThatAStandardReaderOpens) {
    const test::TempFolder folder{"plok-gallery"};
    const fs::path file = folder.path() / "gallery.png";
    const auto run = test::runProcess({PLOK_GALLERY, file.string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto read = test::runProcess(
        {"/usr/bin/python3", "-c",
         "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
         "print(im.format, im.size[0], im.size[1], '%02X%02X%02X' % im.convert('RGB').getpixel((2, "
         "2)))",
         file.string()});
    ASSERT_EQ(read.exitStatus, 0) << read.err << " (install python3-pil)";
    EXPECT_EQ(read.out, "PNG 1000 680 13120F\n"); // kBackground in the corner
}

TEST(Gallery, RefusesBadUsageAndUnwritableFiles) {
    EXPECT_EQ(test::runProcess({PLOK_GALLERY}).exitStatus, 2);
    EXPECT_EQ(test::runProcess({PLOK_GALLERY, "--bogus"}).exitStatus, 2);
    EXPECT_EQ(test::runProcess({PLOK_GALLERY, "a.png", "b.png"}).exitStatus, 2);
    const auto unwritable = test::runProcess({PLOK_GALLERY, "/nonexistent-folder/out.png"});
    EXPECT_EQ(unwritable.exitStatus, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

} // namespace
} // namespace plok
