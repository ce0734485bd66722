// The boolean engine's one container family: a circular doubly linked list with a root node and
// iterators that attach to it. The list counts its attached iterators and refuses structural
// changes made behind their back; every misuse throws Bool_Engine_Error with a fixed text.
#pragma once

#include <cstdint>
#include <cstddef>
#include <algorithm>
#include <exception>
#include <utility>
#include <type_traits>
#include <vector>

#include "geometry/boolean/BoolArena.h"
#include "geometry/boolean/Bool_Engine_Error.h"

// Refusals of the list and of its iterators: code and function text form the error message.
[[noreturn]] void DL_ThrowListError(int code, const char* function);
[[noreturn]] void DL_ThrowIterError(int code, const char* function);
[[noreturn]] void DL_ThrowListStillIterated();

// Sorts the keys as pairs compare, their places (indexes) breaking ties, and leaves the places
// in sorted order; the keys are used up. When the spreads of both key halves and the places fit
// in 128 bits together, each key becomes one number in its own storage: the numbers are dealt
// into buckets by their top byte in place, each bucket so by the next, and each short run is
// sorted on its own, so a large list's sort guesses few compares wrong and needs no second array.
// A key is given as its two halves' bits, the first in the high 64.
void DL_SortPlaces(std::vector<unsigned __int128>& keys, std::vector<uint32_t>& places);
// The same sort, leaving each place its rank among the keys in sorted order (equal keys, one
// rank) in place of the places.
void DL_RankPlaces(std::vector<unsigned __int128>& keys, std::vector<uint32_t>& ranks);

template <class Dtype>
struct DL_Node {
  BOOL_ARENA_ELEMENT
  Dtype item{};
  DL_Node* next = nullptr;
  DL_Node* prev = nullptr;
};

template <class Dtype>
class DL_Iter;

template <class Dtype>
class DL_List {
 public:
  BOOL_ARENA_ELEMENT
  DL_List() : m_root(&m_rootNode) { m_root->next = m_root->prev = m_root; }
  DL_List(const DL_List&) = delete;
  DL_List& operator=(const DL_List&) = delete;

  // Destroying a list that iterators still stand on is a fault; while an exception is already
  // on its way the list goes quietly, so the first error is the one reported.
  ~DL_List() noexcept(false) {
    if (m_iterlevel > 0 && std::uncaught_exceptions() == 0) DL_ThrowListStillIterated();
    UnlinkAll(false);
    while (m_spare != nullptr) {
      DL_Node<Dtype>* next = m_spare->next;
      delete m_spare;
      m_spare = next;
    }
  }

  int count() const { return m_count; }
  bool empty() const { return m_count == 0; }
  Dtype headitem() const { return m_root->next->item; }
  Dtype tailitem() const { return m_root->prev->item; }

  DL_Node<Dtype>* insend(Dtype item) {
    if (m_iterlevel > 0) DL_ThrowListError(7, "insend()");
    return InsertBefore(m_root, item);
  }
  DL_Node<Dtype>* insbegin(Dtype item) {
    if (m_iterlevel > 0) DL_ThrowListError(7, "insbegin()");
    return InsertBefore(m_root->next, item);
  }
  void removehead() {
    if (m_iterlevel > 0) DL_ThrowListError(7, "removehead()");
    if (m_count == 0) DL_ThrowListError(12, "removehead()");
    Unlink(m_root->next);
  }
  void removetail() {
    if (m_iterlevel > 0) DL_ThrowListError(7, "removetail()");
    if (m_count == 0) DL_ThrowListError(12, "removehead()");
    Unlink(m_root->prev);
  }
  void remove_all(bool deleteItems) {
    if (m_iterlevel > 0) DL_ThrowListError(7, "remove_all()");
    UnlinkAll(deleteItems);
  }

  // Read-only walk over the items, head to tail; it is no iterator of the list and may not be
  // used across a structural change.
  class const_iterator {
   public:
    explicit const_iterator(DL_Node<Dtype>* node) : m_node(node) {}
    Dtype operator*() const { return m_node->item; }
    const_iterator& operator++() {
      m_node = m_node->next;
      return *this;
    }
    bool operator!=(const const_iterator& other) const { return m_node != other.m_node; }

