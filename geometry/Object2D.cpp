#include "geometry/Object2D.h"

#include <cstring>

namespace {
constexpr double kTolerance = 1e-12;
}

bool IsBelowTolerance(double x) { return x <= kTolerance; }

Object2D::Object2D(const char* name, int32_t type) : m_Type(type) { SetName(name); }

Object2D::Object2D(const Object2D& other) : m_Type(other.m_Type) { SetName(other.m_Name); }

Object2D::~Object2D() = default;

Object2D& Object2D::operator=(const Object2D& other) {
  m_Type = other.m_Type;
  if (this != &other) std::memcpy(m_Name, other.m_Name, sizeof(m_Name));
  return *this;
}

// Plain text copy, cut to what the buffer holds; the bytes after the terminator stay as they were.
void Object2D::SetName(const char* name) {
  size_t n = name ? strnlen(name, kNameSize - 1) : 0;
  if (n > 0) std::memmove(m_Name, name, n);
  m_Name[n] = '\0';
}
