/*
 * Shows one parameter file as a paged table whose values the operator can edit, search, mark and
 * copy. Edits change only m_Values, the list's own copy; UpdateMemory writes it to the store and
 * applies it, and SaveToFileAndMemory also saves the file. Apart from the axis change, a question
 * takes two steps: a key sets a pending flag and runs a dialog, and the result returns as a
 * message that OnDialogResult sorts by that flag. The list may be closed while a dialog or box
 * runs, so Message and ChangeAxis hold a Watch on it and test that before they touch members
 * again.
 */
#include "ui/params/ParamListScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "core/params/ParamSource.h"
#include "core/GENM_Module.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/GuiStartUp.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/ScreenDialog.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

std::atomic<int32_t> ParamListScreen::s_InstanceCount{0};

namespace {

constexpr int32_t kKeyConfirm = KEY_F9;
constexpr int32_t kBlankKey = 651;
// The titles of the axis lists follow one another by axis: axis 2 has text 3377 + 2 = 3379.
constexpr int32_t kFirstAxisTitle = 3377;
constexpr int32_t kAxisText = 299;
constexpr int32_t kAxes = 8;
// The soft-key texts: axis lists have all eight, the others only update, modify and search.
constexpr int32_t kAxisKeys[8] = {3694, 3695, 3696, 3697, 3698, 3699, 3700, 3701};
// The blank places are the keys that HandleAxisKey takes (F1 + 2, 3, 4, 6 and 7), so this row and
// that switch have to change together.
constexpr int32_t kPlainKeys[8] = {3694, 3695, kBlankKey, kBlankKey, kBlankKey, 3699, kBlankKey, kBlankKey};
// The SYS-MSC descriptions that the general and user lists show.
constexpr int32_t kGeneralSysMscEnd = 200;
// The highest number accepted from the file, itself included; the user list looks up numbers as
// far as 1999.
constexpr int32_t kSysMscNumberLimit = 1999;
constexpr int32_t kLineChars = 300;
// The entries: a parameter value (a parameter is a double: any finite number; a module that takes
// it as a whole number takes it within 32 bits), an axis, and a parameter number of the list
// (its count sets the end). An emptied value entry gives the dialog nothing: the value stays.
constexpr NumberField kValue{.caption = 967, .min = -1.7976931348623157e308, .max = 1.7976931348623157e308,
                             .emptyMeans = kEmptyKeeps};
constexpr NumberField kCopyAxis{.caption = 3408, .min = 0, .max = kAxes - 1, .kind = NumberField::Kind::Whole};
constexpr NumberField kViewAxis{.caption = 961, .min = 0, .max = kAxes - 1, .kind = NumberField::Kind::Whole};
// The widest range of any list; GoToParameter lowers the end to the list's own count in a copy.
constexpr NumberField kSearch{.caption = 1055, .min = 0, .max = 1999, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("ParamListScreen", {&kValue, &kCopyAxis, &kViewAxis, &kSearch});

// The parameters whose values the machine holds to a range (the range the start-up's check of
// their file holds them to): their entry takes only that range, a whole number where the
// machine reads one. A divisor takes no 0 either.
struct RangedValue {
  int32_t file;
  int32_t number;
  // Minimum and maximum can only cut off the ends of a range, so a 0 that lies inside needs a flag
  // of its own.
  bool nonZero;
  NumberField rule;
};
// Takes the bounds from the same table the files are checked against, so the entry and that check
// cannot drift apart. Only the kind is given here: whole unless the caller says decimal.
template <size_t N>
constexpr RangedValue Ranged(int32_t file, const ParamRange (&ranges)[N], int32_t number,
                             NumberField::Kind kind = NumberField::Kind::Whole) {
  for (const ParamRange& r : ranges)
    if (r.number == number)
      return {file, number, r.nonZero, {.caption = 967, .min = r.min, .max = r.max, .kind = kind, .emptyMeans = kEmptyKeeps}};
  return {file, number, false, {.caption = 967}};  // no such range: an empty range, which the field test refuses
}
constexpr NumberField::Kind kDecimal = NumberField::Kind::Decimal;
constexpr RangedValue kRanged[] = {
    Ranged(PAR_GENERAL, gen::kRanges, gen::CYCLE_TIME_MS, kDecimal),
    Ranged(PAR_GENERAL, gen::kRanges, gen::SCHEDULE_TIME_MS, kDecimal),
    Ranged(PAR_GENERAL, gen::kRanges, gen::LOOK_AHEAD_BLOCKS),
    Ranged(PAR_GENERAL, gen::kRanges, gen::LANGUAGE),
    Ranged(PAR_GENERAL, gen::kRanges, gen::PLC_PERIOD_MS, kDecimal),
    Ranged(PAR_GENERAL, gen::kRanges, gen::INPUT_FILTER_READINGS),
    Ranged(PAR_GENERAL, gen::kRanges, gen::MAX_TOOL_ISO1),
    Ranged(PAR_GENERAL, gen::kRanges, gen::CHANNEL1_AXES),
    Ranged(PAR_GENERAL, gen::kRanges, gen::STREAM_PORT),
    Ranged(PAR_GENERAL, gen::kRanges, gen::CHANNEL2_AXES),
    Ranged(PAR_GENERAL, gen::kRanges, gen::MAX_TOOL_ISO2),
    Ranged(PAR_AXIS, axp::kRanges, axp::POTENTIOMETER),
    Ranged(PAR_AXIS, axp::kRanges, axp::INTERPOLATOR),
    Ranged(PAR_AXIS, axp::kRanges, axp::PID_GAIN, kDecimal),
    Ranged(PAR_AXIS, axp::kRanges, axp::UNITS_PER_REV, kDecimal),
    Ranged(PAR_AXIS, axp::kRanges, axp::ENCODER_PPR),
    Ranged(PAR_AXIS, axp::kRanges, axp::DRIVE_ADDRESS),
    Ranged(PAR_AXIS, axp::kRanges, axp::DISPLAY_DECIMALS),
    Ranged(PAR_AXIS, axp::kRanges, axp::RAPID_POTENTIOMETER),
};
// Comparing the counts works as long as each number is entered once above: a range added to either
// kRanges stops the build until it has its line in kRanged.
static_assert(std::size(kRanged) == std::size(gen::kRanges) + std::size(axp::kRanges),
              "every range the files are checked against is a range of the entry");
const NumberFieldTable kRangedFields("ParamListScreen ranged values", kRanged, &RangedValue::rule);

// Null means that the parameter has no range of its own; ValueRule then falls back to kValue. The
// result points into a static table and stays valid after the list is gone.
const RangedValue* RangeOf(int32_t file, int32_t number) {
  for (const RangedValue& r : kRanged)
    if (r.file == file && r.number == number) return &r;
  return nullptr;
}

constexpr int32_t kWarningTitle = 1123;   // "Warning!"
constexpr int32_t kValueNotValid = 3790;  // "Value not valid!"
constexpr int32_t kNotZero = 4031;        // "0 is not taken"
constexpr int32_t kTooLong = 4032;        // "%ls: at most %d characters"

std::wstring Widen(const char* text) {
  std::wstring out;
  // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 becomes character 233,
  // not a negative value.
  for (const char* p = text; *p; ++p) out += PEGCHAR(static_cast<unsigned char>(*p));
  return out;
}

// Keeps the low byte of each character and cuts what does not fit: a buffer of 8 takes 7
// characters and the end mark. Null text gives an empty string; `size` must be at least 1, since
// the end mark is written in any case.
void Narrow(const PEGCHAR* text, char* out, size_t size) {
  size_t n = 0;
  for (; text && text[n] && n + 1 < size; ++n) out[n] = char(text[n] & 0xFF);
  out[n] = 0;
}

std::wstring Fixed6(double value) {
  // Room for the longest double: a sign, 309 digits, the point and 6 decimals make 317 characters.
  char text[400];
  std::snprintf(text, sizeof text, "%.6f", value);
  return Widen(text);
}

// A whole number typed by the operator: the leading decimal integer, 0 without digits.
int32_t EnteredInteger(const char* text) {
  // Where long has 64 bits, strtol can return more than an int32_t holds, so the result is held to
  // its limits instead of being cut to its low bits.
  const long n = std::strtol(text, nullptr, 10);
  return n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : int32_t(n);
}

// `r` is relative to the screen's corner (x, y), so the cells keep their places wherever the list
// opens.
PegPrompt* Cell(int x, int y, const PegRect& r, const PEGCHAR* text, uint16_t justify) {
  auto* p = new PegPrompt(PegRect(x + r.wLeft, y + r.wTop, x + r.wRight, y + r.wBottom), text, 0,
                          uint16_t(FF_NONE | justify | TT_COPY));
  p->SetColor(0, PegColorLightGray);
  p->SetFont(&Font13);
  return p;
}

}  // namespace

ParamListScreen::ParamListScreen(int x, int y, PegThing* parent, int32_t count, int32_t file, int32_t title,
                                 int32_t first, int32_t last, int32_t axisPlus1, ParamsMachine& machine, ParamStore& store)
    : ListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x, y + 37, x + 799, y + 454), 2, FF_THIN,
                 Paging::kScreen), m_Machine(machine),
      m_Store(store), m_Parent(parent), m_Count(std::clamp(count, 0, kMaxCount)), m_File(file), m_Title(title),
      m_FirstText(first), m_LastText(last) {
  SetColor(0, PegColorLightGray);
  RemoveStatus(PS_MOVEABLE | PS_SIZEABLE);
  BuildChildren(x, y);
  ++s_InstanceCount;
  // At least one element even for an empty list, and all of them zero. A failed allocation gives
  // null instead of throwing, because the list reports it itself.
  m_Values.reset(new (std::nothrow) double[size_t(std::max(m_Count, 1))]());
  if (!m_Values) {
    g_MainFrame.ShowMessageBox(1073, 294, this, nullptr);
    // Queued, because the object is still being constructed. Until the close arrives Message drops
    // every key, as m_Values is null.
    MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
    return;
  }
  // Holds the axis plus one: a list opened on axis 2 has 3 here, and SetAxis below gets 2 again.
  m_Axis = axisPlus1;
  ReadValues();
  std::fill(std::begin(m_Marks), std::end(m_Marks), PEGCHAR(' '));
  LoadSysMscDescriptions();
  FillTable();
  SelectRow();
  if (HasAxis()) {
    SetAxis(m_Axis - 1);
  } else {
    // BuildChildren makes the caption for every list, and one without an axis gives it up again.
    // The pointer is nulled because SetAxis and IsAxisCaptionShown test it.
    Remove(m_Caption, false);
    delete m_Caption;
    m_Caption = nullptr;
  }
  UpdatePositionText();
}

