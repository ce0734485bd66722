// The contour collected for the profile cycles, element by element.
#pragma once

#include <cstdint>
#include <vector>

#include "iso/IsoTypes.h"

struct ContourElement {
  int32_t kind = 0;  // 0 rapid, 1 straight feed move, 2 arc G2, 3 arc G3
  double end[CHANNEL_AXES] = {};
  double centre[CHANNEL_AXES] = {};
};

class ProfileElementList {
 public:
  ProfileElementList() = default;
  virtual ~ProfileElementList();
  ProfileElementList(const ProfileElementList&) = delete;
  ProfileElementList& operator=(const ProfileElementList&) = delete;

  int32_t Add(const ContourElement& element);
  int32_t Get(int32_t index, ContourElement* element) const;
  int32_t Set(int32_t index, const ContourElement& element);
  int32_t Remove(int32_t index);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(m_Elements.size()); }

 private:
  bool InRange(int32_t index) const { return index >= 0 && index < Count(); }
  std::vector<ContourElement*> m_Elements;
};
