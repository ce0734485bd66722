// The channel object: start-up of the four channels, events, variables and the copies of the
// general parameters.
#include <cstring>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

class IsoChannelObject : public IsoFixture {
 protected:
  static bool Registered(const char* name) {
    for (int s = 0; s < CNC_THREAD_SLOTS; ++s)
      if (g_CNC.GetRegisteredThreadId(s) != 0 &&
          std::strcmp(g_CNC.GetRegisteredThreadName(s), name) == 0)
        return true;
    return false;
  }
};

TEST_F(IsoChannelObject, StartUpRegistersTheFourChannelThreads) {
  SetGen(500, 2);
  ASSERT_EQ(g_CNC.Iso().Init_Module(), 1);
  EXPECT_EQ(g_CNC.Iso().GetCurrentChannel(), 1);
  for (const char* name : {"Plc Chan", "Iso Chan1", "Iso Chan2", "Graph Chan"})
    EXPECT_TRUE(Registered(name)) << name;
  g_CNC.Iso().Stop();
  for (const char* name : {"Plc Chan", "Iso Chan1", "Iso Chan2", "Graph Chan"})
    EXPECT_FALSE(Registered(name)) << name;
}

TEST_F(IsoChannelObject, SecondIsoChannelWithoutAxesHasNoThread) {
  SetGen(500, 0);
  ASSERT_EQ(g_CNC.Iso().Init_Module(), 1);
  EXPECT_TRUE(Registered("Iso Chan1"));
  EXPECT_FALSE(Registered("Iso Chan2"));
  EXPECT_FALSE(g_CNC.Iso().Channel(2).HasThread());
}

// A synchronous PLC channel waits suspended for the real-time cycle: closing it must not hang.
TEST_F(IsoChannelObject, SynchronousPlcChannelClosesWhileSuspended) {
  SetGen(gen::SYNC_PLC, 1);
  g_CNC.CorrectGeneralParams();  // as the start-up takes the PLC mode
  IsoChannel& plc = g_CNC.Iso().Channel(0);
  ASSERT_EQ(plc.Init(0, 0, 0), 1);
  EXPECT_TRUE(Registered("Plc Chan"));
  plc.Close();
  EXPECT_FALSE(plc.HasThread());
}

TEST_F(IsoChannelObject, EventListHoldsSixteenCodesFirstInFirstOut) {
  IsoChannel& ch = g_CNC.Iso().Channel(1);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(ch.PostEvent(100 + k), 0);
  EXPECT_EQ(ch.PostEvent(117), 1);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(ch.TakeEvent(), 100 + k);
  EXPECT_EQ(ch.TakeEvent(), 0);
  ch.PostEvent(5);
  ch.ClearEvents();
  EXPECT_EQ(ch.TakeEvent(), 0);
}

TEST_F(IsoChannelObject, VariablesStartWithSinglePrecisionPiAndE) {
  IsoChannel& ch = g_CNC.Iso().Channel(2);
  EXPECT_EQ(ch.GetVariable(1), 3.1415927410125732);
  EXPECT_EQ(ch.GetVariable(2), 2.7182817459106445);
  EXPECT_EQ(ch.GetVariable(0), 0.0);
  ch.SetVariable(499, 4.5);
  ch.SetVariable(500, 9.0);
  ch.SetVariable(-1, 9.0);
  EXPECT_EQ(ch.GetVariable(499), 4.5);
  EXPECT_EQ(ch.GetVariable(500), 0.0);
  EXPECT_EQ(ch.GetVariable(-1), 0.0);
}

TEST_F(IsoChannelObject, ActiveOriginFromItsParameterWithinOneTo250) {
  const struct {
    double gen239;
    int origin;
  } cases[] = {{0, 1}, {251, 1}, {17, 17}, {250, 250}, {-3, 1}};
  for (const auto& c : cases) {
    SetGen(239, c.gen239);
    EXPECT_EQ(Open(1).GetActiveOrigin(), c.origin) << c.gen239;
  }
  SetGen(539, 42);
  EXPECT_EQ(Open(2).GetActiveOrigin(), 42);
}

TEST_F(IsoChannelObject, SecondChannelTakesItsOwnAxisLetters) {
  SetGen(500, 3);
  const double machine[3] = {3, 4, 5};
  const double letters[3] = {'U', 'V', '%'};
  for (int i = 0; i < 3; ++i) {
    SetGen(501 + i, machine[i]);
    SetGen(511 + i, letters[i]);
  }
  IsoChannel& ch = Open(2);
  EXPECT_EQ(ch.GetAxisCount(), 3);
  EXPECT_EQ(ch.GetAxisLetter(0), 'U');
  EXPECT_EQ(ch.GetAxisLetter(1), 'V');
  EXPECT_EQ(ch.ChannelAxisOfLetter('V'), 1);
  EXPECT_EQ(ch.GetMachineAxisOfLetter('V'), 4);
  // A letter outside A..Z leaves the tables of that axis as copied from the CNC object.
  EXPECT_EQ(ch.GetAxisLetter(2), 'Z');
}

// An axis count beyond the eight per-axis records is held to eight.
TEST_F(IsoChannelObject, AxisCountIsHeldToEightAxes) {
  SetGen(190, 40);
  EXPECT_EQ(Open(1).GetAxisCount(), 8);
  SetGen(190, -2);
  EXPECT_EQ(Open(1).GetAxisCount(), 0);
}