ParamListScreen::~ParamListScreen() {
  // The owner outlives this list as a static, so it must not go on pointing here; a newer owner is
  // left alone.
  if (s_ScopeOwner == this) s_ScopeOwner = nullptr;
  if (m_OpenFlag) *m_OpenFlag = 0;
  --s_InstanceCount;
}

void ParamListScreen::BuildChildren(int x, int y) {
  struct Header {
    int left, right;
    int32_t text;
    uint16_t justify;
  };
  static constexpr Header kHeaders[] = {
      {1, 60, 3567, TJ_LEFT}, {61, 80, 3568, TJ_CENTER}, {81, 610, 3569, TJ_LEFT}, {611, 775, 3570, TJ_RIGHT}};
  for (const Header& h : kHeaders) {
    auto* p = new PegPrompt(PegRect(x + h.left, y + 10, x + h.right, y + 36), PegTextThing::LookupString(h.text), 0,
                            uint16_t(FF_THIN | h.justify));
    p->SetFont(&Font13);
    Add(p, false);
  }
  // Fifteen rows that the screen refills as it pages: all of them fit, no scroll bar.
  GetList()->SetScrollMode(0);
  // The rows are made once, with their index as id. Paging only gives them new texts, so a row's
  // index says where it stands, not which parameter it shows.
  for (int32_t r = 0; r < kRows; ++r) AddRow(new ParamListRow(uint16_t(r)));
  Add(GetList(), false);
  m_Caption = Cell(x, y, PegRect(5, 460, 194, 489), L"", TJ_CENTER);
  m_Position = Cell(x, y, PegRect(580, 460, 669, 489), L"", TJ_RIGHT);
  m_Slash = Cell(x, y, PegRect(670, 460, 699, 489), L"/", TJ_CENTER);
  m_CountText = Cell(x, y, PegRect(700, 460, 789, 489), L"", TJ_LEFT);
  for (PegPrompt* p : {m_Caption, m_Position, m_Slash, m_CountText}) Add(p, false);
}

