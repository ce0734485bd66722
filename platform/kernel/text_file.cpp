// fopen through the drives: text mode as a DOS-style C runtime's (CR LF on disk, LF in memory)
// on a glibc cookie stream; binary mode is the host's stream.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

// The cookie keeps raw bytes read ahead; the stream above it is unbuffered, so the file
// position the host reports (ftell) is always the position on disk.
struct TextFile {
  int fd = -1;
  char raw[4096];
  size_t pos = 0;
  size_t len = 0;

  // Reads more raw bytes after the ones still unread; false at the end or on an error.
  bool ReadMore() {
    if (pos > 0) {
      std::memmove(raw, raw + pos, len - pos);
      len -= pos;
      pos = 0;
    }
    ssize_t n;
    do {
      n = ::read(fd, raw + len, sizeof raw - len);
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

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
  auto* file = static_cast<TextFile*>(cookie);
  if (!file->DropReadAhead()) return -1;
  std::string translated;
  translated.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n') translated += '\r';
    translated += buffer[i];
  }
  return WriteAll(file->fd, translated.data(), translated.size()) ? static_cast<ssize_t>(size) : -1;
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

int TextClose(void* cookie) {
  auto* file = static_cast<TextFile*>(cookie);
  int rc = ::close(file->fd);
  delete file;
  return rc;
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

FILE* OpenText(int fd, const OpenMode& m) {
  auto* file = new TextFile();
  file->fd = fd;
  cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
  FILE* stream = fopencookie(file, m.cookieMode, io);
  if (!stream) {
    ::close(fd);
    delete file;
    return nullptr;
  }
  setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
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
  FILE* stream = ::fdopen(fd, mode);
  if (!stream) ::close(fd);
  return stream;
}

}  // namespace krn
