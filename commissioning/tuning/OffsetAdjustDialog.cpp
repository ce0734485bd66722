/*
 * Runs an offset trim in a small window that shows an axis letter and its error value. Showing the
 * window starts the OffsetAdjust object, which gets a pointer to the dialog. When Ended is called,
 * it posts kEnded back to the dialog; that handler waits for the trim, reports the outcome in a
 * message box and then cancels the window. Escape only asks the trim to stop, so an interrupted
 * run closes by the same path.
 */
#include "commissioning/tuning/OffsetAdjustDialog.h"

#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/DrawGuard.h"

using namespace gui;

namespace {

constexpr int32_t kTitle = 3579;        // "Offset in progress...."
constexpr int32_t kWarning = 1123;      // "Warning!"
constexpr int32_t kFinished = 3062;     // "Offset finished"
constexpr int32_t kInterrupted = 3045;  // "Offset interrupted!"
constexpr int32_t kSaveTitle = 1098;    // "Save parametres"
constexpr int32_t kSaveFailed = 482;    // "File saving failed!"

}  // namespace

OffsetAdjustDialog::OffsetAdjustDialog(int x, int y, PegThing* /*owner*/, CommissioningControl& control,
                                       CommissioningAxes& axes)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED),
      m_Axes(axes),
      m_Adjust(new OffsetAdjust(this, control, axes)) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  // TT_COPY makes the prompt keep its own text, which the numeric ShowAxis needs because it passes
  // buffers from its stack.
  m_Axis = new PegPrompt(PegRect(x + 40, y + 93, x + 109, y + 122), L"", 0, FF_NONE | TJ_LEFT | TT_COPY);
  m_Axis->SetColor(0, 82);
  m_Error = new PegPrompt(PegRect(x + 110, y + 93, x + 359, y + 122), L"", 0, FF_NONE | TJ_LEFT | TT_COPY);
  m_Error->SetColor(0, 195);
  Add(m_Axis, false);
  Add(m_Error, false);
}

// A window closed while the trim still runs takes it down first.
OffsetAdjustDialog::~OffsetAdjustDialog() { m_Adjust.reset(); }

void OffsetAdjustDialog::ShowAxis(const PEGCHAR* axis, const PEGCHAR* error) {
  DrawGuard guard(this);
  for (auto [prompt, text] : {std::pair{m_Axis, axis}, std::pair{m_Error, error}}) {
    prompt->DataSet(text);
    if (prompt->IsVisible()) prompt->Draw();
  }
}

void OffsetAdjustDialog::ShowAxis(int32_t axis, double error) {
  wchar_t letter[8], value[64];
  // Going through unsigned char keeps a letter code above 127 from being sign-extended into a
  // wrong wide character.
  std::swprintf(letter, 8, L"%lc", static_cast<wchar_t>(static_cast<unsigned char>(m_Axes.GetAxisLetter(axis))));
  std::swprintf(value, 64, L"%.6f", error);
  ShowAxis(letter, value);
}

// Only posts: the wait and the modal box must run from the message loop, not inside this call. The
// argument is dropped because ShowOutcome asks m_Adjust for the result.
void OffsetAdjustDialog::Ended(int32_t) { g_MainFrame.PostPegMessage(PegMessage(kEnded, this)); }

void OffsetAdjustDialog::ShowOutcome() {
  switch (m_Adjust->GetOutcome()) {
    case OffsetAdjust::kFinished: g_MainFrame.ShowMessageBox(kWarning, kFinished, this, nullptr); break;
    case OffsetAdjust::kSaveFailed: g_MainFrame.ShowMessageBox(kSaveTitle, kSaveFailed, this, nullptr); break;
    default: g_MainFrame.ShowMessageBox(kWarning, kInterrupted, this, nullptr); break;
  }
}

SIGNED OffsetAdjustDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW: {
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
      // The base class handles the show before the trim starts.
      const SIGNED r = PegDecoratedWindow::Message(mesg);
      // Without its thread nothing runs that would end the window.
      if (!m_Adjust->Start()) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return r;
    }
    case MSG_KEY:
      if (mesg.iData == KEY_ESC || mesg.iData == 658) m_Adjust->Interrupt();
      return 0;
    case kEnded: {
      m_Adjust->Wait();
      PegPresentationManager::Watch self(this);  // the dialog may be closed while the box runs
      ShowOutcome();
      // Once the box has returned, a null Watch means this object is gone and no member may be
      // touched.
      if (self.Get()) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    }
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
