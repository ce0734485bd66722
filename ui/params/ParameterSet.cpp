/*
 * Holds a working copy of the machine parameters and writes it back to the parameter store. Each
 * descriptor reads its value from the store when it is built; descriptors sit in named groups,
 * groups in tables, and a table covers one parameter file at one index, so an axis has tables of
 * its own. Edits change descriptors alone, and the store sees them when the set's WriteAll runs
 * through the tables. That write must keep its order, because the scale values of the axes go in
 * after the last apply. The helpers for channel axes, letters and thresholds work on the same
 * descriptors, found by group name and number.
 */
#include "ui/params/ParameterSet.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/params/ParamSource.h"
#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "core/params/CanParams.h"
#include "core/params/GeneralParams.h"

namespace {

// INPUT parameter of the input byte that carries the guard and bus settings of the digital bus page.
constexpr int32_t kInputGuardSettings = 3;

// One row of the layout lists below. It carries no axis index, so the same row can serve all eight
// axes. The order of the numbers becomes the position that GetAt takes.
struct GroupList {
  const char* name;
  std::vector<int32_t> numbers;
};

using namespace gen;

// SPINDLE_AXIS_ISO1 stands in both kAxes and kSpindle and gets a separate descriptor in each, so a
// change to one does not show in the other. Groups are written in list order, which leaves the
// kSpindle value in the store; IsSpindleAxis reads that one too.
const GroupList kGeneralGroups[] = {
    {paramgroup::kCnc, {CNC_KEYBOARD, TOOL_AXIS_ISO1, TOOL_AXIS_SIGN_ISO1, PLANE_AXIS1_ISO1, PLANE_AXIS2_ISO1,
                 LENGTH_AXIS2_ISO1}},
    {paramgroup::kApplication, {APPLICATION}},
    {paramgroup::kEmergencyGeneral, {EMERGENCY1_TYPE}},
    {paramgroup::kEmergencyDrive, {EMERGENCY2_TYPE, ALARM_INPUT_MASK}},
    {paramgroup::kGuard, {DOOR_MANAGEMENT, DOOR_SPINDLE_LIMIT, DOOR_FEED_LIMIT}},
    {paramgroup::kAxes,
     {CHANNEL1_AXES, CHANNEL1_AXIS_FIRST, CHANNEL1_AXIS_FIRST + 1, CHANNEL1_AXIS_FIRST + 2, CHANNEL1_AXIS_FIRST + 3,
      CHANNEL1_AXIS_FIRST + 4, CHANNEL1_AXIS_FIRST + 5, CHANNEL1_AXIS_FIRST + 6, CHANNEL1_AXIS_FIRST + 7,
      SPINDLE_AXIS_ISO1}},
    {paramgroup::kSpindle, {SPINDLE_AXIS_ISO1, SPINDLE_OPTIONS_ISO1, SPINDLE_MAX_REFERENCE, SPINDLE_RAMP_ISO1}},
    {paramgroup::kZeroAxis,
     {HOMING_BEFORE_CYCLE, HOMING_ORDER_COUNT, HOMING_ORDER_FIRST, HOMING_ORDER_FIRST + 1, HOMING_ORDER_FIRST + 2,
      HOMING_ORDER_FIRST + 3, HOMING_ORDER_FIRST + 4, HOMING_ORDER_FIRST + 5, HOMING_ORDER_FIRST + 6,
      HOMING_ORDER_FIRST + 7, HOMING_BEFORE_MANUAL}},
    {paramgroup::kCycle, {WORK_RAMP_MS, RAPID_RAMP_MS}},
    {paramgroup::kGeneralFunction, {HANDWHEEL_SLOT, HANDWHEEL_MULTIPLIER, DRIVE_ENABLE_WAIT_MS}},
    {paramgroup::kLubrication, {AXIS_LUBE_MODE, AXIS_LUBE_OFF_MS, AXIS_LUBE_ON_MS, AXIS_LUBE_PRESSURE_MS}},
    {paramgroup::kBitFunction, {ISO_OPTIONS}},
};

// Every axis table is built from this list, which is what lets CopyAxis pair two axes position by
// position. CopyAxis walks kAxisGroupNames, so a group added here is copied only if its name is
// added there as well. The numbers IsScale knows must stay in these tables, since the hidden axis
// tables are written without holding the scale back.
const GroupList kAxisGroups[] = {
    {paramgroup::kAxisMotorDrive, {axp::PID_GAIN, axp::DRIVE_ADDRESS}},
    {paramgroup::kAxisFeedbackType, {axp::UNITS_PER_REV, axp::FUNCTIONS}},
    {paramgroup::kAxisMotorData, {axp::MOTOR_MAX_RPM, axp::MOTOR_PPR, axp::MOTOR_PULLEY, axp::SCREW_PULLEY_MOTOR}},
    {paramgroup::kAxisFeedbackData, {axp::ENCODER_PPR, axp::ENCODER_PULLEY, axp::SCREW_PULLEY_ENCODER}},
    {paramgroup::kAxisGeneral,
     {axp::POTENTIOMETER, axp::SW_LIMIT_PLUS, axp::SW_LIMIT_MINUS, axp::SW_LIMIT_PLUS_ON, axp::SW_LIMIT_MINUS_ON,
      axp::MAX_ACCEL, axp::SPEED_AT_10V, axp::DEGREES_PER_REV, axp::FOLLOWING_ALARM, axp::IN_POSITION,
      axp::HOME_SWITCH_SOURCE, axp::MARKER_SEARCH, axp::BACKLASH, axp::BACKLASH_SPEED, axp::ISO_MAX_SPEED}},
    {paramgroup::kAxisZeroSwitch,
     {axp::HOME_SWITCH_BYTE, axp::HOME_SWITCH_BIT, axp::HOME_SEARCH, axp::HOME_SEARCH_FEED, axp::HOME_LEAVE_FEED}},
    {paramgroup::kAxisZeroMark, {axp::HOME_PREPOSITION, axp::MARKER_FEED}},
    {paramgroup::kAxisZeroHome, {axp::HOME_FINAL_POSITION, axp::HOME_POSITION}},
    {paramgroup::kAxisManual, {axp::HANDWHEEL_RANGE, axp::SLOW_JOG_SPEED, axp::RAPID_JOG_SPEED}},
    {paramgroup::kAxisHandwheel, {axp::HANDWHEEL, axp::HANDWHEEL_SOURCE, axp::HANDWHEEL_MULTIPLIER}},
    {paramgroup::kAxisDisplay,
     {axp::DIRECTION, axp::DIAMETER, axp::DISPLAY_DECIMALS, axp::DISPLAY_ENABLE, axp::DISPLAY_MODE}},
};

// A single group in a table of its own, so that the whole CAN file can be left out of a save
// through includeCan. Each card map takes five consecutive numbers.
const GroupList kCanGroups[] = {
    {paramgroup::kCanAll,
     {canp::BUS2_SPEED,        canp::BUS2_TIMEOUT,          canp::PANEL1_TYPE,           canp::PANEL1_BUS,
      canp::PANEL1_BASE_ID,    canp::CARD1_TYPE,            canp::CARD1_BUS,             canp::CARD1_BASE_ID,
      canp::CARD2_TYPE,        canp::CARD2_BUS,             canp::CARD2_BASE_ID,         canp::CARD3_TYPE,
      canp::CARD3_BUS,         canp::CARD3_BASE_ID,         canp::CARD1_MAP_FIRST,       canp::CARD1_MAP_FIRST + 1,
      canp::CARD1_MAP_FIRST + 2, canp::CARD1_MAP_FIRST + 3, canp::CARD1_MAP_FIRST + 4, canp::CARD2_MAP_FIRST,
      canp::CARD2_MAP_FIRST + 1, canp::CARD2_MAP_FIRST + 2, canp::CARD2_MAP_FIRST + 3, canp::CARD2_MAP_FIRST + 4,
      canp::CARD3_MAP_FIRST,   canp::CARD3_MAP_FIRST + 1,   canp::CARD3_MAP_FIRST + 2,   canp::CARD3_MAP_FIRST + 3,
      canp::CARD3_MAP_FIRST + 4}},
};

// These belong to the same file as kGeneralGroups but stay in a separate table. The eight axis
// types are numbered by axis, and CopyAxis relies on that.
const GroupList kHiddenGeneralGroups[] = {
    {paramgroup::kHide,
     {AXIS_TYPE_FIRST, AXIS_TYPE_FIRST + 1, AXIS_TYPE_FIRST + 2, AXIS_TYPE_FIRST + 3, AXIS_TYPE_FIRST + 4,
      AXIS_TYPE_FIRST + 5, AXIS_TYPE_FIRST + 6, AXIS_TYPE_FIRST + 7, MLINK_CONFIG}},
};
// Values that belong to the axis itself: CopyAxis does not touch this table, so the target of a
// copy keeps its own letter and its own kept thresholds.
const GroupList kHiddenAxisGroups[] = {
    {paramgroup::kAxisHide,
     {axp::SPINDLE_RPM_HIGH, axp::SPINDLE_RPM_LOW, axp::AXIS_NAME, axp::KEPT_FOLLOWING_ALARM, axp::KEPT_IN_POSITION,
      axp::KEPT_SPINDLE}},
};
const GroupList kHiddenInputGroups[] = {
    {paramgroup::kInputHide, {kInputGuardSettings}},
};

// N is deduced from the list, so the capacity matches the number of groups exactly and AddGroup
// turns none away.
template <size_t N>
std::unique_ptr<ParameterGroupTable> MakeTable(int32_t file, int32_t index, const GroupList (&groups)[N],
                                               ParamStore& store) {
  auto table = std::make_unique<ParameterGroupTable>(file, store);
  // Has to come before the first AddGroup, which drops any group beyond the capacity.
  table->SetCapacity(static_cast<int32_t>(N));
  for (const GroupList& g : groups)
    table->AddGroup(static_cast<int32_t>(g.numbers.size()), g.numbers.data(), index, g.name);
  return table;
}

// Indexed by axis number, and not alphabetical: axis 3 is C, axis 4 is A.
constexpr char kDefaultLetters[ParameterSet::kAxes] = {'X', 'Y', 'Z', 'C', 'A', 'B', 'U', 'W'};

}  // namespace

