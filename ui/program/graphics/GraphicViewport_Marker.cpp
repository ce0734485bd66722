// The tool marker: a dotted circle of the tool's radius in the plane of the move and, when the
// machine asks for it, a dotted cylinder up to the tool's length. Drawn by exclusive-or, so a
// second drawing at the same place removes it and the path underneath is left as it was.
#include "core/params/GeneralParams.h"
#include "platform/gui/PegScreen.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

namespace {
constexpr UCHAR kMarkerColor = 82;
}

void GraphicViewport::XorLine(double x1, double y1, double x2, double y2) {
  DrawPlainLine(x1, y1, x2, y2, PegColor(kMarkerColor, kMarkerColor, CF_XOR));
}

void GraphicViewport::MarkerPixel(double x, double y, double z, const ViewTransform& vt) {
  double px, py;
  ToScreen(x, y, z, vt, px, py);
  XorLine(px, py, px, py);
}

void GraphicViewport::DrawToolMarkerDot(double x, double y, double z, const ViewTransform& vt) {
  double px, py;
  ToScreen(x, y, z, vt, px, py);
  px = static_cast<int>(px);
  py = static_cast<int>(py);
  static constexpr int kCross[8][2] = {{1, 0},  {0, 1},  {-1, 0}, {0, -1},
                                       {2, 0},  {0, 2},  {-2, 0}, {0, -2}};
  for (const auto& d : kCross) XorLine(px + d[0], py + d[1], px + d[0], py + d[1]);
}

namespace {
// The cylinder's step along its axis: finer for short tools.
double LevelStep(double length) {
  if (length <= 10) return 0.5;
  if (length <= 50) return 1.0;
  return 2.0;
}
}  // namespace

// One plane's marker: plane 0 is X-Y (cylinder along +Z), 1 Z-X (+Y), 2 Y-Z (+X).
void GraphicViewport::DrawPlaneMarker(double x, double y, double z, double radius, int plane,
                                      const ViewTransform& vt) {
  if (radius <= 0) {
    DrawToolMarkerDot(x, y, z, vt);
    return;
  }
  // The pixel at angle i (whole degrees) displaced by u along the cylinder's axis.
  auto pixel = [&](int i, double u) {
    const double c = radius * m_Cos[i];
    const double s = radius * m_Sin[i];
    if (plane == 0)
      MarkerPixel(x + c, y + s, z + u, vt);
    else if (plane == 1)
      MarkerPixel(x + s, y + u, z + c, vt);
    else
      MarkerPixel(x + u, y + c, z + s, vt);
  };
  for (int i = 0; i < 360; i += 5) pixel(i, 0);
  if (!gen::Bit(gen::ISO_OPTIONS, gen::kIsoToolCylinder)) return;
  const double step = LevelStep(m_ToolLength);
  for (int n = 1; n * step < m_ToolLength; ++n)
    for (int i = 0; i < 360; i += 90) pixel(i, n * step);
  for (int i = 2; i < 360; i += 5) pixel(i, m_ToolLength);  // the top, turned to stay apart
}

void GraphicViewport::DrawToolMarkerXY(double x, double y, double z, double radius,
                                       const ViewTransform& vt) {
  DrawPlaneMarker(x, y, z, radius, 0, vt);
}

void GraphicViewport::DrawToolMarkerZX(double x, double y, double z, double radius,
                                       const ViewTransform& vt) {
  DrawPlaneMarker(x, y, z, radius, 1, vt);
}

void GraphicViewport::DrawToolMarkerYZ(double x, double y, double z, double radius,
                                       const ViewTransform& vt) {
  DrawPlaneMarker(x, y, z, radius, 2, vt);
}

void GraphicViewport::DrawMarker(double x, double y, double z, double radius, int32_t style,
                                 const ViewTransform& vt) {
  switch (style) {
    case 0:
    case 3:
      DrawToolMarkerXY(x, y, z, radius, vt);
      break;
    case 1:
      DrawToolMarkerZX(x, y, z, radius, vt);
      break;
    case 2:
      DrawToolMarkerYZ(x, y, z, radius, vt);
      break;
    default:
      break;
  }
}

void GraphicViewport::UpdateToolMarker(double x, double y, double z, const ViewTransform& vt) {
  Begin();
  if (m_MarkerReset != 1)
    DrawMarker(m_PrevMarkerX, m_PrevMarkerY, m_PrevMarkerZ, m_PrevMarkerRadius, m_MarkerStyle, vt);
  DrawMarker(x, y, z, m_ToolRadius, m_MarkerStyle, vt);
  End();
  m_PrevMarkerX = x;
  m_PrevMarkerY = y;
  m_PrevMarkerZ = z;
  m_PrevMarkerRadius = m_ToolRadius;
  m_MarkerReset = 0;
}

void GraphicViewport::DrawToolMarker(double x, double y, double z, const ViewTransform& vt) {
  Begin();
  DrawMarker(x, y, z, m_ToolRadius, m_MarkerStyle, vt);
  End();
}

void GraphicViewport::DrawToolMarkerAt(double x, double y, double z, const ViewTransform& vt,
                                       int32_t style, double radius, double length, double) {
  m_ToolLength = length;
  Begin();
  DrawMarker(x, y, z, radius, style, vt);
  End();
}
