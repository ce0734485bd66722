// The PLC I/O image and its accessors: bits, bytes, forcing, timers, M-function records, the
// event ring, the initialisation, and the refusal of every address outside the image.
#include <cstring>
#include <memory>

#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// Writes to a PLC_Module through its accessors and checks the result through the matching getters,
// or through PlcProbe where the stored bytes themselves matter. Each test starts from a newly
// built module on which Init_Module has already run. Tables of member pointers put several
// accessors through the same checks, with limits taken from the byte count in each row. Refused
// writes are proved by comparing the module's raw bytes before and after. No cycle runs here, so
// each effect seen comes directly from the call before it.
class PlcImage : public CncFixture {
 protected:
  void SetUp() override {
    // Init_Module takes the cycle time from g_CNC's general parameters, so the base fixture is set
    // up before it.
    CncFixture::SetUp();
    plc = std::make_unique<PLC_Module>();
    plc->Init_Module();
  }

  // A copy of the whole image, to see that a refused access changed nothing.
  std::unique_ptr<unsigned char[]> Snapshot() {
    // The copy is only raw storage for comparison and is never used as a PLC_Module.
    auto copy = std::make_unique<unsigned char[]>(sizeof(PLC_Module));
    std::memcpy(copy.get(), static_cast<void*>(plc.get()), sizeof(PLC_Module));
    return copy;
  }
  bool Unchanged(const std::unique_ptr<unsigned char[]>& before) {
    // Compares the whole object, so a stray write into any neighbouring member shows up, not just
    // one into the array addressed. Data reached through pointers would not be covered.
    return std::memcmp(before.get(), static_cast<void*>(plc.get()), sizeof(PLC_Module)) == 0;
  }

  // A whole byte written bit by bit through a bit setter.
  void SetByte(void (PLC_Module::*set)(int32_t, int32_t, int32_t), int32_t byte, uint8_t value) {
    // Zero bits are written too, so the byte ends up equal to value whatever it held before. For
    // 0x22 only bits 1 and 5 are written as 1.
    for (int32_t bit = 0; bit < 8; ++bit) (plc.get()->*set)(byte, bit, (value >> bit) & 1);
  }

  // Separate from the module behind g_CNC.Plc(). GoogleTest builds a new fixture object for each
  // test, so nothing in this image carries over.
  std::unique_ptr<PLC_Module> plc;
};

// One setter and getter pair over the same bits. bytes is a count: bytes - 1 is the last valid
// address and bytes itself the first one refused.
struct BitAccess {
  const char* what;
  void (PLC_Module::*set)(int32_t, int32_t, int32_t);
  int32_t (PLC_Module::*get)(int32_t, int32_t);
  int32_t bytes;
};

// The flags appear twice because two setters write them; both are read back through GetFlagBit and
// so must reach the same image.
const BitAccess kBitAccesses[] = {
    {"output", &PLC_Module::SetOutputBit, &PLC_Module::GetOutputBit, 20},
    {"physical output", &PLC_Module::SetPhysicalOutputBit, &PLC_Module::GetPhysicalOutputBit, 20},
    {"flag", &PLC_Module::SetFlagBit, &PLC_Module::GetFlagBit, 50},
    {"flag from the cycle", &PLC_Module::PutFlagBit, &PLC_Module::GetFlagBit, 50},
    {"FMD", &PLC_Module::SetFmdBit, &PLC_Module::GetFmdBit, 3},
};

TEST_F(PlcImage, BitSettersSetAndClearByBitZeroOfTheValue) {
  for (const BitAccess& a : kBitAccesses) {
    // Bit 7 of the last byte and bit 0 of the first are the two extreme corners of the image.
    int32_t last = a.bytes - 1;
    (plc.get()->*a.set)(last, 7, 1);
    (plc.get()->*a.set)(0, 0, 3);
    EXPECT_EQ((plc.get()->*a.get)(last, 7), 1) << a.what;
    EXPECT_EQ((plc.get()->*a.get)(0, 0), 1) << a.what;
    // The value 3 also has bit 1 set; it must not spill into the neighbouring bit.
    EXPECT_EQ((plc.get()->*a.get)(0, 1), 0) << a.what;
    (plc.get()->*a.set)(last, 7, 2);
    // The value 2 is non-zero but its bit 0 is clear, so it clears the bit.
    EXPECT_EQ((plc.get()->*a.get)(last, 7), 0) << a.what;
  }
}

