// A view of the path graphics: a 3 x 4 affine matrix from model coordinates (three axes, length
// units) to screen units, the screen pixel of the transformed origin, and an optional channel
// frame applied before the matrix. Column = origin x + x', row = origin y - y' (truncated): model
// y grows upwards on the screen. The projection is orthographic; z' is computed and unused.
// Not locked: its owner changes it only while none of its threads transforms through it.
#pragma once

#include <cstdint>

class ProgramChannelMachine;

class ViewTransform {
 public:
  // The twelve values row by row: x, y, z coefficient and translation of rows x, y and z.
  ViewTransform(double mxx, double mxy, double mxz, double tx, double myx, double myy, double myz,
                double ty, double mzx, double mzy, double mzz, double tz);
  virtual ~ViewTransform() = default;

  // Degrees to radians with pi held in single precision, as everywhere in the graphics.
  static constexpr double kPi = 3.1415927410125732;
  static constexpr double kDegToRad = kPi / 180.0;

  // The nine coefficients; the translation starts again at 0.
  void SetRotation(double mxx, double mxy, double mxz, double myx, double myy, double myz,
                   double mzx, double mzy, double mzz);
  // Rotations turn whole rows, translation included, so the picture turns about the screen origin.
  void RotateX(double degrees);
  void RotateY(double degrees);
  void RotateZ(double degrees);
  void Scale(double factor);  // all twelve values
  void ScaleX(double factor);
  void ScaleY(double factor);
  void ScaleZ(double factor);
  void Translate(double dx, double dy, double dz);
  void ResetTranslation();

  // In place. With applyFrame, selector -1 puts ISO channel 1's active frame first, 0 and above
  // the frame recorded with that path record of the graphic channel; else the matrix alone.
  void TransformPoint(double& x, double& y, double& z, bool applyFrame) const;
  // Half away from zero to 1/10000, through a 64-bit integer.
  static void RoundCoordinate(double& value);

  void SetScreenOrigin(int32_t x, int32_t y) {
    m_ScreenOriginX = x;
    m_ScreenOriginY = y;
  }
  int32_t GetScreenOriginX() const { return m_ScreenOriginX; }
  int32_t GetScreenOriginY() const { return m_ScreenOriginY; }
  double GetTranslationX() const { return m_M[3]; }
  double GetTranslationY() const { return m_M[7]; }
  double GetTranslationZ() const { return m_M[11]; }
  void SetMatrix(const double* block);
  double* GetMatrix(double* block) const;
  // The frame of the graphic channel's selector (-1: ISO 1's own) is read through `channels`.
  void SetFrameSelector(int32_t selector, ProgramChannelMachine& channels) {
    m_FrameSelector = selector;
    m_FrameSnapshot = -1;
    m_Frames = &channels;
  }
  // A path record's index with the frame snapshot it names, read already by the caller, so that
  // no point has to fetch the record again (0: the record names no frame).
  void SetFrameSelector(int32_t selector, int32_t snapshot, ProgramChannelMachine& channels) {
    m_FrameSelector = selector;
    m_FrameSnapshot = snapshot;
    m_Frames = &channels;
  }
  int32_t GetFrameSelector() const { return m_FrameSelector; }

 private:
  // Row x at 0..3, row y at 4..7, row z at 8..11.
  double m_M[12];
  int32_t m_ScreenOriginX = 0;
  int32_t m_ScreenOriginY = 0;
  int32_t m_FrameSelector = -2;
  int32_t m_FrameSnapshot = -1;  // of the record selected, when known; else -1
  ProgramChannelMachine* m_Frames = nullptr;
};
