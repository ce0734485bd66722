// The circle test's result ("Test|Circle|View"): one revolution of the recorded circle run
// evaluated for the largest inward and outward radial deviation of the measured path from the
// commanded one and the angles where they occur; drawn as the commanded circle, the measured
// path with its radial error magnified, the two deviation circles and a scale of error rings.
// Modal, opened by the circle test dialog; drawn on a "Draw Test Circle" thread.
//
// Uses: CommissioningControl (the thread registry), CommissioningAxes (the axis letters),
// CommissioningTrace (the two-axis recording).
#pragma once

#include <cstdint>
#include <vector>

#include "commissioning/circletest/CircleResultWindow.h"
#include "core/CncTypes.h"

class CircleTestWindow : public CircleResultWindow {
 public:
  CircleTestWindow(int x, int y, int32_t count, double centre1, double centre2, double radius, int32_t axis1,
                   int32_t axis2, double feed, CommissioningControl& control, CommissioningAxes& axes,
                   CommissioningTrace& trace);
  SIGNED Message(const PegMessage& mesg) override;

  void LoadSamples() override;
  void Evaluate();
  // The screen's rectangles of the settings' texts (left) and of the results' (right).
  static inline const PegRect kLeftPanel{5, 52, 170, 134}, kRightPanel{560, 52, 795, 114};

  double GetInwardDeviation() const { return m_Inward; }
  double GetOutwardDeviation() const { return m_Outward; }
  double GetInwardAngle() const { return m_InwardAngle; }
  double GetOutwardAngle() const { return m_OutwardAngle; }
  double GetErrorZoom() const { return m_ErrorZoom; }
  size_t GetSampleCount() const { return m_First.size(); }

 protected:
  void DrawPicture() override;
  void SetSoftKeys() override;

 private:
  void DrawCommandedPath();
  void DrawDeviationCircle(double scaled, int32_t kind);
  void DrawActualPath();
  void DrawScaleRings();
  void DrawTexts();
  void Zoom(int32_t key);

  int32_t m_Count;
  double m_X0, m_Y0, m_Radius;
  int32_t m_Axis1, m_Axis2;
  double m_Feed;
  std::vector<TraceSample> m_First, m_Second;
  double m_ErrorZoom = 1.0;
  double m_PictureFactor = 1.0;
  double m_Inward = -200.0, m_Outward = 200.0;
  double m_InwardScaled = -200.0 / 0.1 * 25.0, m_OutwardScaled = 200.0 / 0.1 * 25.0;
  double m_InwardAngle = 0.0, m_OutwardAngle = 0.0;
};
