// The program clock: the manual clock, the counter, local time and its offset.
#include <chrono>
#include <ctime>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/ManualKernelTest.h"
#include <gtest/gtest.h>

namespace {

// Checks the program clock through the kernel calls and the Win32-style calls that read it. The
// fixture starts a manual clock before each ManualClockTest, so ticks and counter begin at zero
// and move only when a test advances them. The RealClockTest cases use no fixture: they start the
// kernel on host time and shut it down themselves.
class ManualClockTest : public krn_test::ManualKernelTest {};

int64_t Counter() {
  LARGE_INTEGER count;
  EXPECT_TRUE(QueryPerformanceCounter(&count));
  return count.QuadPart;
}

TEST_F(ManualClockTest, CounterCountsMicroseconds) {
  LARGE_INTEGER frequency;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1'000'000);
  EXPECT_TRUE(krn::IsManualClock());
}

TEST_F(ManualClockTest, TicksAndCounterAdvanceInStepWithoutRealSleep) {
  auto hostStart = std::chrono::steady_clock::now();
  EXPECT_EQ(krn::TickCount(), 0u);
  EXPECT_EQ(Counter(), 0);
  krn::AdvanceTicks(5);
  EXPECT_EQ(krn::TickCount(), 5u);
  EXPECT_EQ(Counter(), 5'000);
  // The period is the milliseconds one tick is worth. Three ticks at period 2 raise TickCount by 3
  // but the counter by 6,000, from 5,000 to 11,000.
  krn::SetTimerPeriod(2);
  krn::AdvanceTicks(3);
  EXPECT_EQ(krn::TickCount(), 8u);
  EXPECT_EQ(Counter(), 11'000);
  krn::SetTimerPeriod(1);
  krn::AdvanceTicks(100'000);  // 100 s of program time
  EXPECT_EQ(krn::TickCount(), 100'008u);
  EXPECT_EQ(krn::NowUs(), 100'011'000);
  EXPECT_LT(std::chrono::steady_clock::now() - hostStart, std::chrono::seconds(20));
}

TEST_F(ManualClockTest, TimeWithoutTicksMovesOnlyTheCounter) {
  krn::AdvanceTimeUs(250);
  EXPECT_EQ(Counter(), 250);
  EXPECT_EQ(krn::TickCount(), 0u);
}

TEST_F(ManualClockTest, StartRestartsTheClock) {
  krn::AdvanceTicks(10);
  // A second Start without a Shutdown in between must still zero both ticks and counter.
  krn::Start({.manualClock = true});
  EXPECT_EQ(krn::TickCount(), 0u);
  EXPECT_EQ(Counter(), 0);
}

TEST_F(ManualClockTest, TimerPeriodAndTimeSliceAreRecorded) {
  EXPECT_EQ(krn::GetTimerPeriod(), 1);
  krn::SetTimerPeriod(4);
  EXPECT_EQ(krn::GetTimerPeriod(), 4);
  // A period of zero is not stored; it reads back as 1.
  krn::SetTimerPeriod(0);
  EXPECT_EQ(krn::GetTimerPeriod(), 1);
  krn::SetTimeSlice(10);
  EXPECT_EQ(krn::GetTimeSlice(), 10);
}

SYSTEMTIME Local() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t;
}

// The date of t, its day of the week and its hour.
void ExpectDateAndHour(const SYSTEMTIME& t, int year, int month, int day, int dayOfWeek, int hour) {
  EXPECT_EQ(t.wYear, year);
  EXPECT_EQ(t.wMonth, month);
  EXPECT_EQ(t.wDay, day);
  EXPECT_EQ(t.wDayOfWeek, dayOfWeek);
  EXPECT_EQ(t.wHour, hour);
}

TEST_F(ManualClockTest, LocalTimeStartsAtAFixedDateAndFollowsTheClock) {
  SYSTEMTIME t = Local();
  ExpectDateAndHour(t, 2026, 1, 1, 4, 0);  // a Thursday
  EXPECT_EQ(t.wMilliseconds, 0);
  krn::AdvanceTicks(1500);
  t = Local();
  EXPECT_EQ(t.wSecond, 1);
  EXPECT_EQ(t.wMilliseconds, 500);
}

TEST_F(ManualClockTest, SetLocalTimeChangesOnlyTheProgramOffset) {
  time_t hostBefore = time(nullptr);
  // SYSTEMTIME holds the day of the week between month and day. The 0 given here disagrees with
  // the date, and the read below must return 6, worked out from the date itself.
  SYSTEMTIME wanted{2030, 6, 0, 15, 12, 34, 56, 0};
  ASSERT_TRUE(SetLocalTime(&wanted));
  SYSTEMTIME t = Local();
  ExpectDateAndHour(t, 2030, 6, 15, 6, 12);  // a Saturday
  EXPECT_EQ(t.wMinute, 34);
  EXPECT_EQ(t.wSecond, 56);
  krn::AdvanceTicks(1000);
  EXPECT_EQ(Local().wSecond, 57);
  tm fields{};
  // tm counts years from 1900 and months from 0, so 130 and 5 mean June 2030. timegm applies no
  // time zone, which keeps the comparison independent of the host's zone.
  fields.tm_year = 130;
  fields.tm_mon = 5;
  fields.tm_mday = 15;
  fields.tm_hour = 12;
  fields.tm_min = 34;
  fields.tm_sec = 57;
  EXPECT_EQ(krn::LocalEpochSeconds(), timegm(&fields));
  EXPECT_LE(std::abs(time(nullptr) - hostBefore), 5);
}

TEST_F(ManualClockTest, InvalidLocalTimeIsRefused) {
  SYSTEMTIME wrong{2030, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(SetLocalTime(&wrong));
  EXPECT_FALSE(SetLocalTime(nullptr));
  EXPECT_EQ(Local().wYear, 2026);
}

TEST(RealClockTest, LocalTimeStartsAtTheHostTime) {
  krn::Start();
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  SYSTEMTIME t;
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, local.tm_year + 1900);
  EXPECT_LE(std::abs(krn::LocalEpochSeconds() - static_cast<int64_t>(timegm(&local))), 2);
  EXPECT_FALSE(krn::IsManualClock());
  krn::Shutdown();
}

TEST(RealClockTest, CounterFollowsHostTime) {
  krn::Start();
  int64_t first = Counter();
  Sleep(20);
  int64_t second = Counter();
  // Sleep(20) is 20,000 counts at one per microsecond; the wide upper bound leaves room for a busy
  // host.
  EXPECT_GE(second - first, 20'000);
  EXPECT_LT(second - first, 2'000'000);
  krn::Shutdown();
}

}  // namespace
