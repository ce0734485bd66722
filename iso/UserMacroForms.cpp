#include "iso/UserMacroForms.h"

#include <atomic>

namespace {
std::atomic<UserMacroForms*> g_UserMacroForms{nullptr};
}

void SetUserMacroForms(UserMacroForms* forms) { g_UserMacroForms.store(forms); }
UserMacroForms* GetUserMacroForms() { return g_UserMacroForms.load(); }
