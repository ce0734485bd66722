// An array that grows by segments of doubling size. Elements never move: growing copies nothing
// (no peak of old and new storage side by side), and a reader on another thread may index any
// element below the size it has read while the one writer appends.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

template <typename T, int FirstBits = 10>
class SegmentedArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

 public:
  SegmentedArray() = default;
  ~SegmentedArray() { Clear(); }
  SegmentedArray(const SegmentedArray&) = delete;
  SegmentedArray& operator=(const SegmentedArray&) = delete;

  // The size a reader may index below: every element under it is written.
  int32_t Size() const { return m_Size.load(std::memory_order_acquire); }

  const T& operator[](int32_t i) const { return At(static_cast<uint32_t>(i)); }
  T& operator[](int32_t i) { return At(static_cast<uint32_t>(i)); }

  // Calls f on the n elements from `from` on, in order; all of them lie below the size.
  template <typename F>
  void Visit(int32_t from, int32_t n, F f) const {
    uint32_t i = static_cast<uint32_t>(from), end = i + static_cast<uint32_t>(n);
    while (i < end) {
      Place p = Locate(i);
      uint32_t left = (uint32_t{1} << (FirstBits + p.segment)) - p.offset;
      uint32_t run = end - i < left ? end - i : left;
      const T* at = m_Segments[p.segment] + p.offset;
      for (uint32_t k = 0; k < run; ++k) f(at[k]);
      i += run;
    }
  }

  // Appends (one writer at a time); false when no memory.
  bool PushBack(const T& value) {
    return AppendEach(1, [&](int32_t) { return value; });
  }

  // Appends n elements made by make(0 .. n - 1), shown to readers together; false when no memory
  // (then none is appended).
  template <typename Make>
  bool AppendEach(int32_t n, Make make) {
    int32_t size = m_Size.load(std::memory_order_relaxed);
    if (n < 0 || n > INT32_MAX - size) return false;
    // A run of elements per segment: each segment is looked up once.
    uint32_t i = static_cast<uint32_t>(size), end = i + static_cast<uint32_t>(n);
    int32_t k = 0;
    while (i < end) {
      T* slot = Reserve(i);
      if (slot == nullptr) return false;
      Place p = Locate(i);
      uint32_t left = (uint32_t{1} << (FirstBits + p.segment)) - p.offset;
      uint32_t run = end - i < left ? end - i : left;
      for (uint32_t j = 0; j < run; ++j) slot[j] = make(k++);
      i += run;
    }
    m_Size.store(size + n, std::memory_order_release);
    return true;
  }

  // Exchanges the two arrays' elements and memory; nothing may read either meanwhile.
  void Swap(SegmentedArray& other) {
    for (int k = 0; k < kSegments; ++k) std::swap(m_Segments[k], other.m_Segments[k]);
    int32_t mine = m_Size.load(std::memory_order_relaxed);
    m_Size.store(other.m_Size.load(std::memory_order_relaxed), std::memory_order_release);
    other.m_Size.store(mine, std::memory_order_release);
  }

  // Empties the array and gives its memory back; nothing may read it meanwhile.
  void Clear() {
    m_Size.store(0, std::memory_order_release);
    for (T*& s : m_Segments) {
      std::free(s);
      s = nullptr;
    }
  }

 private:
  static constexpr int kSegments = 32 - FirstBits;

  struct Place {
    int segment;
    uint32_t offset;
  };
  // Segment k holds 2^(FirstBits + k) elements, starting at index 2^FirstBits * (2^k - 1).
  static Place Locate(uint32_t i) {
    uint64_t j = static_cast<uint64_t>(i) + (uint64_t{1} << FirstBits);
    int top = std::bit_width(j) - 1;
    return {top - FirstBits, static_cast<uint32_t>(j - (uint64_t{1} << top))};
  }

  T& At(uint32_t i) const {
    Place p = Locate(i);
    return m_Segments[p.segment][p.offset];
  }

  T* Reserve(uint32_t i) {
    Place p = Locate(i);
    T*& segment = m_Segments[p.segment];
    if (segment == nullptr) {
      segment = Allocate(sizeof(T) << (FirstBits + p.segment));
      if (segment == nullptr) return nullptr;
    }
    return segment + p.offset;
  }

  // Plain pages, not advised large ones: on a host whose memory is taken by its file cache, a
  // large page is compacted for on the fault, which costs more than the small faults it saves.
  static T* Allocate(size_t bytes) { return static_cast<T*>(std::malloc(bytes)); }

  T* m_Segments[kSegments] = {};
  std::atomic<int32_t> m_Size{0};
};