   private:
    DL_Node<Dtype>* m_node;
  };
  const_iterator begin() const { return const_iterator(m_root->next); }
  const_iterator end() const { return const_iterator(m_root); }

 protected:
  DL_Node<Dtype>* InsertBefore(DL_Node<Dtype>* at, Dtype item) {
    DL_Node<Dtype>* node = m_spare;
    if (node != nullptr) {
      m_spare = node->next;
      m_spareCount--;
    } else {
      node = new DL_Node<Dtype>;
    }
    node->item = item;
    node->next = at;
    node->prev = at->prev;
    at->prev->next = node;
    at->prev = node;
    m_count++;
    return node;
  }
  // A few unlinked nodes are kept for the next insertions: a scan beam takes and gives back a
  // node at every step.
  void Unlink(DL_Node<Dtype>* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    m_count--;
    if (m_spareCount < kSpareNodes) {
      node->next = m_spare;
      m_spare = node;
      m_spareCount++;
    } else {
      delete node;
    }
  }
  void UnlinkAll(bool deleteItems) {
    DL_Node<Dtype>* node = m_root->next;
    while (node != m_root) {
      DL_Node<Dtype>* next = node->next;
      if (deleteItems) delete node->item;
      delete node;
      node = next;
    }
    m_root->next = m_root->prev = m_root;
    m_count = 0;
  }

  // The root lives in the list itself: one allocation less for every node's link list.
  static constexpr int16_t kSpareNodes = 32;
  DL_Node<Dtype> m_rootNode;
  DL_Node<Dtype>* m_root;
  DL_Node<Dtype>* m_spare = nullptr;
  int32_t m_count = 0;
  int16_t m_iterlevel = 0;
  int16_t m_spareCount = 0;

  friend class DL_Iter<Dtype>;
};

template <class Dtype>
class DL_Iter {
 public:
  DL_Iter() = default;
  explicit DL_Iter(DL_List<Dtype>* list) : m_list(list), m_current(list->m_root) {
    list->m_iterlevel++;
  }
  DL_Iter(const DL_Iter&) = delete;
  DL_Iter& operator=(const DL_Iter&) = delete;

  ~DL_Iter() noexcept(false) {
    if (m_list == nullptr) return;
    m_list->m_iterlevel--;
    if (m_list->m_iterlevel < 0 && std::uncaught_exceptions() == 0)
      DL_ThrowIterError(14, "~DL_Iter()");
  }

  void Attach(DL_List<Dtype>* list) {
    if (m_list != nullptr) DL_ThrowIterError(13, "Attach(list)");
    m_list = list;
    m_current = list->m_root->next;
    list->m_iterlevel++;
  }
  void Detach() {
    if (m_list == nullptr) DL_ThrowIterError(1, "Attach()");
    m_list->m_iterlevel--;
    m_list = nullptr;
    m_current = nullptr;
  }
  bool attached() const { return m_list != nullptr; }

  void tohead() { Need("tohead()"), m_current = m_list->m_root->next; }
  void totail() { Need("totail()"), m_current = m_list->m_root->prev; }
  void toroot() { Need("toroot()"), m_current = m_list->m_root; }
  bool hitroot() { return Need("hitroot()"), m_current == m_list->m_root; }
  bool athead() { return Need("athead()"), m_current == m_list->m_root->next; }
  bool attail() { return Need("attail()"), m_current == m_list->m_root->prev; }
  int count() { return Need("count()"), m_list->m_count; }
  bool empty() { return Need("empty()"), m_list->m_count == 0; }

  void operator++(int) { Need("operator++(int)"), m_current = m_current->next; }
  void operator--(int) { Need("operator++(int)"), m_current = m_current->prev; }

