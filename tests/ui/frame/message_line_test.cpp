// The main frame's message line: the first alarm stays until the line is cleared, a warning is
// offered once, and the record of what was offered stays bounded.
#include <gtest/gtest.h>

#include <string>

#include "ui/frame/MainFrame.h"

namespace {

class MessageLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.m_MainWindowReady = true;
    frame.ClearMessageLine();
  }
  MainFrame frame;
};

TEST_F(MessageLineTest, FirstAlarmStaysUntilTheLineIsCleared) {
  frame.ShowAlarm(87, "Y (A.10)");
  frame.ShowAlarm(8, nullptr);
  frame.ShowWarning(23, nullptr);
  EXPECT_EQ(frame.GetMessageLine(), "A87 Y (A.10)");
  EXPECT_EQ(frame.GetWarningState(), 2);
  frame.ClearMessageLine();
  EXPECT_EQ(frame.GetMessageLine(), "");
  EXPECT_EQ(frame.GetWarningState(), 0);
  frame.ShowAlarm(8, nullptr);
  EXPECT_EQ(frame.GetMessageLine(), "A8 ");
}

TEST_F(MessageLineTest, WarningIsShownOnceAndGivesWayToAnAlarm) {
  frame.ShowWarning(23, nullptr);
  frame.ShowWarning(19, nullptr);
  EXPECT_EQ(frame.GetMessageLine(), "W23 ");
  EXPECT_EQ(frame.GetWarningState(), 1);
  frame.ShowAlarm(-1, "STOP");
  EXPECT_EQ(frame.GetMessageLine(), "A-1 STOP");
  EXPECT_EQ(frame.GetWarningState(), 2);
}

TEST_F(MessageLineTest, NothingIsShownBeforeTheMainWindow) {
  frame.m_MainWindowReady = false;
  frame.ShowAlarm(8, nullptr);
  frame.ShowWarning(23, nullptr);
  EXPECT_EQ(frame.GetMessageLine(), "");
  EXPECT_EQ(frame.GetWarningState(), 0);
  EXPECT_EQ(frame.m_Shown.size(), 2u);  // still recorded for the tests of the callers
}

// Regression: the supervision offers its alarm on every turn of the "Bios" thread while the
// machine is in emergency; the record grew without end (a million entries in half a minute).
TEST_F(MessageLineTest, RecordOfARepeatedAlarmStaysBounded) {
  for (size_t n = 0; n < 3 * MainFrame::kShownLimit; ++n) frame.ShowAlarm(8, nullptr);
  EXPECT_LE(frame.m_Shown.size(), MainFrame::kShownLimit);
  EXPECT_EQ(frame.m_Shown.back(), "A8 ");
  EXPECT_EQ(frame.GetMessageLine(), "A8 ");
}

}  // namespace
