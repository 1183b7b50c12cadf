// The URI a dragged file is offered as: every byte that could be read as something else is
// percent-encoded, so targets decode exactly the path that was written.
#include "dragout/drag_source.h"

#include <gtest/gtest.h>

namespace plok {
namespace {

TEST(FileUri, EncodesEverythingButUnreservedCharactersAndSlashes) {
    struct Case {
        const char* path;
        const char* uri;
    };
    const Case cases[] = {
        {"/tmp/PLOK/single-paradiddle_chain.mid", "file:///tmp/PLOK/single-paradiddle_chain.mid"},
        {"/a b/c~d", "file:///a%20b/c~d"},
        {"/run/user/1000/dr\xc3\xb6p \xe2\x82\xac", "file:///run/user/1000/dr%C3%B6p%20%E2%82%AC"},
        {"/%41#?&+;=:@", "file:///%2541%23%3F%26%2B%3B%3D%3A%40"},
        {"/\r\n", "file:///%0D%0A"}, // a line break cannot end the uri-list early
    };
    for (const Case& c : cases)
        EXPECT_EQ(dragout::fileUri(c.path), c.uri) << c.path;
}

} // namespace
} // namespace plok
