/*
 * Keeps one axis's pitch-error points in m_Points and shows a page of them; key presses edit this
 * list, and only SaveFile writes it to the axis's file. The selected point is m_First + m_Row, the
 * first visible index plus the row on the page, and the editing methods work at that index.
 * Methods that change the list or the selection end in RefreshTable, which rewrites the cells, the
 * count and the error range. A change of axis rereads everything from the new axis's file, so
 * unsaved edits are dropped. Modal windows run inside several methods, which check afterwards that
 * the screen still exists before they touch it.
 */
#include "commissioning/mapping/ScrewMappingTableScreen.h"
#include "commissioning/screens/ScreenFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/mapping/AutoMappingScreen.h"
#include "commissioning/mapping/SetPointWindow.h"
#include "core/params/AxisParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/widgets/NumberEntry.h"

namespace {

// The axis whose table is shown.
constexpr NumberField kAxisNumber{.caption = 961, .min = 0, .max = 7, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("ScrewMappingTableScreen", {&kAxisNumber});

constexpr int32_t kTitle = 3403;  // "Mapping screw: axis "
constexpr uint16_t kTimer = 34;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kRed = 9;
constexpr uint16_t kStyle = gui::FF_THIN | gui::TJ_CENTER | gui::TT_COPY;
const wchar_t* const kBlank = L"";

// A value that rounds to zero shows no sign.
std::wstring Fixed(double v) {
  wchar_t text[64];
  // 5e-7 is half of the last printed decimal: -0.0000004 would print as "-0.000000" and is
  // replaced by 0, while -0.0000006 still prints as "-0.000001".
  std::swprintf(text, 64, L"%0.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
  return text;
}

}  // namespace

ScrewMappingTableScreen::ScrewMappingTableScreen(int x, int y, int32_t axis, uint8_t* openFlag, PegThing* /*owner*/,
                                                 CommissioningControl& control, CommissioningAxes& axes,
                                                 CommissioningChannel& channel, CommissioningPlc& plc)
    : LeastScreen<ScrewMappingTableScreen>(x, y, 1681, openFlag),
      m_Control(control),
      m_Axes(axes),
      m_Channel(channel),
      m_Plc(plc) {
  SetColor(0, PegColorLightGray);
  m_Table = new PegTable(PegRect(x + 5, y + 5, x + 514, y + 490), 1, kRows, 3);
  m_Table->RemoveStatus(gui::PS_ACCEPTS_FOCUS);  // the screen moves the selection itself
  const int widths[3] = {75, 195, 195};
  const int headers[3] = {3567, 3175, 3157};
  for (int c = 0; c < 3; ++c) {
    m_Table->SetColumnWidth(c, widths[c]);
    m_Table->SetColumnJustify(c, gui::TJ_CENTER);
    m_Table->SetHeader(c, PegTextThing::LookupString(headers[c]));
  }
  Add(m_Table, false);
  // Coordinates are relative to the screen's corner; a colour of -1 keeps the prompt's default.
  // The returned pointer is stored for the prompts whose text changes later.
  auto prompt = [&](int l, int t, int r, int b, const std::wstring& text, int colour) {
    auto* p = new PegPrompt(PegRect(x + l, y + t, x + r, y + b), text.c_str(), 0, kStyle);
    if (colour >= 0) p->SetColor(0, UCHAR(colour));
    Add(p, false);
    return p;
  };
  prompt(550, 5, 749, 34, PegTextThing::LookupString(3165), kGreen);
  m_Values[kCount] = prompt(550, 40, 749, 69, L"0", -1);
  m_Values[kLoaded] = prompt(550, 70, 749, 99, L"( 0 )", -1);
  prompt(550, 155, 689, 184, PegTextThing::LookupString(3071), -1);
  m_Values[kMapping] = prompt(690, 155, 749, 184, L"OFF", kRed);
  prompt(550, 190, 689, 219, PegTextThing::LookupString(3072), -1);
  m_Values[kReference] = prompt(690, 190, 749, 219, L"OFF", kRed);
  prompt(550, 265, 749, 294, PegTextThing::LookupString(3173), kGreen);
  m_Values[kMinError] = prompt(550, 295, 749, 324, Fixed(0.0), -1);
  prompt(550, 335, 749, 364, PegTextThing::LookupString(3172), kGreen);
  m_Values[kMaxError] = prompt(550, 365, 749, 394, Fixed(0.0), -1);

  // The order matters from here on: the prompts must exist before a state or the table is shown,
  // the axis must be set before the path is built, and the path before the file is loaded.
  InitFields();
  // An axis outside 0 to 7 falls back to 0.
  m_Axis = axis >= 0 && axis <= 7 ? axis : 0;
  BuildFileName();
  ReadMappingState();
  ShowMappingState();
  LoadFile();
  MarkRow(0);
  RefreshTable();
}

ScrewMappingTableScreen::~ScrewMappingTableScreen() { m_Points.clear(); }

void ScrewMappingTableScreen::InitFields() {
  m_Points.clear();
  m_Row = m_First = 0;
  m_Mapping = 0;
  m_MinError = m_MaxError = 0.0;
}

// Derives the title suffix and the file path from m_Axis, so it has to run after each change of
// axis. Axis 2 with the letter Z gives " 2 (Z)" and C:\PAR\2AXEPERR.TXT.
void ScrewMappingTableScreen::BuildFileName() {
  wchar_t suffix[32];
  // The cast keeps a letter above 127 from becoming a negative value when it is widened.
  std::swprintf(suffix, 32, L" %ld (%lc)", long(m_Axis), wint_t(static_cast<unsigned char>(m_Axes.GetAxisLetter(m_Axis))));
  m_Suffix = suffix;
  char name[32];
  std::snprintf(name, sizeof name, "%ld%s", long(m_Axis), "AXEPERR.TXT");
  m_FileName = name;
  m_Path = PitchErrorFilePath(m_Axis);
  SetTitle();
}

void ScrewMappingTableScreen::SetTitle() { g_MainFrame.ForwardToMainWindow(kTitle, m_Suffix.c_str()); }

void ScrewMappingTableScreen::ReadMappingState() {
  // Bit 0 of the setting in force is the switch; the other bits are ignored here. ToggleMapping
  // changes the axis parameter instead, which takes effect once applied.
  m_Mapping = (static_cast<int32_t>(m_Axes.AxisSetting(m_Axis, axs::COMPENSATIONS)) & 1) ? 1 : 0;
}

void ScrewMappingTableScreen::ShowMappingState() { ShowOnOff(kMapping, m_Mapping != 0); }

// The loader appends, so the list must be empty beforehand: the constructor sees to that through
// InitFields, ReloadAxis through ClearPoints. The result is ignored, as a file that cannot be
// opened simply leaves an empty table.
void ScrewMappingTableScreen::LoadFile() { LoadPitchErrorFile(m_Path, &m_Points); }

// Drawn in place: the timer shows these 40 times a second, and an invalidation would have the
// kit repaint the mapping windows over the screen.
void ScrewMappingTableScreen::SetValue(Value v, const std::wstring& text) {
  m_Values[v]->DataSet(text.c_str());
  m_Values[v]->Draw();
}

void ScrewMappingTableScreen::ShowOnOff(Value v, bool on) {
  // The colour is set first because SetValue draws at once.
  m_Values[v]->SetColor(0, on ? kGreen : kRed);
  SetValue(v, on ? L"ON" : L"OFF");
}

// ---- Messages ----------------------------------------------------------------------------------

SIGNED ScrewMappingTableScreen::Message(const PegMessage& mesg) {
  static constexpr ScreenFrame kFrame{kTitle, {3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011}, kTimer,
                                      gui::TICKS_PER_SECOND / 40};
  auto refresh = [this] {
    ShowReferenceState();
    ShowLoadedPointCount();
  };
  SIGNED result = 0;
  if (kFrame.Handles(this, mesg, &result, refresh)) {
    // The registered title lacks the axis.
    if (mesg.wType == gui::MSG_SHOW || mesg.wType == gui::MSG_CURRENT) SetTitle();
    return result;
  }
  // Messages the frame did not take and that are no keys go to the base window. Keys end here with
  // 0, including those without an action.
  if (mesg.wType != gui::MSG_KEY) return PegWindow::Message(mesg);
  switch (mesg.iData) {
    case 650: AddPoint(); break;
    case 651: DeletePoint(); break;
    case 652: InsertPoint(); break;
    case 653: DeleteAllPoints(); break;
    case 654: ToggleMapping(); break;
    case 655: ChangeAxis(); break;
    case 656: RunAutomaticMapping(); break;
    case 657: SaveFile(); break;
    case gui::KEY_ENTER: EditPoint(); break;
    case gui::KEY_DOWN: MoveSelectionDown(); break;
    case gui::KEY_UP: MoveSelectionUp(); break;
    case gui::KEY_PAGE_DOWN: PageDown(); break;
    case gui::KEY_PAGE_UP: PageUp(); break;
    case 658:
    case gui::KEY_ESC: Close(); break;
    default: break;
  }
  return 0;
}

// ---- The list ----------------------------------------------------------------------------------

void ScrewMappingTableScreen::MarkRow(int32_t row) {
  // The row counts within the page, 0 to 17, not within the list.
  m_Row = std::clamp(row, 0, kRows - 1);
  m_Table->SelectRow(m_Row);
}

void ScrewMappingTableScreen::AddPoint() {
  // The new point takes the axis's present position and an error of 0, to be filled in through
  // EditPoint.
  m_Points.push_back({m_Axes.GetAxisPosition(m_Axis), 0.0});
  const int32_t last = static_cast<int32_t>(m_Points.size()) - 1;
  if (last >= m_First && last < m_First + kRows) {
    m_Row = last - m_First;
  } else {
    // Scrolls just far enough to put the new point on the bottom row: with 21 points the last
    // index is 20, so the page starts at 3 and row 17 is selected.
    m_First = std::max(0, last - (kRows - 1));
    m_Row = last - m_First;
  }
  MarkRow(m_Row);
  RefreshTable();
}

void ScrewMappingTableScreen::InsertPoint() {
  // The point goes in before the selected one and, as the row stays put, becomes the selected one
  // itself. The limit to the list's size makes this work on an empty list too.
  const size_t at = std::min(m_Points.size(), static_cast<size_t>(m_First + m_Row));
  m_Points.insert(m_Points.begin() + static_cast<std::ptrdiff_t>(at), {m_Axes.GetAxisPosition(m_Axis), 0.0});
  RefreshTable();
}

void ScrewMappingTableScreen::DeletePoint() {
  if (m_Points.empty()) return;
  const size_t at = static_cast<size_t>(m_First + m_Row);
  if (at >= m_Points.size()) return;
  m_Points.erase(m_Points.begin() + static_cast<std::ptrdiff_t>(at));
  // After the last point is deleted the selection would stand past the end, so it moves up: of 5
  // points with index 4 deleted, index 3 is selected. When the only point goes, it stays at 0.
  if (at == m_Points.size()) MoveSelectionUp();
  RefreshTable();
}

void ScrewMappingTableScreen::DeleteAllPoints() {
  if (m_Points.empty()) return;
  ClearPoints();
  MarkRow(0);
  RefreshTable();
}

// Only the indexes are reset here; the callers move the table's marking with MarkRow.
void ScrewMappingTableScreen::ClearPoints() {
  m_Points.clear();
  m_First = m_Row = 0;
}

void ScrewMappingTableScreen::MoveSelectionDown() {
  if (static_cast<size_t>(m_First + m_Row + 1) >= m_Points.size()) return;
  // On the bottom row the page scrolls by one point and the marking stays where it is.
  if (m_Row + 1 > kRows - 1) ++m_First;
  else ++m_Row;
  MarkRow(m_Row);
  RefreshTable();
}

void ScrewMappingTableScreen::MoveSelectionUp() {
  if (m_First + m_Row <= 0) return;
  if (m_Row == 0) m_First = std::max(0, m_First - 1);
  else --m_Row;
  MarkRow(m_Row);
  RefreshTable();
}

void ScrewMappingTableScreen::PageDown() {
  const int32_t count = static_cast<int32_t>(m_Points.size());
  if (m_First + kRows >= count) return;
  m_First += kRows;
  // A last page that is partly filled pulls the selection back to the last point: with 25 points,
  // first 0 and row 10, the page starts at 18 and the row becomes 24 - 18 = 6.
  if (m_First + m_Row >= count) m_Row = count - 1 - m_First;
  MarkRow(m_Row);
  RefreshTable();
}

void ScrewMappingTableScreen::PageUp() {
  // The row needs no correction, because the selected index can only get smaller. A page starting
  // at 5 goes to 0.
  m_First = std::max(0, m_First - kRows);
  MarkRow(m_Row);
  RefreshTable();
}

void ScrewMappingTableScreen::RefreshTable() {
  for (int32_t r = 0; r < kRows; ++r) {
    // Rows past the end of the list are blanked, otherwise deleted points would remain visible.
    // The number shown is the list index, counted from 0.
    const size_t i = static_cast<size_t>(m_First + r);
    if (i < m_Points.size()) {
      wchar_t number[16];
      std::swprintf(number, 16, L"%ld", long(i));
      m_Table->SetCellText(r, 0, number);
      m_Table->SetCellText(r, 1, Fixed(m_Points[i].position).c_str());
      m_Table->SetCellText(r, 2, Fixed(m_Points[i].error).c_str());
    } else {
      for (int c = 0; c < 3; ++c) m_Table->SetCellText(r, c, kBlank);
    }
  }
  m_Table->Invalidate();
  m_Table->Draw();
  wchar_t text[32];
  std::swprintf(text, 32, L"%ld", long(m_Points.size()));
  SetValue(kCount, text);
  ShowErrorRange();
}

void ScrewMappingTableScreen::ShowErrorRange() {
  // Starts from the first point's error, not from 0, so errors of 0.002 and 0.005 show exactly
  // these as minimum and maximum. An empty list shows 0 for both.
  m_MinError = m_MaxError = m_Points.empty() ? 0.0 : m_Points.front().error;
  for (const PitchErrorPoint& p : m_Points) {
    if (p.error > m_MaxError) m_MaxError = p.error;
    if (p.error < m_MinError) m_MinError = p.error;
  }
  SetValue(kMinError, Fixed(m_MinError));
  SetValue(kMaxError, Fixed(m_MaxError));
}

// The reference display follows the soft limits being enabled; RunAutomaticMapping asks the PLC's
// homed flag instead.
void ScrewMappingTableScreen::ShowReferenceState() { ShowOnOff(kReference, m_Axes.AreSoftLimitsEnabled() != 0); }

void ScrewMappingTableScreen::ShowLoadedPointCount() {
  wchar_t text[32];
  std::swprintf(text, 32, L"( %ld )", long(m_Axes.GetPitchErrorCount(m_Axis)));
  // The timer calls this continually, so an unchanged text is not drawn again. The count is the
  // one the axes hold and can differ from the list until it is saved.
  if (m_Values[kLoaded]->DataGet() && std::wcscmp(m_Values[kLoaded]->DataGet(), text) == 0) return;
  SetValue(kLoaded, text);
}

// ---- Dialogs -----------------------------------------------------------------------------------

void ScrewMappingTableScreen::EditPoint() {
  const size_t at = static_cast<size_t>(m_First + m_Row);
  if (m_Points.empty() || at >= m_Points.size()) return;
  // The window edits a copy, which goes back into the list only on OK; a cancelled edit leaves the
  // point as it was.
  PitchErrorPoint copy = m_Points[at];
  auto* window = new SetPointWindow(200, 175, &copy);
  SIGNED result = 0;
  if (!window->ExecuteFor(this, &result)) return;
  g_MainFrame.ShowScreen(this);
  SetTitle();  // the registered title lacks the axis
  if (result == gui::ID_OK) m_Points[at] = copy;
  RefreshTable();
}

void ScrewMappingTableScreen::ChangeAxis() {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%ld", long(m_Axis));
  auto* dialog = new TextEntryDialog(200, 175, buffer, sizeof buffer, this, this, 961, 6);
  SIGNED result = 0;
  if (!dialog->ExecuteFor(this, &result)) return;
  g_MainFrame.ShowScreen(this);
  SetTitle();
  // Cancelling keeps the axis and the unsaved points; a refused number below does the same.
  if (result != gui::ID_OK) return;
  PegPresentationManager::Watch self(this);  // the screen may be closed while a box runs
  int32_t axis = 0;
  if (!TakeNumber(kAxisNumber, std::string_view(buffer), axis, this)) {
    if (self.Get()) SetTitle();  // the box's return shows the registered title
    return;
  }
  m_Axis = axis;
  g_MainFrame.SetMappingFileSaved(false);
  ReloadAxis();
}

void ScrewMappingTableScreen::ReloadAxis() {
  // Cleared first because LoadFile appends. An empty list already has its first row selected, so
  // m_Row is 0 below in both cases.
  if (!m_Points.empty()) ClearPoints();
  BuildFileName();
  ReadMappingState();
  ShowMappingState();
  LoadFile();
  MarkRow(m_Row);
  RefreshTable();
}

// ---- Compensation ------------------------------------------------------------------------------

void ScrewMappingTableScreen::ToggleMapping() {
  // Only bit 0 changes and the other compensation bits are kept: 5 becomes 4 when switching off, 4
  // becomes 5 when switching on. Which way it goes is decided by m_Mapping, the state on display.
  int32_t value = static_cast<int32_t>(m_Axes.AxisParam(m_Axis, axp::COMPENSATIONS));
  if (m_Mapping == 1) {
    m_Mapping = 0;
    value &= ~1;
  } else {
    m_Mapping = 1;
    value |= 1;
  }
  m_Axes.SetAxisParam(m_Axis, axp::COMPENSATIONS, value);
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  ApplyAndSaveAxisParams();
  if (!self.Get()) return;
  ShowMappingState();
}

// Applying pushes AXIS 49 into setting 79, which reloads the axis's compensation tables.
void ScrewMappingTableScreen::ApplyAndSaveAxisParams() {
  m_Channel.StopAllSpindles();
  m_Axes.ApplyAxisParams();
  m_Channel.StopAllSpindles();
  // A failed save is only reported; the parameters applied above stay in force.
  if (m_Axes.SaveAxisParams() == 0) g_MainFrame.ShowMessageBox(1098, 482, this, kBlank);
}

// A file that cannot be created or written is reported, and the compensation keeps what it had.
void ScrewMappingTableScreen::SaveFile() {
  if (WritePitchErrorFile(m_Path, m_Points) != PitchFileResult::kWritten) {
    g_MainFrame.ShowMessageBox(1123, 1125, this, kBlank);
    return;
  }
  // Reloading comes after the write, since the axes read the table from the file and not from this
  // list.
  m_Axes.LoadPitchError(m_Axis);
  m_Axes.LoadAxisMap(m_Axis);
  g_MainFrame.ShowFilesWritten(1123, this, {m_Path.c_str()});
}

// The mapping's last pass replaces the list on OK, unless a trace was copied into the file
// meanwhile: the file is then read again.
void ScrewMappingTableScreen::RunAutomaticMapping() {
  // Without homed axes the key does nothing.
  if (!m_Plc.Flag(plcbit::kAxesHomed)) return;
  std::vector<PitchErrorPoint> result;
  auto* window = new AutoMappingScreen(150, 70, m_Axis, m_Control, m_Axes, m_Channel);
  window->SetResultList(&result);
  Presentation()->Add(window);
  // Cleared before the window runs, so that a set flag afterwards can only come from a trace
  // copied during this run.
  g_MainFrame.SetMappingFileSaved(false);
  PegPresentationManager::Watch self(this);
  const SIGNED answer = window->Execute();
  if (!self.Get()) return;
  g_MainFrame.ShowScreen(this);
  SetTitle();
  // The copied file takes precedence over the answer, even when the mapping ended with OK.
  if (g_MainFrame.IsMappingFileSaved()) {
    ReloadAxis();
  } else if (answer == gui::ID_OK) {
    ClearPoints();
    // The mapped points are now only in the list; they reach the file with SaveFile. Any answer
    // other than OK leaves the old list in place.
    m_Points = result;
    MarkRow(0);
    RefreshTable();
  }
}
