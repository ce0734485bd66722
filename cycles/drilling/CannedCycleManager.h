// The modal canned cycles of a channel (G73, G74, G76, G81 to G89): the manager that the
// channel's block context owns, its block scan, its dispatch, its positioning move and the
// cycle routines that read its parameter record.
#pragma once

#include <cstdint>
#include <memory>

#include "cycles/common/CycleChannel.h"
#include "cycles/common/CycleMachine.h"
#include "iso/CycleTable.h"

class CompiledProgram;
class IsoChannel;

// Axes moved together at rapid to the position of a repeated hole.
struct CannedMoveRecord {
  int32_t count = 0;
  int32_t axis[8] = {};
  double value[8] = {};
};

// One parameter word of a canned block: whether this block programmed it, and its last value.
struct CannedParam {
  uint8_t present = 0;
  double value = 0.0;
};

// Indices of the sixteen parameters of a canned cycle.
enum CannedParamIndex : int32_t {
  CP_PLANE1 = 0,
  CP_PLANE2,
  CP_TOOL,
  CP_I,
  CP_J,
  CP_K,
  CP_R,
  CP_Q,
  CP_F,
  CP_S,
  CP_L,
  CP_P,
  CP_E,
  CP_V,
  CP_SPINDLE,
  CP_COOLANT,
  CANNED_PARAMS
};

struct CannedCycleParams {
  double planeValue1 = 0.0;
  double planeValue2 = 0.0;
  CannedMoveRecord move;
  uint8_t initialTaken = 0;
  double initialLevel = 0.0;
  CannedParam p[CANNED_PARAMS];
};

// The working values of the running cycle; they persist from hole to hole.
struct CannedWork {
  double initialLevel = 0.0;
  double rLevel = 0.0;
  double bottomLevel = 0.0;
  double feed = 0.0;
  double spindleSpeed = 0.0;   // G73
  double peckDepth = 0.0;      // G73, G83, G74, G84
  double dwellMs = 0.0;        // G82, G89, G76, G87, G88, G74, G84
  int32_t shiftAxis = 0;       // G76, G87, G88
  double shiftAmount = 0.0;    // G76, G87, G88
  double stopDistance = 0.0;   // E of G74, G84
  double dwellV = 0.0;         // V of G74, G84
  double incrementalDepth = 0.0;
  int32_t spindleMemory = 0;   // G87
};

constexpr int32_t CANNED_WORDS = 40;

class CannedCycleManager : public CannedCycles {
 public:
  // The cycles command the machine through `machine` beyond the channel.
  CannedCycleManager(int32_t kind, IsoChannel* channel, cyc::CycleMachine& machine);
  CannedCycleManager(const CannedCycleManager&) = delete;
  CannedCycleManager& operator=(const CannedCycleManager&) = delete;

  void ResetWords() override;
  void ResetParams() override;
  void ResetStatus() override;
  void ResetMotion() override;
  void ClearBlockFlags();
  int32_t ScanBlock(CompiledProgram* programs, int32_t slot, int32_t block, int32_t mode,
                    BlockWordEntry* entries) override;
  int32_t Dispatch() override;

  IsoChannel* GetChannel() const override { return m_Iso; }
  int32_t GetKind() const override { return m_Kind; }

  // 0 done (also when the record is empty), 1 aborted, 2 a record it cannot move (more than five
  // axes, or one axis twice).
  int32_t QueueMove(const CannedMoveRecord& record, double feed, double ramp);
  // The path records that draw one hole on the graphic channel (mode 1: a tapped hole), and the
  // drawing flags of the current path record on every channel.
  void QueueBlock(double x, double y, int32_t plane1, int32_t plane2, int32_t tool,
                  double direction, uint8_t mode);
  void AddWord(uint8_t letter, double value);

  // What the tests and the cycles look at.
  int32_t GetScanStatus() const { return m_ScanStatus; }
  int32_t GetCycleInForce() const { return m_CycleInForce; }
  int32_t GetExecutedCode() const { return m_ExecutedCode; }
  int32_t GetReturnMode() const { return m_ReturnMode; }
  const CannedCycleParams& GetParams() const { return m_Params; }
  const CannedWork& GetWork() const { return m_Work; }
  CannedWork& GetWork() { return m_Work; }

  // The cycle routines: 0 ended (also by an abort), 1 the block is refused.
  int32_t Cycle_G81();
  int32_t Cycle_G82();
  int32_t Cycle_G85();
  int32_t Cycle_G86();
  int32_t Cycle_G89();
  int32_t Cycle_G76();
  int32_t Cycle_G88();
  int32_t Cycle_G87();
  int32_t Cycle_G73();
  int32_t Cycle_G83();
  int32_t Cycle_G74();
  int32_t Cycle_G84();

 private:
  friend int32_t CannedCycleScanBlock(CannedCycleManager*, CompiledProgram*, int32_t, int32_t,
                                      int32_t, BlockWordEntry*);
  friend int32_t CannedCycleDispatch(CannedCycleManager*);
  // The block scan and the dispatch, one function per phase (CannedCycleManager.cpp).
  struct BlockScan;
  struct BlockDispatch;

