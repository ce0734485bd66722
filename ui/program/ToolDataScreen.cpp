/*
 * Builds the widgets of the tool editor and moves one record at a time between the table copy and
 * those widgets. Build registers each edit field in m_Slots with its control id, its format and
 * the record member behind it; ShowTool and StoreTool walk that list, one turning members into
 * text, the other checking the texts and writing them back. Until StoreTool runs, typed or
 * computed values exist only as field text, so stepping, copying and confirming call it first and
 * stop when it refuses. FieldDialogMessage routes messages to OnKey, which starts the commands.
 * The snapshot taken in the constructor is what CheckChanges later compares the table with.
 */
#include "ui/program/ToolDataScreen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "core/CncTypes.h"
#include "core/params/ParamSource.h"

#include "core/params/AxisParams.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/program/ToolDataEdit.h"
#include "ui/program/FieldDialog.h"
#include "ui/program/ToolDialogs.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr UCHAR kPaleYellow = 195;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kResultYellow = 87;
// A text id for LS and SetSoftKeyText. The 651 in OnKey is a key code and has nothing to do with
// it.
constexpr int32_t kBlank = 651;
// 2 pi as the machine's single-precision constant.
constexpr double kTwoPi = 6.2831854820251465;

std::wstring LS(int32_t id) { return PegTextThing::LookupString(id); }
// Takes edges relative to the window's corner (x, y), so the numbers in Build hold wherever the
// window is opened.
PegRect At(int x, int y, int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); }

// Control ids of the edit fields. They also key kFieldRules and m_Slots, so each must be unique,
// and they must stay clear of 3 to 10, which Build gives to the status boxes.
enum Id : uint16_t {
  kDesc = 12, kNpos = 47, kRadius = 44, kLen1 = 46, kLen2 = 39, kWidth = 42, kVc = 40, kFz = 37, kK = 36,
  kOR = 43, kOlen1 = 45, kOlen2 = 38, kOWidth = 41, kS = 32, kFmin = 30, kFrev = 28, kFormQ = 80,
  kTLife = 35, kTWork = 34, kTwinFam = 63, kLTol = 78, kRTol = 76, kTrpm = 69, kLOfs = 68, kROfs = 67,
  kVplc = 66, kOverload = 18, kAlarm = 13,
};

// The fields ComputeSpeedAndFeed fills. They stay editable, are stored like the others, and differ
// in colour, here and in the focus colour Message hands out.
bool IsResultField(uint16_t id) { return id == kS || id == kFmin || id == kFrev; }

// The numeric fields (the description is text) and what each takes: lengths and offsets in mm,
// speeds, feeds, times and counts. A number for a whole field (NPOS, K,
// the family, the PLC and torque words, any 32-bit number) is cut toward zero.
constexpr double kInt32 = 2147483647.0;
constexpr double kLength = 99999.0;
constexpr double kSpeed = 999999.0;
struct FieldRule {
  uint16_t id;
  NumberField rule;
};
constexpr NumberField Decimal(int32_t caption, double min, double max) {
  return {.caption = caption, .min = min, .max = max};
}
// Sets the same three members as Decimal, so the name alone tells the two apart; the cut to an
// integer is StoreTool's cast to int32_t.
constexpr NumberField Whole(int32_t caption, double min, double max) {
  return {.caption = caption, .min = min, .max = max};
}
// Lengths, radii and their offsets may be negative; positions, speeds, feeds, teeth, lives,
// times, tolerances and counts not.
constexpr FieldRule kFieldRules[] = {
    {kNpos, {.name = L"N", .min = 0, .max = kInt32}},
    {kRadius, Decimal(545, -kLength, kLength)},  {kOR, Decimal(543, -kLength, kLength)},
    {kLen1, Decimal(537, -kLength, kLength)},    {kOlen1, Decimal(543, -kLength, kLength)},
    {kLen2, Decimal(538, -kLength, kLength)},    {kOlen2, Decimal(543, -kLength, kLength)},
    {kWidth, Decimal(555, 0, kLength)},          {kOWidth, Decimal(543, -kLength, kLength)},
    {kVc, Decimal(547, 0, kSpeed)},              {kS, Decimal(556, 0, kSpeed)},
    {kFz, Decimal(524, 0, kLength)},             {kFmin, Decimal(533, 0, kSpeed)},
    {kK, Whole(548, 0, 9999)},                   {kFrev, Decimal(532, 0, kLength)},
    {kFormQ, {.name = L"Q", .min = 0, .max = 99}},
    {kTLife, Whole(539, 0, kInt32)},             {kTWork, Decimal(549, 0, kInt32)},
    {kTwinFam, Whole(441, 0, kInt32)},           {kLTol, Decimal(568, 0, kLength)},
    {kRTol, Decimal(569, 0, kLength)},           {kTrpm, Whole(520, 0, kInt32)},
    {kLOfs, Decimal(522, -kLength, kLength)},    {kROfs, Decimal(523, -kLength, kLength)},
    {kVplc, Whole(519, -kInt32, kInt32)},        {kOverload, Whole(422, 0, kInt32)},
    {kAlarm, Whole(525, 0, kInt32)},
};
// The copy's destination: a tool of the table.
constexpr NumberField kDestination{.caption = 973, .min = 1, .max = TOOL_RECORDS, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("ToolDataScreen", kFieldRules, &FieldRule::rule);
const NumberFieldTable kDestinationField("ToolDataScreen copy", {&kDestination});

// Null for an id without a rule, as the description has none; FieldValue then answers 0 and
// FieldName an empty name. The pointer refers to the constant table and stays valid.
const NumberField* RuleOf(uint16_t id) {
  for (const FieldRule& r : kFieldRules)
    if (r.id == id) return &r.rule;
  return nullptr;
}

// An offset is named by its column and its row: "Offset Radius".
std::wstring FieldName(uint16_t id) {
  const uint16_t rows[][2] = {{kOR, 545}, {kOlen1, 537}, {kOlen2, 538}, {kOWidth, 555}};
  for (const auto& r : rows)
    if (r[0] == id) return LS(543) + L" " + LS(r[1]);
  const NumberField* rule = RuleOf(id);
  return rule ? rule->Name() : std::wstring();
}

}  // namespace

