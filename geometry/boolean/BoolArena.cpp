#include "geometry/boolean/BoolArena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

thread_local BoolArena* t_current = nullptr;

// Every element is preceded by one word: its arena (null: the heap) with its size class in the
// top byte, which user-space addresses leave free.
using Header = uint64_t;
constexpr int kClassShift = 56;

Header MakeHeader(BoolArena* arena, std::size_t units) {
  return reinterpret_cast<uint64_t>(arena) | (static_cast<uint64_t>(units) << kClassShift);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseArena = false;
#else
constexpr bool kUseArena = true;
#endif

}  // namespace

BoolArena::Scope::Scope(BoolArena* arena) : m_previous(t_current) { t_current = arena; }

BoolArena::Scope::~Scope() { t_current = m_previous; }

BoolArena::~BoolArena() {
  for (size_t i = 0; i < m_blocks.size(); i++) {
    if (i < kSmallBlocks)
      std::free(m_blocks[i]);
    else
      munmap(m_blocks[i], kLargeBlock);
  }
}

// A block of one large page: mapped twice its size and cut to the aligned part.
char* BoolArena::MapLarge() {
  void* raw = mmap(nullptr, 2 * kLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto at = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (at + kLargeBlock - 1) & ~(uintptr_t{kLargeBlock} - 1);
  if (aligned > at) munmap(raw, aligned - at);
  munmap(reinterpret_cast<void*>(aligned + kLargeBlock), at + kLargeBlock - aligned);
  madvise(reinterpret_cast<void*>(aligned), kLargeBlock, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

void* BoolArena::Allocate(std::size_t size) {
  std::size_t units = (size + sizeof(Header) + kUnit - 1) / kUnit;
  BoolArena* arena = kUseArena ? t_current : nullptr;
  if (arena == nullptr || units == 0 || units > kClasses) {
    void* raw = std::malloc(sizeof(Header) + size);
    if (raw == nullptr) throw std::bad_alloc();
    *static_cast<Header*>(raw) = 0;
    return static_cast<char*>(raw) + sizeof(Header);
  }
  return arena->Take(units);
}

void* BoolArena::Take(std::size_t units) {
  char* raw;
  if (Free* free = m_free[units - 1]) {
    m_free[units - 1] = free->next;
    raw = reinterpret_cast<char*>(free);
  } else {
    std::size_t bytes = units * kUnit;
    if (m_cursor == nullptr || static_cast<std::size_t>(m_end - m_cursor) < bytes) {
      // A large graph's walks and passes jump through all of its elements: past the first few
      // blocks they come in large pages, which the address translation keeps far more of.
      bool large = m_blocks.size() >= kSmallBlocks;
      std::size_t size = large ? kLargeBlock : kBlock;
      char* block = large ? MapLarge() : static_cast<char*>(std::malloc(kBlock));
      if (block == nullptr) throw std::bad_alloc();
      m_blocks.push_back(block);
      m_cursor = block;
      m_end = block + size;
    }
    raw = m_cursor;
    m_cursor += bytes;
  }
  *reinterpret_cast<Header*>(raw) = MakeHeader(this, units);
  return raw + sizeof(Header);
}

void BoolArena::Release(void* p) noexcept {
  if (p == nullptr) return;
  char* raw = static_cast<char*>(p) - sizeof(Header);
  Header header = *reinterpret_cast<Header*>(raw);
  if (header == 0) {
    std::free(raw);
    return;
  }
  auto* arena = reinterpret_cast<BoolArena*>(header & ((uint64_t{1} << kClassShift) - 1));
  std::size_t units = header >> kClassShift;
  Free* free = reinterpret_cast<Free*>(raw);
  free->next = arena->m_free[units - 1];
  arena->m_free[units - 1] = free;
}
