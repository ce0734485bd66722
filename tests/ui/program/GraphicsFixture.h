// The rig of the drawing tests: the screen fixture (manual clock, headless kit, the real main
// frame) with a cleared frame buffer and helpers that read the buffer back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/GeneralParams.h"
#include "platform/gui/PegScreen.h"
#include "tests/core/CncProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

class GraphicViewportProbe {
 public:
  static uint64_t LinesAsked(const GraphicViewport& v) { return v.m_LinesAsked.load(); }
  static std::vector<std::wstring> GridTexts(const GraphicViewport& v, const ViewTransform& label,
                                            const ViewTransform& view, int32_t xMode,
                                            int32_t yMode, bool second, bool xLabels) {
    std::vector<std::wstring> texts;
    for (const auto& l : v.GridLabels(label, view, xMode, yMode, 0, second))
      if (l.centred == xLabels) texts.push_back(l.text);
    return texts;
  }
  struct Text {
    int col, row;
    std::wstring text;
  };
  static std::vector<Text> AxisLetters(const GraphicViewport& v, const ViewTransform& vt,
                                       const int32_t direction[3], const int32_t axis[3]) {
    std::vector<Text> texts;
    for (const auto& l : v.AxisLetters(vt, direction, axis, false, -1))
      texts.push_back({l.col, l.row, l.text});
    return texts;
  }
  static std::vector<Text> Summary(const ViewTransform& vt, int32_t seconds,
                                   const int32_t counts[CYCLE_OPERATIONS]) {
    std::vector<Text> texts;
    for (const auto& l : GraphicViewport::SummaryTexts(vt, seconds, counts))
      texts.push_back({l.col, l.row, l.text});
    return texts;
  }
  static void PreviousMarker(const GraphicViewport& v, double& x, double& y, double& z) {
    x = v.m_PrevMarkerX;
    y = v.m_PrevMarkerY;
    z = v.m_PrevMarkerZ;
  }
};

// The frame buffer as the drawing tests read it back, and its set-up: cleared, the ISO options
// off.
struct FrameReads {
  static constexpr int kW = 800;
  static constexpr int kH = 600;

  static void ClearForDrawing() {
    gui::Screen()->Clear();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, 0);
  }

  static std::vector<UCHAR> Frame() {
    std::vector<UCHAR> f(kW * kH);
    gui::Screen()->CopyFrameBuffer(f.data());
    return f;
  }
  static UCHAR At(const std::vector<UCHAR>& f, int x, int y) { return f[y * kW + x]; }
  static int Lit(const std::vector<UCHAR>& f) {
    int n = 0;
    for (UCHAR c : f) n += c != 0;
    return n;
  }

  // The identity with the screen origin in the middle of the screen.
  static ViewTransform Identity(int ox = 400, int oy = 300) {
    ViewTransform vt(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    vt.SetScreenOrigin(ox, oy);
    return vt;
  }

  // Moves the manual clock by `ms` (one tick is one millisecond here).
  static void AdvanceMs(uint32_t ms) { CncProbe::TickCount().fetch_add(ms); }
};

class GraphicsFixture : public ScreenFixture, public FrameReads {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ClearForDrawing();
  }
};
