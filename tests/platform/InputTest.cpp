// InputTest.cpp: how queued events spread over frames, and who gets a key press.
#include <gtest/gtest.h>

#include "platform/Input.h"

using platform::Input;
using platform::Key;

namespace {

// Queued events stay unseen until BeginFrame deals them out, one key a frame, with pointer presses
// passing alongside. The state read afterwards belongs to that frame alone, so a press and release
// queued together still show as held once.
TEST(InputTest, ABackKeyLetGoInItsOwnFrameIsHeldForThatFrame) {
  Input in;
  in.QueueBack();
  in.QueueBackRelease();
  in.BeginFrame();
  EXPECT_TRUE(in.backDown());
  EXPECT_TRUE(in.backHeld()) << "the menu reads the held state: a scripted back must reach it";
  in.BeginFrame();
  EXPECT_FALSE(in.backDown());
  EXPECT_FALSE(in.backHeld());
}

TEST(InputTest, KeysLandOneAFrameAndEachPressHasOneTaker) {
  Input in;
  in.QueueKey(Key::Tab);
  in.QueuePress({1, 2});
  in.QueueKey(Key::Enter);
  in.BeginFrame();
  EXPECT_TRUE(in.keyDown(Key::Tab));
  EXPECT_TRUE(in.pointerDown()) << "a press is not held back by a key";
  EXPECT_FALSE(in.TakeKey(Key::Enter));
  EXPECT_TRUE(in.TakeKey(Key::Tab));
  EXPECT_FALSE(in.keyDown(Key::Tab)) << "taken: a second reader sees nothing";
  EXPECT_FALSE(in.TakeKey(Key::Tab));
  in.BeginFrame();
  // The failed TakeKey above did not cost Enter its turn: it was still queued behind Tab.
  EXPECT_EQ(in.keyPressed(), Key::Enter);
  in.BeginFrame();
  EXPECT_EQ(in.keyPressed(), std::nullopt);
  EXPECT_FALSE(in.HasQueuedEvents());
}

}  // namespace