ParamListRow* ParamListScreen::GetRow(int32_t row) const { return RowAt<ParamListRow>(row); }

bool ParamListScreen::IsAxisCaptionShown() const { return m_Caption && m_Caption->Parent() == this; }

std::wstring ParamListScreen::GetPositionText() const { return m_Current + L"/" + m_Total; }

void ParamListScreen::ReadValues() {
  // Overwrites the whole copy, so edits that have not reached the store are lost; ChangeAxis saves
  // before it calls this.
  for (int32_t k = 0; k < m_Count; ++k) m_Values[k] = m_Store.Get(m_File, StoreIndex(), k);
}

// ---- Descriptions -------------------------------------------------------------------------------

void ParamListScreen::LoadSysMscDescriptions() {
  // Cleared first, so that without the file no description of an earlier load remains.
  for (SysMscEntry& e : m_SysMsc) e = SysMscEntry();
  char path[MAX_PATH] = {};
  if (!m_Machine.FindProgramFile(path, "C:\\PLC", "SYS-MSC")) return;
  FILE* f = krn::fopen(path, "r");
  if (!f) return;
  char line[kLineChars + 1];
  int32_t used = 0;
  // The count is tested before the read, so a full table ends the loop. A line longer than the
  // buffer arrives in pieces, and each piece is tested as a line of its own.
  while (used < kDescriptions && krn::fgets(line, sizeof line, f)) {
    const char* open = std::strchr(line, '[');
    const char* equals = std::strchr(line, '=');
    // A line without all three signs is passed over and uses up no entry.
    if (!open || !equals || !std::strchr(line, ']')) continue;
    // For "[1500]=Door open" the number starts after the bracket and ends at the next sign that is
    // no digit, which gives 1500; the text is what follows the equals sign, "Door open".
    const int32_t number = EnteredInteger(open + 1);
    if (number < 0 || number > kSysMscNumberLimit) continue;
    std::string text(equals + 1);
    // Without a line end, find returns npos, the largest size_t, and the minimum then leaves the
    // length limit alone in force.
    text = text.substr(0, std::min(text.find('\n'), kDescriptionChars));
    m_SysMsc[used].number = number;
    m_SysMsc[used].text = Widen(text.c_str());
    ++used;
  }
  std::fclose(f);
}

