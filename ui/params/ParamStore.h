// The parameter store as the configuration wizard sees it: read, write, apply and save by file
// code. The wizard's working copy goes through this seam only, so that the order and the count
// of its writes and applies can be watched; the default one is the CNC object's store.
#pragma once

#include <cstdint>

class ParamStore {
 public:
  virtual ~ParamStore() = default;
  virtual double Get(int32_t file, int32_t index, int32_t number) = 0;
  virtual void Set(int32_t file, int32_t index, int32_t number, double value) = 0;
  virtual void Apply(int32_t file) = 0;
  // 1 when the file was written, 0 when it could not be.
  virtual int32_t Save(int32_t file) = 0;
};

// The controller's store, through the frame's view of the folder (ui/params/ParamsMachine.h).
ParamStore& CncParamStore();