// Compares member by member, so padding and the bytes after the description's terminator do not
// count. WorkStart and WorkStop have no field in the editor but are compared too, since a copy or
// a reset changes them. A member added to ToolRecord has to be added here, or a change to it alone
// will not set the modified byte.
bool SameToolRecord(const ToolRecord& a, const ToolRecord& b) {
  return std::strncmp(a.DESC, b.DESC, sizeof a.DESC) == 0 && a.NPOS == b.NPOS && a.LEN1 == b.LEN1 &&
         a.LEN2 == b.LEN2 && a.R == b.R && a.WIDTH == b.WIDTH && a.OLEN1 == b.OLEN1 && a.OLEN2 == b.OLEN2 &&
         a.OR == b.OR && a.OWIDTH == b.OWIDTH && a.FORM_Q == b.FORM_Q && a.S == b.S && a.F_G94 == b.F_G94 &&
         a.F_G95 == b.F_G95 && a.Vc == b.Vc && a.Fz == b.Fz && a.K == b.K && a.TYPE_TOOL == b.TYPE_TOOL &&
         a.STATUS == b.STATUS && a.TLIFE == b.TLIFE && a.TWORK == b.TWORK && a.TWINFAM == b.TWINFAM &&
         a.WorkStart == b.WorkStart && a.WorkStop == b.WorkStop && a.CT_LTOL == b.CT_LTOL &&
         a.CT_RTOL == b.CT_RTOL && a.CT_LOFS == b.CT_LOFS && a.CT_ROFS == b.CT_ROFS && a.CT_TRPM == b.CT_TRPM &&
         a.CT_VPLC == b.CT_VPLC && a.ALARM_ms == b.ALARM_ms && a.S_O_LOAD == b.S_O_LOAD;
}

ToolDataScreen::ToolDataScreen(int x, int y, PegThing* mainWindow, ToolRecord* tools, int32_t toolIndex,
                               uint8_t* modified, PegThing* opener, uint8_t* touched, ProgramMachine& machine, ProgramChannelMachine& channels)
    : PegDecoratedWindow(PegRect(x, y, x + 799, y + 494), FF_RAISED), m_Machine(machine), m_Channels(channels),
      m_Tools(tools),
      m_MainWindow(mainWindow),
      m_Opener(opener),
      m_Modified(modified),
      m_Touched(touched) {
  const int kind = int(g_MainFrame.GetMachineType());
  // Build comes first: the lines below use m_TypeGroup, Field() and the slots it creates.
  Build(x, y);
  // Taken before anything can be stored or reset, so it holds the table as it was handed over. The
  // caller's array must have TOOL_RECORDS entries.
  for (int k = 0; k < TOOL_RECORDS; ++k) m_Snapshot[k] = m_Tools[k];
  // An index outside the table opens the first tool instead.
  m_Current = toolIndex >= 0 && toolIndex < TOOL_RECORDS ? toolIndex : 0;
  if (m_Touched) m_Touched[m_Current] = 1;
  // Machine types 1 and 4 are the turning kinds. On the others the type group and its Q field are
  // locked, yet FORM_Q is still shown and stored back with the rest.
  m_TurningMode = kind == 1 || kind == 4 ? 1 : 0;
  if (!m_TurningMode) {
    m_TypeGroup->Disable();
    Field(kFormQ)->DisableEdit();
  }
  ShowTool(m_Current);
}