// The first entry of the number counts.
const ParamListScreen::SysMscEntry* ParamListScreen::FindSysMsc(int32_t k) const {
  for (const SysMscEntry& e : m_SysMsc)
    if (e.number == k) return &e;
  return nullptr;
}

std::wstring ParamListScreen::GetSysMscText(int32_t k) const {
  const SysMscEntry* e = FindSysMsc(k);
  return e ? e->text : std::wstring();
}

std::wstring ParamListScreen::Description(int32_t k) const {
  // The built-in texts have consecutive ids, so parameter k of the list has text m_FirstText + k.
  const auto builtIn = [&] { return std::wstring(PegTextThing::LookupString(m_FirstText + k)); };
  switch (m_File) {
    case PAR_USER:
      // User parameters have no built-in text: outside these two number ranges the description
      // stays empty, even when the file names the parameter.
      return (k >= 1500 && k <= 1699) || (k >= 1900 && k <= 1999) ? GetSysMscText(k) : std::wstring();
    case PAR_GENERAL:
      // Below 200 a text from the file replaces the built-in one; from 200 on the file is not
      // asked.
      if (const SysMscEntry* e = k < kGeneralSysMscEnd ? FindSysMsc(k) : nullptr) return e->text;
      return builtIn();
    default:
      return builtIn();
  }
}

// ---- Table --------------------------------------------------------------------------------------

void ParamListScreen::FillTable() {
  // Rewrites every row from m_FirstIndex, m_Values and m_Marks, so it has to follow any change of
  // these. Rows past the last parameter are emptied, since they may still show the previous page.
  for (int32_t r = 0; r < kRows; ++r) {
    ParamListRow* row = GetRow(r);
    const int32_t k = m_FirstIndex + r;
    if (k >= m_Count) {
      row->SetTexts(L"", L"", L"", L"");
      continue;
    }
    const std::wstring number = std::to_wstring(k);
    const std::wstring value = Fixed6(m_Values[k]);
    // The list can have more parameters than texts. With first text 2000 and last 2099, parameter
    // 99 still has one, while parameter 100 shows only its number and value.
    if (m_FirstText + k > m_LastText) {
      row->SetTexts(number.c_str(), L"", L"", value.c_str());
      continue;
    }
    const PEGCHAR mark[2] = {m_Marks[k], 0};
    row->SetTexts(number.c_str(), mark, Description(k).c_str(), value.c_str());
  }
}

void ParamListScreen::SelectRow() { GetList()->SetSelected(m_SelectedRow); }

void ParamListScreen::UpdatePositionText() {
  // The position counts from one while parameters count from zero: parameter 12 of 200 reads
  // 13/200.
  m_Current = std::to_wstring(GetSelectedParameter() + 1);
  m_Total = std::to_wstring(m_Count);
  m_Position->DataSet(m_Current.c_str());
  m_CountText->DataSet(m_Total.c_str());
  for (PegPrompt* p : {m_Position, m_CountText})
    if (p->IsVisible()) p->Draw();
}

// Changes only texts: the suffix for the main window's title, such as "(X)", and the caption built
// from it. m_Axis and the values are left to the caller.
void ParamListScreen::SetAxis(int32_t axis) {
  m_TitleSuffix = L"(";
  m_TitleSuffix += PEGCHAR(static_cast<unsigned char>(m_Machine.GetAxisLetter(axis)));
  m_TitleSuffix += L")";
  PEGCHAR caption[128];
  std::swprintf(caption, 128, L"%ls %ld %ls", PegTextThing::LookupString(kAxisText), long(axis),
                m_TitleSuffix.c_str());
  m_AxisCaption = caption;
  if (!m_Caption) return;
  m_Caption->DataSet(m_AxisCaption.c_str());
  if (m_Caption->IsVisible()) m_Caption->Draw();
}