// ---- ParameterDescriptor ------------------------------------------------------------------------

ParameterDescriptor::ParameterDescriptor(int32_t number, int32_t file, int32_t index, ParamStore& store)
    : m_Number(number), m_Value(store.Get(file, index, number)), m_Store(store) {}

// Writes whether or not the value was changed, and does not apply it; the table calls Apply once
// its groups are through.
void ParameterDescriptor::Write(int32_t file, int32_t index) { m_Store.Set(file, index, m_Number, m_Value); }

// ---- ParameterGroup -----------------------------------------------------------------------------

ParameterGroup::ParameterGroup(int32_t file, int32_t count, const int32_t* numbers, int32_t index, const char* name,
                               ParamStore& store)
    : m_File(file), m_Index(index) {
  // A null number list gives an empty group instead of a failure.
  for (int32_t i = 0; numbers && i < count; ++i)
    m_Params.push_back(std::make_unique<ParameterDescriptor>(numbers[i], file, index, store));
  // The name is cut at 303 characters. A group with a null or empty name stays nameless, and
  // FindGroup cannot return it.
  if (name && *name) m_Name.assign(name, strnlen(name, 303));
}

ParameterDescriptor* ParameterGroup::FindParameter(int32_t number) const {
  for (const auto& p : m_Params)
    if (p->GetNumber() == number) return p.get();
  return nullptr;
}

