/*
 * Answers the axes' questions from single bits and the mode word of the PLC image. One stateless
 * object serves all callers and is created on first use.
 */
#include "io/plc/PlcAxesFlags.h"

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"

namespace {

constexpr int32_t kHandwheelModeWord = 9;

// A bit outside the byte reads 0.
bool AxisBit(int32_t byte, int32_t axis) { return g_CNC.Plc().GetFlagBit(byte, axis) != 0; }

class MachineAxesPlcFlags final : public AxesPlcFlags {
 public:
  bool AreLimitZonesOff(int32_t axis) override { return AxisBit(plcbit::kZonesOffAxes, axis); }
  // Byte 42 also holds the limit-zone bits of axes 3-7, so k = 3 must give false instead of
  // reading one of them.
  bool IsHandwheelAxisChosen(int32_t k) override {
    return k >= 0 && k < 3 && AxisBit(plcbit::kZonesOffAxes, k);
  }
  bool TakesPlcOutput(int32_t axis) override { return AxisBit(plcbit::kPlcOutputAxes, axis); }
  // Manual mode wins when both bits are set.
  bool IsPlcInCharge() override {
    PLC_Module& plc = g_CNC.Plc();
    return plcbit::Flag(plc, plcbit::kAutoMode) && !plcbit::Flag(plc, plcbit::kManualMode);
  }
  bool IsHandwheelMode() override { return g_CNC.Plc().GetModeWord() == kHandwheelModeWord; }
};

}  // namespace

AxesPlcFlags& PlcAxesFlags() {
  static MachineAxesPlcFlags flags;
  return flags;
}