void ParamListScreen::ForwardTitle() {
  // Lists without an axis have no suffix, so for them this does nothing and the title given at
  // registration stays.
  if (HasAxis()) g_MainFrame.ForwardToMainWindow(m_Title, m_TitleSuffix.c_str());
}

// ---- Messages -----------------------------------------------------------------------------------

SIGNED ParamListScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW: {
      const int32_t* keys = HasAxis() ? kAxisKeys : kPlainKeys;
      g_MainFrame.RegisterScreen(this, m_Title, keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6],
                                 keys[7]);
      ForwardTitle();
      return ListScreen::Message(mesg);
    }
    case MSG_CURRENT:
      ForwardTitle();
      UpdatePositionText();
      return 0;
    case MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      // The general list may have changed the language in the store.
      if (m_File == PAR_GENERAL) {
        CurrentLanguage = SelectLanguage();
        PegTextThing::SetLanguage(CurrentLanguage);
      }
      return ListScreen::Message(mesg);
    case MSG_KEY: {
      // Without values the list is only waiting for its close message.
      if (!m_Values) return 0;
      PegPresentationManager::Watch self(this);  // a key's dialog or box may see the list closed
      HandleKey(mesg.iData);
      if (self.Get()) UpdatePositionText();
      return 0;
    }
    case MSG_DIALOG_RESULT: {
      ForwardTitle();
      PegPresentationManager::Watch self(this);
      OnDialogResult(mesg.iData);
      if (self.Get()) UpdatePositionText();
      return 0;
    }
    default:
      return ListScreen::Message(mesg);
  }
}

// The soft keys of an axis's lines (without an axis they do nothing).
bool ParamListScreen::HandleAxisKey(int32_t key) {
  switch (key) {
    case KEY_F1 + 2: ToggleLineMark(); return true;
    case KEY_F1 + 3: MarkAllLines(); return true;
    // Returns true even when nothing is marked, so the key counts as handled and does not fall
    // through to the common keys.
    case KEY_F1 + 4: if (m_MarkedCount > 0) AskCopyAxis(); return true;
    case KEY_F1 + 6: OpenOscilloscope(); return true;
    // An open oscilloscope was started for the axis shown now, so the axis stays until it is
    // closed.
    case KEY_F1 + 7: if (!IsScopeOpen()) ChangeAxis(); return true;
    default: return false;
  }
}

void ParamListScreen::HandleKey(int32_t key) {
  if (HasAxis() && HandleAxisKey(key)) return;
  switch (key) {
    case KEY_F1:
      // The flag is set before the dialog runs, because the answer carries only OK or not; the
      // flag tells OnDialogResult what was asked.
      m_PendingUpdate = true;
      AskConfirmation(1120, 566);
      return;
    case KEY_F1 + 1:
    case KEY_ENTER:
      EditSelectedValue();
      return;
    case KEY_F1 + 5:
      AskSearchNumber();
      return;
    case KEY_DOWN: MoveDown(); return;
    case KEY_UP: MoveUp(); return;
    case KEY_PAGE_DOWN: PageDown(); return;
    case KEY_PAGE_UP: PageUp(); return;
    case kKeyConfirm:
    case KEY_ESC:
      Leave();
      return;
    default:
      HandleCommonKey(key);
      return;
  }
}

// One pending flag is served per result, and it is cleared first and on a refusal too, so an old
// question cannot claim the next answer.
void ParamListScreen::OnDialogResult(int32_t result) {
  const bool yes = result == ID_OK;
  if (m_PendingEdit) {
    m_PendingEdit = false;
    // A cancelled or refused entry leaves before m_Modified is set, so it does not make Leave ask
    // about saving.
    if (!yes || !ApplyEnteredValue()) return;
    m_Modified = true;
  } else if (m_PendingUpdate) {
    m_PendingUpdate = false;
    if (yes) UpdateMemory();
  } else if (m_PendingCopy) {
    m_PendingCopy = false;
    if (yes) CopyMarkedToAxis();
  } else if (m_PendingSearch) {
    m_PendingSearch = false;
    if (yes) GoToParameter();
  } else if (m_LeaveRequested && m_Modified) {
    m_LeaveRequested = false;
    if (yes) {
      PegPresentationManager::Watch self(this);  // the list may be closed while the box runs
      SaveToFileAndMemory();
      // The save's box may have seen the list closed; then neither m_Modified nor the close below
      // may be touched.
      if (!self.Get()) return;
      m_Modified = false;
    }
    // Reached for yes and no alike: a no closes the list and drops the edits still held in
    // m_Values.
    MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
  }
}

