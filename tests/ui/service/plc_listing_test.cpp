// The PLC debugger's lines, records and listings: the operands a line watches as the compiler
// finds them, their values read from the line's channel, and the listing's bounds and marks.
#include <string>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "tests/iso/IsoFixture.h"
#include "app/EngineScreenMachine.h"
#include "ui/service/plcdebug/PlcFileListing.h"

namespace {

class PlcListing : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    iso1 = &Open(1);
    scratch = &Open(3, 1);
  }
  EngineScreenMachine screens_{g_CNC};
  // A line of ISO 1 with its operands found on the graphic channel.
  PlcListingLine Line(const char* text) {
    PlcListingLine line;
    line.SetText(text);
    line.SetChannel(1);
    Load(*scratch, SLOT_IMMEDIATE, {text});
    line.FindWatches(screens_, 3, SLOT_IMMEDIATE);
    return line;
  }
  static std::string Watched(const PlcListingLine& line) {
    std::string out;
    for (int32_t k = 0; k < line.GetWatchCount(); ++k)
      out += std::string(1, line.GetWatchLetter(k)) + std::to_string(line.GetWatchIndex(k)) + " ";
    return out;
  }
  IsoChannel* iso1 = nullptr;
  IsoChannel* scratch = nullptr;
};

TEST_F(PlcListing, ALineWatchesItsFirstThreeDistinctOperands) {
  const struct {
    const char* text;
    const char* watched;
    int32_t rows;
  } cases[] = {
      {"G1 X[P1] Y[P2] Z[P3] A[P4]", "P1 P2 P3 ", 2},  // an address word refers to a channel variable
      {"[P1]=[P1]+[P1]", "P1 ", 2},
      {"[F101]=OR[O16]", "F101 O16 ", 2},  // a statement names the kinds itself
      {"[U5]=[D100]", "U5 D100 ", 2},
      {"IF [U200]>=10000 THEN", "U200 ", 2},
      {"XX5", "", 1},  // does not compile
      {"(SPINDLE LAMP)", "", 1},
      {"G1 X10", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PlcListingLine line = Line(c.text);
    EXPECT_EQ(Watched(line), c.watched);
    EXPECT_EQ(line.GetRowCount(), c.rows);
    EXPECT_STREQ(line.GetText(), c.text);
    if (c.rows == 1) {
      EXPECT_EQ(line.GetWatchText(screens_), nullptr);
    }
  }
}

TEST_F(PlcListing, WatchTextShowsEachKindInItsFormat) {
  iso1->SetVariable(12, 3.5);
  iso1->SetVariable(3, 7.0);
  iso1->SetVariable(7, 2.25);
  g_CNC.SetParamByNumber(100, 7.9);
  g_CNC.Plc().SetTemporary(5, -44);
  g_CNC.Plc().SetFlagBit(12, 4, 1);  // F101: bit 4 of byte 12
  EXPECT_STREQ(Line("[P12]=[D100]").GetWatchText(screens_), "  [P12]=3.500000 [D100]=7\n");
  EXPECT_STREQ(Line("[U5]=[F101]").GetWatchText(screens_), "  [U5]=-44 [F101]=1\n");
  // Indirect: P3 itself, not the P7 it points to.
  EXPECT_STREQ(Line("[P[P3]]=1").GetWatchText(screens_), "  [P3]=7.000000\n");

  PlcListingLine line;
  line.SetText("X");
  line.SetChannel(1);
  line.AddWatch(600, 'P', BW_VARIABLE);  // outside the channel's variables
  line.AddWatch(5, 'U', BW_VARIABLE);
  line.AddWatch(0, 'S', BW_VARIABLE);  // read by the channel, shown as 0
  line.AddWatch(7, 'P', BW_VARIABLE);  // a fourth is not taken
  EXPECT_STREQ(line.GetWatchText(screens_), "    [U5]=-44 [S0]=0\n");
  EXPECT_EQ(line.GetWatchCount(), 3);
  EXPECT_TRUE(line.HasWatch(5.0, 'U'));
  EXPECT_FALSE(line.HasWatch(5.0, 'P'));
}

TEST_F(PlcListing, ListingReadsOnlyItsOwnLines) {
  PlcFileListing empty;
  PlcListingLine out;
  out.SetText("untouched");
  EXPECT_EQ(empty.GetLine(0, out), 0);
  EXPECT_EQ(empty.FindRunMark(), -1);

  PlcFileListing listing(PlcFileRecord(-1, "SYS-PLC-0", "C:\\PLC\\SYS-PLC-0", 0, nullptr));
  for (int k = 0; k < 12; ++k) {
    PlcListingLine l;
    l.SetText(("[P" + std::to_string(k) + "]=1").c_str());
    listing.AddLine(l);
  }
  for (int index : {-1, 12}) {
    EXPECT_EQ(listing.GetLine(index, out), 0) << index;
    listing.SetRunMark(index, 1);
    listing.SetBreakpointMark(index, 1);
  }
  EXPECT_STREQ(out.GetText(), "untouched");
  EXPECT_EQ(listing.FindRunMark(), -1);
  listing.SetRunMark(9, 1);
  listing.SetRunMark(4, 1);
  listing.SetRunMark(6, 2);
  EXPECT_EQ(listing.FindRunMark(), 4);
  listing.SetBreakpointMark(3, 1);
  ASSERT_EQ(listing.GetLine(3, out), 1);
  EXPECT_EQ(out.GetBreakpointMark(), 1);
  out.SetBreakpointMark(0);  // a copy
  listing.GetLine(3, out);
  EXPECT_EQ(out.GetBreakpointMark(), 1);
  listing.ClearBreakpointMarks();
  listing.GetLine(3, out);
  EXPECT_EQ(out.GetBreakpointMark(), 0);
  EXPECT_EQ(listing.GetRecord().GetProgramSlot(), SLOT_PLC);
}

TEST_F(PlcListing, RecordNamesAreCut) {
  const PlcFileRecord none;
  EXPECT_STREQ(none.GetDisplayName(), " ");
  EXPECT_STREQ(none.GetProgramName(), " ");
  EXPECT_EQ(none.GetSlot(), 0);
  const std::string longName = "SYS-M05-1" + std::string(300, 'X');
  const PlcFileRecord r(5, longName.c_str(), ("C:\\PLC\\" + longName).c_str(), 2, nullptr);
  EXPECT_EQ(std::string(r.GetDisplayName()), longName.substr(0, 100));
  EXPECT_EQ(std::string(r.GetProgramName()).size(), 255u);
  EXPECT_EQ(r.GetProgramSlot(), 5);
  EXPECT_EQ(r.GetChannel(), 2);
}

}  // namespace
