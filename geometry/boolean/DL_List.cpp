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

void DL_SortKeyed(std::vector<std::pair<std::pair<int64_t, int64_t>, uint32_t>>& keyed) {
  // Below this many the buckets would cost more than they save.
  constexpr size_t kSmall = 1024;
  // About this many entries to a bucket.
  constexpr int kBucketBits = 5;
  if (keyed.size() < kSmall) {
    std::sort(keyed.begin(), keyed.end());
    return;
  }
  auto width = [](uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); };
  int64_t low1 = keyed[0].first.first, high1 = low1;
  int64_t low2 = keyed[0].first.second, high2 = low2;
  for (const auto& k : keyed) {
    low1 = std::min(low1, k.first.first);
    high1 = std::max(high1, k.first.first);
    low2 = std::min(low2, k.first.second);
    high2 = std::max(high2, k.first.second);
  }
  // Spreads as unsigned differences: they hold whatever the signed values are.
  int bits1 = width(static_cast<uint64_t>(high1) - static_cast<uint64_t>(low1));
  int bits2 = width(static_cast<uint64_t>(high2) - static_cast<uint64_t>(low2));
  int bitsPlace = width(static_cast<uint64_t>(keyed.size() - 1));
  int total = bits1 + bits2 + bitsPlace;
  if (total > 128) {
    std::sort(keyed.begin(), keyed.end());
    return;
  }
  using Wide = unsigned __int128;
  std::vector<Wide> packed;
  packed.reserve(keyed.size());
  for (const auto& k : keyed) {
    Wide v1 = static_cast<uint64_t>(k.first.first) - static_cast<uint64_t>(low1);
    Wide v2 = static_cast<uint64_t>(k.first.second) - static_cast<uint64_t>(low2);
    packed.push_back((((v1 << bits2) | v2) << bitsPlace) | k.second);
  }
  int bucketBits = std::min(total, width(static_cast<uint64_t>(keyed.size())) - kBucketBits);
  int shift = total - bucketBits;
  auto bucketOf = [shift](Wide v) { return static_cast<size_t>(v >> shift); };
  std::vector<uint32_t> start((size_t{1} << bucketBits) + 1, 0);
  for (Wide v : packed) start[bucketOf(v) + 1]++;
  for (size_t b = 1; b < start.size(); b++) start[b] += start[b - 1];
  std::vector<Wide> dealt(packed.size());
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (Wide v : packed) dealt[next[bucketOf(v)]++] = v;
  }
  for (size_t b = 0; b + 1 < start.size(); b++)
    if (start[b + 1] - start[b] > 1)
      std::sort(dealt.begin() + start[b], dealt.begin() + start[b + 1]);
  uint64_t mask = bitsPlace == 0 ? 0 : (~uint64_t{0} >> (64 - bitsPlace));
  for (size_t i = 0; i < keyed.size(); i++)
    keyed[i].second = static_cast<uint32_t>(static_cast<uint64_t>(dealt[i]) & mask);
}