// ---- Navigation ---------------------------------------------------------------------------------

void ParamListScreen::MoveDown() {
  // The cursor goes down until it stands on the bottom row; from there the table scrolls under it.
  // With 15 rows, first index 0 and row 14, the next step gives first index 1 and row 14, which is
  // parameter 15. On the last parameter nothing moves.
  const bool last = GetSelectedParameter() + 1 >= m_Count;
  if (m_SelectedRow < kRows - 1 && !last) {
    ++m_SelectedRow;
  } else if (!last) {
    ++m_FirstIndex;
    FillTable();
  }
  SelectRow();
}

void ParamListScreen::MoveUp() {
  if (m_SelectedRow > 0) {
    --m_SelectedRow;
  } else if (GetSelectedParameter() > 0) {
    --m_FirstIndex;
    FillTable();
  }
  SelectRow();
}

void ParamListScreen::PageDown() {
  // The last page is already showing, so there is nothing to turn to.
  if (m_FirstIndex + kRows >= m_Count) return;
  m_FirstIndex += kRows;
  // The last page may be shorter than the cursor's row. With 40 parameters, going from first index
  // 15 and row 12 to first index 30 would select 42, so the row becomes 40 - 1 - 30 = 9, the last
  // parameter.
  if (GetSelectedParameter() >= m_Count) m_SelectedRow = m_Count - 1 - m_FirstIndex;
  FillTable();
  SelectRow();
}

void ParamListScreen::PageUp() {
  // Held at 0 when less than a page lies above: from first index 8 the table goes to 0, and the
  // cursor keeps its row.
  m_FirstIndex = std::max(0, m_FirstIndex - kRows);
  FillTable();
  SelectRow();
}

void ParamListScreen::Leave() {
  // OnDialogResult needs this flag to tell the answer to the save question from others. With the
  // oscilloscope open the list neither asks nor closes.
  m_LeaveRequested = true;
  if (IsScopeOpen()) return;
  if (m_Modified)
    AskConfirmation(1099, 481);
  else
    MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
}

// ---- Dialogs ------------------------------------------------------------------------------------

void ParamListScreen::RunDialog(PegThing* dialog) {
  // The answer is queued rather than handled here, so the key that opened the dialog is finished
  // before the answer takes effect. Without a result nothing is posted.
  if (const std::optional<SIGNED> result = RunOverScreen(static_cast<PegWindow*>(dialog), this))
    MessageQueue()->Push(PegMessage(MSG_DIALOG_RESULT, this, int16_t(*result)));
}

void ParamListScreen::AskConfirmation(int32_t title, int32_t question) {
  RunDialog(new ConfirmDialog(100, 175, title, question, nullptr, this));
}

// `text` is read again when the queued result arrives, after the dialog has ended, so it must be a
// member and not a local of the caller.
void ParamListScreen::AskEntry(char* text, size_t size, int32_t title, int32_t limit) {
  RunDialog(new TextEntryDialog(200, 175, text, size, m_Parent, this, title, limit));
}

// ---- Values -------------------------------------------------------------------------------------

void ParamListScreen::EditSelectedValue() {
  const int32_t k = GetSelectedParameter();
  if (k >= m_Count) return;
  const PEGCHAR* shown = GetRow(m_SelectedRow)->GetValue();
  const NumberField& rule = ValueRule(k);
  const double value = m_Values[k];
  // A whole-number field starts from "250" and not from the row's "250.000000". Below 1e15 a
  // double holds every whole number exactly, so the printed digits are the value's own.
  if (rule.IsWhole() && value == std::trunc(value) && std::fabs(value) < 1e15)
    std::snprintf(m_ValueText, sizeof m_ValueText, "%.0f", value);  // a whole number as one
  else if (shown[0])
    Narrow(shown, m_ValueText, sizeof m_ValueText);
  else
    std::strcpy(m_ValueText, "0");
  m_PendingEdit = true;
  // The title says which parameter changes: "Change value 12 Axis speed".
  const std::wstring name = SelectedName();
  const std::wstring title = std::wstring(PegTextThing::LookupString(967)) + L" " + name;
  auto* dialog = new TextEntryDialog(200, 175, m_ValueText, sizeof m_ValueText, m_Parent, this, title.c_str(),
                                     int32_t(sizeof m_ValueText));
  // What the value cannot be is refused in the dialog, which stays open on the typed text: a
  // text longer than the entry holds (it was cut without a word), or no value of the parameter.
  const int32_t file = m_File;
  // One place of the buffer belongs to the end mark.
  const size_t holds = sizeof m_ValueText - 1;
  // The rule may be captured by reference because it lies in a static table. The name is a local
  // and is copied, and the list itself is not captured, so the check does not depend on its
  // members.
  dialog->SetCheck([&rule, name, file, k, holds](const std::string& typed) {
    const std::wstring range = RangeText(rule, name);
    // The length is tested on the typed text, ahead of the number: cut to the buffer, a long text
    // could still read as a valid but different number.
    if (typed.size() > holds) {
      wchar_t text[400];
      std::swprintf(text, 400, PegTextThing::LookupString(kTooLong), name.c_str(), int(holds));
      g_MainFrame.ShowMessageBox(kWarningTitle, kValueNotValid, nullptr, (std::wstring(text) + L"; " + range).c_str());
      return false;
    }
    const NumberCheck c = CheckNumber(rule, std::string_view(typed));
    if (c.verdict == NumberCheck::Verdict::Refused) {
      ShowRefusal(rule, nullptr, name);
      return false;
    }
    const RangedValue* r = RangeOf(file, k);
    if (c.Accepted() && c.value == 0.0 && r && r->nonZero) {
      g_MainFrame.ShowMessageBox(kWarningTitle, kValueNotValid, nullptr,
                                 (range + L" (" + PegTextThing::LookupString(kNotZero) + L")").c_str());
      return false;
    }
    return true;
  });
  RunDialog(dialog);
}

