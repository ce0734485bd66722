#include "geometry/boolean/DL_List.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Item {
  int key;
  int order;
};

std::vector<int> Orders(DL_List<Item*>& list) {
  std::vector<int> orders;
  for (Item* item : list) orders.push_back(item->order);
  return orders;
}

// Runs the call and returns the error's message and header ("" when nothing is thrown).
template <class F>
std::pair<std::string, std::string> Refusal(F call) {
  try {
    call();
  } catch (const Bool_Engine_Error& error) {
    EXPECT_EQ(error.GetErrorDegree(), 0);
    EXPECT_EQ(error.GetFatal(), 1);
    return {error.GetErrorMessage(), error.GetHeaderMessage()};
  }
  return {"", ""};
}

}  // namespace

TEST(DL_List, RefusesStructuralChangesBehindAnAttachedIterator) {
  DL_List<int*> list;
  int a = 1;
  DL_Iter<int*> it(&list);
  auto refusal = Refusal([&] { list.insend(&a); });
  EXPECT_EQ(refusal.first, "DL_List<Dtype>::insend()more then zero iter");
  EXPECT_EQ(refusal.second, "list error");
  EXPECT_EQ(list.count(), 0);
  // The same insertion through the iterator itself is allowed.
  it.insend(&a);
  EXPECT_EQ(list.count(), 1);
}

TEST(DL_List, IteratorRefusalsCarryTheirFixedTexts) {
  DL_List<int*> list;
  int a = 1;
  list.insend(&a);
  DL_Iter<int*> first(&list);
  DL_Iter<int*> second(&list);
  first.tohead();
  EXPECT_EQ(Refusal([&] { first.remove(); }).first, "DL_Iter<Dtype>::remove()more then one iter");
  EXPECT_EQ(list.count(), 1);
  second.Detach();
  first.toroot();
  EXPECT_EQ(Refusal([&] { first.item(); }).first, "DL_Iter<Dtype>::item()no item at current");
  EXPECT_EQ(Refusal([&] { first.Attach(&list); }).first, "DL_Iter<Dtype>::Attach(list)not allowed");
  DL_Iter<int*> loose;
  EXPECT_EQ(Refusal([&] { loose.tohead(); }).first, "DL_Iter<Dtype>::tohead()no list attached");
}

TEST(DL_List, RemoveHeadOfAnEmptyListIsRefused) {
  DL_List<int*> list;
  EXPECT_EQ(Refusal([&] { list.removehead(); }).first, "DL_List<Dtype>::removehead()list is empty");
  EXPECT_EQ(Refusal([&] { list.removetail(); }).first, "DL_List<Dtype>::removehead()list is empty");
}

TEST(DL_List, StepsFromTailToRootAndOnToHead) {
  DL_List<int*> list;
  int a = 1, b = 2;
  list.insend(&a);
  list.insend(&b);
  DL_Iter<int*> it(&list);
  it.totail();
  it++;
  EXPECT_TRUE(it.hitroot());
  it++;
  EXPECT_TRUE(it.athead());
  EXPECT_EQ(it.item(), &a);
  it--;
  EXPECT_TRUE(it.hitroot());
}

TEST(DL_List, TakeoverMovesAllNodesBehindTheTail) {
  DL_List<int*> list, other, empty;
  int a = 1, b = 2, c = 3;
  list.insend(&a);
  other.insend(&b);
  other.insend(&c);
  DL_Iter<int*> it(&list);
  it.takeover(&empty);
  EXPECT_EQ(list.count(), 1);
  it.takeover(&other);
  EXPECT_EQ(list.count(), 3);
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(list.tailitem(), &c);
  DL_Iter<int*> watcher(&other);
  EXPECT_EQ(Refusal([&] { it.takeover(&other); }).first,
            "DL_Iter<Dtype>::takeover(DL_List*)iter not allowed on other list");
}

TEST(DL_List, MergesortIsStable) {
  std::vector<Item> items = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {3, 5}};
  DL_List<Item*> list;
  for (Item& item : items) list.insend(&item);
  DL_Iter<Item*> it(&list);
  // 1 when a is smaller: ascending.
  it.mergesort([](Item* a, Item* b) { return a->key < b->key ? 1 : (a->key > b->key ? -1 : 0); });
  EXPECT_EQ(Orders(list), (std::vector<int>{1, 4, 3, 0, 2, 5}));
}

// The key sort reads its keys a few items behind what it fetches: on lists shorter and longer
// than that look-ahead it gives the merge sort's stable order, fetches no item twice and hands
// back the nodes in their new order.
TEST(DL_List, SortByKeyMatchesTheStableMergesortAheadOfItsFetches) {
  for (int n : {1, 2, 7, 8, 9, 16, 17, 40}) {
    SCOPED_TRACE("items " + std::to_string(n));
    std::vector<Item> items;
    for (int i = 0; i < n; i++) items.push_back({(i * 7) % 5, i});
    DL_List<Item*> keyed, merged;
    for (Item& item : items) {
      keyed.insend(&item);
      merged.insend(&item);
    }
    std::vector<DL_Node<Item*>*> order;
    std::vector<int> fetched(n, 0);
    DL_Iter<Item*> it(&keyed);
    it.sortbykey([](Item* item) { return item->key; }, &order,
                 [&fetched](Item* const& item) { fetched[item->order]++; });
    DL_Iter<Item*> other(&merged);
    other.mergesort([](Item* a, Item* b) { return a->key < b->key ? 1 : (a->key > b->key ? -1 : 0); });
    EXPECT_EQ(Orders(keyed), Orders(merged));
    std::vector<int> handed;
    for (DL_Node<Item*>* node : order) handed.push_back(node->item->order);
    // A list of one is already in order and hands nothing back.
    EXPECT_EQ(handed, n > 1 ? Orders(keyed) : std::vector<int>{});
    EXPECT_LE(*std::max_element(fetched.begin(), fetched.end()), 1);
  }
}

