/*
 * Holds a working table of origins and offsets between the machine's parameter store and the rows
 * on screen. The first MSG_SHOW runs Load and then BuildRows; later edits go into the arrays
 * first, and RefreshRow copies them to the rows. Save is the single way from the arrays back to
 * the store, while the G28 and G29 positions bypass the arrays and are stored as soon as their
 * dialog is accepted. The methods that run a dialog with Execute hold a Watch on the screen,
 * because it may be destroyed meanwhile, and touch members again only if it still exists.
 */
#include "ui/program/OriginTableScreen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/params/ParamSource.h"
#include "ui/program/ProgramMachine.h"
#include "core/ReplacementFile.h"
#include "core/params/AxisParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/program/SetOriginScreen.h"
#include "ui/widgets/TableRows.h"

std::atomic<int32_t> OriginTableScreen::s_InstanceCount{0};

namespace {

// The screen posts this to itself from AskTableNumber, so the box for a bad number opens after the
// read or write that asked has returned.
constexpr uint16_t kBadTableNumber = 0x401B;
constexpr UCHAR kHeaderGreen = 82;
constexpr int32_t kWarning = 1123;
constexpr int32_t kFileLines = OriginTableScreen::kOrigins * OriginTableScreen::kAxes;
// The copy's destination, an origin of the table (0, as proposed: none); a TAB-ORG table's
// number (refused with the table's own message, 293).
constexpr NumberField kDestination{.caption = 972, .min = 0, .max = OriginTableScreen::kOrigins,
                                   .kind = NumberField::Kind::Whole};
constexpr NumberField kTableNumber{.caption = 1069, .min = 1, .max = 99, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("OriginTableScreen", {&kDestination, &kTableNumber});

void TablePath(int32_t number, char (&path)[64]) {
  std::snprintf(path, sizeof path, "C:\\ISO\\TABORG\\TAB-ORG%02.0f.TXT", double(number));
}

// The value after the line's first "="; a line without one gives 0.0.
// No origin lies a kilometre away: a larger value, or one that is not finite, is damage.
constexpr double kOriginLimit = 1e6;

// The value after "=" (0 without one); false for a value that is not finite or out of range.
bool LineValue(const char* line, double* value) {
  const char* equals = std::strchr(line, '=');
  *value = equals ? std::strtod(equals + 1, nullptr) : 0.0;
  // strtod also accepts "inf" and "nan", hence the isfinite test. The value is stored even when
  // refused, so a caller must pass a scratch place. "O01-X = 12.5" gives 12.5.
  return std::isfinite(*value) && std::fabs(*value) <= kOriginLimit;
}

}  // namespace

OriginTableScreen::OriginTableScreen(int x, int y, PegThing* parent, ProgramMachine& machine)
    : ListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x, y + 40, x + 799, y + 474), 4, gui::FF_THIN), m_Machine(machine),
      m_Parent(parent) {
  SetColor(0, PegColorLightGray);
  m_NumberPrompt = new PegPrompt(PegRect(x + 1, y + 10, x + 60, y + 39), PegTextThing::LookupString(3567), 2,
                                 gui::FF_THIN | gui::TJ_CENTER);
  m_TitlePrompt = new PegPrompt(PegRect(x + 61, y + 10, x + 780, y + 39), PegTextThing::LookupString(295), 3,
                                gui::FF_THIN | gui::TJ_CENTER);
  m_NumberPrompt->SetColor(0, kHeaderGreen);
  m_TitlePrompt->SetColor(0, kHeaderGreen);
  Add(m_NumberPrompt, false);
  Add(m_TitlePrompt, false);
  Add(GetList(), false);
  ++s_InstanceCount;
}

OriginTableScreen::~OriginTableScreen() {
  --s_InstanceCount;
  if (m_OpenFlag) *m_OpenFlag = 0;
}

OriginTableRow* OriginTableScreen::GetRow(int32_t origin) const {
  return origin >= 0 && origin < kOrigins ? m_Rows[origin] : nullptr;
}

