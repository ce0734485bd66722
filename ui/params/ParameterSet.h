// The configuration wizard's working copy: every parameter its pages show or set, in named
// groups per parameter file, read from the store when the wizard opens and written back (and
// applied) only by the wizard's save. The per-axis tables also carry the facts one page leaves
// about an axis for its later pages. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/params/ParamStore.h"

// The names of the working copy's groups, as its tables are laid out and its pages look them up.
namespace paramgroup {
// General parameters.
inline constexpr const char* kCnc = "GEN_CNC";
inline constexpr const char* kApplication = "GEN_APPLICATION";
inline constexpr const char* kEmergencyGeneral = "GEN_EMG_GEN";
inline constexpr const char* kEmergencyDrive = "GEN_EMG_DRV";
inline constexpr const char* kGuard = "GEN_RIPARI";
inline constexpr const char* kAxes = "GEN_AXES";
inline constexpr const char* kSpindle = "GEN_SPINDLE";
inline constexpr const char* kZeroAxis = "GEN_ZERO_AXIS";
inline constexpr const char* kCycle = "GEN_CYCLE";
inline constexpr const char* kGeneralFunction = "GEN_GENERAL_FUNCTION";
inline constexpr const char* kLubrication = "GEN_AXIS_LUBRIFICATION";
inline constexpr const char* kBitFunction = "GEN_BIT_FUNCTION";
// Axis parameters.
inline constexpr const char* kAxisMotorDrive = "AXIS_MOTOR_DRIVE";
inline constexpr const char* kAxisFeedbackType = "AXIS_FEEDBACK_TYPE";
inline constexpr const char* kAxisMotorData = "AXIS_MOTOR_DATA";
inline constexpr const char* kAxisFeedbackData = "AXIS_FEEDBAC_DATA";
inline constexpr const char* kAxisGeneral = "AXIS_GENERAL_DATA";
inline constexpr const char* kAxisZeroSwitch = "AXIS_ZERO_AXIS_FC";
inline constexpr const char* kAxisZeroMark = "AXIS_ZERO_AXIS_T_ZERO";
inline constexpr const char* kAxisZeroHome = "AXIS_ZERO_AXIS_HOME";
inline constexpr const char* kAxisManual = "AXIS_MANUAL";
inline constexpr const char* kAxisHandwheel = "AXIS_HANDWHEEL_ELECT";
inline constexpr const char* kAxisDisplay = "AXIS_DISPLAY";
// CAN parameters.
inline constexpr const char* kCanAll = "CAN_ALL_PAR";
// The hidden general, axis and input parameters.
inline constexpr const char* kHide = "GEN_HIDE";
inline constexpr const char* kAxisHide = "AXIS_HIDE";
inline constexpr const char* kInputHide = "INPUT_HIDE";
}  // namespace paramgroup

// One parameter of a group: its number and working value.
class ParameterDescriptor {
 public:
  ParameterDescriptor(int32_t number, int32_t file, int32_t index, ParamStore& store);
  virtual ~ParameterDescriptor() = default;
  int32_t GetNumber() const { return m_Number; }
  double GetValue() const { return m_Value; }
  void SetValue(double value) { m_Value = value; }
  void Write(int32_t file, int32_t index);

 private:
  int32_t m_Number;
  double m_Value;
  ParamStore& m_Store;
};

// A named, ordered list of parameters of one file (and one axis for the AXIS file).
class ParameterGroup {
 public:
  ParameterGroup(int32_t file, int32_t count, const int32_t* numbers, int32_t index, const char* name,
                 ParamStore& store);
  virtual ~ParameterGroup() = default;
  // The first descriptor with that number, or null.
  ParameterDescriptor* FindParameter(int32_t number) const;
  // Null outside 0 to count - 1.
  ParameterDescriptor* GetAt(int32_t position) const;
  int32_t GetCount() const { return static_cast<int32_t>(m_Params.size()); }
  const char* GetName() const { return m_Name.c_str(); }
  int32_t GetIndex() const { return m_Index; }
  // The parameters of an axis's scale (the travel per revolution and the pulse and pulley ratios
  // from counts to units), which a running axis must not take.
  enum class Which : uint8_t { All, AllButScale, Scale };
  static bool IsScale(int32_t number);
  void WriteAll(Which which = Which::All);

