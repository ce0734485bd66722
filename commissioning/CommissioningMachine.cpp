#include "commissioning/CommissioningMachine.h"

#include <atomic>

namespace {

std::atomic<CommissioningMachine*> s_Machine{nullptr};

}  // namespace

void InstallCommissioningMachine(CommissioningMachine& machine) { s_Machine.store(&machine); }

CommissioningMachine& InstalledCommissioningMachine() { return *s_Machine.load(); }