SIGNED OriginTableScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 649, 285, 286, 287, 288, 289, 290, 291, 292);
      // Switching between screens shows the screen again: the copy is taken once.
      if (!m_Built) {
        Load();
        BuildRows();
        m_Built = true;
      }
      return ListScreen::Message(mesg);
    case gui::MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      return ListScreen::Message(mesg);
    case gui::MSG_KEY:
      switch (mesg.iData) {
        case gui::KEY_ESC: Leave(); break;
        case gui::KEY_ENTER: EditSelected(); break;
        case 650: ClearTable(); break;
        case 651: WriteTableFile(); break;
        case 652: ReadTableFile(); break;
        case 654: CopySelected(); break;
        case 656: EditReferencePoint(axp::G28_POSITION, 1063); break;
        case 657: EditReferencePoint(axp::G29_POSITION, 1064); break;
        case gui::KEY_F9:
          // Closes only after both files were written; the close goes through the queue, so the
          // screen is not torn down inside its own handler.
          if (Save()) MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
          break;
        default:
          HandleListKey(mesg);
          break;
      }
      return 0;
    case kBadTableNumber:
      Box(293);
      return 0;
    default:
      return ListScreen::Message(mesg);
  }
}

// Save writes back every origin and offset, edited or not, so the arrays must be filled from the
// store before it can run.
void OriginTableScreen::Load() {
  for (int32_t o = 0; o < kOrigins; ++o)
    for (int32_t a = 0; a < kAxes; ++a) {
      m_Origins[o][a] = m_Machine.GetParam(PAR_ORIGIN, o, a);
      m_Offsets[o][a] = m_Machine.GetParam(PAR_ORIGIN_OFFSET, o, a);
    }
}

void OriginTableScreen::BuildRows() {
  PEGCHAR letters[kAxes][2] = {};
  for (int32_t a = 0; a < kAxes; ++a) letters[a][0] = PEGCHAR(m_Machine.GetAxisLetter(a));
  for (int32_t o = 0; o < kOrigins; ++o) {
    auto* row = new OriginTableRow(uint16_t(o));
    m_Rows[o] = row;
    char name[16];
    // Indices are zero-based, shown numbers one-based: row 0 is "01", row 249 is "250".
    std::snprintf(name, sizeof name, "%02.0lf", double(o + 1));
    PEGCHAR wide[16] = {};
    for (size_t i = 0; name[i]; ++i) wide[i] = PEGCHAR(name[i]);
    row->SetName(wide);
    for (int32_t a = 0; a < kAxes; ++a) {
      row->SetAxisText(a, letters[a]);
      row->SetAxisValue(a, m_Origins[o][a]);
    }
    AddRow(row);
  }
  GetList()->SetSelected(0);
}

void OriginTableScreen::RefreshRow(int32_t origin) {
  OriginTableRow* row = m_Rows[origin];
  if (!row) return;
  for (int32_t a = 0; a < kAxes; ++a) row->SetAxisValue(a, m_Origins[origin][a]);
  // A row scrolled out of view only takes the new values and shows them when it is next drawn.
  if (row->IsVisible()) row->Draw();
}

void OriginTableScreen::RefreshRows() {
  for (int32_t o = 0; o < kOrigins; ++o) RefreshRow(o);
}

// Both files are written whatever the first gave; a failure is shown and the working copy kept.
bool OriginTableScreen::Save() {
  for (int32_t o = 0; o < kOrigins; ++o)
    for (int32_t a = 0; a < kAxes; ++a) {
      m_Machine.SetParam(PAR_ORIGIN, o, a, m_Origins[o][a]);
      m_Machine.SetParam(PAR_ORIGIN_OFFSET, o, a, m_Offsets[o][a]);
    }
  // The results are kept in variables because calling both inside the && would skip the offsets
  // file when the origins file fails.
  const int32_t origins = m_Machine.SaveParamFile(PAR_ORIGIN);
  const int32_t offsets = m_Machine.SaveParamFile(PAR_ORIGIN_OFFSET);
  if (origins && offsets) return true;
  Box(482);
  return false;
}