const NumberField& ParamListScreen::ValueRule(int32_t k) const {
  const RangedValue* r = RangeOf(m_File, k);
  return r ? r->rule : kValue;
}

// Names the parameter for titles and refusals. Number "12" with "Axis speed" gives "12 Axis
// speed"; "Input 12" already ends in the number and is used as it is. The space in the tail keeps
// "Input 112" from matching 12.
std::wstring ParamListScreen::SelectedName() {
  ParamListRow* row = GetRow(m_SelectedRow);
  auto text = [](const PEGCHAR* t) { return t ? std::wstring(t) : std::wstring(); };
  const std::wstring number = text(row->GetNumber()), description = text(row->GetDescription());
  const std::wstring tail = L" " + number;
  if (description.size() >= tail.size() && description.compare(description.size() - tail.size(), tail.size(), tail) == 0)
    return description;
  return description.empty() ? number : number + L" " + description;
}

// False, with the refusal shown and nothing stored, for a text that is no parameter value.
bool ParamListScreen::ApplyEnteredValue() {
  const int32_t k = GetSelectedParameter();
  if (k >= m_Count) return false;
  const std::wstring name = SelectedName();
  const NumberField& rule = ValueRule(k);
  const RangedValue* r = RangeOf(m_File, k);
  // Starts as the present value, so an entry that TakeNumber takes without setting a new one
  // leaves the parameter as it was.
  double value = m_Values[k];
  bool taken = TakeNumber(rule, std::string_view(m_ValueText), value, this, name);
  if (taken && value == 0.0 && r && r->nonZero) {
    ShowRefusal(rule, this, name);  // refused in the dialog already
    taken = false;
  }
  // Changes the list's copy only; the store and the running modules see the value after
  // UpdateMemory.
  if (taken) m_Values[k] = value;
  FillTable();
  return taken;
}

// The spindles of both channels are stopped before and after the running modules take the file.
void ParamListScreen::ApplyBetweenSpindleStops() {
  m_Machine.StopAllSpindles();
  m_Store.Apply(m_File);
  m_Machine.StopAllSpindles();
}

// Writes every parameter, not just the edited ones. m_Modified is left as it is, because the file
// has not been saved, so Leave still offers to save.
void ParamListScreen::UpdateMemory() {
  for (int32_t k = 0; k < m_Count; ++k) m_Store.Set(m_File, StoreIndex(), k, m_Values[k]);
  ApplyBetweenSpindleStops();
}

void ParamListScreen::SaveToFileAndMemory() {
  // Save is told only which file to write, not the values, so they have to be in the store first.
  UpdateMemory();
  if (m_Store.Save(m_File) == 0) g_MainFrame.ShowMessageBox(1098, 482, this, nullptr);
}

// ---- Marks and copy -----------------------------------------------------------------------------

void ParamListScreen::ToggleLineMark() {
  const int32_t k = GetSelectedParameter();
  if (k >= m_Count) return;
  if (m_Marks[k] == L' ') {
    m_Marks[k] = L'*';
    // The count moves with every mark set or removed; the copy key goes by it instead of searching
    // the marks.
    ++m_MarkedCount;
  } else {
    m_Marks[k] = L' ';
    --m_MarkedCount;
  }
  FillTable();
}

void ParamListScreen::MarkAllLines() {
  for (int32_t k = 0; k < m_Count; ++k) {
    // Lines already marked are not counted again: with 3 of 10 marked, 7 are added and the count
    // is 10.
    if (m_Marks[k] != L' ') continue;
    m_Marks[k] = L'*';
    ++m_MarkedCount;
  }
  FillTable();
}

