// The profile of a two-axis recording ("Test|Profile|View"): the commanded and the measured path
// of the two axes over the whole recorder, newest first, zoomed with page up and down and moved
// with the arrow keys. Modal, opened by the circle test dialog; drawn on a "Draw Test Circle"
// thread, which every key but the screenshot's stops first.
//
// Uses: CommissioningControl (the thread registry), CommissioningAxes (the axis letters),
// CommissioningTrace (the two-axis recording).
#pragma once

#include <cstdint>
#include <vector>

#include "commissioning/circletest/CircleResultWindow.h"

class CircleProfileWindow : public CircleResultWindow {
 public:
  CircleProfileWindow(int x, int y, int32_t axis1, int32_t axis2, int32_t endIndex, CommissioningControl& control,
                      CommissioningAxes& axes, CommissioningTrace& trace);
  SIGNED Message(const PegMessage& mesg) override;

  void LoadSamples() override;
  size_t GetSampleCount() const { return m_Ideal1.size(); }
  const ViewTransform& DrawingTransform() const { return m_Model; }

 protected:
  void DrawPicture() override;
  void SetSoftKeys() override;

 private:
  void DrawPolyline(const std::vector<double>& xs, const std::vector<double>& ys, int32_t kind);

  int32_t m_Axis1, m_Axis2;
  char m_Letter1, m_Letter2;
  int32_t m_End;
  std::vector<double> m_Ideal1, m_Ideal2, m_Real1, m_Real2;
};