// False means refused or screen gone, so a caller that goes on after false needs its own Watch, as
// Leave has.
bool OriginTableScreen::Ask(int32_t title, int32_t question) {
  auto* dialog = new ConfirmDialog(100, 175, title, question, PegTextThing::LookupString(651), this);
  PegPresentationManager::Watch self(this);  // the table may be closed while the question runs
  const int32_t answer = dialog->Execute();
  if (!self.Get()) return false;
  g_MainFrame.ApplySoftKeys(this);
  return answer == gui::ID_OK;
}

void OriginTableScreen::Box(int32_t text) {
  g_MainFrame.ShowMessageBox(kWarning, text, this, PegTextThing::LookupString(651));
}

void OriginTableScreen::Leave() {
  PegPresentationManager::Watch self(this);
  // Unmodified: close. Modified: a no closes without saving, a yes closes only if Save succeeds;
  // after a failed save the screen stays open with its edits. Save can run only after a yes, which
  // Ask gives only for a screen that still exists.
  if (m_Modified && Ask(1062, 480) && !Save()) return;
  if (self.Get()) MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
}

void OriginTableScreen::EditSelected() {
  const int32_t i = GetSelectedIndex();
  if (i < 0 || i >= kOrigins) return;
  // The dialog edits these copies, so cancelling leaves the table as it was.
  double origins[kAxes], offsets[kAxes];
  std::memcpy(origins, m_Origins[i], sizeof origins);
  std::memcpy(offsets, m_Offsets[i], sizeof offsets);
  auto* dialog = new SetOriginScreen(187, 125, origins, offsets, 0, m_Machine);
  const PEGCHAR* name = m_Rows[i] ? m_Rows[i]->GetCellText(0) : nullptr;
  dialog->SetTitle(1110, name ? name : L"");  // the origin it changes: "Set Origin 02"
  PegPresentationManager::Watch self(this);
  const int32_t answer = dialog->Execute();
  if (!self.Get()) return;
  g_MainFrame.ApplySoftKeys(this);
  if (answer != gui::ID_OK) return;
  m_Modified = true;
  std::memcpy(m_Origins[i], origins, sizeof origins);
  std::memcpy(m_Offsets[i], offsets, sizeof offsets);
  RefreshRow(i);
}

void OriginTableScreen::ClearTable() {
  if (!g_MainFrame.ConfirmAction(kWarning, this)) return;
  // All-zero bytes are 0.0 in a double. Only the working copy is cleared; the store keeps its
  // values until Save.
  std::memset(m_Origins, 0, sizeof m_Origins);
  std::memset(m_Offsets, 0, sizeof m_Offsets);
  m_Modified = true;
  RefreshRows();
}

void OriginTableScreen::CopySelected() {
  const int32_t s = GetSelectedIndex();
  if (s < 0 || s >= kOrigins) return;
  // Room for three digits and the terminator, enough for 250; the proposed 0 means no destination.
  char text[4] = "0";
  auto* dialog = new TextEntryDialog(200, 175, text, m_Parent, this, 972, 4);
  dialog->SetNumber(kDestination);
  PegPresentationManager::Watch self(this);
  const int32_t answer = dialog->Execute();
  if (!self.Get()) return;
  g_MainFrame.ApplySoftKeys(this);
  if (answer != gui::ID_OK || !text[0]) return;
  int32_t destination = 0;
  if (!TakeNumber(kDestination, std::string_view(text), destination, this)) return;
  // The typed number is one-based: 12 gives index 11, and 0 gives -1, which ends the copy without
  // change, as does the source's own number.
  const int32_t t = destination - 1;
  if (t < 0 || t == s) return;
  std::memcpy(m_Origins[t], m_Origins[s], sizeof m_Origins[t]);
  std::memcpy(m_Offsets[t], m_Offsets[s], sizeof m_Offsets[t]);
  RefreshRow(int32_t(t));
  m_Modified = true;
}