TEST_F(IsoChannelObject, CopiesOfGeneralParametersPerIsoChannel) {
  const int iso1[4] = {60, 62, 110, 111}, iso2[4] = {531, 533, 540, 541};
  for (int k = 0; k < 4; ++k) {
    SetGen(iso1[k], 10.9 + k);
    SetGen(iso2[k], -20.7 - k);
  }
  for (int kind : {1, 2}) {
    IsoChannel& ch = Open(kind);
    int expected[4];
    for (int k = 0; k < 4; ++k) expected[k] = kind == 1 ? 10 + k : -20 - k;
    EXPECT_EQ(ch.GetSpindleOptions(), expected[0]);
    EXPECT_EQ(ch.GetSpindleRampTime(), expected[1]);
    EXPECT_EQ(ch.GetGenParam110(), expected[2]);
    EXPECT_EQ(ch.GetMaxToolNumber(), expected[3]);
    EXPECT_EQ(ch.ArePlcProgramsLoaded(), 0);
  }
  // The PLC channel keeps no copies, also after a reset of its state.
  IsoChannel& plc = Open(0);
  plc.ResetState(-1, 0, 0, 0);
  EXPECT_EQ(plc.GetSpindleOptions(), 0);
  EXPECT_EQ(plc.GetSpindleRampTime(), 0);
  EXPECT_EQ(plc.GetGenParam110(), 0);
  EXPECT_EQ(plc.GetMaxToolNumber(), 0);
  // The ramp time is read again at a reset.
  SetGen(62, 250);
  IsoChannel& first = g_CNC.Iso().Channel(1);
  first.ResetState(-1, 0, 0, 0);
  EXPECT_EQ(first.GetSpindleRampTime(), 250);
}

TEST_F(IsoChannelObject, PlaneCodeFollowsMachineType) {
  for (int type : {0, 1, 4, 6, 7}) {
    SetGen(49, type);
    int expected = (type == 1 || type == 4 || type == 6) ? 16 : 17;
    EXPECT_EQ(IsoChannelProbe::Modal(Open(1)).m_PlaneCode, expected) << type;
  }
}

TEST_F(IsoChannelObject, CycleCodes) {
  for (int g : {70, 79, 81, 89, 100, 499, 500, 1099})
    EXPECT_EQ(IsoModule::IsCycleGNumber(g), 1) << g;
  for (int g : {69, 80, 90, 99, 1100, -81})
    EXPECT_EQ(IsoModule::IsCycleGNumber(g), 0) << g;
  EXPECT_EQ(IsoModule::IsNearlyEqual(1.0, 1.0089), 1);
  EXPECT_EQ(IsoModule::IsNearlyEqual(1.0, 1.0091), 0);
  EXPECT_EQ(IsoModule::GetFractionDigit(12.345, 2), 4);
  EXPECT_EQ(IsoModule::GetFractionDigit(12.0, 1), 0);
  // Nine sub-code digits read as written (scaling the binary fraction lost the last one).
  EXPECT_EQ(IsoModule::GetFractionDigit(262.211111331, 9), 1);
  EXPECT_EQ(IsoModule::GetFractionDigit(262.211111335, 9), 5);
  EXPECT_EQ(IsoModule::GetFractionDigit(-260.11213, 5), 3);
  EXPECT_EQ(IsoModule::GetFractionDigit(260.11213, 6), 0);
  // Sub-code digits deep in the fraction, where the binary value lies just below the decimal.
  EXPECT_EQ(IsoModule::GetFractionDigit(187.121121, 6), 1);
  EXPECT_EQ(IsoModule::GetFractionDigit(186.12131, 5), 1);
  EXPECT_EQ(IsoModule::GetFractionDigit(-181.1132, 4), 2);
  EXPECT_EQ(IsoModule::GetFractionDigit(181.1, 14), 0);
  // Long sub-codes keep their last digits.
  const struct {
    double value;
    int digit, expected;
  } cases[] = {{161.13311, 5, 1}, {101.11111111, 8, 1}, {161.11111, 5, 1},
               {176.1133111, 7, 1}, {-12.345, 3, 5}, {102.11111111331, 11, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(IsoModule::GetFractionDigit(c.value, c.digit), c.expected) << c.value;
}

// A cycle key gives the G number set for it, else the machine's own cycle for the key.
TEST_F(IsoChannelObject, CycleOfACycleKey) {
  const struct {
    int application, type, key, expected;
  } cases[] = {
      {0, 0, 10001, 170}, {0, 7, 10010, 174}, {0, 1, 10005, 277}, {0, 8, 10008, 272},
      {0, 4, 10004, 264}, {1, 0, 10004, 503}, {1, 0, 10005, 0},   {0, 2, 10001, 0},
      {2, 0, 10001, 0},   {0, 0, 10011, 0},   {0, 0, 10000, 0},
  };
  for (const auto& c : cases) {
    SetGen(39, c.application);
    SetGen(49, c.type);
    EXPECT_EQ(IsoModule::GetCycleGNumberForKey(c.key), c.expected)
        << c.application << " " << c.type << " " << c.key;
  }
  SetGen(39, 0);
  SetGen(49, 0);
  SetGen(203, 185);  // key 10003 set by the machine builder
  EXPECT_EQ(IsoModule::GetCycleGNumberForKey(10003), 185);
  SetGen(203, 0);
}

}  // namespace