// Creates the groups with their captions and fields, all placed relative to the window's corner.
// The local lambdas keep three things in step for each field: the widget, its place in the tab
// order and its slot.
void ToolDataScreen::Build(int x, int y) {
  const double machine = g_MainFrame.GetMachineType();
  const bool milling = machine == 0, turning = machine == 1 || machine == 4;
  auto group = [&](int32_t title, int l, int t, int r, int b) {
    auto* g = new TabFocusGroup(At(x, y, l, t, r, b), LS(title).c_str(), false);
    g->SetFont(&Font13);
    return g;
  };
  auto caption = [&](PegThing* parent, const PEGCHAR* text, int l, int t, int r, int b, bool centred = false) {
    // TT_COPY makes the prompt keep its own text. The callers pass the c_str() of a temporary from
    // LS, which is gone once the call's statement ends.
    auto* p = new PegPrompt(At(x, y, l, t, r, b), text, 0,
                            uint16_t(FF_NONE | (centred ? TJ_CENTER : TJ_RIGHT) | TT_COPY));
    p->SetColor(0, kPaleYellow);
    p->SetFont(&Font13);
    parent->Add(p, false);
    return p;
  };
  // One field of a group. The kind decides which member pointer is used: Int goes through
  // `integer`, Real, Real2 and both Olen kinds through `real`, Text through neither. The unused
  // pointer is null and must not be followed, so the kind and the pointer have to be set to match.
  struct Row {
    uint16_t id;
    Kind kind;
    int32_t ToolRecord::*integer;
    double ToolRecord::*real;
    int l, t, r, b;
  };
  // Fields of each group from the bottom up: Add puts a child first, so the children and the tab
  // order run from the top.
  auto fields = [&](TabFocusGroup* g, std::initializer_list<Row> rows) {
    for (auto it = std::rbegin(rows); it != std::rend(rows); ++it) {
      const Row& row = *it;
      // A milling machine gets no second length. Field() returns null for these two ids there, and
      // the slot list is two shorter.
      if (milling && (row.id == kLen2 || row.id == kOlen2)) continue;
      auto* f = new EditField(At(x, y, row.l, row.t, row.r, row.b), nullptr, row.id, this);
      f->SetFont(&Font13);
      if (IsResultField(row.id)) f->SetColor(0, PegColorYellow);
      if (row.id == kDesc) f->SetMaxLength(79);
      g->Add(f, false);
      // Slots follow the order of creation, bottom field first within a group, so kFrev is slot 0
      // and kDesc comes last of the general group. The array has 29 places: 28 are used, or 26 on
      // a milling machine. There is no bounds check, so more fields need a larger array.
      m_Slots[m_SlotCount++] = Slot{row.id, row.kind, row.integer, row.real, f};
    }
  };
  // Captions down a column, a row each 25 pixels from `top`, each 24 high.
  auto column = [&](PegThing* parent, std::initializer_list<int32_t> texts, int l, int top, int r) {
    for (int32_t text : texts) {
      caption(parent, LS(text).c_str(), l, top, r, top + 24);
      top += 25;
    }
  };
  // Tab starts a group at its first field and goes round to it after its last.
  auto focusRound = [&](TabFocusGroup* g, uint16_t first, uint16_t last) {
    g->SetFocusControl(first);
    g->SetFirstControl(Field(first));
    g->SetLastControl(Field(last));
  };
  using TR = ToolRecord;

  TabFocusGroup* general = group(151, 5, 13, 531, 258);
  caption(general, LS(528).c_str(), 15, 44, 174, 68);
  caption(general, L"N", 448, 44, 472, 68, true);
  caption(general, LS(545).c_str(), 15, 73, 174, 97);
  m_LengthCaption = caption(general, LS(537).c_str(), 15, 98, 174, 122);
  if (!milling) m_LengthZCaption = caption(general, LS(538).c_str(), 15, 123, 174, 147);
  caption(general, LS(555).c_str(), 15, 147, 174, 171);
  caption(general, LS(547).c_str(), 15, 172, 174, 196);
  caption(general, LS(524).c_str(), 15, 197, 174, 221);
  caption(general, LS(548).c_str(), 15, 221, 174, 245);
  caption(general, LS(543).c_str(), 348, 72, 422, 171, true);
  caption(general, LS(556).c_str(), 348, 172, 422, 196);
  caption(general, LS(533).c_str(), 348, 197, 422, 221);
  caption(general, LS(532).c_str(), 348, 221, 422, 245);
  // Each row holds id, kind, integer member, real member, then left, top, right and bottom. OLEN1
  // and OLEN2 have kinds of their own because their text may be doubled on a diameter axis.
  fields(general, {{kDesc, Kind::Text, nullptr, nullptr, 176, 44, 422, 68},
                   {kNpos, Kind::Int, &TR::NPOS, nullptr, 473, 44, 522, 68},
                   {kRadius, Kind::Real, nullptr, &TR::R, 176, 73, 335, 97},
                   {kOR, Kind::Real, nullptr, &TR::OR, 423, 73, 522, 97},
                   {kLen1, Kind::Real, nullptr, &TR::LEN1, 176, 98, 335, 122},
                   {kOlen1, Kind::Olen1, nullptr, &TR::OLEN1, 423, 98, 522, 122},
                   {kLen2, Kind::Real, nullptr, &TR::LEN2, 176, 123, 335, 147},
                   {kOlen2, Kind::Olen2, nullptr, &TR::OLEN2, 423, 123, 522, 147},
                   {kWidth, Kind::Real, nullptr, &TR::WIDTH, 176, 147, 335, 171},
                   {kOWidth, Kind::Real, nullptr, &TR::OWIDTH, 423, 147, 522, 171},
                   {kVc, Kind::Real, nullptr, &TR::Vc, 176, 172, 335, 196},
                   {kS, Kind::Real2, nullptr, &TR::S, 423, 172, 522, 196},
                   {kFz, Kind::Real, nullptr, &TR::Fz, 176, 197, 335, 221},
                   {kFmin, Kind::Real2, nullptr, &TR::F_G94, 423, 197, 522, 221},
                   {kK, Kind::Int, &TR::K, nullptr, 176, 221, 335, 245},
                   {kFrev, Kind::Real2, nullptr, &TR::F_G95, 423, 221, 522, 245}});
  focusRound(general, kDesc, kFrev);

  TabFocusGroup* status = group(716, 540, 13, 656, 258);
  static constexpr int32_t kStatusTexts[8] = {1134, 1135, 1131, 1136, 1133, 1137, 1132, kBlank};
  // Box k stands for bit k of STATUS and has the id 10 - k, so box 0 is id 10 and box 7 is id 3.
  // Counting down puts box 0 first in the tab order.
  for (int k = 7; k >= 0; --k) {
    auto* box = new CheckBoxItem(At(x, y, 555, 43 + 25 * k, 709, 62 + 25 * k), LS(kStatusTexts[k]).c_str(), this,
                                 uint16_t(10 - k), AF_ENABLED);
    box->SetFont(&Font13);
    status->Add(box, false);
    m_Status[k] = box;
  }
  // Box 7 cannot be operated, but ShowTool and StoreTool still carry bit 7 through it, so the bit
  // is kept. The tab round therefore ends at box 6.
  m_Status[7]->Disable();
  status->SetFocusControl(10);
  status->SetFirstControl(m_Status[0]);
  status->SetLastControl(m_Status[6]);

  m_TypeGroup = group(554, 666, 13, 791, 90);
  caption(m_TypeGroup, L"Q", 680, 44, 704, 68, true);
  fields(m_TypeGroup, {{kFormQ, Kind::Int, &TR::FORM_Q, nullptr, 705, 44, 754, 68}});
  focusRound(m_TypeGroup, kFormQ, kFormQ);

  TabFocusGroup* twin = group(153, 5, 273, 341, 382);
  column(twin, {539, 549, 441}, 15, 303, 253);
  fields(twin, {{kTLife, Kind::Int, &TR::TLIFE, nullptr, 254, 303, 333, 327},
                {kTWork, Kind::Real2, nullptr, &TR::TWORK, 254, 328, 333, 352},
                {kTwinFam, Kind::Int, &TR::TWINFAM, nullptr, 254, 353, 333, 377}});
  focusRound(twin, kTLife, kTwinFam);

  TabFocusGroup* check = group(147, 350, 273, 791, 487);
  column(check, {568, 569, 520, 522, 523, 519}, 360, 303, 637);
  fields(check, {{kLTol, Kind::Real, nullptr, &TR::CT_LTOL, 638, 303, 782, 327},
                 {kRTol, Kind::Real, nullptr, &TR::CT_RTOL, 638, 328, 782, 352},
                 {kTrpm, Kind::Int, &TR::CT_TRPM, nullptr, 638, 353, 782, 377},
                 {kLOfs, Kind::Real, nullptr, &TR::CT_LOFS, 638, 378, 782, 402},
                 {kROfs, Kind::Real, nullptr, &TR::CT_ROFS, 638, 403, 782, 427},
                 {kVplc, Kind::Int, &TR::CT_VPLC, nullptr, 638, 428, 782, 452}});
  focusRound(check, kLTol, kVplc);

  TabFocusGroup* overload = group(521, 5, 395, 341, 487);
  column(overload, {422, 525}, 15, 425, 253);
  fields(overload, {{kOverload, Kind::Int, &TR::S_O_LOAD, nullptr, 254, 425, 333, 449},
                    {kAlarm, Kind::Int, &TR::ALARM_ms, nullptr, 254, 450, 333, 474}});
  focusRound(overload, kOverload, kAlarm);

  auto* t = new PegPrompt(At(x, y, 666, 111, 711, 150), L"T", 0, FF_NONE | TJ_CENTER);
  t->SetColor(0, kGreen);
  t->SetFont(&Font39);
  // Unlike the captions this prompt has no TT_COPY; ShowTool sets its text from m_NumberText, a
  // member that lives as long as the window.
  m_Number = new PegPrompt(At(x, y, 712, 111, 791, 150), nullptr, 0, FF_NONE | TJ_CENTER);
  m_Number->SetColor(0, kPaleYellow);
  m_Number->SetFont(&Font39);
  // Added last to first: the general data come first in the window's tab order.
  for (PegThing* child : {static_cast<PegThing*>(m_Number), static_cast<PegThing*>(t),
                          static_cast<PegThing*>(overload), static_cast<PegThing*>(check),
                          static_cast<PegThing*>(twin), static_cast<PegThing*>(m_TypeGroup),
                          static_cast<PegThing*>(status), static_cast<PegThing*>(general)})
    Add(child, false);
  // On turning machines the first length is marked as the X one, since a second length stands
  // below it.
  if (turning) {
    std::swprintf(m_LengthText, 30, L"%ls (X)", LS(537).c_str());
    m_LengthCaption->DataSet(m_LengthText);
  }
}

