#include "commissioning/circletest/CircleResultWindow.h"

#include <cstdio>
#include <cstring>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/JobThread.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"

using namespace gui;

CircleResultWindow::CircleResultWindow(int x, int y, JobSlot& job, CommissioningControl& control,
                                       CommissioningAxes& axes, CommissioningTrace& trace)
    : PegDecoratedWindow(PegRect(x, y, x + 799, y + 494), FF_NONE),
      m_Axes(axes),
      m_Trace(trace),
      m_Viewport(this, 800, 495),
      m_Thread(job, control.Services()) {
  SetColor(0, PegColorBlack);
  m_Model.SetScreenOrigin(400, 282);
  m_Grid.SetScreenOrigin(400, 282);
}

// The drawing thread reads this window: it has ended before the window goes.
CircleResultWindow::~CircleResultWindow() {
  m_KeepDrawing = 0;
  m_Thread.Join();
}

bool CircleResultWindow::IsValidScreenshotName(const char* name) {
  if (!name || !*name || !krn::IsFileName(name)) return false;  // no device name ("CON") either
  return std::strpbrk(name, "\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}

std::vector<std::wstring> CircleResultWindow::DrawnTexts() {
  std::lock_guard<std::mutex> lock(m_TextLock);
  return m_Texts;
}

// A drawing thread must not be waited for inside the kit's drawing bracket: the new picture is
// asked for by a message.
void CircleResultWindow::Draw() {
  PegDecoratedWindow::Draw();
  m_PictureStale = 1;
  if (m_RepaintPosted) return;
  m_RepaintPosted = 1;
  MessageQueue()->Push(PegMessage(kRepaintMessage, this));
}

void CircleResultWindow::Repaint() {
  m_RepaintPosted = 0;
  if (!m_PictureStale) return;
  StopDrawing();
  StartDrawing();
}

void CircleResultWindow::StartDrawing() {
  if (m_Drawing.exchange(1) != 0) return;
  m_PictureStale = 0;
  m_KeepDrawing = 1;
  {
    std::lock_guard<std::mutex> lock(m_TextLock);
    m_Texts.clear();
  }
  if (!m_Thread.Start(&CircleResultWindow::DrawEntry, this)) {
    m_KeepDrawing = 0;
    m_Drawing = 0;
  }
}

void CircleResultWindow::StopDrawing() {
  if (!IsDrawing()) return;
  m_KeepDrawing = 0;
  m_Thread.Join();
}

unsigned CircleResultWindow::DrawEntry(void* window) {
  auto* w = static_cast<CircleResultWindow*>(window);
  w->DrawPicture();
  // The picture is complete: now the screen may be taken, on the GUI thread. A stopped drawing
  // leaves the request to the next one.
  if (w->m_KeepDrawing.load() && w->m_ScreenshotRequested.exchange(0)) MessageQueue()->Push(PegMessage(kScreenshotMessage, w));
  w->m_KeepDrawing = 0;
  w->m_Drawing = 0;
  _endthreadex(0);
}

void CircleResultWindow::DrawText(int x, int y, const std::wstring& text, UCHAR colour, bool fill) {
  m_Viewport.DrawText(PegPoint{int16_t(x), int16_t(y)}, text.c_str(),
                      PegColor(colour, PegColorBlack, fill ? CF_FILL : CF_NONE), &Font13);
  std::lock_guard<std::mutex> lock(m_TextLock);
  m_Texts.push_back(text);
}

// An empty name, or one that would lead out of C:\TEMP, is refused with "Check file name!".
void CircleResultWindow::AskScreenshotName() {
  auto* dialog = new TextEntryDialog(200, 175, m_ScreenshotName, sizeof m_ScreenshotName, this, this, 1066, 101);
  SIGNED answer = 0;
  if (!dialog->ExecuteFor(this, &answer)) return;  // the window may be closed while a dialog runs
  PegPresentationManager::Watch self(this);  // and while the box runs
  if (answer == ID_OK) {
    if (IsValidScreenshotName(m_ScreenshotName))
      m_ScreenshotRequested = 1;
    else
      g_MainFrame.ShowMessageBox(1123, 360, this, L"");
  }
  if (!self.Get()) return;
  g_MainFrame.FocusObject(this);
  SetSoftKeys();
  StartDrawing();
}

bool CircleResultWindow::HandleCommon(const PegMessage& mesg, SIGNED* result) {
  *result = 0;
  switch (mesg.wType) {
    case kScreenshotMessage:
      SaveScreenshot();
      return true;
    case kRepaintMessage:
      Repaint();
      return true;
    case MSG_SHOW:
      SetSoftKeys();
      LoadSamples();
      MessageQueue()->Push(PegMessage(MSG_CURRENT, this));
      *result = PegDecoratedWindow::Message(mesg);
      return true;
    case MSG_CURRENT:
      StartDrawing();
      return true;
    default:
      return false;
  }
}

void CircleResultWindow::SaveScreenshot() {
  char path[256];
  std::snprintf(path, sizeof path, "%s\\%s.BMP", "C:\\TEMP", m_ScreenshotName);
  const bool written = g_MainFrame.SaveScreenBitmap(path);
  PegPresentationManager::Watch self(this);
  if (written)
    g_MainFrame.ShowFilesWritten(651, this, {path});
  else
    g_MainFrame.ShowMessageBox(1123, 1125, this, L"");  // "File writing error"
  if (!self.Get()) return;
  g_MainFrame.FocusObject(this);
  SetSoftKeys();
  StartDrawing();
}