// Pairs of 64-bit keys on lists long enough to be sorted in buckets: the same stable order as a
// stable sort of the keys, with the full range of values, ties in both halves, and spreads that
// fit together with the places in 128 bits or do not; and the ranks of those keys.
TEST(DL_List, SortByPairKeyMatchesTheStableSortOnLargeLists) {
  struct Case {
    const char* name;
    int n;
    int64_t spread1;  // keys from -spread .. +spread (0: the extremes of int64 as well)
    int64_t spread2;
  };
  const Case cases[] = {
      {"grid coordinates", 5000, int64_t{8} << 30, int64_t{6} << 30},
      {"many ties", 3000, 3, 2},
      {"one half constant", 2000, 1000000, 0},
      {"past 128 bits", 4000, 0, 0},
      {"just above the small sort", 1024, 1 << 20, 1 << 20},
      {"below the bucket sort, with ties", 300, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t state = 88172645463325252ull;
    auto next = [&state] {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return state;
    };
    auto draw = [&next](int64_t spread) {
      if (spread == 0) {
        uint64_t r = next();
        if (r % 7 == 0) return INT64_MIN;
        if (r % 7 == 1) return INT64_MAX;
        return static_cast<int64_t>(next());
      }
      return static_cast<int64_t>(next() % static_cast<uint64_t>(2 * spread + 1)) - spread;
    };
    struct Keyed {
      std::pair<int64_t, int64_t> key;
      int order;
    };
    std::vector<Keyed> items;
    for (int i = 0; i < c.n; i++) items.push_back({{draw(c.spread1), draw(c.spread2)}, i});
    DL_List<Keyed*> list;
    for (Keyed& item : items) list.insend(&item);
    DL_Iter<Keyed*> it(&list);
    it.sortbykey([](Keyed* item) { return item->key; });
    std::vector<Keyed> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<int> got;
    for (Keyed* item : list) got.push_back(item->order);
    std::vector<int> want;
    for (const Keyed& item : expected) want.push_back(item.order);
    EXPECT_EQ(got, want);
    // The ranks of the same keys: equal keys share one, each new key in sorted order the next.
    std::vector<unsigned __int128> keys;
    for (const Keyed& item : items)
      keys.push_back((static_cast<unsigned __int128>(static_cast<uint64_t>(item.key.first)) << 64) |
                     static_cast<uint64_t>(item.key.second));
    std::vector<uint32_t> ranks;
    DL_RankPlaces(keys, ranks);
    std::vector<uint32_t> wantRanks(items.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < expected.size(); i++) {
      if (i > 0 && expected[i].key != expected[i - 1].key) rank++;
      wantRanks[static_cast<size_t>(expected[i].order)] = rank;
    }
    EXPECT_EQ(ranks, wantRanks);
  }
}

// The graph passes walk a large list again after every sort: the key sort moves the items and
// leaves each list node at its place, so a list made in memory order is walked in memory order.
TEST(DL_List, SortByKeyMovesItemsAndKeepsTheNodesInPlace) {
  std::vector<Item> items = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {3, 5}};
  DL_List<Item*> list;
  std::vector<DL_Node<Item*>*> made;
  for (Item& item : items) made.push_back(list.insend(&item));
  DL_Iter<Item*> it(&list);
  std::vector<DL_Node<Item*>*> order;
  it.sortbykey([](Item* item) { return item->key; }, &order);
  EXPECT_EQ(Orders(list), (std::vector<int>{1, 4, 3, 0, 2, 5}));
  std::vector<DL_Node<Item*>*> walked;
  it.tohead();
  for (; !it.hitroot(); it++) walked.push_back(it.node());
  EXPECT_EQ(walked, made);
  EXPECT_EQ(order, made);
}

TEST(DL_List, CocktailsortReportsEverySwapToTheCallback) {
  std::vector<Item> items = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
  DL_List<Item*> list;
  for (Item& item : items) list.insend(&item);
  DL_Iter<Item*> it(&list);
  auto descending = [](Item* a, Item* b) { return a->key > b->key ? 1 : (a->key < b->key ? -1 : 0); };
  int calls = 0;
  auto count = [&calls](Item*, Item*) {
    calls++;
    return true;
  };
  // Reversing four items takes one swap per inverted pair.
  EXPECT_EQ(it.cocktailsort(descending, count), 6);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(Orders(list), (std::vector<int>{3, 2, 1, 0}));
  calls = 0;
  EXPECT_EQ(it.cocktailsort(descending, count), 0);
  EXPECT_EQ(calls, 0);
}

TEST(DL_List, CocktailsortCountsOnlyAcceptedSwaps) {
  std::vector<Item> items = {{1, 0}, {2, 1}, {3, 2}};
  DL_List<Item*> list;
  for (Item& item : items) list.insend(&item);
  DL_Iter<Item*> it(&list);
  auto descending = [](Item* a, Item* b) { return a->key > b->key ? 1 : (a->key < b->key ? -1 : 0); };
  auto refuseFirst = [](Item* a, Item*) { return a->order != 0; };
  EXPECT_EQ(it.cocktailsort(descending, refuseFirst), 1);
  EXPECT_EQ(Orders(list), (std::vector<int>{2, 1, 0}));
}
