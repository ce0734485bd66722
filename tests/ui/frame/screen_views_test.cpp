// The frame's views: a kind's factory gives each screen the view its constructor takes, the one
// of the machine the frame was handed.
#include <gtest/gtest.h>

#include "tests/ui/frame/ScreenMachineFake.h"
#include "ui/frame/ScreenViews.h"

namespace {

struct TakesManual {
  TakesManual(int x, int y, ManualMachine& m) : x(x), y(y), machine(&m) {}
  int x, y;
  ManualMachine* machine;
};
struct TakesService {
  TakesService(int x, ServiceMachine& m) : x(x), machine(&m) {}
  int x;
  ServiceMachine* machine;
};
struct TakesNone {
  explicit TakesNone(int x) : x(x) {}
  int x;
};

TEST(ScreenViews, EachScreenGetsItsFolderViewOfTheOneMachine) {
  ScreenMachineFake fake;
  const ScreenViews views = ScreenViews::Of(fake);
  ASSERT_FALSE(views.Empty());

  TakesManual* manual = screens::NewScreen<TakesManual>(views, 3, 4);
  EXPECT_EQ(manual->machine, static_cast<ManualMachine*>(&fake));
  EXPECT_EQ(manual->x, 3);
  EXPECT_EQ(manual->y, 4);
  TakesService* service = screens::NewScreen<TakesService>(views, 7);
  EXPECT_EQ(service->machine, static_cast<ServiceMachine*>(&fake));
  TakesNone* none = screens::NewScreen<TakesNone>(views, 9);
  EXPECT_EQ(none->x, 9);
  delete manual;
  delete service;
  delete none;

  EXPECT_TRUE(ScreenViews{}.Empty());
}

}  // namespace