ParameterDescriptor* ParameterGroup::GetAt(int32_t position) const {
  if (position < 0 || position >= GetCount()) return nullptr;
  return m_Params[static_cast<size_t>(position)].get();
}

// Knows the number only, not the file. The numbers are axis parameters, so a caller has to check
// for PAR_AXIS first, or an equal number in another file would pass as a scale.
bool ParameterGroup::IsScale(int32_t number) {
  for (int32_t n : {axp::UNITS_PER_REV, axp::ENCODER_PPR, axp::MOTOR_PPR, axp::MOTOR_PULLEY, axp::SCREW_PULLEY_MOTOR,
                    axp::ENCODER_PULLEY, axp::SCREW_PULLEY_ENCODER})
    if (number == n) return true;
  return false;
}

void ParameterGroup::WriteAll(Which which) {
  for (const auto& p : m_Params) {
    const bool scale = m_File == PAR_AXIS && IsScale(p->GetNumber());
    // The comparison serves both partial modes. With AllButScale, UNITS_PER_REV gives false ==
    // true and is skipped, while PID_GAIN gives false == false and is written; with Scale the two
    // results swap.
    if (which == Which::All || (which == Which::Scale) == scale) p->Write(m_File, m_Index);
  }
}

// ---- ParameterGroupTable ------------------------------------------------------------------------

