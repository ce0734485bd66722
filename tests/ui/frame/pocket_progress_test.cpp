// The pocketing engine's progress reaches the graphic channel's window through the main frame.
#include <gtest/gtest.h>

#include "core/CNC.h"
#include "geometry/boolean/BoolProgress.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegThing.h"
#include "app/EngineScreenMachine.h"
#include "ui/frame/MainFrame.h"

namespace {

TEST(PocketProgress, HooksFollowTheMainFrameRecordAndPostToTheProgressWindow) {
  static EngineScreenMachine screens(g_CNC);  // the frame keeps it
  g_MainFrame.SetMachine(screens);
  MainFrame::InstallPocketProgress();
  const BoolProgressHooks& hooks = GetBoolProgressHooks();
  ASSERT_TRUE(hooks.pocketChannel && hooks.postProgress && hooks.timeMs);
  g_MainFrame.SetPocketChannelType(3);
  EXPECT_EQ(BoolProgressPocketChannel(hooks), 3);
  g_MainFrame.SetPocketChannelType(1);
  EXPECT_EQ(BoolProgressPocketChannel(hooks), 1);

  PegMessageQueue* queue = PegThing::MessageQueue();
  PegMessage drained;
  while (queue->Pop(drained, 0)) {
  }
  // No progress window: nothing is posted.
  hooks.postProgress(7);
  EXPECT_TRUE(queue->IsEmpty());

  PegThing window;
  g_MainFrame.PostUserMessage401D(1, 42, &window);
  PegMessage m;
  ASSERT_TRUE(queue->Pop(m, 0));
  EXPECT_EQ(m.wType, 0x401D);
  EXPECT_EQ(m.iData, 1);
  EXPECT_EQ(m.lData, 42);
  EXPECT_EQ(m.pTarget, &window);
}

}  // namespace