// Addresses come from programs and the network: outside the image a read gives 0 and a write
// changes nothing.
TEST_F(PlcImage, BitAccessOutsideTheImageReadsZeroAndWritesNothing) {
  // The bit images are filled with ones first. The refused writes below write 0 and the refused
  // reads expect 0, so on an all-zero image a stray access could pass unnoticed.
  for (int32_t byte = 0; byte < PLC_OUTPUT_BYTES; ++byte) {
    plc->SetOutputByte(byte, 0xFF);
    SetByte(&PLC_Module::SetPhysicalOutputBit, byte, 0xFF);
  }
  for (int32_t byte = 0; byte < PLC_FLAG_BYTES; ++byte)
    SetByte(&PLC_Module::SetFlagBit, byte, 0xFF);
  for (int32_t byte = 0; byte < PLC_FMD_BYTES; ++byte) SetByte(&PLC_Module::SetFmdBit, byte, 0xFF);
  for (const BitAccess& a : kBitAccesses) {
    // {0, 8} would land on bit 0 of byte 1 if only a combined bit number were checked, so byte and
    // bit each need their own limit. INT32_MAX catches an address calculation that overflows.
    const int32_t addresses[][2] = {{-1, 0}, {a.bytes, 0}, {0, 8}, {0, -1}, {INT32_MAX, 0}};
    for (const auto& at : addresses) {
      auto before = Snapshot();
      (plc.get()->*a.set)(at[0], at[1], 0);
      EXPECT_TRUE(Unchanged(before)) << a.what << " " << at[0] << "." << at[1];
      EXPECT_EQ((plc.get()->*a.get)(at[0], at[1]), 0) << a.what;
    }
  }
}

TEST_F(PlcImage, ByteAndWordAccessOutsideTheImage) {
  // One snapshot covers all the refused writes that follow, so a failure says that one of them got
  // through but not which.
  auto before = Snapshot();
  plc->SetOutputByte(20, 0xFF);
  plc->SetOutputByte(-1, 0xFF);
  plc->SetTemporary(400, 5);
  plc->SetTemporary(-1, 5);
  plc->ForceOutputBit(1, 20, 0, 1);
  plc->ForceInputBit(1, 24, 0, 1);
  plc->ForceInputBit(1, 0, 8, 1);
  plc->StartTimer(10, 100);
  plc->ResetTimer(-1);
  plc->SetMFunction(5, 1);
  plc->SetMFunctionStatus(5, 1);
  plc->PresetMFunction(-1, 1);
  plc->ResetMFunction(5);
  plc->SetInputInversion(24, 0xFF);
  plc->SetOutputEnableMask(20, 0xFF);
  plc->SetInputInversion(-1, 0xFF);
  EXPECT_TRUE(Unchanged(before));
  // The last valid addresses are written only after the comparison. They sit right beside 24 and
  // 400, so the reads below show the limit is exact.
  plc->SetInputByte(23, 0xFF);
  plc->SetTemporary(399, 9);
  EXPECT_EQ(plc->GetInputByte(24), 0);
  EXPECT_EQ(plc->GetInputByte(23), 0xFF);
  EXPECT_EQ(plc->GetInputBit(24, 0), 0);
  EXPECT_EQ(plc->GetHardwareInputBit(24, 0), 0);
  EXPECT_EQ(plc->GetFlagByte(50), 0);
  EXPECT_EQ(plc->GetTemporary(400), 0);
  EXPECT_EQ(plc->GetTemporary(399), 9);
  EXPECT_EQ(plc->GetTimerValue(10), 0);
  EXPECT_EQ(plc->GetTimerStatus(-1), 0);
  EXPECT_EQ(plc->GetMFunctionValue(5), 0u);
  EXPECT_EQ(plc->GetMFunctionStatus(5), 0);
  EXPECT_EQ(plc->GetOutputForce(20, 0), 0);
  EXPECT_EQ(plc->IsInputForced(0, 8), 0);
}