  // G81 and its relatives share one skeleton; the differences are these.
  struct Variant {
    int32_t code;
    bool allowP;          // G82: the dwell
    bool allowQ;          // G73, G83: the peck depth
    bool checkAlways;     // G82: the spindle check whatever the execution-active flag
    bool feedBack;        // G85: back to R at the feed
    bool restartApproach; // G81, G82, G73, G83
    bool displayAlways;   // G82, G73, G83
    int32_t peck;         // 0 none, 73 or 83
    bool shift = false;   // G76, G88: the tool leaves the wall along a plane axis
    bool hold = false;    // G88: a cycle stop at the bottom instead of the orientation
    bool back = false;    // G87: back boring
  };
  // One call of a drilling variant: its axes and hole as the phases hand them on.
  struct DrillRun {
    int32_t p1 = -1, p2 = -1, tool = -1;
    double backOff = 0.0;      // the peck's back-off
    double x = 0.0, y = 0.0;   // the hole in the plane
    double direction = 1.0;    // from R towards the bottom
    double start = 0.0;        // the approach's level: R, or the resumed depth
    CannedMoveRecord move;
    bool incremental = false;
    bool resume = false;
    int32_t restart = 0;       // the spindle's direction to restart in after the hole, 0 none
  };
  static constexpr int32_t kDrillGoOn = -1;
  int32_t RunDrilling(const Variant& v);
  int32_t CheckDrillingBlock(const Variant& v, DrillRun& r);
  int32_t ReadDrillingWords(const Variant& v, DrillRun& r);
  int32_t StartDrilling(const Variant& v, DrillRun& r);
  int32_t DrillHoles(const Variant& v, DrillRun& r);
  int32_t NextIncrementalHole(DrillRun& r);
  int32_t ShiftBack(int32_t tool);
  int32_t RestartSpindle(int32_t restart);
  // R and the depth word of the block into the work levels, in incremental mode R from the
  // initial level and the depth from R; when the same cycle runs `again`, a new R alone moves
  // the bottom by the last incremental depth.
  void ReadLevels(bool incremental, bool again);
  int32_t DrillHole(const Variant& v, int32_t tool, double direction, double backOff,
                    bool* resume, double start);
  int32_t AuxFunctions(const Variant& v, int32_t* refused);
  int32_t StopSpindleAtBottom();
  int32_t ChooseShift(const Variant& v);
  int32_t ShiftMove(int32_t tool, double sign);
  int32_t BottomOfShiftCycle(const Variant& v);
  int32_t BackBoring(DrillRun& r);
  void EndCycle();
  // G74 and G84: what one call keeps from its preparation to its end.
  struct TapState {
    int32_t code = 84;
    int32_t p1 = -1, p2 = -1, tool = -1, tm = -1, sp = -1, sm = -1;
    int32_t feedMode = 0;
    int32_t tmSetting0 = 0, smSetting0 = 0, smSetting18 = 0;
    double d = -1.0, speed = 0.0, retractSpeed = 0.0, pitch = 0.0;
    double shortMode = 0.0, shortLength = 0.0;
  };
  int32_t RunTapping(int32_t code);
  int32_t TapCoupled(const TapState& s, double t);
  int32_t TapInterpolated(const TapState& s, int32_t n, double t);
  int32_t TapOpenLoop(const TapState& s);
  void WatchCoupled(const TapState& s, double level, double pastSign);
  void ReleaseTappingAxes(const TapState& s);
  void TappingEnd(const TapState& s);
  int32_t TappingAbort(const TapState& s);
  int32_t AbortEnd(int32_t p1, int32_t p2, int32_t tool);
  int32_t Rapid(int32_t axis, double target);
  int32_t Feed(int32_t axis, double target, double feed);
  int32_t WaitStep(int32_t axis);
  bool IsGraphic() const;

  IsoChannel* m_Iso;
  std::unique_ptr<cyc::CycleChannel> m_Channel;
  cyc::CycleMachine& m_Machine;
  int32_t m_Kind;
  int32_t m_ScanStatus = 0;
  int32_t m_DispatchMark = 0;
  int32_t m_LastSlot = -1;
  int32_t m_LastBlock = -1;
  int32_t m_LastStamp = -1;
  uint8_t m_CancelRequest = 0;
  uint8_t m_CancelByMotion = 0;
  int32_t m_CoolantCode = 0;
  int32_t m_SpindleCode = 0;
  int32_t m_DistanceWord = 0;
  int32_t m_ExecutedCode = 80;
  int32_t m_ReturnMode = 98;
  struct Word {
    uint8_t letter = 0;
    double value = 0.0;
  } m_Words[CANNED_WORDS];
  int32_t m_WordCount = 0;
  int32_t m_CycleInForce = 0;
  CannedCycleParams m_Params;
  CannedCycleParams m_Saved;
  CannedWork m_Work;
};

// 1 the block belongs to the canned cycle, 3 it is wrong, 0 the channel executes it.
int32_t CannedCycleScanBlock(CannedCycleManager* manager, CompiledProgram* programs, int32_t slot,
                             int32_t block, int32_t mode, BlockWordEntry* entries);
// 1 the block is done, 3 error, 0 the channel executes the block.
int32_t CannedCycleDispatch(CannedCycleManager* manager);
// The canned code of a block: the first G word that is one, 90 for two, 0 for none.
int32_t CannedCycleCodeOfBlock(const CompiledProgram& program, int32_t firstStatement,
                               int32_t count);
int32_t IsCannedCycleCode(int32_t g);
