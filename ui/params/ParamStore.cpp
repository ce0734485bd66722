#include "ui/params/ParamStore.h"

#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenMachine.h"

namespace {

class FrameStore final : public ParamStore {
 public:
  double Get(int32_t file, int32_t index, int32_t number) override {
    return g_MainFrame.Machine().GetParam(file, index, number);
  }
  void Set(int32_t file, int32_t index, int32_t number, double value) override {
    g_MainFrame.Machine().SetParam(file, index, number, value);
  }
  void Apply(int32_t file) override { g_MainFrame.Machine().ApplyParamFile(file); }
  int32_t Save(int32_t file) override { return g_MainFrame.Machine().SaveParamFile(file); }
};

}  // namespace

ParamStore& CncParamStore() {
  static FrameStore store;
  return store;
}