ParameterGroupTable::ParameterGroupTable(int32_t file, ParamStore& store) : m_File(file), m_Store(store) {}

// The first positive capacity stands; later calls change nothing.
void ParameterGroupTable::SetCapacity(int32_t n) {
  if (n <= 0 || m_Capacity > 0) return;
  m_Capacity = n;
  m_Groups.reserve(static_cast<size_t>(n));
}

void ParameterGroupTable::AddGroup(int32_t count, const int32_t* numbers, int32_t index, const char* name) {
  if (GetGroupCount() >= m_Capacity) return;
  m_Groups.push_back(std::make_unique<ParameterGroup>(m_File, count, numbers, index, name, m_Store));
}

// Compares the text of the names, case included, and returns the first match.
ParameterGroup* ParameterGroupTable::FindGroup(const char* name) const {
  if (!name || !*name) return nullptr;
  for (const auto& g : m_Groups)
    if (std::strcmp(g->GetName(), name) == 0) return g.get();
  return nullptr;
}

// The group is part of the key because one number may have a descriptor in more than one group.
// Gives null when either the group or the number is not found.
ParameterDescriptor* ParameterGroupTable::Find(const char* group, int32_t number) const {
  ParameterGroup* g = FindGroup(group);
  return g ? g->FindParameter(number) : nullptr;
}

// With holdScale the scale values are left out before the apply, so the store still has the
// previous ones when the file is applied.
void ParameterGroupTable::WriteAll(bool holdScale) {
  for (const auto& g : m_Groups) g->WriteAll(holdScale ? ParameterGroup::Which::AllButScale : ParameterGroup::Which::All);
  m_Store.Apply(m_File);
}

// Leaves out the apply on purpose: these values are only to lie in the store until the restart.
void ParameterGroupTable::WriteScale() {
  for (const auto& g : m_Groups) g->WriteAll(ParameterGroup::Which::Scale);
}

// ---- ParameterSet -------------------------------------------------------------------------------

const char* const ParameterSet::kAxisGroupNames[11] = {
    paramgroup::kAxisMotorDrive, paramgroup::kAxisFeedbackType, paramgroup::kAxisMotorData,
    paramgroup::kAxisFeedbackData, paramgroup::kAxisGeneral, paramgroup::kAxisZeroSwitch,
    paramgroup::kAxisZeroMark, paramgroup::kAxisZeroHome, paramgroup::kAxisManual,
    paramgroup::kAxisHandwheel, paramgroup::kAxisDisplay};

// The set is a snapshot: what others write to the store after this point is not seen here, and
// WriteAll puts the snapshot's values over it.
ParameterSet::ParameterSet(ParamStore& store) : m_Store(store) {
  // The order of construction is the order of the store's reads.
  m_General = MakeTable(PAR_GENERAL, 0, kGeneralGroups, store);
  m_Can = MakeTable(PAR_CAN, 0, kCanGroups, store);
  for (int32_t a = 0; a < kAxes; ++a) m_HiddenAxis[a] = MakeTable(PAR_AXIS, a, kHiddenAxisGroups, store);
  m_HiddenGeneral = MakeTable(PAR_GENERAL, 0, kHiddenGeneralGroups, store);
  for (int32_t a = 0; a < kAxes; ++a) m_Axis[a] = MakeTable(PAR_AXIS, a, kAxisGroups, store);
  m_HiddenInput = MakeTable(PAR_INPUT, 0, kHiddenInputGroups, store);
}

