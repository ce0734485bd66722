// fopen through the drives: text mode as a DOS-style C runtime's (CR LF on disk, LF in memory)
// on a glibc cookie stream; binary mode is the host's stream.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

// The cookie keeps raw bytes read ahead; the stream above it is unbuffered, so the file
// position the host reports (ftell) is always the position on disk. Lines are read in bulk from
// the read-ahead by krn::fgets.
struct TextFile {
  static constexpr size_t kReadAhead = 64 * 1024;

  int fd = -1;
  FILE* stream = nullptr;
  std::unique_ptr<char[]> raw;
  size_t pos = 0;
  size_t len = 0;

  // Reads more raw bytes after the ones still unread; false at the end or on an error.
  bool ReadMore() {
    if (!raw) raw.reset(new (std::nothrow) char[kReadAhead]);
    if (!raw) return false;
    if (pos > 0) {
      std::memmove(raw.get(), raw.get() + pos, len - pos);
      len -= pos;
      pos = 0;
    }
    if (len == kReadAhead) return false;
    ssize_t n;
    do {
      n = ::read(fd, raw.get() + len, kReadAhead - len);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    len += static_cast<size_t>(n);
    return true;
  }

  // Gives back the bytes read ahead, so that the descriptor stands where the reader is.
  bool DropReadAhead() {
    if (len > pos && ::lseek(fd, -static_cast<off_t>(len - pos), SEEK_CUR) < 0) return false;
    pos = len = 0;
    return true;
  }
};

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
  auto* file = static_cast<TextFile*>(cookie);
  size_t out = 0;
  while (out < size) {
    if (file->pos == file->len && (out > 0 || !file->ReadMore())) break;
    char c = file->raw[file->pos];
    // A CR that ends the raw bytes needs the next one to decide (a CR before LF is dropped).
    if (c == '\r' && file->pos + 1 == file->len) file->ReadMore();
    if (c == '\r' && file->pos + 1 < file->len && file->raw[file->pos + 1] == '\n') {
      ++file->pos;
      continue;
    }
    buffer[out++] = c;
    ++file->pos;
  }
  return static_cast<ssize_t>(out);
}

ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
  auto* file = static_cast<TextFile*>(cookie);
  if (!file->DropReadAhead()) return 0;
  std::string translated;
  translated.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n') translated += '\r';
    translated += buffer[i];
  }
  // A failed write answers 0, never -1: stdio takes a negative count as bytes written and runs
  // past the caller's buffer.
  return detail::WriteAll(file->fd, translated.data(), translated.size()) ? static_cast<ssize_t>(size) : 0;
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  auto* file = static_cast<TextFile*>(cookie);
  off64_t target = *offset;
  if (whence == SEEK_CUR) target -= static_cast<off64_t>(file->len - file->pos);
  off64_t result = ::lseek64(file->fd, target, whence);
  if (result < 0) return -1;
  file->pos = file->len = 0;
  *offset = result;
  return 0;
}

// The text streams open, so that krn::fgets finds the read-ahead of a stream. A thread keeps the
// stream it found last; every open and close of a text stream makes such a memory stale (a
// stream may come back at the address of one closed).
std::mutex g_StreamsLock;
std::unordered_map<FILE*, TextFile*> g_Streams;
std::atomic<uint64_t> g_StreamChanges{0};

struct LastFound {
  FILE* stream = nullptr;
  TextFile* file = nullptr;
  uint64_t changes = 0;
};
thread_local LastFound t_LastFound;

void Register(FILE* stream, TextFile* file) {
  file->stream = stream;
  std::lock_guard<std::mutex> lock(g_StreamsLock);
  g_Streams[stream] = file;
  g_StreamChanges.fetch_add(1, std::memory_order_acq_rel);
}

TextFile* Find(FILE* stream) {
  uint64_t changes = g_StreamChanges.load(std::memory_order_acquire);
  LastFound& last = t_LastFound;
  if (last.stream == stream && last.changes == changes) return last.file;
  std::lock_guard<std::mutex> lock(g_StreamsLock);
  auto it = g_Streams.find(stream);
  TextFile* file = it == g_Streams.end() ? nullptr : it->second;
  last = LastFound{stream, file, changes};
  return file;
}

int TextClose(void* cookie) {
  auto* file = static_cast<TextFile*>(cookie);
  {
    std::lock_guard<std::mutex> lock(g_StreamsLock);
    g_Streams.erase(file->stream);
    g_StreamChanges.fetch_add(1, std::memory_order_acq_rel);
  }
  int rc = ::close(file->fd);
  delete file;
  return rc;
}

