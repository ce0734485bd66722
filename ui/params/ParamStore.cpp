#include "ui/params/ParamStore.h"

#include "core/CNC.h"

namespace {

class CncStore final : public ParamStore {
 public:
  double Get(int32_t file, int32_t index, int32_t number) override { return g_CNC.GetParam(file, index, number); }
  void Set(int32_t file, int32_t index, int32_t number, double value) override {
    g_CNC.SetParam(file, index, number, value);
  }
  void Apply(int32_t file) override { g_CNC.ApplyParamFile(file); }
  int32_t Save(int32_t file) override { return g_CNC.SaveParamFile(file); }
};

}  // namespace

ParamStore& CncParamStore() {
  static CncStore store;
  return store;
}