// Writes every table it covers in full, changed or not. Without includeCan, edits on the CAN table
// stay in the working copy.
void ParameterSet::WriteAll(bool includeCan) {
  if (m_General) m_General->WriteAll();
  if (includeCan && m_Can) m_Can->WriteAll();
  if (m_HiddenGeneral) m_HiddenGeneral->WriteAll();
  if (m_HiddenInput) m_HiddenInput->WriteAll();
  for (auto& t : m_HiddenAxis)
    if (t) t->WriteAll();
  // A new scale reaches the store (and so the files) only after the last apply of the axis file:
  // a homed axis would jump by it and stop in a following error. It takes effect when the files
  // are loaded at the restart the save asks for.
  for (auto& t : m_Axis)
    if (t) t->WriteAll(true);
  // Needs a loop of its own. Apply takes the whole axis file, so if axis 0 wrote its scale inside
  // the loop above, the apply for axis 1 would already take it up.
  for (auto& t : m_Axis)
    if (t) t->WriteScale();
}

// Forces a value into 0..7, so the result can index the per-axis arrays: 9 gives 7, -2 gives 0.
int32_t ParameterSet::ClampAxisIndex(double value) {
  int32_t v = TruncToInt32(value);
  return v < 0 ? 0 : v > 7 ? 7 : v;
}

// Forces a value into 1..8, because a channel has at least one axis: 0 gives 1, 12 gives 8.
int32_t ParameterSet::ClampAxisCount(double value) {
  int32_t v = TruncToInt32(value);
  return v < 1 ? 1 : v > 8 ? 8 : v;
}

// Fills only the slots in use. Entries from the count upwards keep what the caller had in them,
// and if the count parameter is not found, count keeps its value too, so both need initial values.
// The cap at eight keeps the loop inside the array; a count of zero or less is handed on and fills
// nothing.
void ParameterSet::GetChannelAxes(int32_t axes[8], int32_t& count) const {
  ParameterGroup* g = m_General ? m_General->FindGroup(paramgroup::kAxes) : nullptr;
  ParameterDescriptor* n = g ? g->FindParameter(CHANNEL1_AXES) : nullptr;
  if (!n) return;
  int32_t slots = TruncToInt32(n->GetValue());
  if (slots > kAxes) slots = kAxes;
  count = slots;
  for (int32_t i = 0; i < slots; ++i)
    if (ParameterDescriptor* p = g->FindParameter(CHANNEL1_AXIS_FIRST + i)) axes[i] = TruncToInt32(p->GetValue());
}

// Gives -1 for a slot that is not in use, even if an axis number is still stored for it. With a
// count of 3, slot 2 returns its axis and slot 3 returns -1.
int32_t ParameterSet::GetChannelAxis(int32_t slot) const {
  if (!m_General || slot < 0 || slot >= kAxes) return -1;
  ParameterGroup* g = m_General->FindGroup(paramgroup::kAxes);
  ParameterDescriptor* n = g ? g->FindParameter(CHANNEL1_AXES) : nullptr;
  if (!n || slot >= TruncToInt32(n->GetValue())) return -1;
  ParameterDescriptor* p = g->FindParameter(CHANNEL1_AXIS_FIRST + slot);
  return p ? TruncToInt32(p->GetValue()) : -1;
}

char ParameterSet::DefaultLetter(int32_t axis) {
  return axis >= 0 && axis < kAxes ? kDefaultLetters[axis] : 'X';
}

// The letter is stored as a character code, so 90 reads as Z. Zero means that the axis has no
// letter of its own and takes the default.
char ParameterSet::GetAxisLetter(int32_t axis) const {
  if (axis < 0 || axis >= kAxes) return 'X';
  int32_t code = 0;
  if (m_HiddenAxis[axis])
    if (ParameterDescriptor* p = m_HiddenAxis[axis]->Find(paramgroup::kAxisHide, axp::AXIS_NAME))
      code = TruncToInt32(p->GetValue());
  return code != 0 ? static_cast<char>(code) : kDefaultLetters[axis];
}