// Whole bytes as the kernel's cycle and the channels read and write them; outside the image a
// read gives 0 and a write changes nothing.
TEST_F(PlcImage, WholeBytesOfTheImage) {
  // Only the low eight bits are kept: 0x1A5 is stored as 0xA5.
  plc->SetHardwareInputByte(23, 0x1A5);
  plc->SetInputByte(18, 0x3C);
  plc->SetOutputByte(19, 0x11);
  SetByte(&PLC_Module::SetPhysicalOutputBit, 19, 0x22);
  SetByte(&PLC_Module::SetFmdBit, 2, 0x33);
  EXPECT_EQ(plc->GetHardwareInputByte(23), 0xA5);
  EXPECT_EQ(plc->GetInputByte(18), 0x3C);
  EXPECT_EQ(plc->GetOutputByte(19), 0x11);
  EXPECT_EQ(plc->GetPhysicalOutputByte(19), 0x22);
  EXPECT_EQ(plc->GetFmdByte(2), 0x33);
  auto before = Snapshot();
  for (int32_t byte : {-1, 24, INT32_MIN}) {
    plc->SetHardwareInputByte(byte, 0xFF);
    plc->SetInputByte(byte, 0xFF);
  }
  EXPECT_TRUE(Unchanged(before));
  // These getters are const members, so they need a pointer type of their own and could not be
  // stored in BitAccess.
  const struct {
    const char* what;
    int32_t (PLC_Module::*get)(int32_t) const;
    int32_t bytes;
  } reads[] = {
      {"hardware input", &PLC_Module::GetHardwareInputByte, 24},
      {"output", &PLC_Module::GetOutputByte, 20},
      {"physical output", &PLC_Module::GetPhysicalOutputByte, 20},
      {"FMD", &PLC_Module::GetFmdByte, 3},
  };
  for (const auto& r : reads)
    for (int32_t byte : {-1, r.bytes, INT32_MAX}) EXPECT_EQ((plc.get()->*r.get)(byte), 0) << r.what;
}

TEST_F(PlcImage, OutputByteAndInputReads) {
  plc->SetOutputByte(19, 0x1A5);
  // Read from the stored image, which shows that the setter does the masking and not the getter.
  EXPECT_EQ(PlcProbe::LogicalOutput(*plc)[19], 0xA5);
  plc->SetInputByte(4, 0x40);
  EXPECT_EQ(plc->GetInputByte(4), 0x40);
  EXPECT_EQ(plc->GetInputBit(4, 6), 1);
  EXPECT_EQ(plc->GetInputBit(4, 5), 0);
}

TEST_F(PlcImage, ForcingAnOutputActsOnThePhysicalImageAtOnce) {
  plc->SetPhysicalOutputBit(3, 2, 1);
  plc->SetOutputBit(3, 2, 1);
  plc->ForceOutputBit(1, 3, 2, 0);
  EXPECT_EQ(plc->GetPhysicalOutputBit(3, 2), 0);
  // The report has three values: -1 forced off, 1 forced on, 0 not forced.
  EXPECT_EQ(plc->GetOutputForce(3, 2), -1);
  plc->ForceOutputBit(0, 3, 2, 0);  // released: stays 0 until the cycle copies the outputs
  EXPECT_EQ(plc->GetPhysicalOutputBit(3, 2), 0);
  EXPECT_EQ(plc->GetOutputForce(3, 2), 0);
  plc->ForceOutputBit(1, 3, 5, 7);
  EXPECT_EQ(plc->GetPhysicalOutputBit(3, 5), 1);
  EXPECT_EQ(plc->GetOutputForce(3, 5), 1);
  // 0x20 is bit 5, the bit just forced on.
  PlcProbe::OutputForceOff(*plc)[3] |= 0x20;  // in both masks: on wins in the report
  EXPECT_EQ(plc->GetOutputForce(3, 5), 1);
}

