// Placeholders of the members of the readouts, entries, pages, programs and measuring half of the
// manual-mode screen that the object, the keys and the worker call, so that the screen builds and
// runs until that half lands: each does nothing (a file or save reports failure, a dialog is not
// confirmed). The other half's files replace them one by one, deleting them here.
#include "ui/manual/ManualScreen.h"

void ManualScreen::RefreshReadouts() {}
void ManualScreen::LoadBarPictures() {}
void ManualScreen::ClearTexts() {}
void ManualScreen::ResetCorrectorDisplay() {}
void ManualScreen::UpdateRadiusModeFromTool(int32_t) {}
void ManualScreen::MonitorChannelRequests() {}
void ManualScreen::ServicePlcMemoRequest() {}
void ManualScreen::ServicePlcMLineRequest() {}
void ManualScreen::TakeIsoMemoSnapshot() {}
SIGNED ManualScreen::OnPresetPageKey(const PegMessage&) { return 0; }
SIGNED ManualScreen::OnLearnPageKey(const PegMessage& mesg) {
  // Keys 1 to 4 open the measuring pages when the channel has a tool axis.
  const int32_t key = mesg.iData;
  if (key >= 650 && key <= 653) {
    static const int32_t kPages[4] = {4, 5, 7, 9};
    m_Page = kPages[key - 650];
    ShowPageSoftKeys();
  }
  return 0;
}
SIGNED ManualScreen::OnSafetyLimitPageKey(const PegMessage&) { return 0; }
SIGNED ManualScreen::OnToolMemoPageKey(const PegMessage&) { return 0; }
SIGNED ManualScreen::OnRectangle4PKey(const PegMessage&) { return 0; }
SIGNED ManualScreen::OnCircle3PKey(const PegMessage&) { return 0; }
SIGNED ManualScreen::OnRectangle3PKey(const PegMessage&) { return 0; }
SIGNED ManualScreen::OnPlane7PKey(const PegMessage&) { return 0; }
bool ManualScreen::SaveAxisParams() { return false; }
void ManualScreen::SelectPreviousAxis() {}
void ManualScreen::SelectNextAxis() {}
bool ManualScreen::WriteManualCallFile() { return false; }
bool ManualScreen::WriteManualMacroFile() { return false; }
void ManualScreen::OpenMdiList() {}
void ManualScreen::AppendIsoMemoLine(int32_t) {}
bool ManualScreen::AskArcRadius() { return false; }
void ManualScreen::CycleRadiusDisplay() {}
void ManualScreen::EnterFeed() { m_EntryBusy = 0; }
void ManualScreen::EnterSpindleSpeed() { m_EntryBusy = 0; }
void ManualScreen::EnterTool() { m_EntryBusy = 0; }
void ManualScreen::EnterCorrector(int32_t) { m_EntryBusy = 0; }
void ManualScreen::EnterOrigin() { m_EntryBusy = 0; }
void ManualScreen::ResetOrigin() { m_EntryBusy = 0; }
void ManualScreen::OpenCycleMacro(int32_t) {}
void ManualScreen::OpenMacroSelection() {}
void ManualScreen::OpenTouchProbe() {}