// The result 0 can stand for no number because the valid range starts at 1.
int32_t OriginTableScreen::AskTableNumber(int32_t title) {
  char text[4] = "";
  auto* dialog = new TextEntryDialog(200, 175, text, m_Parent, this, title, 4);
  // A number outside 1-99 (an emptied entry too) is refused with the table's own text, the
  // dialog open on it.
  dialog->SetNumber(kTableNumber, {},
                    [] { g_MainFrame.ShowMessageBox(kWarning, 293, nullptr, PegTextThing::LookupString(651)); });
  PegPresentationManager::Watch self(this);
  const int32_t answer = dialog->Execute();
  if (!self.Get()) return 0;
  g_MainFrame.ApplySoftKeys(this);
  if (answer != gui::ID_OK) return 0;
  int32_t n = 0;
  if (!StoreNumber(kTableNumber, std::string_view(text), n).Accepted()) {
    MessageQueue()->Push(PegMessage(kBadTableNumber, this));
    return 0;
  }
  return n;
}

// Written beside the old file and put in its place only when complete: a failure leaves the
// old table whole.
void OriginTableScreen::WriteTableFile() {
  const int32_t n = AskTableNumber(1070);
  if (n == 0) return;
  CreateDirectoryA("C:\\ISO\\TABORG", nullptr);
  char path[64];
  TablePath(n, path);
  // Ask also gives false when the screen has closed, so nothing below runs on a destroyed screen.
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && !Ask(kWarning, 384)) return;
  ReplacementFile file(path);
  if (!file.Open()) {
    Box(389);
    return;
  }
  // This order is the file format: one line per axis within each origin, which ReadTableFile
  // relies on. Offsets are not written.
  for (int32_t o = 0; o < kOrigins; ++o)
    for (int32_t a = 0; a < kAxes; ++a)
      file.Printf("O%02.0f-%c = %.6f\n", double(o + 1), m_Machine.GetAxisLetter(a), m_Origins[o][a]);
  if (!file.Commit(false)) Box(505);
}

// Read into a scratch table first: a file that ends early changes nothing.
void OriginTableScreen::ReadTableFile() {
  const int32_t n = AskTableNumber(1069);
  if (n == 0) return;
  char path[64];
  TablePath(n, path);
  FILE* f = ReplacementFile::OpenRead(path);
  if (!f) {
    Box(389);
    return;
  }
  // Static keeps 250 * 8 doubles, 16000 bytes, off the stack; one shared table is enough as the
  // screen runs on the GUI thread.
  static double scratch[kOrigins][kAxes];
  char line[301];
  // Line k belongs to origin k / 8 and axis k % 8: k = 17 is index 2, axis 1, so the second line
  // of O03. The name before "=" is not compared, so reordered lines would land in other cells.
  // Lines after the 2000th are not read.
  for (int32_t k = 0; k < kFileLines; ++k) {
    if (!std::fgets(line, sizeof line, f)) {
      std::fclose(f);
      Box(389);
      return;
    }
    // A value that cannot be an origin refuses the whole file, as one that ends early does.
    if (!LineValue(line, &scratch[k / kAxes][k % kAxes])) {
      std::fclose(f);
      Box(389);
      return;
    }
  }
  std::fclose(f);
  // Reached only with all 2000 values accepted; the offsets keep their present values.
  std::memcpy(m_Origins, scratch, sizeof m_Origins);
  RefreshRows();
}

void OriginTableScreen::EditReferencePoint(int32_t number, int32_t title) {
  double values[kAxes], offsets[kAxes] = {};
  // For axis parameters the axis is the index and the parameter the number, whereas the origin
  // files take the origin as index and the axis as number.
  for (int32_t a = 0; a < kAxes; ++a) values[a] = m_Machine.GetParam(PAR_AXIS, a, number);
  auto* dialog = new SetOriginScreen(187, 125, values, offsets, 1, m_Machine);
  dialog->SetTitle(title);
  PegPresentationManager::Watch self(this);
  const int32_t answer = dialog->Execute();
  if (!self.Get()) return;
  g_MainFrame.ApplySoftKeys(this);
  if (answer != gui::ID_OK) return;
  for (int32_t a = 0; a < kAxes; ++a) m_Machine.SetParam(PAR_AXIS, a, number, values[a]);
  if (!m_Machine.SaveParamFile(PAR_AXIS)) Box(482);
}
