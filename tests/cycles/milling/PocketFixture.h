// The graphic channel driven directly by the test thread: moves become path records, waits
// return at once, the cycle start is given. Helpers build pocket contours and read the records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/EngineCycleChannel.h"
#include "cycles/milling/PocketEngine.h"
#include "geometry/pocket/PocketOffset.h"
#include "geometry/pocket/PocketParams.h"
#include "tests/geometry/pocket/PocketContours.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/rig/Recorders.h"

constexpr int kX = 0, kY = 1, kZ = 2;

struct Move {
  int kind;  // motion kind of the record: 0 rapid, 1 feed, 2 clockwise, 3 counter-clockwise
  double x, y, z;
  double cx, cy;  // arc centre
};

class GraphicFixture : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    g = &Open(3, 1);
    g->ResetState(-1, 0, 1, 0);  // the cycle start is given
    g->PathRecords().Clear();
    channel = std::make_unique<EngineCycleChannel>(*g);
    engine = std::make_unique<PocketPathEngine>(*channel);
  }

  std::vector<Move> Moves() const {
    std::vector<Move> out;
    for (const PathRecord& r : PathRecorder::Queued(*g))
      out.push_back(
          {r.motionKind, r.end[kX], r.end[kY], r.end[kZ], r.centre[kX], r.centre[kY]});
    return out;
  }

  static PocketParams Params(double tool, double step, double top, double lowest, double depth) {
    PocketParams p;
    p.toolDiameter = tool;
    p.stepOver = step;
    p.firstZ = top;
    p.lastZ = lowest;
    p.zStep = depth;
    p.safetyZ = 5.0;
    p.approachDistance = 1.0;
    p.plungeFeed = 100.0;
    p.planeFeed = 500.0;
    p.firstPlaneAxis = kX;
    p.secondPlaneAxis = kY;
    p.toolAxis = kZ;
    p.passKind = 1;
    return p;
  }

  IsoChannel* g = nullptr;
  // The pocket engine on the graphic channel.
  std::unique_ptr<EngineCycleChannel> channel;
  std::unique_ptr<PocketPathEngine> engine;
};

// Polygon of a contour with its arcs in steps of at most 2 degrees.
inline std::vector<PocketPoint> Flatten(const PocketContour& contour) {
  std::vector<PocketPoint> pts;
  for (size_t i = 0; i < contour.size(); ++i) {
    const PocketVertex& v = contour[i];
    if (i == 0 || v.kind == 0) {
      pts.push_back(v.end);
      continue;
    }
    PocketPoint from = contour[i - 1].end;
    double r = from.Distance(v.centre);
    double a0 = std::atan2(from.y - v.centre.y, from.x - v.centre.x);
    double a1 = std::atan2(v.end.y - v.centre.y, v.end.x - v.centre.x);
    double sweep = a1 - a0;
    if (v.kind == 1 && sweep <= 1e-12) sweep += 2 * M_PI;
    if (v.kind == -1 && sweep >= -1e-12) sweep -= 2 * M_PI;
    int steps = std::max(1, static_cast<int>(std::fabs(sweep) / (2 * M_PI / 180)));
    for (int s = 1; s <= steps; ++s) {
      double a = a0 + sweep * s / steps;
      pts.push_back({v.centre.x + r * std::cos(a), v.centre.y + r * std::sin(a)});
    }
  }
  return pts;
}

inline double Area(const PocketContour& contour) {
  std::vector<PocketPoint> p = Flatten(contour);
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const PocketPoint& q = p[(i + 1) % p.size()];
    a += p[i].x * q.y - q.x * p[i].y;
  }
  return std::fabs(a / 2);
}

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void Add(const PocketPoint& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
};

inline Box BoxOf(const PocketContour& contour) {
  Box b;
  for (const PocketPoint& p : Flatten(contour)) b.Add(p);
  return b;
}
