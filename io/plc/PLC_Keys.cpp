// Operator panel keys: the key table of each panel layout, the key number of each cycle (from
// U17 or the panel input bits), key repeat, shift and lower-case states, the key click, and
// the codes pushed into the event ring for the "Bios" thread.
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"

using namespace plc;

namespace {

// Plain and shifted code of a key; one code stands for both.
struct KeyCodes {
  // Index of the row in m_KeyTable; a key that no list names keeps the zero row left by
  // FillKeyTable.
  int32_t key;
  int32_t plain;
  int32_t shifted;
};

// Base of every layout except 2 and 3. Key 63 has no code because DispatchKey handles it as shift
// before it reads the table.
constexpr KeyCodes kStandardKeys[] = {
    {2, 'F', 'B'},         {3, 'T', 'O'},         {4, 'M', 'U'},         {5, 'G', 'R'},
    {6, 10005, 10005},     {7, 604, 614},         {8, 654, 10035},       {10, 'S', 'H'},
    {11, 'K', 'P'},        {12, 'J', 'L'},        {13, 'I', 'D'},        {14, 10004, 10004},
    {15, 606, 606},        {16, 653, 10034},      {18, '9', '*'},        {19, '8', 34},
    {20, '7', '+'},        {21, 'X', 'A'},        {22, 10003, 10003},    {23, 607, 607},
    {24, 652, 10033},      {25, 0, 0},            {26, '6', '<'},        {27, '5', '='},
    {28, '4', '/'},        {29, 'Y', 'E'},        {30, 10002, 10002},    {31, 605, 615},
    {32, 651, 10032},      {34, '3', '>'},        {35, '2', ']'},        {36, '1', '['},
    {37, 'Z', 'N'},        {38, 10001, 10001},    {39, 660, 660},        {40, 650, 10031},
    {41, 10009, 10009},    {42, '.', ','},        {43, '0', ')'},        {44, '-', '('},
    {45, 'C', 'Q'},        {46, 10006, 10006},    {47, 659, 659},        {48, 655, 10036},
    {49, 10010, 10010},    {50, 9, 250},          {51, 10000, ' '},      {52, 609, 'W'},
    {53, 608, 'V'},        {54, 10007, 10007},    {55, 658, 613},        {56, 656, 10037},
    {57, 661, 661},        {58, 13, 13},          {59, 600, 612},        {60, 27, 27},
    {61, 602, 603},        {62, 10008, 10008},    {63, 0, 0},            {64, 657, 10038},
};

// Layouts 9 and 10 replace these keys of the standard layout.
constexpr KeyCodes kRightHandKeys[] = {
    {5, 655, 10036},   {6, 650, 10031},   {7, 0, 0},         {8, 0, 0},
    {13, 654, 10035},  {15, 0, 0},        {16, 0, 0},        {19, 607, 607},
    {20, 605, 615},    {23, 0, 0},        {24, 0, 0},        {25, 606, 606},
    {31, 0, 0},        {32, 0, 0},        {34, 604, 614},    {39, 0, 0},
    {40, 0, 0},        {41, 659, 659},    {45, 656, 10037},  {46, 651, 10032},
    {47, 0, 0},        {48, 0, 0},        {49, 661, 661},    {53, 658, 613},
    {54, 653, 10034},  {55, 0, 0},        {56, 0, 0},        {57, 660, 660},
    {61, 657, 10038},  {62, 652, 10033},  {64, 0, 0},
};

// Layouts 1, 4, 6, 8 and 10 change three letter keys.
constexpr KeyCodes kLetterKeys[] = {{29, 'Z', 'E'}, {37, 'W', 'N'}, {52, 609, 'Y'}};

// Layout 3 uses this list alone, not on top of the standard one, so keys it leaves out, such as
// 41, 42 and 46, have code 0. Its shift key is 56, hence the empty entry there.
constexpr KeyCodes kLayout3Keys[] = {
    {6, 10003, 10003},  {7, 10004, 10004},  {8, 661, 661},      {9, 'F', 'B'},
    {10, 'S', 'H'},     {11, '9', '*'},     {12, '6', '<'},     {13, '3', '>'},
    {14, '.', ','},     {15, 9, 250},       {16, 13, 13},       {17, 'T', 'O'},
    {18, 'K', 'P'},     {19, '8', 34},      {20, '5', '='},     {21, '2', ']'},
    {22, '0', ')'},     {23, 10000, ' '},   {24, 600, 612},     {25, 'M', 'U'},
    {26, 'J', 'L'},     {27, '7', '+'},     {28, '4', '/'},     {29, '1', '['},
    {30, '-', '('},     {31, 609, 'W'},     {32, 27, 27},       {33, 'G', 'R'},
    {34, 'I', 'D'},     {35, 'X', 'A'},     {36, 'Y', 'E'},     {37, 'Z', 'N'},
    {38, 'C', 'Q'},     {39, 608, 'V'},     {40, 602, 603},     {43, 10023, 10023},
    {44, 10022, 10022}, {45, 10021, 10021}, {47, 10001, 10001}, {48, 10002, 10002},
    {49, 604, 614},     {50, 606, 606},     {51, 607, 607},     {52, 605, 615},
    {53, 660, 660},     {54, 659, 659},     {55, 658, 613},     {56, 0, 0},
    {57, 654, 10035},   {58, 653, 10034},   {59, 652, 10033},   {60, 651, 10032},
    {61, 650, 10031},   {62, 655, 10036},   {63, 656, 10037},   {64, 657, 10038},
};

// Panel input bits read as keys when U17 holds none; a later one overrides an earlier one.
struct PanelInputKey {
  int32_t byte;
  int32_t bit;
  int32_t key;
};

constexpr PanelInputKey kPanelInputKeys[] = {
    {22, 3, 128}, {20, 7, 129}, {18, 1, 130}, {18, 0, 131},
    {18, 2, 133}, {18, 3, 134}, {18, 4, 135}, {18, 5, 132},
};

// Codes with an effect of their own when dispatched.
constexpr int32_t kLowerCaseOff = 614;
// Reached through the shifted column, for example key 31 of the standard layout. It sets F19.3,
// which HandleKey needs to choose the lower-case columns.
constexpr int32_t kLowerCaseOn = 615;
constexpr int32_t kProgramCall = 250;  // pushes "[P1]"

// Changes only the letters A to Z; digits, signs and the numeric codes such as 604 or 10005 pass
// through unchanged.
int32_t Lower(int32_t code) { return (code >= 'A' && code <= 'Z') ? code - 'A' + 'a' : code; }

// Fills the four columns in the order HandleKey computes them: 0 plain, 1 shifted, 2 lower-case
// plain, 3 lower-case shifted. Key 3 becomes 'T', 'O', 't', 'o'. All four are overwritten, so a
// later list fully replaces an earlier entry.
void SetKey(int32_t (*table)[4], const KeyCodes& k) {
  int32_t* entry = table[k.key];
  entry[0] = k.plain;
  entry[1] = k.shifted;
  entry[2] = Lower(k.plain);
  entry[3] = Lower(k.shifted);
}

template <size_t N>
void SetKeys(int32_t (*table)[4], const KeyCodes (&keys)[N]) {
  for (const KeyCodes& k : keys) SetKey(table, k);
}

bool IsOneOf(int32_t v, std::initializer_list<int32_t> values) {
  for (int32_t x : values)
    if (v == x) return true;
  return false;
}

int32_t ShiftKey(int32_t layout) { return layout == 3 ? 56 : 63; }

}  // namespace

