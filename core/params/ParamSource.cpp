/*
 * Forwards parameter reads to the one store held in a shared atomic pointer.
 */
#include "core/params/ParamSource.h"

#include <atomic>

namespace {
std::atomic<ParamSource*> s_Source{nullptr};
}  // namespace

// Release pairs with the readers' acquire: a thread that sees the pointer also sees the store as
// built before this call.
void InstallParamSource(ParamSource* source) { s_Source.store(source, std::memory_order_release); }

void RemoveParamSource(ParamSource* source) {
  ParamSource* expected = source;
  // If another store has been installed since, the exchange fails and that one stays.
  s_Source.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

double ReadParam(int32_t file, int32_t index, int32_t number) {
  // One load serves both test and call, so a removal in between cannot cause a call through null.
  ParamSource* source = s_Source.load(std::memory_order_acquire);
  return source ? source->GetParam(file, index, number) : 0.0;
}

double ReadAppliedParam(int32_t file, int32_t index, int32_t number) {
  ParamSource* source = s_Source.load(std::memory_order_acquire);
  return source ? source->GetAppliedParam(file, index, number) : 0.0;
}

double ParamByNumber(int32_t n) {
  ParamSource* source = s_Source.load(std::memory_order_acquire);
  return source ? source->GetParamByNumber(n) : 0.0;
}
