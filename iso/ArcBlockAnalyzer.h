// Checks and completes arc word groups of the active plane (G2, G3, G4, G5).
#pragma once

#include <cstdint>

#include "iso/IsoTypes.h"

class IsoChannel;

class ArcBlockAnalyzer {
 public:
  // Word mask bits, one per kind of arc word.
  static constexpr uint32_t END1 = 64, END2 = 32, RADIUS = 16, CENTRE1 = 8, CENTRE2 = 4,
                            TOOL = 2, FEED = 1;
  static constexpr uint32_t COMPLETE = 108;

  ArcBlockAnalyzer(int32_t kind, IsoChannel* channel);
  virtual ~ArcBlockAnalyzer();

  void Reset();
  // 0 not an arc or a valid arc (possibly rewritten), -1 invalid, 2 an arc word given twice.
  int32_t Analyse(BlockWord* words, int32_t modal, const AxisRecord* records);

  uint32_t GetLastMask() const { return m_LastMask; }
  double GetLastRadius() const { return m_LastRadius; }

 private:
  struct Letters {
    int32_t p1, p2;
    uint8_t a1, a2, a3, c1, c2;
  };
  // The arc words found by the scan, by slot: G, a1, a2, R, c1, c2, a3, F.
  struct Slots {
    uint32_t mask = 0;
    int32_t g = -1;
    const BlockWord* word[8] = {};
  };
  bool IsArcCode(double g) const { return g == 2.0 || g == 3.0 || g == 4.0 || g == 5.0; }
  int32_t Prefilter(const BlockWord* words, int32_t modal, const Letters& l);
  int32_t Scan(const BlockWord* words, int32_t count, const Letters& l, Slots* s);
  int32_t Rebuild(BlockWord* words, const Slots& s, const Letters& l, const AxisRecord* r);

  IsoChannel* m_Channel;
  int32_t m_Kind;
  uint32_t m_LastMask = 0;
  double m_LastRadius = 0.0;
};
