// Which frame hears the pointer: hit testing, hover, drags and frames that go away.
#include "recorder.h"
#include "ui/mouse_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace plok {
namespace {

using test::Recorder;

// Two side-by-side frames, a child inside the left one, and a later sibling that overlaps
// both (hidden unless a test shows it).
class Routing : public ::testing::Test {
  protected:
    Routing() {
        for (Recorder* f : {&left, &right, &cover})
            root.addChild(f);
        left.addChild(&inner);
        root.setBounds(0, 0, 200, 100);
        left.setBounds(0, 0, 100, 100);
        right.setBounds(100, 0, 100, 100);
        inner.setBounds(20, 30, 40, 40);
        cover.setBounds(50, 0, 100, 50);
        cover.setVisible(false);
    }

    Recorder root, left, right, inner, cover;
    ui::MouseRouter router{root};
};

TEST_F(Routing, TheDeepestVisibleFrameUnderThePointerHearsIt) {
    EXPECT_EQ(router.frameAt({10, 10}), &left);
    EXPECT_EQ(router.frameAt({25, 35}), &inner);
    EXPECT_EQ(router.frameAt({120, 10}), &right); // the hidden cover is skipped
    EXPECT_EQ(router.frameAt({250, 10}), nullptr);
    cover.setVisible(true);
    EXPECT_EQ(router.frameAt({120, 10}), &cover); // the later sibling comes first
    EXPECT_EQ(router.frameAt({120, 60}), &right);

    router.move({25, 35}, false);
    ASSERT_EQ(inner.names(), "enter move");
    EXPECT_FLOAT_EQ(inner.heard[1].event.position.x, 5);
    EXPECT_FLOAT_EQ(inner.heard[1].event.position.y, 5);
    EXPECT_FLOAT_EQ(inner.heard[1].event.windowPosition.x, 25);
    router.move({10, 10}, true);
    EXPECT_EQ(inner.names(), "enter move exit");
    EXPECT_EQ(left.names(), "enter move");
    EXPECT_TRUE(left.heard[1].event.shift);
    router.leave();
    EXPECT_EQ(left.names(), "enter move exit");
}

TEST_F(Routing, DragsAndTheReleaseGoToTheFramePressed) {
    router.move({10, 10}, false);
    router.down({10, 10}, false, 2);
    router.move({150, 80}, false);
    router.wheel({150, 80}, false, 1.0f);
    router.up({150, 80}, false);
    EXPECT_EQ(left.names(), "enter move down drag wheel up exit");
    EXPECT_EQ(left.heard[2].event.repeatClickCount, 2);
    EXPECT_FLOAT_EQ(left.heard[3].event.position.x, 150); // frame coordinates, outside it
    EXPECT_FLOAT_EQ(left.heard[4].event.wheelDeltaY, 1.0f);
    EXPECT_EQ(right.names(), "enter"); // hover moves on only after the release
}

TEST_F(Routing, FramesHiddenOrGoneHearNothingMore) {
    router.move({10, 10}, false);
    router.down({10, 10}, false, 1);
    left.setVisible(false); // say the press closed it
    router.move({20, 10}, false);
    router.up({20, 10}, false);
    EXPECT_EQ(left.names(), "enter move down exit");

    auto doomed = std::make_unique<Recorder>();
    root.addChild(doomed.get());
    doomed->setBounds(0, 0, 200, 100);
    router.move({50, 50}, false);
    router.down({50, 50}, false, 1);
    EXPECT_EQ(doomed->names(), "enter move down");
    router.forget(*doomed); // what the window does when a frame leaves its tree
    doomed.reset();
    router.move({60, 50}, false);
    router.up({60, 50}, false);
    EXPECT_EQ(router.frameAt({60, 50}), &root);
}

// The hover is a state of the frame itself, which the router keeps: one frame at a time, held
// by the pressed frame until the release, and cleared when the frame leaves the tree.
TEST_F(Routing, OneFrameIsHoveredAtATime) {
    const std::pair<const char*, const Recorder*> frames[] = {
        {"root", &root}, {"left", &left}, {"right", &right}, {"inner", &inner}, {"cover", &cover}};
    auto hovered = [&] {
        std::string names;
        for (const auto& [name, frame] : frames) {
            if (!frame->hovered()) continue;
            if (!names.empty()) names += ' ';
            names += name;
        }
        return names;
    };
    router.move({25, 35}, false);
    EXPECT_EQ(hovered(), "inner");
    router.down({25, 35}, false, 1);
    router.move({150, 50}, false); // dragged out over right
    EXPECT_EQ(hovered(), "inner");
    router.up({150, 50}, false);
    EXPECT_EQ(hovered(), "right");
    router.move({190, 99}, false);
    EXPECT_EQ(right.names(), "enter move") << "a move inside changes nothing";
    router.forget(right);
    EXPECT_EQ(hovered(), "");
    router.move({10, 10}, false);
    router.leave();
    EXPECT_EQ(hovered(), "");
}

} // namespace
} // namespace plok