 private:
  int32_t m_File;
  int32_t m_Index;
  std::vector<std::unique_ptr<ParameterDescriptor>> m_Params;
  std::string m_Name;  // at most 303 characters
};

// The groups of one file code, with the facts about an axis that its pages hand on.
class ParameterGroupTable {
 public:
  ParameterGroupTable(int32_t file, ParamStore& store);
  virtual ~ParameterGroupTable() = default;
  int32_t GetFileCode() const { return m_File; }
  // Once, before any group is added; nothing when n <= 0.
  void SetCapacity(int32_t n);
  // Ignored on a full table.
  void AddGroup(int32_t count, const int32_t* numbers, int32_t index, const char* name);
  // Exact, case-sensitive match; null for a null or empty name.
  ParameterGroup* FindGroup(const char* name) const;
  int32_t GetGroupCount() const { return static_cast<int32_t>(m_Groups.size()); }
  // Writes every group in order, then applies the file once; with `holdScale` the scale
  // parameters are left out (WriteScale writes them afterwards, unapplied).
  void WriteAll(bool holdScale = false);
  void WriteScale();

  // A parameter of a named group, or null when either is missing.
  ParameterDescriptor* Find(const char* group, int32_t number) const;

  void SetMechatrolinkAxis(bool v) { m_MechatrolinkAxis = v; }
  bool IsMechatrolinkAxis() const { return m_MechatrolinkAxis; }
  void SetSecondBusAxis(bool v) { m_SecondBusAxis = v; }
  bool IsSecondBusAxis() const { return m_SecondBusAxis; }
  void SetDriveInverted(bool v) { m_DriveInverted = v; }
  bool IsDriveInverted() const { return m_DriveInverted; }
  void SetFeedbackInverted(bool v) { m_FeedbackInverted = v; }
  bool IsFeedbackInverted() const { return m_FeedbackInverted; }
  void SetInputFeedback(bool v) { m_InputFeedback = v; }
  bool IsInputFeedback() const { return m_InputFeedback; }
  void SetEncoderFeedback(bool v) { m_EncoderFeedback = v; }
  bool IsEncoderFeedback() const { return m_EncoderFeedback; }
  void SetOpenLoopDrive(bool v) { m_OpenLoopDrive = v; }
  bool IsOpenLoopDrive() const { return m_OpenLoopDrive; }
  void SetLimitSwitchSearch(bool v) { m_LimitSwitchSearch = v; }
  bool IsLimitSwitchSearch() const { return m_LimitSwitchSearch; }
  void SetZeroCamSearch(bool v) { m_ZeroCamSearch = v; }
  bool IsZeroCamSearch() const { return m_ZeroCamSearch; }
  void SetDriveWord(int32_t v) { m_DriveWord = v; }
  int32_t GetDriveWord() const { return m_DriveWord; }
  void SetMotorSpeedLimit(double v) { m_MotorSpeedLimit = v; }
  double GetMotorSpeedLimit() const { return m_MotorSpeedLimit; }
  void SetMaxSpeed(double v) { m_MaxSpeed = v; }
  double GetMaxSpeed() const { return m_MaxSpeed; }
  void SetFeedbackScale(double v) { m_FeedbackScale = v; }
  double GetFeedbackScale() const { return m_FeedbackScale; }
  void SetOpenLoopSpindle(bool v) { m_OpenLoopSpindle = v; }
  bool IsOpenLoopSpindle() const { return m_OpenLoopSpindle; }