// forcedOn is the physical level expected at bit 0 of the byte after forcing it on.
struct EnableCase {
  int32_t byte;
  bool emergency;
  uint8_t enableMask;
  int32_t forcedOn;
};

// While F8 is set, forcing on is limited by the enable mask, except in byte 0.
TEST_F(PlcImage, EmergencyLimitsForcingOnByTheEnableMask) {
  const EnableCase cases[] = {
      {1, false, 0x00, 1}, {1, true, 0x00, 0}, {1, true, 0x01, 1},
      {19, true, 0x00, 0}, {0, true, 0x00, 1}, {19, false, 0x00, 1},
  };
  for (const EnableCase& c : cases) {
    // Starts each case afresh; otherwise the bit driven on in the first case would still stand
    // when the second expects 0 in the same byte.
    plc->Init_Module();
    // Flag and mask must be in place before the force, since ForceOutputBit applies the limit when
    // it is called.
    plc->SetFlagBit(0, 7, c.emergency);
    plc->SetOutputEnableMask(c.byte, c.enableMask);
    plc->ForceOutputBit(1, c.byte, 0, 1);
    EXPECT_EQ(plc->GetPhysicalOutputBit(c.byte, 0), c.forcedOn) << c.byte << " " << c.emergency;
  }
}

TEST_F(PlcImage, InputForcingAndInversionOnTheLiveHardwareBit) {
  // Inversion is an exclusive or: 011 with mask 110 gives 101, so bits 0 and 2 read 1 and bit 1
  // reads 0.
  plc->SetHardwareInputByte(5, 0b0000'0011);
  plc->SetInputInversion(5, 0b0000'0110);
  EXPECT_EQ(plc->GetHardwareInputBit(5, 0), 1);
  EXPECT_EQ(plc->GetHardwareInputBit(5, 1), 0);
  EXPECT_EQ(plc->GetHardwareInputBit(5, 2), 1);
  plc->ForceInputBit(1, 5, 0, 0);
  // Forcing wins over inversion: bit 1 is inverted, yet reads the forced 1 as it stands.
  plc->ForceInputBit(1, 5, 1, 1);
  EXPECT_EQ(plc->GetHardwareInputBit(5, 0), 0);
  EXPECT_EQ(plc->GetHardwareInputBit(5, 1), 1);
  EXPECT_EQ(plc->IsInputForced(5, 0), 1);
  EXPECT_EQ(plc->IsInputForced(5, 2), 0);
  EXPECT_EQ(PlcProbe::HardwareInput(*plc)[5], 0b0000'0011);  // read without storing
  plc->ForceInputBit(0, 5, 0, 0);
  EXPECT_EQ(plc->IsInputForced(5, 0), 0);
  // Once released, the bit again follows the hardware level and its inversion.
  EXPECT_EQ(plc->GetHardwareInputBit(5, 0), 1);
}

TEST_F(PlcImage, TimersStartAndReset) {
  // A time of 0 still starts the timer: the status is set although nothing remains to run.
  plc->StartTimer(3, 0);
  EXPECT_EQ(plc->GetTimerStatus(3), 1);
  EXPECT_EQ(plc->GetTimerValue(3), 0);
  plc->StartTimer(4, 1500);
  EXPECT_EQ(plc->GetTimerValue(4), 1500);
  EXPECT_EQ(PlcProbe::TimerPrevious(*plc)[4].status, 0);  // a restart counts as a start
  PlcProbe::Timer(*plc)[4].remainingMs = 10.9;
  // The fraction is cut off, not rounded: 10.9 reads as 10.
  EXPECT_EQ(plc->GetTimerValue(4), 10);
  // 0x80 lies outside the started and ended bits. The reset must leave it alone, and
  // GetTimerStatus must not report it.
  PlcProbe::Timer(*plc)[4].status |= PLC_STARTED | PLC_ENDED | 0x80;
  plc->ResetTimer(4);
  EXPECT_EQ(plc->GetTimerStatus(4), 0);
  EXPECT_EQ(PlcProbe::Timer(*plc)[4].status, 0x80);
  // The reset also brings the previous state into line, so comparing the two records shows no
  // change.
  EXPECT_EQ(PlcProbe::TimerPrevious(*plc)[4].status, 0x80);
  EXPECT_EQ(PlcProbe::Timer(*plc)[4].remainingMs, 0.0);
}

TEST_F(PlcImage, MFunctionRecords) {
  // A preset fills value and request but leaves the status at 0; SetMFunction fills the same two
  // and raises it.
  plc->PresetMFunction(2, 42);
  EXPECT_EQ(plc->GetMFunctionValue(2), 42u);
  EXPECT_EQ(PlcProbe::MFunction(*plc)[2].request, 42u);
  EXPECT_EQ(plc->GetMFunctionStatus(2), 0);
  plc->SetMFunction(2, 7);
  EXPECT_EQ(plc->GetMFunctionValue(2), 7u);
  EXPECT_EQ(PlcProbe::MFunction(*plc)[2].request, 7u);
  EXPECT_EQ(plc->GetMFunctionStatus(2), 1);
  plc->SetMFunctionStatus(2, 2);
  // Only bit 0 of the status argument counts, so 2 clears it.
  EXPECT_EQ(plc->GetMFunctionStatus(2), 0);
  plc->SetMFunctionStatus(2, 1);
  plc->ResetMFunction(2);
  EXPECT_EQ(plc->GetMFunctionValue(2), 0u);
  EXPECT_EQ(plc->GetMFunctionStatus(2), 0);
  EXPECT_EQ(PlcProbe::MFunctionPrevious(*plc)[2].status, 0);
}

TEST_F(PlcImage, SettingsFromTheParameters) {
  plc->SetInputInversion(23, 0x180);
  plc->SetOutputEnableMask(19, 7);
  plc->SetLogicOption50(0);
  plc->SetLogicOption51(2);
  EXPECT_EQ(PlcProbe::InputInversion(*plc)[23], 0x80);
  EXPECT_EQ(PlcProbe::OutputEnable(*plc)[19], 7);
  EXPECT_EQ(plc->GetLogicOption50(), 0u);
  EXPECT_EQ(plc->GetLogicOption51(), 2u);
  // Pairs of value given and value stored, limited to 0 to 100: 250 becomes 100 and -4 becomes 0.
  const int32_t samples[][2] = {{3, 3}, {100, 100}, {250, 100}, {-4, 0}};
  for (const auto& s : samples) {
    plc->SetInputFilterSamples(s[0]);
    EXPECT_EQ(PlcProbe::FilterSamples(*plc), static_cast<uint32_t>(s[1]));
  }
}

TEST_F(PlcImage, EventRingHoldsFifteenUnreadCodes) {
  // 0 stands for an empty ring, so a pushed code of 0 could not be told from it by the return
  // value.
  EXPECT_EQ(plc->PopEvent(), 0);
  plc->PushEvent('X');
  plc->PushEvent(10011);
  EXPECT_EQ(plc->PopEvent(), 'X');
  EXPECT_EQ(plc->PopEvent(), 10011);
  EXPECT_EQ(plc->PopEvent(), 0);
  for (int32_t code = 1; code <= 40; ++code) {  // round the ring a few times
    plc->PushEvent(code);
    EXPECT_EQ(plc->PopEvent(), code);
  }
  // With no pop in between, the sixteenth push brings the write position back to the read
  // position, which is also how an empty ring looks.
  for (int32_t code = 1; code <= 16; ++code) plc->PushEvent(code);
  EXPECT_EQ(plc->PopEvent(), 0);  // 16 unread codes read as an empty ring
  // The ring remains usable after that: 15 codes leave the two positions apart and come out in
  // order.
  for (int32_t code = 1; code <= 15; ++code) plc->PushEvent(code);
  for (int32_t code = 1; code <= 15; ++code) EXPECT_EQ(plc->PopEvent(), code);
  EXPECT_EQ(plc->PopEvent(), 0);
  plc->PushEvent(5);
  plc->ResetEvents();
  EXPECT_EQ(plc->PopEvent(), 0);
}

TEST_F(PlcImage, InitialisationClearsTheImageAndMarksWhatIsUnforced) {
  // The state is dirtied first, so that the values checked afterwards can only come from
  // Init_Module.
  plc->SetTemporary(5, 9);
  plc->SetFlagBit(49, 0, 1);
  PlcProbe::HardwareInputPrevious(*plc)[3] = 1;
  plc->ForceOutputBit(1, 2, 0, 1);
  plc->SetInputInversion(1, 1);
  PlcProbe::ForcedAnalog(*plc)[1] = 4;
  plc->SetAxisSetPoint(6, 3);
  plc->SetMFunction(4, 8);
  plc->PushEvent(3);
  // The sizes are wiped as well, to show that Init_Module fills them in again.
  PlcProbe::Sizes(*plc) = PlcImageSizes{};
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 2.0);
  // The parameter has to be applied before Init_Module, which turns it into the cycle time checked
  // below.
  g_CNC.ApplyParamFile(PAR_GENERAL);
  EXPECT_EQ(plc->Init_Module(), 1);
  EXPECT_EQ(PlcProbe::Temporary(*plc)[5], 0);
  EXPECT_EQ(PlcProbe::Flag(*plc)[49], 0);
  EXPECT_EQ(PlcProbe::HardwareInputPrevious(*plc)[3], 0);
  EXPECT_EQ(PlcProbe::OutputForceOn(*plc)[2], 0);
  EXPECT_EQ(PlcProbe::InputInversion(*plc)[1], 0);
  EXPECT_EQ(PlcProbe::MFunction(*plc)[4].value, 0u);
  EXPECT_EQ(plc->PopEvent(), 0);
  // These four temporaries are an exception to the clearing: -1 marks them as unforced, as it does
  // for the forced analogue values.
  for (int32_t s = 0; s < 4; ++s)
    EXPECT_EQ(PlcProbe::Temporary(*plc)[PLC_U_FORCED_SELECTOR + s], -1);
  EXPECT_EQ(PlcProbe::ForcedAnalog(*plc)[0], -1);
  EXPECT_EQ(PlcProbe::ForcedAnalog(*plc)[1], -1);
  for (const PlcAxisRecord& rec : PlcProbe::AxisRecord(*plc)) {
    EXPECT_EQ(rec.status, PLC_AXIS_FREE);
    EXPECT_EQ(rec.setPoint, 0);
  }
  EXPECT_EQ(PlcProbe::AxisRecordPrevious(*plc)[6].status, PLC_AXIS_FREE);
  EXPECT_EQ(PlcProbe::FirstCycle(*plc), 1u);
  EXPECT_EQ(PlcProbe::CycleTime(*plc), 2.0);
  EXPECT_EQ(PlcProbe::Sizes(*plc).hardwareInputs, 24);
  EXPECT_EQ(PlcProbe::Sizes(*plc).flags, 50);
  EXPECT_EQ(PlcProbe::Sizes(*plc).temporaries, 400);
}

TEST_F(PlcImage, ConstructionDefaults) {
  // This is the module g_CNC provides, not the fixture's plc, on which SetUp has already run
  // Init_Module.
  PLC_Module& fresh = g_CNC.Plc();
  EXPECT_EQ(PlcProbe::LogicOption50(fresh), 1u);
  EXPECT_EQ(PlcProbe::LogicOption51(fresh), 1u);
  EXPECT_EQ(PlcProbe::FilterSamples(fresh), 0u);
  EXPECT_EQ(PlcProbe::ForcedAnalog(fresh)[0], -1);
  EXPECT_EQ(PlcProbe::Standstill(fresh)[7].position, 0.0);
}

}  // namespace
