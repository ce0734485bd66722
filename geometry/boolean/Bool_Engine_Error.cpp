/*
 * Copies both error texts into the object, so a caller's local buffer may be gone before the
 * catch.
 */
#include "geometry/boolean/Bool_Engine_Error.h"

namespace {

constexpr size_t kMaxText = 199;

std::string CutText(const char* text) {
  // Tested first, since a std::string must not be built from null.
  if (text == nullptr) return "non specified";
  std::string s(text);
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

}  // namespace

Bool_Engine_Error::Bool_Engine_Error(const char* message, const char* header, int32_t degree,
                                     int32_t fatal)
    : m_message(CutText(message)), m_header(CutText(header)), m_degree(degree), m_fatal(fatal) {}