// Searches the fixed default letters, not the names stored for the axes: C gives 3 even if axis 3
// has been renamed. Lower case finds nothing.
int32_t ParameterSet::FindLetterRow(int32_t letter) {
  for (int32_t i = 0; i < kAxes; ++i)
    if (kDefaultLetters[i] == letter) return i;
  return -1;
}

// Negative entries count as unused and may repeat: 0, 1, 2 followed by five times -1 is distinct,
// while 0, 1, 0 is not.
bool ParameterSet::AllDistinct(const int32_t values[8]) {
  for (int32_t i = 0; i < kAxes; ++i)
    for (int32_t j = i + 1; j < kAxes; ++j)
      if (values[i] >= 0 && values[i] == values[j]) return false;
  return true;
}

// Copies inside the working copy only; the store is untouched until WriteAll. All groups of the
// axis table go across, DRIVE_ADDRESS included.
void ParameterSet::CopyAxis(int32_t from, int32_t to) {
  if (from == to || from < 0 || from >= kAxes || to < 0 || to >= kAxes) return;
  if (!m_Axis[from] || !m_Axis[to] || !m_HiddenGeneral) return;
  for (const char* name : kAxisGroupNames) {
    ParameterGroup* src = m_Axis[from]->FindGroup(name);
    ParameterGroup* dst = m_Axis[to]->FindGroup(name);
    // Values are paired by position, which is valid only for groups of equal length.
    if (!src || !dst || src->GetCount() != dst->GetCount()) continue;
    for (int32_t i = 0; i < src->GetCount(); ++i) {
      ParameterDescriptor* s = src->GetAt(i);
      ParameterDescriptor* d = dst->GetAt(i);
      if (s && d) d->SetValue(s->GetValue());
    }
  }
  // The axis type is kept in the general file, one number per axis, so the loop over the axis
  // groups does not reach it.
  ParameterDescriptor* s = m_HiddenGeneral->Find(paramgroup::kHide, AXIS_TYPE_FIRST + from);
  ParameterDescriptor* d = m_HiddenGeneral->Find(paramgroup::kHide, AXIS_TYPE_FIRST + to);
  if (s && d) d->SetValue(s->GetValue());
}

// Depends on the row tables filled through SetRowAxis and SetRowSlot. The spindle parameter names
// a slot from 1 to 7, and any other value means no axis is the spindle. For 3, the first row whose
// slot is 3 decides; if no row has that slot, row 3 itself does.
bool ParameterSet::IsSpindleAxis(int32_t axis) const {
  ParameterDescriptor* p = m_General ? m_General->Find(paramgroup::kSpindle, SPINDLE_AXIS_ISO1) : nullptr;
  if (!p) return false;
  int32_t s = TruncToInt32(p->GetValue());
  if (s < 1 || s > 7) return false;
  for (int32_t row = 0; row < kAxes; ++row)
    if (m_RowSlot[row] == s) return m_RowAxis[row] == axis;
  return m_RowAxis[s] == axis;
}

