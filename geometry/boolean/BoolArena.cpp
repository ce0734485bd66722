#include "geometry/boolean/BoolArena.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

thread_local BoolArena* t_current = nullptr;

// Every arena alive, for an element dropped where its own arena does not serve (an element of
// one engine dropped while another serves, or a heap element dropped while an engine serves):
// rare, so one lock does. It also guards each arena's list of blocks by address against the
// thread that adds a block while another looks.
std::mutex g_arenasLock;
std::vector<BoolArena*>& Arenas() {
  static std::vector<BoolArena*> arenas;
  return arenas;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseArena = false;
#else
constexpr bool kUseArena = true;
#endif

}  // namespace

BoolArena::Scope::Scope(BoolArena* arena) : m_previous(t_current) { t_current = arena; }

BoolArena::Scope::~Scope() { t_current = m_previous; }

BoolArena::BoolArena() {
  if (!kUseArena) return;
  std::lock_guard<std::mutex> lock(g_arenasLock);
  Arenas().push_back(this);
}

BoolArena::~BoolArena() {
  if (kUseArena) {
    std::lock_guard<std::mutex> lock(g_arenasLock);
    auto& arenas = Arenas();
    arenas.erase(std::find(arenas.begin(), arenas.end(), this));
  }
  for (const Owned& block : m_blocks) {
    if (block.mapped)
      munmap(block.at, block.bytes);
    else
      std::free(block.at);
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

char* BoolArena::MapSmallPages(std::size_t bytes) {
  void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  madvise(at, bytes, MADV_NOHUGEPAGE);
  return static_cast<char*>(at);
}

void BoolArena::Expect(std::size_t bytes) noexcept {
  BoolArena* arena = kUseArena ? t_current : nullptr;
  if (arena == nullptr) return;
  std::size_t room = static_cast<std::size_t>(arena->m_end - arena->m_cursor);
  // The small blocks still to come take their part first.
  std::size_t blocks = arena->m_blocks.size();
  if (blocks < kSmallBlocks) room += (kSmallBlocks - blocks) * kBlock;
  if (bytes <= room) return;
  std::size_t rest = bytes - room;
  arena->m_largeAhead = rest / kLargeBlock;
  // Whatever comes after the plan grows into the spare room of small pages first, which is
  // held only as far as it is used.
  std::size_t page = 4096;
  arena->m_smallPagesAhead = ((rest % kLargeBlock + page - 1) / page) * page + kLargeBlock;
}

void BoolArena::GiveBackHeap(std::size_t elements, std::size_t from) noexcept {
  if (elements >= from) malloc_trim(0);
}

void* BoolArena::Allocate(std::size_t size) {
  std::size_t units = (size + kUnit - 1) / kUnit;
  BoolArena* arena = kUseArena ? t_current : nullptr;
  if (arena == nullptr || units == 0 || units > kClasses) {
    void* raw = std::malloc(size);
    if (raw == nullptr) throw std::bad_alloc();
    return raw;
  }
  return arena->Take(units);
}

void* BoolArena::Take(std::size_t units) {
  if (Free* free = m_free[units - 1]) {
    m_free[units - 1] = free->next;
    return free;
  }
  std::size_t bytes = units * kUnit;
  if (m_cursor == nullptr || static_cast<std::size_t>(m_end - m_cursor) < bytes) {
    // A large graph's walks and passes jump through all of its elements: past the first few
    // blocks they come in large pages, which the address translation keeps far more of.
    bool large = m_blocks.size() >= kSmallBlocks;
    bool smallPages = large && m_largeAhead == 0 && m_smallPagesAhead >= bytes;
    std::size_t size = smallPages ? m_smallPagesAhead : large ? kLargeBlock : kBlock;
    char* block = smallPages ? MapSmallPages(size)
                  : large    ? MapLarge()
                             : static_cast<char*>(std::malloc(kBlock));
    if (block == nullptr) throw std::bad_alloc();
    if (smallPages)
      m_smallPagesAhead = 0;
    else if (large && m_largeAhead > 0)
      m_largeAhead--;
    m_blocks.push_back({block, size, large});
    Block range{reinterpret_cast<uintptr_t>(block), reinterpret_cast<uintptr_t>(block) + size};
    // Another thread may be looking for an element's arena among them all.
    std::lock_guard<std::mutex> lock(g_arenasLock);
    m_byAddress.insert(std::upper_bound(m_byAddress.begin(), m_byAddress.end(), range,
                                        [](const Block& a, const Block& b) {
                                          return a.begin < b.begin;
                                        }),
                       range);
    m_cursor = block;
    m_end = block + size;
  }
  char* raw = m_cursor;
  m_cursor += bytes;
  return raw;
}

bool BoolArena::Owns(const void* p) const noexcept {
  auto at = reinterpret_cast<uintptr_t>(p);
  auto next = std::upper_bound(m_byAddress.begin(), m_byAddress.end(), at,
                               [](uintptr_t a, const Block& b) { return a < b.begin; });
  return next != m_byAddress.begin() && at < (next - 1)->end;
}

void BoolArena::Give(void* p, std::size_t units) noexcept {
  Free* free = static_cast<Free*>(p);
  free->next = m_free[units - 1];
  m_free[units - 1] = free;
}

void BoolArena::Release(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  std::size_t units = (size + kUnit - 1) / kUnit;
  if (kUseArena && units > 0 && units <= kClasses) {
    if (BoolArena* arena = t_current; arena != nullptr && arena->Owns(p)) {
      arena->Give(p, units);
      return;
    }
    std::lock_guard<std::mutex> lock(g_arenasLock);
    for (BoolArena* arena : Arenas())
      if (arena->Owns(p)) {
        arena->Give(p, units);
        return;
      }
  }
  std::free(p);
}