  void toiter(DL_Iter* other) {
    Need("toiter(otheriter)");
    if (other->m_list == nullptr) DL_ThrowIterError(1, "toiter(otheriter)");
    if (other->m_list != m_list) DL_ThrowIterError(5, "toiter(otheriter)");
    m_current = other->m_current;
  }
  // Stands on a node of this list, handed out by an insertion (no search).
  void tonode(DL_Node<Dtype>* node) { Need("tonode()"), m_current = node; }
  DL_Node<Dtype>* node() const { return m_current; }
  bool toitem(Dtype item) {
    Need("toitem(item)");
    DL_Node<Dtype>* node = Find(item);
    if (node == nullptr) return false;
    m_current = node;
    return true;
  }
  bool has(Dtype item) { return Need("has()"), Find(item) != nullptr; }

  Dtype item() {
    Need("item()");
    if (m_current == m_list->m_root) DL_ThrowIterError(9, "item()");
    return m_current->item;
  }
  // Item of the node after / before the current one (the root's null item at the ends).
  Dtype nextitem() { return Need("item()"), m_current->next->item; }
  Dtype previtem() { return Need("item()"), m_current->prev->item; }

  // Deletes the current node (not its item); the iterator moves to the node after it.
  void remove() {
    Need("remove()");
    if (m_list->m_iterlevel > 1) DL_ThrowIterError(6, "remove()");
    if (m_current == m_list->m_root) DL_ThrowIterError(8, "remove()");
    DL_Node<Dtype>* next = m_current->next;
    m_list->Unlink(m_current);
    m_current = next;
  }
  DL_Node<Dtype>* insend(Dtype item) {
    Alone("insend()");
    return m_list->InsertBefore(m_list->m_root, item);
  }
  DL_Node<Dtype>* insbegin(Dtype item) {
    Alone("insbegin()");
    return m_list->InsertBefore(m_list->m_root->next, item);
  }
  DL_Node<Dtype>* insbefore(Dtype item) {
    Alone("insbefore()");
    return m_list->InsertBefore(m_current, item);
  }

  // Moves every node of the other list behind this list's tail.
  void takeover(DL_List<Dtype>* other) {
    Need("takeover(DL_List*)");
    if (other->m_iterlevel > 0) DL_ThrowIterError(3, "takeover(DL_List*)");
    if (other == m_list) DL_ThrowIterError(4, "takeover(DL_List*)");
    Splice(other);
  }
  void takeover(DL_Iter* other) {
    if (other->m_list == nullptr) DL_ThrowIterError(2, "takeover(DL_Iter*)");
    Need("takeover(DL_Iter*)");
    if (other->m_list->m_iterlevel >= 2) DL_ThrowIterError(3, "takeover(DL_Iter*)");
    if (other->m_list == m_list) DL_ThrowIterError(4, "takeover(DL_Iter*)");
    Splice(other->m_list);
    other->m_current = other->m_list->m_root;
  }

  // Stable merge sort on the nodes: the second item goes first when compare(first, second) < 0.
  // A list already in order is left as it is after one pass; a list with few items out of place
  // (a scan beam between two scan lines) is finished by insertion; both give the same order as
  // the merge.
  template <class Compare>
  void mergesort(Compare compare) {
    Need("mergesort()");
    if (m_list->m_count < 2) return;
    DL_Node<Dtype>* root = m_list->m_root;
    DL_Node<Dtype>* n = root->next;
    while (n->next != root && compare(n->item, n->next->item) >= 0) n = n->next;
    if (n->next == root) return;
    std::vector<DL_Node<Dtype>*> nodes;
    nodes.reserve(m_list->m_count);
    for (DL_Node<Dtype>* k = root->next; k != root; k = k->next) nodes.push_back(k);
    if (!InsertionSort(nodes, compare)) {
      std::vector<DL_Node<Dtype>*> scratch(nodes.size());
      MergeSortRange(nodes, scratch, 0, nodes.size(), compare);
    }
    Relink(nodes);
  }

