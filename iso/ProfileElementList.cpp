#include "iso/ProfileElementList.h"

#include <new>

ProfileElementList::~ProfileElementList() { Clear(); }

int32_t ProfileElementList::Add(const ContourElement& element) {
  ContourElement* copy = new (std::nothrow) ContourElement(element);
  if (copy == nullptr) return 0;
  try {
    m_Elements.push_back(copy);
  } catch (const std::bad_alloc&) {
    delete copy;
    return 0;
  }
  return 1;
}

int32_t ProfileElementList::Get(int32_t index, ContourElement* element) const {
  if (!InRange(index)) return 0;
  *element = *m_Elements[static_cast<size_t>(index)];
  return 1;
}

int32_t ProfileElementList::Set(int32_t index, const ContourElement& element) {
  if (!InRange(index)) return 0;
  *m_Elements[static_cast<size_t>(index)] = element;
  return 1;
}

int32_t ProfileElementList::Remove(int32_t index) {
  if (!InRange(index)) return 0;
  delete m_Elements[static_cast<size_t>(index)];
  m_Elements.erase(m_Elements.begin() + index);
  return 1;
}

void ProfileElementList::Clear() {
  for (ContourElement* e : m_Elements) delete e;
  m_Elements.clear();
}
