#include "geometry/boolean/DL_List.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* ListMessage(int code) {
  switch (code) {
    case 0: return "";
    case 1: return "no list attached";
    case 3: return "iter not allowed on other list";
    case 4: return "same list not allowed";
    case 7: return "more then zero iter";
    case 12: return "list is empty";
    default: return "unhandled error";
  }
}

const char* IterMessage(int code) {
  switch (code) {
    case 0: return "";
    case 1: return "no list attached";
    case 2: return "no list on other iter";
    case 3: return "iter not allowed on other list";
    case 4: return "same list not allowed";
    case 5: return "must be same list";
    case 6: return "more then one iter";
    case 8: return "iter at root";
    case 9: return "no item at current";
    case 10: return "no next after current";
    case 11: return "no prev before current";
    case 12: return "list is empty";
    case 13: return "not allowed";
    case 14: return "to much iters deleted";
    default: return "unhandled error";
  }
}

[[noreturn]] void Throw(const char* prefix, const char* function, const char* message) {
  char text[100];
  std::snprintf(text, sizeof(text), "%s%s%s", prefix, function, message);
  throw Bool_Engine_Error(text, "list error", 0, 1);
}

}  // namespace

void DL_ThrowListError(int code, const char* function) {
  Throw("DL_List<Dtype>::", function, ListMessage(code));
}

void DL_ThrowIterError(int code, const char* function) {
  Throw("DL_Iter<Dtype>::", function, IterMessage(code));
}

void DL_ThrowListStillIterated() {
  throw Bool_Engine_Error("DL_List::~DL_List()\n_iterlevel > 0 ", "list error", 0, 1);
}

namespace {

// Sorts numbers of `bits` significant bits, their higher bits all equal: dealt in place into
// buckets by their next byte, each bucket sorted so in turn, short runs directly. The 256 slots
// being filled at a time stay in the cache however large the array.
void SortNumbers(unsigned __int128* numbers, size_t n, int bits) {
  using Wide = unsigned __int128;
  constexpr size_t kShort = 48;
  if (n <= kShort || bits <= 0) {
    std::sort(numbers, numbers + n);
    return;
  }
  const int shift = std::max(bits - 8, 0);
  auto bucketOf = [shift](Wide v) { return static_cast<size_t>(v >> shift) & 0xFF; };
  // The counts are of 32 bits: a deep sort of numbers that agree in many bytes keeps little on
  // the stack.
  uint32_t start[257] = {};
  for (size_t i = 0; i < n; i++) start[bucketOf(numbers[i]) + 1]++;
  for (size_t b = 1; b < 257; b++) start[b] += start[b - 1];
  uint32_t next[256];
  std::copy(start, start + 256, next);
  // Each number goes to the next free slot of its bucket, taking out the one that stood there,
  // until a number of the bucket being filled comes back.
  for (size_t b = 0; b < 256; b++) {
    while (next[b] < start[b + 1]) {
      Wide v = numbers[next[b]];
      for (size_t to = bucketOf(v); to != b; to = bucketOf(v)) std::swap(v, numbers[next[to]++]);
      numbers[next[b]++] = v;
    }
  }
  if (shift == 0) return;
  for (size_t b = 0; b < 256; b++)
    if (start[b + 1] - start[b] > 1) SortNumbers(numbers + start[b], start[b + 1] - start[b], shift);
}

// The sort of DL_SortPlaces: hands each place to `emit` in sorted order, with whether its key
// differs from the one before.
template <class Emit>
void SortKeyPlaces(std::vector<unsigned __int128>& keys, Emit emit) {
  using Wide = unsigned __int128;
  const size_t n = keys.size();
  auto first = [](Wide k) { return static_cast<int64_t>(static_cast<uint64_t>(k >> 64)); };
  auto second = [](Wide k) { return static_cast<int64_t>(static_cast<uint64_t>(k)); };
  // Below this many the buckets would cost more than they save.
  constexpr size_t kSmall = 1024;
  auto sortPairs = [&] {
    std::vector<std::pair<std::pair<int64_t, int64_t>, uint32_t>> keyed;
    keyed.reserve(n);
    for (size_t i = 0; i < n; i++)
      keyed.push_back({{first(keys[i]), second(keys[i])}, static_cast<uint32_t>(i)});
    std::vector<Wide>().swap(keys);
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < n; i++)
      emit(i, keyed[i].second, i == 0 || keyed[i].first != keyed[i - 1].first);
  };
  if (n < kSmall) return sortPairs();
  auto width = [](uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); };
  int64_t low1 = first(keys[0]), high1 = low1;
  int64_t low2 = second(keys[0]), high2 = low2;
  for (Wide k : keys) {
    low1 = std::min(low1, first(k));
    high1 = std::max(high1, first(k));
    low2 = std::min(low2, second(k));
    high2 = std::max(high2, second(k));
  }
  // Spreads as unsigned differences: they hold whatever the signed values are.
  int bits1 = width(static_cast<uint64_t>(high1) - static_cast<uint64_t>(low1));
  int bits2 = width(static_cast<uint64_t>(high2) - static_cast<uint64_t>(low2));
  int bitsPlace = width(static_cast<uint64_t>(n - 1));
  int total = bits1 + bits2 + bitsPlace;
  if (total > 128) return sortPairs();
  // Each key becomes its number where it stands.
  for (size_t i = 0; i < n; i++) {
    Wide v1 = static_cast<uint64_t>(first(keys[i])) - static_cast<uint64_t>(low1);
    Wide v2 = static_cast<uint64_t>(second(keys[i])) - static_cast<uint64_t>(low2);
    keys[i] = (((v1 << bits2) | v2) << bitsPlace) | i;
  }
  SortNumbers(keys.data(), n, total);
  uint64_t mask = bitsPlace == 0 ? 0 : (~uint64_t{0} >> (64 - bitsPlace));
  for (size_t i = 0; i < n; i++)
    emit(i, static_cast<uint32_t>(static_cast<uint64_t>(keys[i]) & mask),
         i == 0 || (keys[i] >> bitsPlace) != (keys[i - 1] >> bitsPlace));
}

}  // namespace

void DL_SortPlaces(std::vector<unsigned __int128>& keys, std::vector<uint32_t>& places) {
  places.resize(keys.size());
  SortKeyPlaces(keys, [&places](size_t i, uint32_t place, bool) { places[i] = place; });
}

void DL_RankPlaces(std::vector<unsigned __int128>& keys, std::vector<uint32_t>& ranks) {
  ranks.resize(keys.size());
  uint32_t rank = 0;
  SortKeyPlaces(keys, [&](size_t i, uint32_t place, bool differs) {
    if (i > 0 && differs) rank++;
    ranks[place] = rank;
  });
}
