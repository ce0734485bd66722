// The mapping trace viewer: the automatic mapping's result files drawn as error curves over the
// measured length, one per test and direction (the selected test thicker and in its own
// colour), the return passes mirrored onto the forward ones; the operator picks a test and a
// direction and copies that result file into the axis's pitch-error file, after which the
// compensation reloads it. Modal, drawn on the GUI thread.
//
// Uses: CommissioningAxes (the pitch-error table reloaded).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commissioning/mapping/PitchErrorFile.h"
#include "platform/gui/gui.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

class CommissioningAxes;

class MappingTraceViewer : public PegDecoratedWindow {
 public:
  static constexpr int32_t kTests = 5;

  MappingTraceViewer(int x, int y, MappingRunInfo* record, CommissioningAxes& axes);
  SIGNED Message(const PegMessage& mesg) override;

  void LoadTraces();
  void Redraw();
  // The kit's repaint of the window covers the curves: they are drawn again on top.
  void Draw() override;
  void SaveSelectedTrace();

  int32_t GetSelected() const { return m_Selected; }
  bool IsPositive() const { return m_Positive != 0; }
  const std::vector<PitchErrorPoint>& Trace(int32_t test, bool positive) const {
    return positive ? m_Plus[test] : m_Minus[test];
  }
  double GetMinError() const { return m_MinError; }
  double GetMaxError() const { return m_MaxError; }
  const ViewTransform& DrawingTransform() const { return m_Drawing; }

 private:
  void SetSoftKeys();
  void LoadFile(int32_t test, bool positive, bool* anyRead, double* first, double* last);
  void DrawTrace(int32_t test);
  void DrawList(const std::vector<PitchErrorPoint>& list, bool positive, int32_t kind);
  void DrawCaptions();

  CommissioningAxes& m_Axes;
  MappingRunInfo* m_Record;
  std::vector<PitchErrorPoint> m_Plus[kTests];
  std::vector<PitchErrorPoint> m_Minus[kTests];
  std::string m_PlusNames[kTests];
  std::string m_MinusNames[kTests];
  double m_MinError = 0.0;
  double m_MaxError = 0.0;
  double m_Span = 0.0;
  bool m_FileRead = false;
  int32_t m_Selected = 0;
  int32_t m_Positive = 1;
  ViewTransform m_Drawing{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  ViewTransform m_Labels{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  GraphicViewport m_Viewport;
};