// Compares membership only, so the order of the lists does not matter and an axis in both or in
// neither is left alone. Going from 0, 1, 2 to 0, 2 takes out axis 1: a following alarm of 5 moves
// to its kept value and becomes 0. Going back to 0, 1, 2 restores the 5 and clears the kept value.
void ParameterSet::TakeAxesOutOrBack(const std::vector<int32_t>& before, const std::vector<int32_t>& now) {
  auto in = [](const std::vector<int32_t>& axes, int32_t a) { return std::find(axes.begin(), axes.end(), a) != axes.end(); };
  for (int32_t a = 0; a < kAxes; ++a) {
    if (in(before, a) == in(now, a) || !m_Axis[a] || !m_HiddenAxis[a]) continue;
    ParameterDescriptor* following = m_Axis[a]->Find(paramgroup::kAxisGeneral, axp::FOLLOWING_ALARM);
    ParameterDescriptor* inPosition = m_Axis[a]->Find(paramgroup::kAxisGeneral, axp::IN_POSITION);
    ParameterDescriptor* keptFollowing = m_HiddenAxis[a]->Find(paramgroup::kAxisHide, axp::KEPT_FOLLOWING_ALARM);
    ParameterDescriptor* keptInPosition = m_HiddenAxis[a]->Find(paramgroup::kAxisHide, axp::KEPT_IN_POSITION);
    if (!following || !inPosition || !keptFollowing || !keptInPosition) continue;
    if (in(before, a)) {
      // Out of the channel: out of the position loop too, its thresholds kept for its return.
      if (following->GetValue() == 0.0 && inPosition->GetValue() == 0.0) continue;
      // Reached only with at least one threshold set, so an axis whose thresholds are both zero
      // does not overwrite an earlier kept pair with zeros.
      keptFollowing->SetValue(following->GetValue());
      keptInPosition->SetValue(inPosition->GetValue());
      following->SetValue(0.0);
      inPosition->SetValue(0.0);
      continue;
    }
    // Back in the channel: the thresholds it had, where the pages left none; an open-loop
    // spindle keeps none.
    if (keptFollowing->GetValue() == 0.0 && keptInPosition->GetValue() == 0.0) continue;
    if (!(IsSpindleAxis(a) && m_Axis[a]->IsOpenLoopSpindle())) {
      // Each threshold is restored separately, so a value already entered on the pages wins over
      // the kept one.
      if (following->GetValue() == 0.0) following->SetValue(keptFollowing->GetValue());
      if (inPosition->GetValue() == 0.0) inPosition->SetValue(keptInPosition->GetValue());
    }
    // Cleared for an open-loop spindle as well, which drops its old thresholds for good; otherwise
    // a later return could bring back outdated ones.
    keptFollowing->SetValue(0.0);
    keptInPosition->SetValue(0.0);
  }
}

// Rows outside 0..7 are ignored here and read back as -1. The value itself is not checked.
void ParameterSet::SetRowAxis(int32_t row, int32_t value) {
  if (row >= 0 && row < kAxes) m_RowAxis[row] = value;
}
int32_t ParameterSet::GetRowAxis(int32_t row) const { return row >= 0 && row < kAxes ? m_RowAxis[row] : -1; }
void ParameterSet::SetRowSlot(int32_t row, int32_t value) {
  if (row >= 0 && row < kAxes) m_RowSlot[row] = value;
}
int32_t ParameterSet::GetRowSlot(int32_t row) const { return row >= 0 && row < kAxes ? m_RowSlot[row] : -1; }

// Gives each axis the other's default letter, not its current one: for axes 0 and 2, axis 0
// becomes Z and axis 2 becomes X whatever they were called before. A second call with the same
// pair therefore changes nothing; ClearAxisLetters undoes it.
void ParameterSet::ExchangeDefaultLetters(int32_t a, int32_t b) {
  if (a == b || a < 0 || a >= kAxes || b < 0 || b >= kAxes) return;
  ParameterDescriptor* pa = m_HiddenAxis[a] ? m_HiddenAxis[a]->Find(paramgroup::kAxisHide, axp::AXIS_NAME) : nullptr;
  ParameterDescriptor* pb = m_HiddenAxis[b] ? m_HiddenAxis[b]->Find(paramgroup::kAxisHide, axp::AXIS_NAME) : nullptr;
  if (!pa || !pb) return;
  pa->SetValue(kDefaultLetters[b]);
  pb->SetValue(kDefaultLetters[a]);
}

// Zero is the value that makes GetAxisLetter fall back to the default letters.
void ParameterSet::ClearAxisLetters() {
  for (auto& t : m_HiddenAxis)
    if (t)
      if (ParameterDescriptor* p = t->Find(paramgroup::kAxisHide, axp::AXIS_NAME)) p->SetValue(0.0);
}

// The set keeps ownership, so the pointer must not outlive it. Null for an axis outside 0..7.
ParameterGroupTable* ParameterSet::GetAxisTable(int32_t axis) const {
  return axis >= 0 && axis < kAxes ? m_Axis[axis].get() : nullptr;
}
ParameterGroupTable* ParameterSet::GetHiddenAxisTable(int32_t axis) const {
  return axis >= 0 && axis < kAxes ? m_HiddenAxis[axis].get() : nullptr;
}