 private:
  int32_t m_File;
  ParamStore& m_Store;
  int32_t m_Capacity = 0;
  std::vector<std::unique_ptr<ParameterGroup>> m_Groups;
  bool m_MechatrolinkAxis = false;
  bool m_SecondBusAxis = false;
  bool m_DriveInverted = false;
  bool m_FeedbackInverted = false;
  bool m_InputFeedback = true;
  bool m_EncoderFeedback = true;
  bool m_OpenLoopDrive = false;
  bool m_LimitSwitchSearch = false;
  bool m_ZeroCamSearch = false;
  int32_t m_DriveWord = 0;
  double m_MotorSpeedLimit = 0.0;
  double m_MaxSpeed = 0.0;
  double m_FeedbackScale = 0.0;
  bool m_OpenLoopSpindle = false;
};

// The working copy of one opening of the wizard.
class ParameterSet {
 public:
  static constexpr int32_t kAxes = 8;
  // The eleven group names of every AXIS table, in table order.
  static const char* const kAxisGroupNames[11];

  explicit ParameterSet(ParamStore& store = CncParamStore());
  virtual ~ParameterSet() = default;
  ParameterSet(const ParameterSet&) = delete;
  ParameterSet& operator=(const ParameterSet&) = delete;

  // Writes the whole copy back and applies each table's file after it (CAN only when asked).
  void WriteAll(bool includeCan);

  static int32_t ClampAxisIndex(double value);
  static int32_t ClampAxisCount(double value);
  // The first channel's axis list (general 190, 191-198); untouched when the group is missing.
  void GetChannelAxes(int32_t axes[8], int32_t& count) const;
  // The machine axis at a slot of the channel's list, or -1.
  int32_t GetChannelAxis(int32_t slot) const;
  char GetAxisLetter(int32_t axis) const;
  static int32_t FindLetterRow(int32_t letter);
  static char DefaultLetter(int32_t axis);
  static bool AllDistinct(const int32_t values[8]);
  void CopyAxis(int32_t from, int32_t to);
  bool IsSpindleAxis(int32_t axis) const;
  void SetRowAxis(int32_t row, int32_t value);
  int32_t GetRowAxis(int32_t row) const;
  void SetRowSlot(int32_t row, int32_t value);
  int32_t GetRowSlot(int32_t row) const;
  void ExchangeDefaultLetters(int32_t a, int32_t b);
  void ClearAxisLetters();
  // Between two readings of the channel's axes (`before`, `now`): an axis taken out leaves the
  // position loop (AXIS 17 and 18 at 0, the thresholds kept in AXIS 103 and 104), an axis put
  // back takes its kept thresholds again.
  void TakeAxesOutOrBack(const std::vector<int32_t>& before, const std::vector<int32_t>& now);
  void SetAxesPageStale(bool stale) { m_AxesPageStale = stale; }
  bool IsAxesPageStale() const { return m_AxesPageStale; }

  ParameterGroupTable* GetCanTable() const { return m_Can.get(); }
  ParameterGroupTable* GetGeneralTable() const { return m_General.get(); }
  ParameterGroupTable* GetHiddenGeneralTable() const { return m_HiddenGeneral.get(); }
  ParameterGroupTable* GetHiddenInputTable() const { return m_HiddenInput.get(); }
  // Null outside axes 0-7.
  ParameterGroupTable* GetAxisTable(int32_t axis) const;
  ParameterGroupTable* GetHiddenAxisTable(int32_t axis) const;

  ParamStore& Store() const { return m_Store; }

 private:
  ParamStore& m_Store;
  std::unique_ptr<ParameterGroupTable> m_General, m_Can, m_HiddenGeneral, m_HiddenInput;
  std::unique_ptr<ParameterGroupTable> m_Axis[kAxes], m_HiddenAxis[kAxes];
  int32_t m_RowAxis[kAxes] = {};
  int32_t m_RowSlot[kAxes] = {};
  bool m_AxesPageStale = false;
};
