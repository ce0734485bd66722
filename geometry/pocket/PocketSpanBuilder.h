// Turns the line and arc elements of a collected profile into contours of a profile set: a span
// that starts where the last one ended continues the contour, any other opens the next one.
#pragma once

#include "geometry/pocket/PocketContour.h"

class PocketSpanBuilder {
 public:
  explicit PocketSpanBuilder(PocketProfileSet* set = nullptr) : m_set(set) {}

  // The set to fill; the builder owns nothing.
  void SetProfileSet(PocketProfileSet* set) { m_set = set; }
  PocketProfileSet* GetProfileSet() const { return m_set; }

  void MoveTo(const PocketPoint& p);
  void AddLine(const PocketPoint& from, const PocketPoint& to);
  void AddArc(const PocketPoint& from, const PocketPoint& to, const PocketPoint& centre, bool ccw);

 private:
  PocketProfileSet* m_set;
};