void ParamListScreen::AskCopyAxis() {
  std::strcpy(m_AxisText, "0");
  m_PendingCopy = true;
  AskEntry(m_AxisText, sizeof m_AxisText, 3408, 6);
}

void ParamListScreen::CopyMarkedToAxis() {
  // Stays -1 unless the entry is an axis from 0 to 7, and a text that is not accepted leaves
  // before anything is written.
  int32_t target = -1;
  if (!StoreNumber(kCopyAxis, std::string_view(m_AxisText), target).Accepted()) {
    g_MainFrame.ShowMessageBox(959, 300, this, nullptr);
    return;
  }
  // The values come from the list's copy, so edits not yet in the store are copied as well. They
  // go to the target axis in the store and are applied, but the file is not saved here.
  for (int32_t k = 0; k < m_Count; ++k)
    if (m_Marks[k] == L'*') m_Store.Set(m_File, target, k, m_Values[k]);
  FillTable();
  ApplyBetweenSpindleStops();
}

// ---- Search -------------------------------------------------------------------------------------

void ParamListScreen::AskSearchNumber() {
  // The search starts from the selected line's number, so confirming it unchanged finds the same
  // parameter.
  Narrow(GetRow(m_SelectedRow)->GetNumber(), m_SearchText, sizeof m_SearchText);
  m_PendingSearch = true;
  AskEntry(m_SearchText, sizeof m_SearchText, 1055, 11);
}

void ParamListScreen::GoToParameter() {
  NumberField field = kSearch;
  field.max = m_Count - 1;
  int32_t n = 0;
  if (!TakeNumber(field, std::string_view(m_SearchText), n, this)) return;
  // Integer division gives the start of the page: with 15 rows, parameter 37 has first index 37 /
  // 15 * 15 = 30 and row 7.
  m_FirstIndex = n / kRows * kRows;
  m_SelectedRow = n % kRows;
  FillTable();
  SelectRow();
}

// ---- Oscilloscope and axis ----------------------------------------------------------------------

void ParamListScreen::OpenOscilloscope() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  constexpr const char* kScope = "commissioning.oscilloscope";
  // A new oscilloscope is opened only when none is live anywhere; one that does not count as open
  // for this list makes the key do nothing.
  if (screens::LiveCount(kScope) == 0 && !IsScopeOpen()) {
    ScreenArgs args;
    args.parent = m_Parent;
    args.opener = this;
    args.openFlag = &s_ScopeOpen;
    args.values[0] = StoreIndex();  // axis
    args.values[1] = 0;             // mode
    s_ScopeOwner = this;
    // Set before the screen opens, since that screen is handed the flag's address; it is taken
    // back when the open fails.
    s_ScopeOpen = 1;
    m_Scope = screens::Open(kScope, args);
    if (!m_Scope) s_ScopeOpen = 0;
    return;
  }
  if (!IsScopeOpen()) return;
  // Already open: it is brought to the front and told that it is the current screen.
  g_MainFrame.ShowScreen(m_Scope);
  MessageQueue()->Push(PegMessage(MSG_CURRENT, m_Scope));
}

void ParamListScreen::ChangeAxis() {
  std::strcpy(m_AxisText, "0");
  auto* dialog = new TextEntryDialog(200, 175, m_AxisText, m_Parent, this, 961, 6);
  dialog->SetNumber(kViewAxis);
  // This dialog runs to its end right here, with no pending flag and no queued result, so the list
  // has to watch for its own closing.
  PegPresentationManager::Watch self(this);
  const SIGNED result = dialog->Execute();
  if (!self.Get()) return;
  g_MainFrame.ShowScreen(this);
  // -1 stands for no choice: a cancelled dialog and a refused entry both leave it, and the list
  // then only restores its title.
  int32_t axis = -1;
  if (result == ID_OK) TakeNumber(kViewAxis, std::string_view(m_AxisText), axis, this);
  if (axis < 0) {
    ForwardTitle();
    return;
  }
  // The values in the list still belong to the old axis, so they are saved before m_Axis changes
  // and ReadValues replaces them. This happens even without edits.
  SaveToFileAndMemory();
  if (!self.Get()) return;
  m_Modified = false;
  SetAxis(axis);
  m_Axis = axis + 1;
  // The title changes with the axis, so ForwardTitle below must come after it.
  m_Title = kFirstAxisTitle + axis;
  ForwardTitle();
  ReadValues();
  ForwardTitle();
  // The marks are not cleared, so the same lines stay marked on the new axis, and the selected row
  // stays too.
  FillTable();
  SelectRow();
}
