// Reading and writing operands of the language at run time.
#include "motion/AXES_Module.h"
#include "tests/iso/IsoFixture.h"
#include "io/plc/PLC_Module.h"

namespace {

// Checks how a channel turns a letter, flag bits and a number into a value read or written,
// against the PLC, axes, parameters and the channel's own variables. Each test sets one side
// directly and looks at it from the other. The calls answer 0 when they accept the operand and 1
// when they refuse its number, and some accepted writes change nothing. The PLC belongs to the
// global g_CNC, so the simulation test can see there whether the graphic channel touched it.
class Operands : public Iso1Fixture {
 protected:
  // Reads the operand [L value] (variable reference, indirect when asked).
  int Read(char letter, double value, double* out, bool indirect = false, int code = 0) {
    uint8_t flags = BW_VARIABLE | (indirect ? BW_INDIRECT : 0);
    return ch->ReadOperand(static_cast<uint8_t>(letter), flags, value, out, code);
  }
  PLC_Module& plc() { return g_CNC.Plc(); }
};

TEST_F(Operands, InputBitsCountFromOne) {
  // Byte is (n - 1) / 8 and bit the remainder: 192 gives 191 = 23 * 8 + 7.
  const struct {
    int n, byte, bit;
  } cases[] = {{1, 0, 0}, {8, 0, 7}, {9, 1, 0}, {192, 23, 7}};
  for (const auto& c : cases) {
    plc().SetInputByte(c.byte, 1 << c.bit);
    double v = 0;
    ASSERT_EQ(Read('I', c.n, &v), 0) << c.n;
    EXPECT_EQ(v, 1.0) << c.n;
    plc().SetInputByte(c.byte, 0);
    // A failed read would leave the 1.0 from before in v, so the next check catches that too.
    Read('I', c.n, &v);
    EXPECT_EQ(v, 0.0);
  }
  double v = 0;
  EXPECT_EQ(Read('I', 193, &v), 1);
  EXPECT_EQ(Read('I', -5, &v), 1);
  EXPECT_EQ(Read('I', 0, &v), 1);
  EXPECT_EQ(Read('M', 25, &v), 1);
  EXPECT_EQ(Read('O', 161, &v), 1);
  EXPECT_EQ(Read('F', 401, &v), 1);
}

TEST_F(Operands, SpecialReadingsAndLettersBeforeAxes) {
  double v = 0;
  ch->SetActiveOrigin(7);
  ASSERT_EQ(Read('O', 0, &v), 0);
  EXPECT_EQ(v, 7.0);
  ch->SetProgrammedFeed(123.0);
  ASSERT_EQ(Read('F', -1, &v), 0);
  EXPECT_EQ(v, 123.0);
  plc().SetTemporary(1, 42);
  ASSERT_EQ(Read('U', 1, &v), 0);
  EXPECT_EQ(v, 42.0);  // U is the PLC word, not the U axis
  // Axis 7 answers to W whatever the number: 1 and 99 both read its position.
  g_CNC.Axes().SetAxisActualPosition(7, 12.5);
  ASSERT_EQ(Read('W', 1, &v), 0);
  EXPECT_EQ(v, 12.5);
  SetAxis(7, 56, 1.0);
  ASSERT_EQ(Read('W', 99, &v), 0);
  EXPECT_EQ(v, 25.0);  // a diameter axis reads doubled
  EXPECT_EQ(Read('K', 1, &v), 1);
  g_CNC.SetParamByNumber(5, 3.5);
  // A negative number picks the operand by its size and negates the value read: parameter 5 holds
  // 3.5.
  ASSERT_EQ(Read('D', -5, &v), 0);
  EXPECT_EQ(v, -3.5);
  EXPECT_EQ(Read('D', 2000, &v), 1);
}

TEST_F(Operands, VariablesDirectAndIndirect) {
  double v = 0;
  ch->SetVariable(5, 8.0);
  ch->SetVariable(8, 2.25);
  ASSERT_EQ(Read('P', 5, &v, true), 0);
  EXPECT_EQ(v, 2.25);
  // The sign applies to the final value, not to the lookup: variable 5 gives 8, variable 8 gives
  // 2.25, then -2.25.
  ASSERT_EQ(Read('P', -5, &v, true), 0);
  EXPECT_EQ(v, -2.25);
  ch->SetVariable(5, 600.0);
  EXPECT_EQ(Read('P', 5, &v, true), 1);
  EXPECT_EQ(Read('P', 500, &v), 1);
  EXPECT_EQ(ch->ReadOperand('P', 0, 17.5, &v, 0), 0);
  EXPECT_EQ(v, 17.5);  // not a reference: the value itself
  // Writing through #5 = 600 writes nothing.
  EXPECT_EQ(ch->WriteOperand('P', BW_VARIABLE | BW_INDIRECT, 5, 1.0), 0);
  ch->SetVariable(5, 9.0);
  EXPECT_EQ(ch->WriteOperand('P', BW_VARIABLE | BW_INDIRECT, 5, 4.0), 0);
  EXPECT_EQ(ch->GetVariable(9), 4.0);
  // A direct number out of range is refused with 1, unlike the indirect write above, which answers
  // 0.
  EXPECT_EQ(ch->WriteOperand('P', BW_VARIABLE, 500, 4.0), 1);
}

TEST_F(Operands, BitWritesTakeTheLowestBitOfTheValue) {
  // 3 is binary 11 and sets the flag; 2 is binary 10 and clears it, though it is not zero.
  EXPECT_EQ(ch->WriteOperand('F', BW_VARIABLE, 1, 3.0), 0);
  EXPECT_EQ(plc().GetFlagBit(0, 0), 1);
  EXPECT_EQ(ch->WriteOperand('F', BW_VARIABLE, 1, 2.0), 0);
  EXPECT_EQ(plc().GetFlagBit(0, 0), 0);
  EXPECT_EQ(ch->WriteOperand('F', BW_VARIABLE, 401, 1.0), 1);
  EXPECT_EQ(ch->WriteOperand('F', BW_VARIABLE, 0, 1.0), 0);
  // Output 10 is byte 1, bit 1. With F8 clear the write reaches the physical image as well.
  EXPECT_EQ(ch->WriteOperand('O', BW_VARIABLE, 10, 1.0), 0);
  EXPECT_EQ(plc().GetOutputBit(1, 1), 1);
  EXPECT_EQ(plc().GetPhysicalOutputBit(1, 1), 1);
  plc().SetFlagBit(0, 7, 1);  // F8: the logical image only
  EXPECT_EQ(ch->WriteOperand('O', BW_VARIABLE, 11, 1.0), 0);
  EXPECT_EQ(plc().GetOutputBit(1, 2), 1);
  EXPECT_EQ(plc().GetPhysicalOutputBit(1, 2), 0);
  EXPECT_EQ(ch->WriteOperand('M', BW_VARIABLE, 24, 1.0), 0);
  EXPECT_EQ(plc().GetFmdBit(2, 7), 1);
  // The PLC word keeps the whole part only.
  EXPECT_EQ(ch->WriteOperand('U', BW_VARIABLE, 3, 7.9), 0);
  EXPECT_EQ(plc().GetTemporary(3), 7);
  EXPECT_EQ(ch->WriteOperand('I', BW_VARIABLE, 1, 1.0), 0);
}

TEST_F(Operands, SimulationWritesOnlyChannelVariables) {
  IsoChannel& graphic = Open(3, 1);
  // The result is still 0, so the caller cannot tell that the output was left alone.
  EXPECT_EQ(graphic.WriteOperand('O', BW_VARIABLE, 1, 1.0), 0);
  EXPECT_EQ(plc().GetOutputBit(0, 0), 0);
  EXPECT_EQ(graphic.WriteOperand('U', BW_VARIABLE, 3, 5.0), 0);
  EXPECT_EQ(plc().GetTemporary(3), 0);
  EXPECT_EQ(graphic.WriteOperand('P', BW_VARIABLE, 3, 5.0), 0);
  EXPECT_EQ(graphic.GetVariable(3), 5.0);
}

TEST_F(Operands, EdgeReadingsForPtAndNt) {
  // I1 rises and F10 falls between two updates of the channel's image, as between two scans.
  plc().SetFlagBit(1, 1, 1);
  // The image must be taken after F10 is set and before I1 changes; the edges are measured against
  // it.
  ch->InitPlcImage();
  plc().SetInputByte(0, 1);
  plc().SetFlagBit(1, 1, 0);
  ch->UpdatePlcImage();
  double v = 0;
  ASSERT_EQ(Read('I', 1, &v, false, ST_PT), 0);
  EXPECT_EQ(v, 1.0);
  ASSERT_EQ(Read('I', 1, &v, false, ST_NT), 0);
  EXPECT_EQ(v, 0.0);
  ASSERT_EQ(Read('F', 10, &v, false, ST_NT), 0);
  EXPECT_EQ(v, 1.0);
}

}  // namespace