// A linear search by id. Null for an id that has no edit field, such as a status box's, or one
// that Build left out.
EditField* ToolDataScreen::Field(uint16_t id) const {
  for (int i = 0; i < m_SlotCount; ++i)
    if (m_Slots[i].id == id) return m_Slots[i].field;
  return nullptr;
}

// The wear offset of a diameter axis (ISO 1's third or fourth axis) is shown doubled.
bool ToolDataScreen::Diameter(bool fourth) const {
  // The axes are looked up in channel 1, whichever tool is shown.
  constexpr int32_t kChannel = 1;
  const int32_t axis = fourth ? m_Channels.GetFourthAxis(kChannel) : m_Channels.GetThirdAxis(kChannel);
  // A missing axis counts as not being a diameter axis, so its offset is shown and stored
  // unscaled.
  if (axis < 0) return false;
  // The parameter is kept per machine axis, so the channel's axis is first turned into its letter
  // and the letter into the machine axis.
  const int32_t machineAxis = m_Channels.GetMachineAxisOfLetter(kChannel, m_Channels.GetAxisLetter(kChannel, axis));
  return machineAxis >= 0 && machineAxis < CNC_AXES && m_Machine.GetParam(PAR_AXIS, machineAxis, axp::DIAMETER) != 0;
}

