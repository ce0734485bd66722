// The handle table: small numbers for the layer's objects, and the calling thread's last error.
#include <unordered_map>

#include "platform/kernel/internal.h"

namespace krn::detail {
namespace {

// Numbers run up to this bound and then wrap, skipping those in use, so that a number freed a
// moment ago is not handed out again at once.
constexpr HANDLE kLastHandle = 0xFFFF;

struct Table {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::shared_ptr<Object>> objects;
  HANDLE next = 1;
};

Table& GetTable() {
  static Table* table = new Table();  // never destroyed: threads may outlive main
  return *table;
}

thread_local DWORD t_lastError = 0;

}  // namespace

HANDLE AddObject(std::shared_ptr<Object> object) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.objects.size() >= kLastHandle - 1) return 0;
  while (t.objects.count(t.next)) t.next = t.next >= kLastHandle ? 1 : t.next + 1;
  HANDLE handle = t.next;
  t.next = t.next >= kLastHandle ? 1 : t.next + 1;
  t.objects.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<Object> FindObject(HANDLE handle) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(handle);
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<Object> RemoveObject(HANDLE handle) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(handle);
  if (it == t.objects.end()) return nullptr;
  std::shared_ptr<Object> object = std::move(it->second);
  t.objects.erase(it);
  return object;
}

void SetLastError(DWORD error) { t_lastError = error; }

}  // namespace krn::detail

DWORD GetLastError() { return krn::detail::t_lastError; }