  // The same stable order for a compare that reduces to one key per item, smaller keys first:
  // the keys are taken once and sorted side by side instead of being looked up at every compare.
  // The items move between the nodes, which keep their places in the list: a list whose nodes
  // were made in order stays in memory order however often it is sorted. The nodes with their
  // items in the new order go to `order` when one is given.
  // `fetch` may start loading what the key of an item reads: the keys are taken a few items
  // behind it, so a large list's scattered items arrive together instead of one after another.
  template <class KeyOf, class Fetch = void (*)(const Dtype&)>
  void sortbykey(KeyOf keyOf, std::vector<DL_Node<Dtype>*>* order = nullptr,
                 Fetch fetch = [](const Dtype&) {}) {
    Need("mergesort()");
    if (m_list->m_count < 2) return;
    using Key = decltype(keyOf(Dtype{}));
    DL_Node<Dtype>* root = m_list->m_root;
    const size_t n = static_cast<size_t>(m_list->m_count);
    std::vector<DL_Node<Dtype>*> nodes;
    if (order != nullptr) nodes.reserve(n);
    constexpr bool kPair = std::is_same_v<Key, std::pair<int64_t, int64_t>>;
    using Held = std::conditional_t<kPair, unsigned __int128, Key>;
    std::vector<Held> keys;
    std::vector<Dtype> items;
    keys.reserve(n);
    items.reserve(n);
    bool sorted = true;
    Key last{};
    // Items that point are fetched twice as far ahead as what `fetch` reads through them.
    constexpr size_t kAhead = 8;
    DL_Node<Dtype>* near = root->next;
    DL_Node<Dtype>* far = root->next;
    for (size_t i = 0; i < kAhead && near != root; i++) near = near->next;
    for (size_t i = 0; i < 2 * kAhead && far != root; i++) far = far->next;
    for (DL_Node<Dtype>* k = root->next; k != root; k = k->next) {
      if constexpr (std::is_pointer_v<Dtype>)
        if (far != root) {
          __builtin_prefetch(far->item);
          far = far->next;
        }
      if (near != root) {
        fetch(near->item);
        near = near->next;
      }
      if (order != nullptr) nodes.push_back(k);
      items.push_back(k->item);
      Key key = keyOf(k->item);
      if (items.size() > 1 && key < last) sorted = false;
      if constexpr (kPair)
        keys.push_back((static_cast<unsigned __int128>(static_cast<uint64_t>(key.first)) << 64) |
                       static_cast<uint64_t>(key.second));
      else
        keys.push_back(key);
      last = key;
    }
    if (!sorted) {
      std::vector<uint32_t> places;
      if constexpr (kPair) {
        DL_SortPlaces(keys, places);
      } else {
        std::vector<std::pair<Key, uint32_t>> keyed;
        keyed.reserve(n);
        for (size_t i = 0; i < n; i++) keyed.emplace_back(keys[i], static_cast<uint32_t>(i));
        std::vector<Held>().swap(keys);
        std::sort(keyed.begin(), keyed.end());
        places.reserve(n);
        for (const auto& k : keyed) places.push_back(k.second);
      }
      size_t i = 0;
      for (DL_Node<Dtype>* k = root->next; k != root; k = k->next) k->item = items[places[i++]];
    }
    if (order != nullptr) order->swap(nodes);
  }

  // Bidirectional bubble sort that swaps items between neighbouring nodes and reports each swap
  // to the callback before it is made; returns how many swaps the callback accepted.
  template <class Compare, class Swap>
  int cocktailsort(Compare compare, Swap swap) {
    Need("cocktailsort()");
    if (m_list->m_count < 2) return 0;
    DL_Node<Dtype>* root = m_list->m_root;
    DL_Node<Dtype>* forward = root->prev;
    DL_Node<Dtype>* backward = root->next;
    int accepted = 0;
    bool swapped = true;
    while (swapped && forward != backward) {
      swapped = false;
      DL_Node<Dtype>* last = backward;
      for (DL_Node<Dtype>* n = backward; n != forward; n = n->next) {
        if (compare(n->next->item, n->item) == 1) {
          accepted += Exchange(n, n->next, n->item, n->next->item, swap);
          last = n;
          swapped = true;
        }
      }
      forward = last;
      for (DL_Node<Dtype>* n = forward; n != backward; n = n->prev) {
        if (compare(n->item, n->prev->item) == 1) {
          accepted += Exchange(n, n->prev, n->item, n->prev->item, swap);
          last = n;
          swapped = true;
        }
      }
      backward = last;
    }
    return accepted;
  }
  template <class Compare>
  int cocktailsort(Compare compare) {
    return cocktailsort(compare, nullptr);
  }