// ShowTool, StoreTool and RefuseFirstBadField all leave out the second length by this same test.
// Where it is false, LEN2 and OLEN2 pass through the editor untouched; the three have to keep
// agreeing.
bool ToolDataScreen::LengthZShown() const {
  const double kind = g_MainFrame.GetMachineType();
  return kind == 1 || kind == 4;
}

// Widens the bytes one by one. The cast to unsigned char keeps a byte such as 0xE4 at 0x00E4
// instead of sign-extending it, which matches the & 0xFF in StoreTool. At most 301 characters are
// taken, leaving room for the terminator.
void ToolDataScreen::SetFieldText(EditField* field, const char* text) {
  PEGCHAR wide[302];
  size_t i = 0;
  for (; text[i] && i < 301; ++i) wide[i] = PEGCHAR(static_cast<unsigned char>(text[i]));
  wide[i] = 0;
  field->DataSet(wide);
  if (field->IsVisible()) field->Draw();
}

// Two outcomes look alike but differ: an id without a rule gives 0, while a refused text gives no
// value at all. Callers must test the optional before using it, because the refusal has by then
// been shown and the focus moved.
std::optional<double> ToolDataScreen::FieldValue(uint16_t id) {
  EditField* f = Field(id);
  const NumberField* rule = RuleOf(id);
  const PEGCHAR* text = f ? f->DataGet() : nullptr;
  if (!rule) return 0.0;
  const NumberCheck c = CheckNumber(*rule, std::wstring_view(text ? text : L""));
  if (c.verdict == NumberCheck::Verdict::Refused) {
    // A window of its own, not a screen: the focus goes back to the field by hand.
    ShowRefusal(*rule, nullptr, FieldName(id));
    Presentation()->SetFocus(f);
    return std::nullopt;
  }
  return c.value;
}

// Goes through the slots in their order, which within a group runs from the bottom up, and stops
// at the first refusal, so one message appears at a time.
EditField* ToolDataScreen::RefuseFirstBadField() {
  const bool lengthZ = LengthZShown();
  for (int i = 0; i < m_SlotCount; ++i) {
    const Slot& s = m_Slots[i];
    if (s.kind == Kind::Text || (!lengthZ && (s.id == kLen2 || s.id == kOlen2))) continue;
    if (!FieldValue(s.id)) return s.field;
  }
  return nullptr;
}

