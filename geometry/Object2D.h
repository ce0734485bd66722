// Root of the 2D geometry values: a short name and a type code carried by every point and element.
#pragma once

#include <cstdint>

// The one tolerance of the geometry family; callers pass a non-negative quantity.
bool IsBelowTolerance(double x);

class Object2D {
 public:
  static constexpr int kNameSize = 50;  // 49 characters and the terminating zero

  Object2D(const char* name, int32_t type);
  Object2D(const Object2D& other);
  virtual ~Object2D();

  // Copies the type code and the whole name buffer, bytes behind the terminator included.
  Object2D& operator=(const Object2D& other);

  const char* GetName() const { return m_Name; }
  void SetName(const char* name);
  int32_t GetType() const { return m_Type; }
  void SetType(int32_t type) { m_Type = type; }

 private:
  int32_t m_Type;
  char m_Name[kNameSize] = {};
};
