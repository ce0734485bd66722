// What the two result windows of the circle test share: an 800 x 495 black window drawn through
// the path graphics' viewport and view transforms on a "Draw Test Circle" thread of the window's
// class, and the screenshot of the whole screen into C:\TEMP\<name>.BMP, asked for by name and
// taken on the GUI thread once the drawing thread has drawn the picture complete.
//
// Threads: the drawing thread reads the window's samples, transforms and results, which the GUI
// thread changes only while no drawing thread runs; it draws under the GUI kit's drawing lock
// (the viewport's) and hands the screenshot to the GUI thread with a posted message.
//
// Uses: CommissioningControl (the thread registry), and for the windows' pictures
// CommissioningAxes (the axis letters) and CommissioningTrace (the recorded samples).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "commissioning/JobThread.h"
#include "platform/gui/gui.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

class CommissioningAxes;
class CommissioningControl;
class CommissioningTrace;

class CircleResultWindow : public PegDecoratedWindow {
 public:
  static constexpr uint16_t kScreenshotMessage = 0x403C;

  ~CircleResultWindow() override;
  // The kit's repaint of the window covers the picture: it is drawn again afterwards.
  void Draw() override;

  bool IsDrawing() const { return m_Drawing.load() != 0; }
  // A name that keeps the picture in C:\TEMP: not empty, no folder separator, drive or "..".
  static bool IsValidScreenshotName(const char* name);
  const char* GetScreenshotName() const { return m_ScreenshotName; }
  // The texts of the last picture, for the tests (read once the drawing has ended).
  std::vector<std::wstring> DrawnTexts();
  const ViewTransform& ModelTransform() const { return m_Model; }

 protected:
  CircleResultWindow(int x, int y, JobSlot& job, CommissioningControl& control, CommissioningAxes& axes,
                     CommissioningTrace& trace);

  // The picture, on the drawing thread.
  virtual void DrawPicture() = 0;
  virtual void SetSoftKeys() = 0;
  // On showing, before the first picture: the recorder's samples taken (and evaluated).
  virtual void LoadSamples() = 0;

  // The messages both windows share: showing (soft keys, samples, the picture once the window is
  // in front), the switch to it (a new picture) and the screenshot; false for the others.
  bool HandleCommon(const PegMessage& mesg, SIGNED* result);

  // Starts the drawing thread unless one runs (nothing when it cannot be created).
  void StartDrawing();
  // Ends a drawing under way at its next segment and waits for its thread.
  void StopDrawing();
  // Asks for the screenshot's name; a valid one makes the next picture end with the shot.
  void AskScreenshotName();
  void DrawText(int x, int y, const std::wstring& text, UCHAR colour, bool fill);

  CommissioningAxes& m_Axes;
  CommissioningTrace& m_Trace;
  GraphicViewport m_Viewport;
  ViewTransform m_Model{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  ViewTransform m_Grid{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  std::atomic<uint8_t> m_KeepDrawing{1};

 private:
  static constexpr uint16_t kRepaintMessage = 0x40C3;

  static unsigned DrawEntry(void* window);
  void SaveScreenshot();
  void Repaint();

  JobThread m_Thread;
  char m_ScreenshotName[102] = {};
  std::atomic<uint8_t> m_Drawing{0};
  std::atomic<uint8_t> m_ScreenshotRequested{0};
  // GUI thread only: the kit has painted over the picture since the last drawing started, and
  // the message that draws it again is on its way.
  uint8_t m_PictureStale = 0;
  uint8_t m_RepaintPosted = 0;
  std::mutex m_TextLock;
  std::vector<std::wstring> m_Texts;  // under m_TextLock
};