// Overwrites every text it shows, so whatever was typed and not stored is lost. The index is not
// checked here; callers pass one inside the table. It also runs from the constructor, hence the
// visibility tests before drawing.
void ToolDataScreen::ShowTool(int32_t index) {
  const ToolRecord& t = m_Tools[index];
  std::swprintf(m_NumberText, 16, L"%ld", long(index + 1));
  m_Number->DataSet(m_NumberText);
  if (m_Number->IsVisible()) m_Number->Draw();
  const bool lengthZ = LengthZShown();
  for (int i = 0; i < m_SlotCount; ++i) {
    const Slot& s = m_Slots[i];
    if (!lengthZ && (s.id == kLen2 || s.id == kOlen2)) continue;
    char text[128];
    switch (s.kind) {
      case Kind::Text: std::snprintf(text, sizeof text, "%.79s", t.DESC); break;
      case Kind::Int: std::snprintf(text, sizeof text, "%ld", long(t.*s.integer)); break;
      case Kind::Real: std::snprintf(text, sizeof text, "%lf", t.*s.real); break;
      // StoreTool reads this text back, so the rounding reaches the record: an S of 1591.549 is
      // shown as 1591.55 and stored as 1591.55, even if nobody touched the field.
      case Kind::Real2: std::snprintf(text, sizeof text, "%.2lf", t.*s.real); break;
      // On a diameter axis a stored 0.25 appears as 0.500000, and StoreTool halves it again.
      case Kind::Olen1:
      case Kind::Olen2:
        std::snprintf(text, sizeof text, "%lf", t.*s.real * (Diameter(s.kind == Kind::Olen2) ? 2.0 : 1.0));
        break;
    }
    SetFieldText(s.field, text);
  }
  for (int bit = 0; bit < 8; ++bit) {
    m_Status[bit]->SetSelected((t.STATUS & (1 << bit)) != 0);
    if (m_Status[bit]->IsVisible()) m_Status[bit]->Draw();
  }
}

bool ToolDataScreen::StoreTool(int32_t index) {
  // The whole tool is checked before anything of it is stored.
  if (RefuseFirstBadField()) return false;
  // The texts have passed the check by now, so the value_or(0.0) fallbacks below do not come into
  // play.
  ToolRecord& t = m_Tools[index];
  const bool lengthZ = LengthZShown();
  for (int i = 0; i < m_SlotCount; ++i) {
    const Slot& s = m_Slots[i];
    if (!lengthZ && (s.id == kLen2 || s.id == kOlen2)) continue;
    const PEGCHAR* text = s.field->DataGet();
    const bool empty = !text || !*text;
    switch (s.kind) {
      case Kind::Text: {
        // Clearing first removes the tail of a longer old description. The loop then stops one
        // byte short of the array, so a terminator always remains.
        std::memset(t.DESC, 0, sizeof t.DESC);
        for (size_t c = 0; !empty && text[c] && c < sizeof t.DESC - 1; ++c) t.DESC[c] = char(text[c] & 0xFF);
        break;
      }
      // The rules of these fields stay within plus or minus 2147483647, which keeps the cast
      // inside int32_t.
      case Kind::Int:
        // NPOS is read as a number and cut toward zero; the other integers are whole numbers.
        t.*s.integer = int32_t(FieldValue(s.id).value_or(0.0));
        break;
      case Kind::Real:
      case Kind::Real2: t.*s.real = FieldValue(s.id).value_or(0.0); break;
      case Kind::Olen1:
      case Kind::Olen2: {
        const double v = FieldValue(s.id).value_or(0.0);
        t.*s.real = Diameter(s.kind == Kind::Olen2) ? v / 2.0 : v;
        break;
      }
    }
  }
  // Rebuilt from the eight boxes alone: boxes 0 and 2 selected give 1 + 4 = 5. A bit above 7 does
  // not survive a store.
  t.STATUS = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (m_Status[bit]->IsSelected()) t.STATUS |= 1 << bit;
  if (IsVisible()) Draw();
  return true;
}

// Every field the editor writes counts, the status bits, the family and the check values too.
void ToolDataScreen::CheckChanges() {
  for (int k = 0; k < TOOL_RECORDS; ++k)
    if (!SameToolRecord(m_Tools[k], m_Snapshot[k])) {
      if (m_Modified) *m_Modified = 1;
      return;
    }
}

// The next or the previous tool, once the shown one is stored; the table's ends stop it.
void ToolDataScreen::StepTool(int step) {
  // A refused field keeps the user on this tool with the texts as typed.
  if (!StoreTool(m_Current)) return;
  // At either end the index stays the same, but the tool has been stored and is shown again with
  // its texts newly formatted.
  m_Current = std::clamp(m_Current + step, 0, TOOL_RECORDS - 1);
  if (m_Touched) m_Touched[m_Current] = 1;
  ShowTool(m_Current);
}

