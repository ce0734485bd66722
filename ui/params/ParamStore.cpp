/*
 * Supplies the default parameter store, which forwards each read, write, apply and save to the
 * ParamsMachine view of the main frame.
 */
#include "ui/params/ParamStore.h"

#include "ui/frame/MainFrame.h"
#include "ui/params/ParamsMachine.h"

namespace {

class FrameStore final : public ParamStore {
  // Looked up again on every call, so no reference to the view is held here.
  static ParamsMachine& Machine() { return g_MainFrame.Views().Get<ParamsMachine>(); }

 public:
  double Get(int32_t file, int32_t index, int32_t number) override {
    return Machine().GetParam(file, index, number);
  }
  void Set(int32_t file, int32_t index, int32_t number, double value) override {
    Machine().SetParam(file, index, number, value);
  }
  void Apply(int32_t file) override { Machine().ApplyParamFile(file); }
  int32_t Save(int32_t file) override { return Machine().SaveParamFile(file); }
};

}  // namespace

ParamStore& CncParamStore() {
  // Built on the first call and shared by all callers.
  static FrameStore store;
  return store;
}