// ---- Key table ----------------------------------------------------------------------------------

void PLC_Module::FillKeyTable(int32_t layout) {
  // Starting from zero keeps keys of a previously loaded layout from surviving; layout 2 stays
  // entirely empty.
  std::memset(m_KeyTable, 0, sizeof m_KeyTable);
  if (layout == 2) return;
  if (layout == 3) {
    SetKeys(m_KeyTable, kLayout3Keys);
    return;
  }
  // The standard list must come first, as the next ones only replace single keys in it. Layout 10
  // takes both the right-hand and the letter changes, which share no key.
  SetKeys(m_KeyTable, kStandardKeys);
  if (IsOneOf(layout, {9, 10})) SetKeys(m_KeyTable, kRightHandKeys);
  if (IsOneOf(layout, {1, 4, 6, 8, 10})) SetKeys(m_KeyTable, kLetterKeys);
  if (IsOneOf(layout, {7, 8})) SetKey(m_KeyTable, {59, 612, 612});
  // Keys 128 to 140 are the numbers KeyFromPanelInputs returns. They get codes 10011 to 10023: key
  // 138 gives 10011 + 138 - 128 = 10021, the code layout 3 has on its key 45.
  for (int32_t key = 128; key <= 140; ++key)
    SetKey(m_KeyTable, {key, 10011 + key - 128, 10011 + key - 128});
}

// ---- Key number of the cycle --------------------------------------------------------------------

void PLC_Module::EvaluatePanelKeys() {
  int32_t layout = m_Par.keyboard;
  // Only the low byte of U17 is the key number. It has priority: the panel inputs are looked at
  // only when it is 0 or layout 3 has taken it as a switch.
  int32_t key = m_Temporary[PLC_U_PANEL_KEY] & 0xFF;
  if (layout == 3) key = TakeLayout3Keys(key);
  if (layout == 5 || layout == 6) MirrorLayout56Keys();
  if (key == 0) key = KeyFromPanelInputs(layout);
  HandleKey(key, layout);
}

