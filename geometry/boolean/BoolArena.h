// Storage of one engine's graph elements (nodes, links, list nodes). An operation makes and drops
// millions of them: they come from large blocks of the engine that runs on this thread, are kept
// for reuse when dropped and are given back with the engine. Elements made while no engine runs
// (or under the address sanitizer, which must see every element) come from the heap. An element
// carries nothing of its own: its class's size names its size class, and the blocks it lies in
// name its arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BoolArena {
 public:
  BoolArena();
  ~BoolArena();
  BoolArena(const BoolArena&) = delete;
  BoolArena& operator=(const BoolArena&) = delete;

  static void* Allocate(std::size_t size);
  static void Release(void* p, std::size_t size) noexcept;

  // The heap's free pages go back to the system after the large arrays of a pass over this many
  // elements have gone: arrays made after them seldom fit the holes they leave, and the graph's
  // elements come from blocks of their own. A small pass leaves the heap alone; a pass whose
  // holes matter only when it is large names a larger size from which its room goes back.
  static constexpr std::size_t kGiveBackFrom = std::size_t{1} << 16;
  static void GiveBackHeap(std::size_t elements, std::size_t from = kGiveBackFrom) noexcept;

  // Room for about this many bytes of new elements is planned ahead in the arena that serves
  // this thread: large pages for the part that fills them, small pages for the rest and some
  // spare, so that a graph of known size leaves no large page mostly empty (a large page is
  // held whole from its first use).
  static void Expect(std::size_t bytes) noexcept;

  // Makes an arena the one that serves this thread for its lifetime.
  class Scope {
   public:
    explicit Scope(BoolArena* arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    BoolArena* m_previous;
  };

 private:
  struct Free {
    Free* next;
  };
  struct Block {
    uintptr_t begin;
    uintptr_t end;
  };
  struct Owned {
    char* at;
    std::size_t bytes;
    bool mapped;
  };
  void* Take(std::size_t units);
  void Give(void* p, std::size_t units) noexcept;
  // Whether the element lies in one of this arena's blocks.
  bool Owns(const void* p) const noexcept;
  static char* MapLarge();
  static char* MapSmallPages(std::size_t bytes);

  // Sizes in steps of one word, up to 256 bytes.
  static constexpr std::size_t kUnit = 8;
  static constexpr std::size_t kClasses = 32;
  static constexpr std::size_t kBlock = 1 << 20;
  // Blocks after the first few: one large page each.
  static constexpr std::size_t kSmallBlocks = 4;
  static constexpr std::size_t kLargeBlock = 2 << 20;

  Free* m_free[kClasses] = {};
  std::vector<Owned> m_blocks;
  // The blocks by address, for Owns.
  std::vector<Block> m_byAddress;
  char* m_cursor = nullptr;
  char* m_end = nullptr;
  // The plan of Expect: large blocks still to come before one of small pages of this size.
  std::size_t m_largeAhead = 0;
  std::size_t m_smallPagesAhead = 0;
};

// The class operators of an element kept in the arena.
#define BOOL_ARENA_ELEMENT                                                                   \
  static void* operator new(std::size_t size) { return BoolArena::Allocate(size); }          \
  static void operator delete(void* p, std::size_t size) noexcept {                          \
    BoolArena::Release(p, size);                                                             \
  }
