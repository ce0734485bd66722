#include "geometry/boolean/DL_List.h"

#include <cstdio>

namespace {

const char* ListMessage(int code) {
  switch (code) {
    case 0: return "";
    case 1: return "no list attached";
    case 3: return "iter not allowed on other list";
    case 4: return "same list not allowed";
    case 7: return "more then zero iter";
    case 12: return "list is empty";
    default: return "unhandled error";
  }
}

const char* IterMessage(int code) {
  switch (code) {
    case 0: return "";
    case 1: return "no list attached";
    case 2: return "no list on other iter";
    case 3: return "iter not allowed on other list";
    case 4: return "same list not allowed";
    case 5: return "must be same list";
    case 6: return "more then one iter";
    case 8: return "iter at root";
    case 9: return "no item at current";
    case 10: return "no next after current";
    case 11: return "no prev before current";
    case 12: return "list is empty";
    case 13: return "not allowed";
    case 14: return "to much iters deleted";
    default: return "unhandled error";
  }
}

[[noreturn]] void Throw(const char* prefix, const char* function, const char* message) {
  char text[100];
  std::snprintf(text, sizeof(text), "%s%s%s", prefix, function, message);
  throw Bool_Engine_Error(text, "list error", 0, 1);
}

}  // namespace

void DL_ThrowListError(int code, const char* function) {
  Throw("DL_List<Dtype>::", function, ListMessage(code));
}

void DL_ThrowIterError(int code, const char* function) {
  Throw("DL_Iter<Dtype>::", function, IterMessage(code));
}

void DL_ThrowListStillIterated() {
  throw Bool_Engine_Error("DL_List::~DL_List()\n_iterlevel > 0 ", "list error", 0, 1);
}