// Keys 41 to 46 of layout 3 are panel switches, not keys: they drive flags and input bits.
int32_t PLC_Module::TakeLayout3Keys(int32_t key) {
  // F19.5 is written first from key 41, and keys 46 and 42 then replace it with bit 0 of U47, so
  // the order matters. Without one of these keys all three flags go off.
  bool u47 = m_Temporary[47] & 1;
  PutFlag(19, 5, key == 41);
  PutFlag(19, 7, key == 46);
  if (key == 46) PutFlag(19, 5, u47);
  PutFlag(19, 6, key == 42);
  if (key == 42) PutFlag(19, 5, u47);
  // These bits replace what ConditionInputs stored earlier in the cycle, and FormImageEdges runs
  // later, so a switch key produces input edges like a wired contact.
  PutBit(m_HardwareInput, 18, 6, key == 45);
  PutBit(m_HardwareInput, 19, 2, key == 44);
  PutBit(m_HardwareInput, 20, 3, key == 43);
  return (key >= 41 && key <= 46) ? 0 : key;
}

// Layouts 5 and 6 have wired inputs for the three flags that layout 3 drives from key numbers;
// they are rewritten in every cycle, on or off.
void PLC_Module::MirrorLayout56Keys() {
  PutFlag(19, 7, (m_HardwareInput[18] >> 7) & 1);
  PutFlag(19, 6, (m_HardwareInput[20] >> 4) & 1);
  PutFlag(19, 5, (m_HardwareInput[20] >> 1) & 1);
}

int32_t PLC_Module::KeyFromPanelInputs(int32_t layout) const {
  bool own = layout == 3;
  int32_t key = 0;
  if (InBit(18, 6) || FlagBit(23, 6)) key = own ? 45 : 138;
  if (InBit(19, 2) || FlagBit(23, 7)) key = own ? 44 : 139;
  if (InBit(20, 3)) key = own ? 43 : 140;
  for (const PanelInputKey& p : kPanelInputKeys)
    if (InBit(p.byte, p.bit)) key = p.key;
  return key;
}

// ---- Press, repeat, release and click -----------------------------------------------------------

// A held key repeats after 500 ms and then every 100 ms; another key waits for the release.
void PLC_Module::HandleKey(int32_t key, int32_t layout) {
  // Shift (F2.3) adds 1; lower case (F19.3) adds 2, but only if bit 2048 of the ISO options allows
  // it. Both together select column 3.
  int32_t column = (FlagBit(2, 3) ? 1 : 0) +
                   ((m_Par.isoOptions & 2048) && FlagBit(19, 3) ? 2 : 0);
  PlcKeyState& k = m_KeyState;
  if (key != 0 && k.held == 0) {
    k.held = key;
    k.repeatMs = k.clickMs = 0.0;
    PutOut(0, 7, true);
    DispatchKey(key, column, layout);
  } else if (key != 0 && key == k.held) {
    k.repeatMs += m_CycleTime;
    if (k.repeatMs > 500.0) {
      // Going back to 400 rather than 0 leaves about 100 ms to the next repeat. The comparison is
      // strict: with a 2 ms cycle the first repeat comes after 502 ms, the next ones 102 ms apart.
      k.repeatMs = 400.0;
      PutOut(0, 7, true);
      DispatchKey(key, column, layout);
    }
  } else if (key == 0 && k.held != 0) {
    // A release ends the click at once, even before its 50 ms are over; the next press resets both
    // timers.
    PutOut(0, 7, false);
    k.held = 0;
  }
  // The click is timed apart from the key, so output 0.7 drops after 50 ms while the key is still
  // held.
  if (!OutBit(0, 7)) return;
  k.clickMs += m_CycleTime;
  if (k.clickMs > 50.0) {
    PutOut(0, 7, false);
    k.clickMs = 0.0;
  }
}

void PLC_Module::DispatchKey(int32_t key, int32_t column, int32_t layout) {
  if (key == ShiftKey(layout)) {
    PutFlag(2, 3, !FlagBit(2, 3));
    return;
  }
  int32_t code = m_KeyTable[key & 0xFF][column];
  // Shift holds for one key only. It can be cleared here because the caller has already worked out
  // the column.
  PutFlag(2, 3, false);
  switch (code) {
    case kLowerCaseOff: PutFlag(19, 3, false); break;
    case kLowerCaseOn: PutFlag(19, 3, true); break;
    case kProgramCall:
      for (int32_t c : {'[', 'P', '1', ']'}) PushEvent(c);
      break;
    default: PushEvent(code); break;
  }
}