// One line as fgets reads it, translated as TextRead translates; its length, -1 at the end. A
// line that ends in the read-ahead, with at most its line end's CR, is copied whole; anything
// else goes by runs.
long TextGets(TextFile* file, char* out, size_t limit) {
  if (file->pos == file->len && !file->ReadMore()) return -1;
  const char* p = file->raw.get() + file->pos;
  size_t n = std::min(file->len - file->pos, limit + 1);
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
  if (lf != nullptr) {
    size_t line = static_cast<size_t>(lf - p);
    bool pair = line > 0 && lf[-1] == '\r';
    size_t text = pair ? line - 1 : line;
    if (text < limit && std::memchr(p, '\r', text) == nullptr) {
      std::memcpy(out, p, text);
      out[text] = '\n';
      out[text + 1] = 0;
      file->pos += line + 1;
      return static_cast<long>(text + 1);
    }
  }
  size_t got = 0;
  while (got < limit) {
    if (file->pos == file->len && !file->ReadMore()) break;
    p = file->raw.get() + file->pos;
    n = std::min(file->len - file->pos, limit - got);
    const void* cr = std::memchr(p, '\r', n);
    size_t plain = cr ? static_cast<size_t>(static_cast<const char*>(cr) - p) : n;
    const void* found = std::memchr(p, '\n', plain);
    if (found) plain = static_cast<size_t>(static_cast<const char*>(found) - p) + 1;
    std::memcpy(out + got, p, plain);
    got += plain;
    file->pos += plain;
    if (found) break;
    if (plain == n) continue;
    // A CR: its partner may lie beyond the read-ahead.
    if (file->pos + 1 == file->len) file->ReadMore();
    bool pair = file->pos + 1 < file->len && file->raw[file->pos + 1] == '\n';
    ++file->pos;
    if (!pair) out[got++] = '\r';
  }
  if (got == 0) return -1;
  out[got] = 0;
  return static_cast<long>(got);
}

struct OpenMode {
  int flags = 0;
  const char* cookieMode = "r";
  bool binary = false;
  bool valid = false;
};

OpenMode ParseMode(const char* mode) {
  OpenMode m;
  if (!mode) return m;
  bool plus = std::strchr(mode, '+') != nullptr;
  int access = plus ? O_RDWR : 0;
  switch (mode[0]) {
    case 'r': m.flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': m.flags = (plus ? access : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': m.flags = (plus ? access : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return m;
  }
  if (std::strchr(mode, 'x')) m.flags |= O_EXCL;
  m.flags |= O_CLOEXEC;
  m.cookieMode = plus ? "r+" : mode[0] == 'r' ? "r" : "w";
  m.binary = std::strchr(mode, 'b') != nullptr;
  m.valid = true;
  return m;
}

// A folder is not a file, as the C runtime of the machine refuses it.
int OpenFileOnly(const char* path, int flags) {
  int fd = detail::OpenHostFile(path, flags, 0666);
  struct stat info;
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

// A stream over the descriptor through the cookie's functions; without one, the descriptor is
// closed and the cookie deleted.
template <class Cookie>
FILE* OpenCookie(int fd, Cookie* cookie, const OpenMode& m, cookie_io_functions_t io) {
  FILE* stream = fopencookie(cookie, m.cookieMode, io);
  if (!stream) {
    ::close(fd);
    delete cookie;
  }
  return stream;
}

FILE* OpenText(int fd, const OpenMode& m) {
  auto* file = new TextFile();
  file->fd = fd;
  FILE* stream = OpenCookie(fd, file, m, {TextRead, TextWrite, TextSeek, TextClose});
  if (!stream) return nullptr;
  setvbuf(stream, nullptr, _IONBF, 0);
  Register(stream, file);
  return stream;
}

// A binary stream that may write goes through the layer too (every write a counted change);
// stdio buffers it as a host stream would be.
ssize_t BinaryRead(void* cookie, char* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(*static_cast<int*>(cookie), buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t BinaryWrite(void* cookie, const char* buffer, size_t size) {
  return detail::WriteAll(*static_cast<int*>(cookie), buffer, size) ? static_cast<ssize_t>(size) : 0;
}

int BinarySeek(void* cookie, off64_t* offset, int whence) {
  off64_t result = ::lseek64(*static_cast<int*>(cookie), *offset, whence);
  if (result < 0) return -1;
  *offset = result;
  return 0;
}

int BinaryClose(void* cookie) {
  int* fd = static_cast<int*>(cookie);
  int rc = ::close(*fd);
  delete fd;
  return rc;
}

FILE* OpenBinaryWriting(int fd, const OpenMode& m) {
  return OpenCookie(fd, new int(fd), m, {BinaryRead, BinaryWrite, BinarySeek, BinaryClose});
}

}  // namespace

FILE* fopen(const char* path, const char* mode) {
  OpenMode m = ParseMode(mode);
  if (!m.valid) {
    errno = EINVAL;
    return nullptr;
  }
  int fd = OpenFileOnly(path, m.flags);
  if (fd < 0) return nullptr;
  if (!m.binary) return OpenText(fd, m);
  if (detail::ChangesFile(m.flags)) return OpenBinaryWriting(fd, m);
  FILE* stream = ::fdopen(fd, mode);
  if (!stream) ::close(fd);
  return stream;
}

char* fgets(char* buffer, int size, FILE* stream) {
  TextFile* file = size > 1 ? Find(stream) : nullptr;
  if (file == nullptr) return std::fgets(buffer, size, stream);
  // The stream's own lock, as stdio takes it around the cookie's reads.
  flockfile(stream);
  long length = TextGets(file, buffer, static_cast<size_t>(size) - 1);
  funlockfile(stream);
  return length < 0 ? nullptr : buffer;
}

int ReadLine(char* buffer, int size, FILE* stream) {
  TextFile* file = size > 1 ? Find(stream) : nullptr;
  if (file != nullptr) {
    flockfile(stream);
    long length = TextGets(file, buffer, static_cast<size_t>(size) - 1);
    funlockfile(stream);
    return static_cast<int>(length);
  }
  // Another stream: the text's end is the buffer's last zero, as fgets writes nothing behind it.
  if (size < 1) return -1;
  std::memset(buffer, 1, static_cast<size_t>(size));
  if (std::fgets(buffer, size, stream) == nullptr) return -1;
  int end = size;
  while (end > 0 && buffer[end - 1] != 0) --end;
  return end > 0 ? end - 1 : 0;
}

}  // namespace krn