void ToolDataScreen::SetSoftKeys() {
  static constexpr int32_t kKeys[7] = {717, 718, 719, 720, 721, 722, 723};
  for (int k = 0; k < 7; ++k) g_MainFrame.SetSoftKeyText(kKeys[k], k);
  // Slot 7 depends on m_TurningMode, as key 657 does in OnKey; the two belong together.
  g_MainFrame.SetSoftKeyText(m_TurningMode ? 724 : kBlank, 7);
}

void ToolDataScreen::Draw() {
  BeginDraw();
  PegWindow::Draw();
  EndDraw();
}

// Every key but Tab (which moves between the fields) is the editor's.
bool ToolDataScreen::OnKey(int key) {
  switch (key) {
    case 650:
    case KEY_PAGE_DOWN: StepTool(1); break;
    case 651:
    case KEY_PAGE_UP: StepTool(-1); break;
    case 652: ComputeSpeedAndFeed(); break;
    case 653: DischargeOffsets(); break;
    case 654: CopyTool(); break;
    // Unlike stepping or copying, a reset does not store the fields first; their texts are about
    // to be replaced.
    case 656: ResetTool(m_Current); break;
    case 657:
      if (m_TurningMode) ShowToolTypeInfo();
      break;
    case KEY_F9: {
      // A refused field keeps the editor open: no soft keys are changed and no closing message is
      // sent.
      if (!StoreTool(m_Current)) break;
      static constexpr int32_t kListKeys[8] = {949, 950, 951, 952, 953, 954, 955, 956};
      for (int k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kListKeys[k], k);
      // Has to follow StoreTool, so that changes to the tool on screen are in the table when it is
      // compared.
      CheckChanges();
      MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
      break;
    }
    case KEY_TAB: return false;
    case KEY_UP:
    case KEY_DOWN: MoveVertically(key == KEY_DOWN); break;
    case KEY_ESC:
      // Esc reaching the window itself (no field holds the focus) leaves as Esc in a field.
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      break;
    default: break;
  }
  return true;
}

// The edit fields move up and down by themselves; a status box hands the key to the window: the
// next box of the column, and past the first or the last one that takes the focus the nearest
// control above or below (the nearer column first), out of the group.
void ToolDataScreen::MoveVertically(bool down) {
  PegThing* from = Presentation()->GetInputFocus();
  if (!from || from == this) return;
  for (int k = 0; k < 8; ++k) {
    if (from != m_Status[k]) continue;
    // Boxes that do not take the focus are passed over. Down from box 6 tries only box 7, which
    // Build disabled, and so goes on to NearestFocusable.
    for (int n = down ? k + 1 : k - 1; n >= 0 && n < 8; n += down ? 1 : -1)
      if (m_Status[n]->AcceptsFocus()) {
        Presentation()->SetFocus(m_Status[n]);
        return;
      }
  }
  if (PegThing* best = NearestFocusable(this, from, down)) Presentation()->SetFocus(best);
}

SIGNED ToolDataScreen::Message(const PegMessage& mesg) {
  return FieldDialogMessage(
      *this, mesg, [this] { SetSoftKeys(); }, [this](int key) { return OnKey(key); },
      [this](int id) {
        // For an id that is no edit field, such as a status box's, the field in the answer is
        // null.
        return FieldFocus{Field(uint16_t(id)), IsResultField(uint16_t(id)) ? kResultYellow : PegColorWhite};
      });
}

// ---- Commands -----------------------------------------------------------------------------------

void ToolDataScreen::ComputeSpeedAndFeed() {
  // Each input is read only if the one before it was accepted, so a single refusal is shown and
  // kTyped is empty if any of the four failed.
  const std::optional<double> vcTyped = FieldValue(kVc);
  const std::optional<double> rTyped = vcTyped ? FieldValue(kRadius) : std::nullopt;
  const std::optional<double> fzTyped = rTyped ? FieldValue(kFz) : std::nullopt;
  const std::optional<double> kTyped = fzTyped ? FieldValue(kK) : std::nullopt;
  if (!kTyped) return;  // a refused input: nothing is computed
  const double vc = *vcTyped, r = *rTyped;
  double s = 0.0, fmin = 0.0, frev = 0.0;
  // Keeps the division away from a zero radius. With a radius of zero or less all three results
  // are written as 0.00.
  if (r > 0.0) {
    const double fz = *fzTyped, k = *kTyped;
    // The factor 1000 brings Vc from metres to the radius's millimetres. Vc 100 and radius 10 give
    // 100000 / 62.83 = 1591.55; with Fz 0.1 and K 4, fmin is then 636.62 and frev 0.40.
    s = vc * 1000.0 / (kTwoPi * r);
    if (s < 0.0) s = 0.0;
    fmin = s * fz * k;
    if (fmin < 0.0) fmin = 0.0;
    frev = fz * k;
    if (frev < 0.0) frev = 0.0;
  }
  char text[64];
  // The results go into the fields alone; the record takes them at the next StoreTool.
  std::snprintf(text, sizeof text, "%0.2f", s);
  SetFieldText(Field(kS), text);
  std::snprintf(text, sizeof text, "%0.2f", fmin);
  SetFieldText(Field(kFmin), text);
  std::snprintf(text, sizeof text, "%0.2f", frev);
  SetFieldText(Field(kFrev), text);
}

