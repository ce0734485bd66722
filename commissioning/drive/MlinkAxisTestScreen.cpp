/*
 * Shows one station of the drive network at a time and moves drive parameters between the drive, a
 * list of rows and files. A timer drives Refresh, which copies the whole network record and
 * repaints the fields, the picture and the list from it. The keys only request a transfer and
 * raise a pending flag for the station; RefreshParamList later sees the end in the record and
 * lowers the flag. A finished write requests a read, so the list ends up with what the drive
 * holds. The soft keys act only while Idle() is true.
 */
#include "commissioning/drive/MlinkAxisTestScreen.h"
#include "commissioning/screens/ScreenFrame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/drive/DriveParamFiles.h"
#include "commissioning/drive/ServoReleaseDialog.h"
#include "core/params/AxisParams.h"
#include "io/plc/PlcBits.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/TableRows.h"

namespace {

constexpr int32_t kNetworkDownText = 4045;  // "The drive network did not start: %ls."
constexpr UCHAR kRed = 9;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kYellow = 51;
constexpr UCHAR kPale = 195;
constexpr uint16_t kStyle = gui::FF_THIN | gui::TJ_CENTER | gui::TT_COPY;

// A typed drive parameter takes what its bytes carry to the drive: a word 0-65535 (the drive
// answers it unsigned), a long any 32-bit value; more was cut to its low bits on the way.
constexpr NumberField kWordValue{.caption = 967, .min = 0.0, .max = 65535.0, .kind = NumberField::Kind::Whole};
constexpr NumberField kLongValue{.caption = 967, .min = -2147483648.0, .max = 2147483647.0,
                                 .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("MlinkAxisTestScreen", {&kWordValue, &kLongValue});

std::wstring Printf(const wchar_t* format, long a) {
  wchar_t text[64];
  std::swprintf(text, 64, format, a);
  return text;
}

std::wstring Wide(const char* text) {
  std::wstring out;
  // The cast through unsigned char keeps bytes from 0x80 up as 128 to 255; a signed char would be
  // widened to a wrong character.
  for (; *text; ++text) out += wchar_t(static_cast<unsigned char>(*text));
  return out;
}

template <size_t N>
bool Listed(const uint8_t (&codes)[N], uint8_t code) {
  for (uint8_t c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

// Creates every widget at a fixed offset from x and y, then takes a first copy of the network
// record, so the station count is known before the first key arrives. The station identifications
// are requested only while no "auto.run" screen is live.
MlinkAxisTestScreen::MlinkAxisTestScreen(int x, int y, PegThing*, CommissioningControl& control, CommissioningAxes& axes,
                                         CommissioningPlc& plc, CommissioningDrives& drives)
    : LeastScreen<MlinkAxisTestScreen>(x, y, 3416), m_Control(control), m_Axes(axes), m_Plc(plc), m_Drives(drives) {
  SetColor(0, PegColorLightGray);
  auto prompt = [&](int l, int t, int r, int b, const std::wstring& text, int colour) {
    auto* p = new PegPrompt(PegRect(x + l, y + t, x + r, y + b), text.c_str(), 0, kStyle);
    // The value fields pass -1 and keep the default colour until SetText gives them one.
    if (colour >= 0) p->SetColor(0, UCHAR(colour));
    Add(p, false);
    return p;
  };
  auto label = [&](int id, int l, int t, int r, int b, int colour) {
    return prompt(l, t, r, b, PegTextThing::LookupString(id), colour);
  };
  // Two rectangles per entry, relative to the screen's corner: l, t, r, b for the caption and vl,
  // vt, vr, vb for the value beside or below it.
  struct Head {
    int text;
    int l, t, r, b;
    int colour;
    Field field;
    int vl, vt, vr, vb;
  };
  const Head heads[] = {
      {3139, 4, 5, 143, 44, kGreen, kStation, 144, 5, 254, 44},
      {3140, 5, 50, 143, 89, kGreen, kAxis, 144, 50, 254, 89},
      {3143, 260, 5, 349, 34, kGreen, kAlarmCode, 260, 35, 349, 89},
      {3125, 355, 4, 454, 28, kGreen, kRequest, 455, 4, 604, 28},
      {3130, 355, 35, 454, 59, kGreen, kPhase, 455, 35, 604, 59},
      {324, 355, 65, 454, 89, kGreen, kCommand, 455, 65, 604, 89},
      {3074, 259, 94, 355, 118, kPale, kModel, 356, 94, 604, 118},
      {3187, 610, 94, 706, 118, kPale, kVersion, 707, 94, 794, 118},
      {3193, 259, 119, 355, 143, kPale, kMotor, 356, 119, 604, 143},
  };
  for (const Head& h : heads) {
    label(h.text, h.l, h.t, h.r, h.b, h.colour);
    m_Fields[h.field] = prompt(h.vl, h.vt, h.vr, h.vb, L"", -1);
  }
  label(440, 259, 144, 355, 168, kPale);
  label(528, 356, 144, 680, 168, kPale);
  label(451, 681, 144, 777, 168, kPale);
  const struct {
    int text;
    Field field;
  } flags[] = {{3141, kAlarm},        {3151, kWarning},      {3142, kCommandReady}, {3149, kServoOn},
               {3145, kMainPower},    {774, kZeroPoint},     {3147, kPositioned},   {773, kCommandDone},
               {3150, kTorqueLimit},  {3144, kLatched},      {3148, kLimitForward}, {3146, kLimitReverse}};
  // Twelve flags at 25 pixels each start at 94, so the last one covers 369 to 393 and the "Pulse"
  // line follows at 394. A further flag would need the lines below moved.
  int top = 94;
  for (const auto& f : flags) {
    PegPrompt* l = label(f.text, 5, top, 204, top + 24, kPale);
    // This caption is kept as a field of its own because Refresh blinks it while a servo override
    // is set.
    if (f.field == kServoOn) m_Fields[kServoOnLabel] = l;
    m_Fields[f.field] = prompt(205, top, 254, top + 24, L"", -1);
    top += 25;
  }
  prompt(5, 394, 64, 418, L"Pulse", kPale);
  m_Fields[kPulse] = prompt(65, 394, 254, 418, L"", -1);
  label(560, 5, 419, 164, 443, kPale);
  m_Fields[kTorque] = prompt(165, 419, 254, 443, L"", -1);
  label(3153, 5, 444, 164, 468, kPale);
  m_Fields[kRpm] = prompt(165, 444, 254, 468, L"", -1);
  label(3152, 5, 469, 164, 493, kPale);
  m_Fields[kMonitor] = prompt(165, 469, 254, 493, L"", -1);

  m_List = new PegVertList(PegRect(x + 259, y + 169, x + 794, y + 493), 0, gui::FF_NONE);
  m_List->SetScrollMode(2);
  Add(m_List, false);
  BuildPictures(x, y);
  // All rows are made once and live as long as the screen. ShowRows only puts them into the list
  // or takes them out, so m_Rows[k] is valid for every k below kRows.
  for (int32_t k = 0; k < kRows; ++k) {
    m_Rows[k] = new DriveParamRow(uint16_t(k));
    m_Rows[k]->SetNumber(uint16_t(k));
    m_Rows[k]->SetName(L"-");
    m_Rows[k]->SetValue(0);
  }
  ShowRows(kRows);

  {
    krn::SchedulerGuard rt;
    m_Net = m_Drives.DriveBusStatus();
  }
  // Without a configured bus the count is 0, and ChangeStation then does nothing.
  m_StationCount = m_Drives.IsDriveBusConfigured() ? m_Net.stationCount : 0;
  if (screens::LiveCount("auto.run") == 0) m_Drives.ReadStationIds();
}

// ShowRows can leave rows outside the list, and these have to be deleted here. A row that still
// has a parent is left to the window tree; deleting it here as well would free it twice.
MlinkAxisTestScreen::~MlinkAxisTestScreen() {
  // Rows out of the list are no children of any window.
  for (DriveParamRow* row : m_Rows)
    if (row && row->Parent() == nullptr) delete row;
}

// True while no "auto.run" screen is live. The soft keys, the parameter list and the clearing of
// the station words at closing all wait for this, so the screen does not interfere with a running
// program.
bool MlinkAxisTestScreen::Idle() const { return screens::LiveCount("auto.run") == 0; }

// A negative colour leaves the field in the colour it had.
void MlinkAxisTestScreen::SetText(Field f, const std::wstring& text, int colour) {
  PegPrompt* p = m_Fields[f];
  p->DataSet(text.c_str());
  if (colour >= 0) p->SetColor(0, UCHAR(colour));
  p->Invalidate();
  p->Draw();
}

// The list is built anew with the first `count` rows, the first of them selected; it scrolls
// to keep the selected row in view.
void MlinkAxisTestScreen::ShowRows(int32_t count) {
  // The count can come from the drive's record, so it is limited to the rows that exist before it
  // is used as an index.
  if (count < 0) count = 0;
  if (count > kRows) count = kRows;
  // Every row leaves the list before any is added, so none is in it twice and the order is again
  // that of m_Rows.
  for (DriveParamRow* row : m_Rows)
    if (row->Parent() == m_List) m_List->Remove(row, false);
  for (int32_t k = 0; k < count; ++k) m_List->Add(m_Rows[k], false);
  m_Shown = count;
  // An empty list gets the selection -1, which EnterValue refuses as a row.
  m_List->SetSelected(count > 0 ? 0 : -1);
  m_List->Invalidate();
  m_List->Draw();
}

int32_t MlinkAxisTestScreen::GetSelectedRow() const { return m_List->GetSelectedIndex(); }

// ---- Network picture ---------------------------------------------------------------------------

namespace {

constexpr int kPictureWidth = 180;
constexpr int kPictureHeight = 50;

// Fills a rectangle with both edges included. Nothing is clipped: the corners must lie within 0 to
// 179 across and 0 to 49 down, or the write leaves the pixel buffer.
void Box(std::vector<UCHAR>& px, int l, int t, int r, int b, UCHAR c) {
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) px[size_t(y * kPictureWidth + x)] = c;
}

}  // namespace

// The controller at the left, its two drives at the right, the link between them: whole (0),
// broken with a stop sign (1), or with a frame travelling along it (2-7).
void MlinkAxisTestScreen::BuildPictures(int x, int y) {
  m_Picture = new PegPicture(PegRect(x + 615, y + 5, x + 794, y + 54), 8);
  for (int k = 0; k < 8; ++k) {
    std::vector<UCHAR>& px = m_PicturePixels[k];
    px.assign(size_t(kPictureWidth * kPictureHeight), PegColorLightGray);
    Box(px, 4, 10, 44, 39, PegColorDarkBlue);  // the controller
    Box(px, 10, 16, 38, 22, PegColorCyan);     // its screen
    Box(px, 140, 4, 175, 21, PegColorDarkGray);  // the drives
    Box(px, 140, 28, 175, 45, PegColorDarkGray);
    Box(px, 158, 12, 166, 16, kGreen);
    Box(px, 158, 36, 166, 40, kGreen);
    const UCHAR link = k == 1 ? kRed : kGreen;
    Box(px, 45, 23, 139, 26, link);
    Box(px, 130, 12, 133, 37, link);
    if (k == 1) {
      Box(px, 80, 20, 104, 29, PegColorLightGray);  // the break
      Box(px, 82, 13, 102, 36, kRed);               // the stop sign
      Box(px, 85, 23, 99, 26, PegColorWhite);
    } else if (k >= 2) {
      // The frame moves 15 pixels per picture: it starts at 48 in picture 2 and at 123 in picture
      // 7, where its right edge at 131 reaches the upright part of the link.
      const int at = 48 + (k - 2) * 15;  // the frame on its way to the drives
      Box(px, at, 20, at + 8, 29, kYellow);
    }
    m_PictureBitmaps[k] = gui::MakeBitmap(kPictureWidth, kPictureHeight, px.data());
    m_Picture->SetPicture(k, &m_PictureBitmaps[k]);
  }
  m_Picture->Select(0);
  Add(m_Picture, false);
}

int32_t MlinkAxisTestScreen::GetPictureIndex() const { return m_Picture->Index(); }

// Running: pictures 2-7, each for 25 refreshes; a driver fault: 0 and 1 by turns.
void MlinkAxisTestScreen::RefreshPicture() {
  // One counter holds both sequences, and the index is the counter divided by 25: 50 to 199 gives
  // pictures 2 to 7, 0 to 49 gives 0 and 1. The run and fault marks reset the counter only when
  // the state changes; without them it would restart at each refresh and the picture would stand
  // still.
  if (m_Net.faultWord == 0) {
    if (m_PictureRun == 0) {
      m_PictureRun = 1;
      m_PictureFault = 0;
      m_PictureCounter = 50;
    }
    if (++m_PictureCounter >= 200) m_PictureCounter = 50;
  } else {
    if (m_PictureFault == 0) {
      m_PictureFault = 1;
      m_PictureRun = 0;
      m_PictureCounter = 0;
    }
    if (++m_PictureCounter >= 50) m_PictureCounter = 0;
  }
  const int32_t index = m_PictureCounter / 25;
  // The picture is repainted only when the index changes, not at each of the 25 refreshes it stays
  // up.
  if (index == m_Picture->Index()) return;
  m_Picture->Select(index);
  m_Picture->Invalidate();
  m_Picture->Draw();
}

// ---- Messages ----------------------------------------------------------------------------------

SIGNED MlinkAxisTestScreen::Message(const PegMessage& mesg) {
  static constexpr ScreenFrame kFrame{3416, {3013, 3016, 3019, 3022, 3025, 3028, 3031, 3034}, kTimer,
                                      gui::TICKS_PER_SECOND / 50};
  // Closing sets every station word back to 0, so a servo choice made here does not outlast the
  // screen. It is done before the frame handles the close message.
  if (mesg.wType == gui::MSG_CLOSE && Idle())
    for (int32_t k = 0; k < m_Net.stationCount && k < MLINK_MAX_STATIONS; ++k) m_Drives.SetStationWord(k, 0);
  SIGNED result = 0;
  if (kFrame.Handles(this, mesg, &result, [this] { Refresh(); })) return result;
  if (mesg.wType != gui::MSG_KEY) return PegWindow::Message(mesg);
  const MLINK_NetStatus::Station& e = Entry();
  const int32_t axis = e.axis;
  // Clearing an alarm needs the power output off, and the servo dialog needs it on, so at any
  // moment only one of keys 650 and 651 can act.
  const bool driveEnable = m_Plc.Output(plcbit::kPowerOutput);
  CommissioningDrives& mlink = m_Drives;
  // A silent station is reported first and uses up the key. Key 652 is left out because it has no
  // action here.
  if (mesg.iData >= 650 && mesg.iData <= 657 && mesg.iData != 652 && Idle() && TellNetworkDown()) return 0;
  switch (mesg.iData) {
    case 650:
      if (Idle() && !driveEnable) mlink.ClearAxisAlarm(axis);
      break;
    case 651:
      if (Idle() && driveEnable) ServoDialog();
      break;
    case 653:
      if (Idle()) FileKey(&MlinkAxisTestScreen::LoadDefaultParamFile, false, true);
      break;
    case 654:
      if (Idle() && TransferMayStart(axis, false)) {
        // The read is requested only after the parameter names for this station were selected;
        // otherwise the operator is told and nothing becomes pending.
        if (mlink.SelectDriveParamNames(m_Station) != 1) {
          Tell(PegTextThing::LookupString(4019));
        } else {
          mlink.ReadAxisDriveParams(axis);
          m_ReadPending[m_Station] = 1;
          // Start of the time limit that RefreshParamList checks against kReadLimitMs.
          m_ReadSince[m_Station] = m_Control.Services().GetTimeMs();
        }
      }
      break;
    case 655:
      if (Idle() && TransferMayStart(axis, true)) {
        // The rows are handed over before the write is requested, so the edited values are in
        // place when it starts.
        mlink.LoadStationParams(m_Rows, m_Station);
        mlink.WriteAxisDriveParams(axis);
        g_MainFrame.ShowBusyWindow(651);
        m_WritePending[m_Station] = 1;
        // The record may not yet show the write as busy at the next refresh. This mark makes
        // RefreshParamList skip one refresh before it takes "not busy" for the end of the write.
        m_WriteStarting[m_Station] = 1;
      }
      break;
    case 656:
      if (Idle()) FileKey(&MlinkAxisTestScreen::ReadParamFile, false);
      break;
    case 657:
      // DriveRefusal looks only at the record, which can still show an earlier read as done; this
      // test also holds the key back while a new read is pending.
      if (Idle() && m_ReadPending[m_Station] != 1) FileKey(&MlinkAxisTestScreen::WriteParamFile, true);
      break;
    case gui::KEY_TAB:
      // Tab goes to the next station, or to the previous one when bit 0x10 of lData is set.
      ChangeStation((mesg.lData & 0x10) ? -1 : 1);
      break;
    case gui::KEY_ENTER:
      EnterValue();
      break;
    case gui::KEY_UP:
    case gui::KEY_DOWN:
    case gui::KEY_PAGE_UP:
    case gui::KEY_PAGE_DOWN:
      // The list scrolls with its selection, also when the screen holds the focus.
      m_List->Message(mesg);
      break;
    case gui::KEY_ESC:
      Close();
      break;
    default:
      break;
  }
  return 0;
}

// Steps through the stations in a ring: with three of them, 2 goes on to 0 and 0 goes back to 2.
// Clearing the built mark makes the next refresh fill the list from the new station, if its
// parameters have been read.
void MlinkAxisTestScreen::ChangeStation(int32_t step) {
  if (m_StationCount <= 0) return;
  m_Station += step;
  if (m_Station >= m_StationCount) m_Station = 0;
  if (m_Station < 0) m_Station = m_StationCount - 1;
  m_Drives.SelectDriveParamNames(m_Station);
  m_ListBuilt[m_Station] = 0;
}

void MlinkAxisTestScreen::ServoDialog() {
  // The dialog writes this frame's copy: the screen may be closed while it runs.
  const int32_t station = m_Station;
  int32_t chosen = m_ServoChoice[station];
  auto* dialog = new ServoReleaseDialog(310, 180, &chosen);
  SIGNED result = 0;
  // When this returns false the screen may be gone, so no member may be touched before the test.
  if (!dialog->ExecuteFor(this, &result)) return;
  m_ServoChoice[station] = chosen;
  g_MainFrame.ShowScreen(this);
  if (result != gui::ID_OK) return;
  const int32_t choice = m_ServoChoice[m_Station];
  // Choice 0 withdraws the override: the station word becomes 0 and the caption stops blinking.
  // Choices 1 and -1 are sent as the station word and start the blinking; any other value changes
  // nothing.
  if (choice == 0) {
    m_Drives.SetStationWord(m_Station, 0);
    m_ServoOverride[m_Station] = 0;
  } else if (choice == 1 || choice == -1) {
    m_ServoOverride[m_Station] = 1;
    m_Drives.SetStationWord(m_Station, choice);
  }
}

void MlinkAxisTestScreen::EnterValue() {
  const int32_t row = GetSelectedRow();
  // Room for any text the operator types: a text cut to fit (at 10 characters) was another
  // number ("-2147483648" became -214748364); the rule refuses what does not fit the parameter.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%ld", long(row >= 0 && row < kRows ? m_Rows[row]->GetValue() : 0));
  auto* dialog = new TextEntryDialog(200, 175, buffer, sizeof buffer, this, this, 967);
  SIGNED result = 0;
  if (!dialog->ExecuteFor(this, &result)) return;
  g_MainFrame.ShowScreen(this);
  if (result != gui::ID_OK || row < 0 || row >= kRows) return;
  // Two bytes select the word rule and any other size the long rule. Size 0 means the row stands
  // for no known parameter, so a refusal is given no name.
  const int32_t bytes = m_Drives.DriveParamBytes(m_Station, row);
  const std::wstring name = bytes != 0 ? m_Rows[row]->GetName() : L"";  // not a placeholder's "-"
  int32_t value = 0;
  // The accepted number changes only the row; the drive gets it when key 655 writes the list.
  if (TakeNumber(bytes == 2 ? kWordValue : kLongValue, std::string_view(buffer), value, this, name))
    m_Rows[row]->SetValue(value);
}

// Keys 653-657 work on the drive's identification; all but the read on the parameters it has
// answered (`needsRead`); the read and the write to the drive (`talks`) need it to answer now.
// An empty text: the key is ignored without a word, as while a read is under way.
const wchar_t* MlinkAxisTestScreen::DriveRefusal(bool talks, bool needsRead) const {
  const MLINK_NetStatus::Station& e = Entry();
  if (!e.idDone) return PegTextThing::LookupString(4020);
  if (talks && m_Control.IsEmergency() == 1)
    return PegTextThing::LookupString(4021);
  if (needsRead && e.paramReadDone != 1)  // a read under way: the key waits for it, unsaid
    return m_ReadPending[m_Station] == 1 ? L"" : PegTextThing::LookupString(4022);
  // A null pointer lets the key act, whereas the empty text above stops it silently; callers must
  // test the pointer before the text.
  return nullptr;
}

void MlinkAxisTestScreen::Tell(const wchar_t* why) {
  if (!*why) return;
  wchar_t text[200];
  // Stations count from 0 in the code and from 1 on the screen.
  std::swprintf(text, 200, PegTextThing::LookupString(4023), long(m_Station + 1), why);
  g_MainFrame.ShowMessageBox(1123, 651, this, text);
}

// Returns true when a message was shown, and the caller then drops the key. An empty list of
// silent stations means there is nothing to report.
bool MlinkAxisTestScreen::TellNetworkDown() {
  const std::string silent = m_Drives.DriveBusSilentStations();
  if (silent.empty()) return false;
  wchar_t text[200];
  std::swprintf(text, 200, PegTextThing::LookupString(kNetworkDownText), std::wstring(silent.begin(), silent.end()).c_str());
  g_MainFrame.ShowMessageBox(1123, 651, this, text);
  return true;
}

// A read (or write) of the drive's parameters starts only while the drive answers (and, for a
// write, was read), the axis stands and no transfer runs either way; a refusal is said.
bool MlinkAxisTestScreen::TransferMayStart(int32_t axis, bool write) {
  if (const wchar_t* why = DriveRefusal(true, write)) {
    Tell(why);
    return false;
  }
  // A read is held back by a pending write and a write by a pending read; the second array stops
  // the same transfer from being requested twice. These tests and the one for a moving axis only
  // return false, without a message.
  const int32_t* other = write ? m_ReadPending : m_WritePending;
  const int32_t* same = write ? m_WritePending : m_ReadPending;
  return m_Axes.IsAxisMoving(axis) != 1 && other[m_Station] != 1 && same[m_Station] == 0;
}

// A parameter file key: refused while the drive has not been read; else the file's result said.
void MlinkAxisTestScreen::FileKey(int32_t (MlinkAxisTestScreen::*file)(), bool write, bool defaults) {
  if (const wchar_t* why = DriveRefusal(false, true))
    Tell(why);
  else
    FileResult((this->*file)(), write, defaults);
}

// A file read names the file it read.
void MlinkAxisTestScreen::FileResult(int32_t result, bool write, bool defaults) {
  // The path is built by the same rules as in the three file functions below, so the message names
  // the file they used. A change to the path there has to be repeated here.
  const std::string path =
      defaults ? DriveParamDefaultPath(Entry().idText) : DriveParamFilePath(Entry().idText, Entry().axis);
  if (result == 1 && write) {
    g_MainFrame.ShowFilesWritten(981, this, {path.c_str()});
  } else if (result == 1) {
    const std::wstring name(path.begin(), path.end());
    g_MainFrame.ShowMessageBox(981, 2744, this, name.c_str());
  } else if (write) {
    g_MainFrame.ShowMessageBox(1123, 574, this, nullptr);
  } else {
    g_MainFrame.ShowMessageBox(983, 387, this, nullptr);
  }
}

// Fills the rows from the family's default file, limited to the parameters this drive has. Like
// ReadParamFile, it changes only the list; key 655 is still needed to bring the values to the
// drive.
int32_t MlinkAxisTestScreen::LoadDefaultParamFile() {
  return ReadDriveParamFile(DriveParamDefaultPath(Entry().idText), m_Rows, Entry().paramCount);
}

int32_t MlinkAxisTestScreen::ReadParamFile() {
  return ReadDriveParamFile(DriveParamFilePath(Entry().idText, Entry().axis), m_Rows, Entry().paramCount);
}

// Saves the rows as they stand in the list, including typed values the drive has not been given
// yet.
int32_t MlinkAxisTestScreen::WriteParamFile() {
  return WriteDriveParamFile(DriveParamFilePath(Entry().idText, Entry().axis), Entry().idText, m_Rows,
                             Entry().paramCount);
}

// ---- Refresh -----------------------------------------------------------------------------------

void MlinkAxisTestScreen::Refresh() {
  {
    // The real-time cycle rewrites the record: one whole copy, never field by field.
    krn::SchedulerGuard rt;
    m_Net = m_Drives.DriveBusStatus();
  }
  const MLINK_NetStatus::Station& e = Entry();
  const bool configured = m_Drives.IsDriveBusConfigured();
  if (configured) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%ld / %ld", long(m_Station + 1), long(m_Net.stationCount));
    SetText(kStation, text);
    std::swprintf(text, 64, L"%ld (%lc)", long(e.axis), wint_t(static_cast<unsigned char>(m_Axes.GetAxisLetter(e.axis))));
    SetText(kAxis, text);
    char model[MLINK_ID_TEXT + 1] = {};
    // The buffer is one byte longer than the text and filled with zeros, so the copy is terminated
    // even when the identification uses its full length.
    std::memcpy(model, e.idText, MLINK_ID_TEXT);
    SetText(kModel, Wide(model));
    SetText(kVersion, Printf(L"%d", e.idWord));
    // A maximum motor speed of 0 in the axis parameters selects text 3194, any other value 3195.
    SetText(kMotor, PegTextThing::LookupString(m_Axes.AxisParam(e.axis, axp::MOTOR_MAX_RPM) == 0.0 ? 3194 : 3195));

    const MLinkStatusFlags& s = e.status;
    // Shows the bit as 0 or 1 and picks the colour by its meaning: a set alarm is red, while a set
    // ready state is green. The zero point passes -1 twice and so keeps its colour.
    auto flag = [&](Field f, int bit, int setColour, int clearColour) {
      SetText(f, Printf(L"%ld", long(bit)), bit ? setColour : clearColour);
    };
    flag(kAlarm, s.alarm, kRed, kGreen);
    flag(kWarning, s.warning, kRed, kGreen);
    flag(kCommandReady, s.commandReady, kGreen, kRed);
    flag(kServoOn, s.servoOn, kGreen, kRed);
    flag(kMainPower, s.mainPower, kGreen, kRed);
    flag(kZeroPoint, s.bit6, -1, -1);
    flag(kPositioned, s.bit7, kGreen, kRed);
    flag(kCommandDone, s.commandDone, kGreen, kRed);
    flag(kTorqueLimit, s.bit9, kRed, kGreen);
    SetText(kLatched, Printf(L"%ld", long(e.latchStatus)));
    flag(kLimitForward, s.bit12, kRed, kGreen);
    flag(kLimitReverse, s.bit13, kRed, kGreen);
    SetText(kPulse, Printf(L"%ld", long(e.feedbackPosition)));
    SetText(kTorque, Printf(L"%ld", long(e.torque)));
    SetText(kRpm, Printf(L"%d", m_Axes.GetAxisRpm(e.axis)));
    // An alarm or a warning ends the blinking of the servo caption; the station word itself is not
    // changed here.
    if (s.alarm || s.warning) m_ServoOverride[m_Station] = 0;
  }

  RefreshPicture();
  UCHAR colour = kGreen;
  const std::wstring alarm = AlarmText(e.driveAlarm, &colour);
  SetText(kAlarmCode, alarm, colour);
  SetText(kRequest, RequestName(e.sequence));
  SetText(kCommand, CommandName(e.lastCode));
  if (const wchar_t* phase = PhaseName(e.phase)) SetText(kPhase, phase);

  if (Idle()) RefreshParamList();

  PegPrompt* servo = m_Fields[kServoOnLabel];
  if (m_ServoOverride[m_Station] == 1) {
    // The colour flips every 25 refreshes, about half a second at 50 refreshes per second.
    if (s_BlinkTicks % 25 == 0) s_BlinkPhase ^= 1;
    servo->SetColor(0, s_BlinkPhase ? kGreen : kRed);
  } else {
    servo->SetColor(0, kPale);
  }
  ++s_BlinkTicks;
  servo->Invalidate();
  servo->Draw();

  // Bit 5 takes the monitor's bit 7 once more, as bit 4 does.
  const MLinkIoMonitorFlags& io = e.io;
  // The bits are reordered for the display: bit2 counts 1, bit0 2, bit1 4, bit6 8 and bit7 both 16
  // and 32. With bit0 and bit7 set the field shows 50.
  const long monitor = long(io.bit2) | long(io.bit0) << 1 | long(io.bit1) << 2 | long(io.bit6) << 3 |
                       long(io.bit7) << 4 | long(io.bit7) << 5;
  SetText(kMonitor, Printf(L"%ld", monitor));
}

// Follows the transfers of the selected station only. The flags of another station stay as they
// are until the operator returns to it.
void MlinkAxisTestScreen::RefreshParamList() {
  const MLINK_NetStatus::Station& e = Entry();
  const int32_t st = m_Station;
  // The difference is taken as an unsigned 32-bit number, so it stays right when the millisecond
  // counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (m_ReadPending[st] == 1 && e.paramReadDone != 1 &&
      static_cast<uint32_t>(m_Control.Services().GetTimeMs() - m_ReadSince[st]) > static_cast<uint32_t>(kReadLimitMs)) {
    m_ReadPending[st] = 0;  // told once: the keys work again
    Tell(PegTextThing::LookupString(4024));
    return;
  }
  if (e.paramReadDone == 1) {
    m_ReadPending[st] = 0;
    // The rows are filled once after a read, not at each refresh; otherwise typed values and
    // values loaded from a file would be overwritten at the next tick.
    if (m_ListBuilt[st] == 0) {
      m_Drives.FillDriveParamRows(m_Rows, st);
      ShowRows(e.paramCount);
      m_ListBuilt[st] = 1;
    }
  } else {
    // Until the drive has been read, all rows hold placeholders numbered by position, so values of
    // another station do not remain in view.
    for (int32_t k = 0; k < kRows; ++k) {
      m_Rows[k]->SetNumber(uint16_t(k));
      m_Rows[k]->SetName(L"-");
      m_Rows[k]->SetValue(0);
    }
    // Rebuilding the list selects the first row again, so it is done only when the number of shown
    // rows differs.
    if (m_Shown != kRows) ShowRows(kRows);
    m_ListBuilt[st] = 0;
  }
  // Reached when no write runs or one has just ended; the pending flag tells the two apart, so the
  // busy window is closed and the read requested only once per write.
  if (e.paramWriteBusy == 0 && m_WriteStarting[st] == 0) {
    if (m_WritePending[st] == 1) {
      // The write has ended: the drive's values are read back.
      g_MainFrame.CloseBusyWindow(this);
      m_Drives.SelectDriveParamNames(st);
      m_Drives.ReadAxisDriveParams(e.axis);
      m_ReadPending[st] = 1;
      m_ReadSince[st] = m_Control.Services().GetTimeMs();
    }
    m_WritePending[st] = 0;
  } else {
    // The test prevents a division by zero. Parameter 30 of 120 shows as 25 percent.
    if (e.paramCount > 0)
      g_MainFrame.UpdateBusyWindow(static_cast<int32_t>(double(e.paramWriteIndex) / double(e.paramCount) * 100.0));
    // The one refresh of grace after key 655 is used up; from now on "not busy" means the write
    // has ended.
    m_WriteStarting[st] = 0;
  }
}

// ---- Names -------------------------------------------------------------------------------------

std::wstring MlinkAxisTestScreen::AlarmText(uint8_t code, UCHAR* colour) {
  static constexpr uint8_t kWarnings[] = {0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x98, 0x9A, 0x9F};
  static constexpr uint8_t kAlarms[] = {
      0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A, 0x0B, 0x10, 0x28, 0x30, 0x32, 0x33, 0x40, 0x41, 0x51,
      0x52, 0x55, 0x71, 0x72, 0x73, 0x74, 0x7A, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x89, 0x8A, 0xB1,
      0xB2, 0xB3, 0xB6, 0xBF, 0xC1, 0xC2, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCF, 0xD0,
      0xD1, 0xE0, 0xE1, 0xE2, 0xE4, 0xE5, 0xE6, 0xE7, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEF, 0xF1, 0xF6};
  // Codes 0x00 and 0x99 both show as "00" in green.
  if (code == 0x00 || code == 0x99) {
    *colour = kGreen;
    return L"00";
  }
  // A code in neither table is shown as "ERR!" in red; a new drive code must be added to one of
  // them to appear by its number.
  const bool warning = Listed(kWarnings, code);
  if (!warning && !Listed(kAlarms, code)) {
    *colour = kRed;
    return L"ERR!";
  }
  *colour = warning ? kYellow : kRed;
  // The drive's own display writes b and d in lower case.
  static constexpr struct {
    uint8_t code;
    const wchar_t* text;
  } kShown[] = {{0x0B, L"0b"}, {0xB1, L"b1"}, {0xB2, L"b2"}, {0xB3, L"b3"}, {0xB6, L"b6"},
                {0xBF, L"bF"}, {0xCB, L"Cb"}, {0xD0, L"d0"}, {0xD1, L"d1"}};
  // The exceptions are searched first; any other listed code is printed as two upper-case
  // hexadecimal digits, so 0xB1 shows as "b1" but 0xC9 as "C9".
  for (const auto& s : kShown)
    if (s.code == code) return s.text;
  return Printf(L"%02lX", long(code));
}

// Numbers missing here, such as 1 or 3, belong to the phases in PhaseName; as a request they read
// "NOTHING".
const wchar_t* MlinkAxisTestScreen::RequestName(int32_t request) {
  switch (request) {
    case 0: return L"WAIT";
    case 2: return L"CONNECT";
    case 7: return L"RUN";
    case 11: return L"STOP";
    case 14: return L"ZERO MARK";
    case 17: return L"RESET W_A";
    case 23: return L"READ PAR";
    case 26: return L"WRITE PAR";
    default: return L"NOTHING";
  }
}

// A phase without a name leaves the field as it was: nullptr.
const wchar_t* MlinkAxisTestScreen::PhaseName(int32_t phase) {
  // Different phases may share a name, as 5 and 8 do with "SYNC", so the text alone does not
  // identify the phase.
  switch (phase) {
    case 1: return L"WAIT";
    case 3: return L"CONNECT";
    case 4: return L"RESET ALR";
    case 5: return L"SYNC";
    case 6: return L"SENS ON";
    case 8: return L"SYNC";
    case 9: return L"HOLD";
    case 10: return L"RUN";
    case 12: return L"STOP";
    case 13: return L"DISCONNECT";
    case 15: return L"MARK ZERO";
    case 16: return L"INTERPOLATE";
    case 18: return L"RESET W_A";
    case 19: return L"SENS ON";
    case 20: return L"READ ID1";
    case 21: return L"READ ID2";
    case 24: return L"READ PAR";
    case 25: return L"END READ PAR";
    case 27: return L"WRITE PAR";
    case 28: return L"END WRITE PAR";
    default: return nullptr;
  }
}

const wchar_t* MlinkAxisTestScreen::CommandName(uint8_t code) {
  static constexpr struct {
    uint8_t code;
    const wchar_t* name;
  } kNames[] = {{0x00, L"cNOP"},       {0x01, L"cPRM_RD"},     {0x02, L"cPRM_WR"},     {0x03, L"cID_RD"},
                {0x04, L"cCONFIG"},    {0x05, L"cALM_RD"},     {0x06, L"cALM_CLR"},    {0x0D, L"cSYNC_SET"},
                {0x0E, L"cCONNECT"},   {0x0F, L"cDISCONNECT"}, {0x1B, L"cPPRM_RD"},    {0x1C, L"cPPRM_WR"},
                {0x1D, L"cMEM_RD"},    {0x1E, L"cMEM_WR"},     {0x20, L"cPOS_SET"},    {0x21, L"cBRK_ON"},
                {0x22, L"cBRK_OFF"},   {0x23, L"cSENS_ON"},    {0x25, L"cHOLD"},       {0x26, L"cMLOCK_ON"},
                {0x27, L"cMLOCK_OFF"}, {0x28, L"cLTMOD_ON"},   {0x29, L"cLTMOD_OFF"},  {0x30, L"cSMON"},
                {0x31, L"cSV_ON"},     {0x32, L"cSV_OFF"},     {0x34, L"cINTERPOLATE"}, {0x35, L"cPOSING"},
                {0x36, L"cFEED"},      {0x38, L"cLATCH"},      {0x39, L"cEX_POSING"},  {0x3A, L"cZRET"},
                {0x3C, L"cVELCTRL"},   {0x3D, L"cTRQCTRL"},    {0x3E, L"cADJ"},        {0x3F, L"cSVCTRL"}};
  // Code 0 has an entry of its own, "cNOP"; "NONE" appears only for a code that is not in the
  // table.
  for (const auto& n : kNames)
    if (n.code == code) return n.name;
  return L"NONE";
}