  template <class F>
  void foreach(F f) {
    for (DL_Node<Dtype>* n = m_list->m_root->next; n != m_list->m_root; n = n->next) f(n->item);
  }

  // Deletes every item and every node; for lists that own their items.
  void delete_all() {
    Alone("delete_all()");
    m_list->UnlinkAll(true);
    m_current = m_list->m_root;
  }

 private:
  void Need(const char* function) const {
    if (m_list == nullptr) DL_ThrowIterError(1, function);
  }
  void Alone(const char* function) const {
    Need(function);
    if (m_list->m_iterlevel > 1) DL_ThrowIterError(6, function);
  }
  DL_Node<Dtype>* Find(Dtype item) const {
    for (DL_Node<Dtype>* n = m_list->m_root->next; n != m_list->m_root; n = n->next)
      if (n->item == item) return n;
    return nullptr;
  }
  void Splice(DL_List<Dtype>* other) {
    if (other->m_count == 0) return;
    DL_Node<Dtype>* root = m_list->m_root;
    DL_Node<Dtype>* first = other->m_root->next;
    DL_Node<Dtype>* last = other->m_root->prev;
    first->prev = root->prev;
    root->prev->next = first;
    last->next = root;
    root->prev = last;
    m_list->m_count += other->m_count;
    other->m_root->next = other->m_root->prev = other->m_root;
    other->m_count = 0;
  }
  void Relink(const std::vector<DL_Node<Dtype>*>& nodes) {
    DL_Node<Dtype>* prev = m_list->m_root;
    for (DL_Node<Dtype>* n : nodes) {
      prev->next = n;
      n->prev = prev;
      prev = n;
    }
    prev->next = m_list->m_root;
    m_list->m_root->prev = prev;
  }
  // Stable insertion sort that gives up (returning false, the order still stable) after a few
  // moves per item.
  template <class Compare>
  static bool InsertionSort(std::vector<DL_Node<Dtype>*>& v, Compare& compare) {
    size_t budget = 4 * v.size() + 64;
    for (size_t i = 1; i < v.size(); i++) {
      DL_Node<Dtype>* x = v[i];
      size_t j = i;
      while (j > 0 && compare(v[j - 1]->item, x->item) < 0) {
        v[j] = v[j - 1];
        j--;
        if (--budget == 0) {
          v[j] = x;
          return false;
        }
      }
      v[j] = x;
    }
    return true;
  }
  template <class Compare>
  static void MergeSortRange(std::vector<DL_Node<Dtype>*>& v, std::vector<DL_Node<Dtype>*>& tmp,
                             size_t from, size_t to, Compare& compare) {
    size_t n = to - from;
    if (n < 2) return;
    size_t mid = from + n / 2;
    MergeSortRange(v, tmp, from, mid, compare);
    MergeSortRange(v, tmp, mid, to, compare);
    size_t a = from, b = mid, out = from;
    while (a < mid && b < to) {
      if (compare(v[a]->item, v[b]->item) < 0)
        tmp[out++] = v[b++];
      else
        tmp[out++] = v[a++];
    }
    while (a < mid) tmp[out++] = v[a++];
    while (b < to) tmp[out++] = v[b++];
    for (size_t i = from; i < to; i++) v[i] = tmp[i];
  }
  template <class Swap>
  static int Exchange(DL_Node<Dtype>* n, DL_Node<Dtype>* m, Dtype first, Dtype second, Swap& swap) {
    int accepted = 0;
    if constexpr (std::is_same_v<Swap, std::nullptr_t>) {
      // no callback: the swap is only made
    } else if constexpr (std::is_pointer_v<Swap>) {
      if (swap != nullptr && swap(first, second)) accepted = 1;
    } else {
      if (swap(first, second)) accepted = 1;
    }
    Dtype t = n->item;
    n->item = m->item;
    m->item = t;
    return accepted;
  }

  DL_List<Dtype>* m_list = nullptr;
  DL_Node<Dtype>* m_current = nullptr;
};