// The offset is added as stored: a diameter axis's offset, shown doubled, is halved first.
void ToolDataScreen::DischargeOffsets() {
  struct Pair {
    uint16_t value, offset;
    double scale;
  };
  const bool turning = LengthZShown();
  const Pair pairs[] = {{kRadius, kOR, 1.0},
                        {kLen1, kOlen1, Diameter(false) ? 0.5 : 1.0},
                        {kLen2, kOlen2, Diameter(true) ? 0.5 : 1.0},
                        {kWidth, kOWidth, 1.0}};
  // Turning machines discharge all four pairs, the others only the radius and the first length.
  for (int i = 0; i < (turning ? 4 : 2); ++i) {
    const Pair& p = pairs[i];
    if (!Field(p.value) || !Field(p.offset)) continue;
    const std::optional<double> value = FieldValue(p.value);
    const std::optional<double> offset = value ? FieldValue(p.offset) : std::nullopt;
    if (!offset) return;  // a refused field: it and the ones after it stay
    char text[302];
    std::snprintf(text, sizeof text, "%lf", *value + *offset * p.scale);
    SetFieldText(Field(p.value), text);
    // Setting the offset to 0 along with the new value keeps a second discharge from adding it
    // again.
    SetFieldText(Field(p.offset), "0");
  }
}

void ToolDataScreen::CopyTool() {
  // The copy is made from the record, not from the fields, so what is on screen has to be stored
  // first. It stays stored even if the dialog is then cancelled.
  if (!StoreTool(m_Current)) return;
  char text[4];
  std::snprintf(text, sizeof text, "%d", int(m_LastCopyDestination));
  auto* dialog = new TextEntryDialog(200, 175, text, m_MainWindow, this, 973, 4);
  dialog->SetNumber(kDestination);
  PegPresentationManager::Watch self(this);  // the screen may be closed while the dialog runs
  const int32_t answer = dialog->Execute();
  // Nothing of this object may be used after the dialog until this test has passed.
  if (!self.Get()) return;
  g_MainFrame.FocusObject(this);
  SetSoftKeys();
  if (answer != ID_OK) return;
  int32_t n = 0;
  if (!TakeNumber(kDestination, std::string_view(text), n, nullptr)) {
    g_MainFrame.FocusObject(this);
    return;
  }
  // The typed number counts from 1, the table from 0. Copying tool 3 to 7 writes m_Tools[6] and
  // leaves tool 3 on screen.
  ToolRecord& to = m_Tools[n - 1];
  const int32_t npos = to.NPOS;
  to = m_Tools[m_Current];
  // The destination keeps its own NPOS; everything else comes from the source. Copying a tool onto
  // itself therefore changes nothing.
  to.NPOS = npos;
  if (m_Touched) m_Touched[n - 1] = 1;
  m_LastCopyDestination = int32_t(n);
}

void ToolDataScreen::ResetTool(int32_t index) {
  if (index < 0 || index >= TOOL_RECORDS) return;
  auto* dialog = new ConfirmDialog(100, 175, 1123, 466, LS(kBlank).c_str(), this);
  PegPresentationManager::Watch self(this);  // the screen may be closed while the dialog runs
  const int32_t answer = dialog->Execute();
  if (!self.Get()) return;
  g_MainFrame.FocusObject(this);
  SetSoftKeys();
  if (answer != ID_OK) return;
  ToolRecord& t = m_Tools[index];
  const int32_t npos = t.NPOS;
  // Clears every member, including those without a field in the editor; only NPOS is put back.
  std::memset(static_cast<void*>(&t), 0, sizeof t);
  t.NPOS = npos;
  // Needed beyond the display: the fields still hold the old texts, and the next StoreTool would
  // write them back over the cleared record.
  ShowTool(index);
}

// Only shows the picture: the dialog's answer is ignored and no field or record changes, so
// nothing is stored before it opens.
void ToolDataScreen::ShowToolTypeInfo() {
  auto* dialog = new ToolTypeInfoDialog(55, 140);
  PegPresentationManager::Watch self(this);
  dialog->Execute();
  if (self.Get()) g_MainFrame.FocusObject(this);
}
