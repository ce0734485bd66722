#include "net/config/NetConfigFiles.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ReplacementFile.h"
#include "platform/kernel/files.h"

namespace {

constexpr int kLineChars = 300;
constexpr int kFolderLineChars = 255;

// One section of a file: header, end marker, key, and where its values go.
struct Section {
  const char* header;
  const char* end;
  const char* key;
  enum Kind { ADDRESS, TEXT, NUMBER } kind;
  int32_t* octets;       // ADDRESS
  std::string* text;     // TEXT
  size_t textChars;      // TEXT: holder size
  bool keepFirst;        // TEXT: the first value line counts, else the last
  int32_t* number;       // NUMBER
  bool* complete;        // set when the end marker was read
  bool folder;           // lines of at most 255 characters
};

int32_t Number(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  long v = std::strtol(text, nullptr, 10);
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int32_t>(v);
}

bool ReadLine(FILE* f, char* line, int chars) { return krn::fgets(line, chars + 1, f) != nullptr; }

// Runs one section; the last line read stays in line. False: reading stops.
bool RunSection(FILE* f, char* line, const Section& s) {
  int count = 0;
  bool taken = false;
  for (;;) {
    if (!ReadLine(f, line, s.folder ? kFolderLineChars : kLineChars)) return false;
    if (std::strstr(line, s.end)) {
      if (s.complete) *s.complete = true;
      return true;
    }
    if (!std::strstr(line, s.key)) return true;
    const char* eq = std::strchr(line, '=');
    if (!eq) return false;
    const char* value = eq + 1;
    switch (s.kind) {
      case Section::ADDRESS:
        if (count < 4) s.octets[count] = Number(value);
        ++count;
        break;
      case Section::NUMBER:
        *s.number = Number(value);
        break;
      case Section::TEXT:
        if (!(s.keepFirst && taken)) {
          std::string v(value, std::strcspn(value, "\n"));
          if (v.size() > s.textChars) v.resize(s.textChars);
          *s.text = v;
          taken = true;
        }
        break;
    }
  }
}

bool ReadSections(const char* path, const char* start, const char* end, Section* sections, int count) {
  FILE* f = krn::fopen(path, "r");
  if (!f) return false;
  char line[kLineChars + 1];
  bool ok = true;
  while (ok) {
    if (!ReadLine(f, line, kLineChars)) break;
    if (std::strstr(line, start)) continue;
    if (std::strstr(line, end)) break;
    for (int k = 0; k < count && ok; ++k)
      if (std::strstr(line, sections[k].header)) ok = RunSection(f, line, sections[k]);
  }
  std::fclose(f);
  return true;
}

// The lines of one file, saved whole (core/ReplacementFile) and readable and writable by its
// owner only: it holds passwords.
class Writer {
 public:
  explicit Writer(const char* path) : m_File(path) {
    m_File.SetOwnerOnly();
    m_File.Open();
  }
  void Marker(const char* text) { m_File.Printf("%s\n", text); }
  void Number(const char* key, long value) { m_File.Printf("%s=%ld\n", key, value); }
  void Text(const char* key, const std::string& value) { m_File.Printf("%s=%s\n", key, value.c_str()); }
  // A text between its section's two markers.
  void Section(const char* header, const char* key, const std::string& value, const char* end) {
    Marker(header);
    Text(key, value);
    Marker(end);
  }
  void Address(const char* header, const char* key, const char* end, const int32_t* octets) {
    Marker(header);
    for (int k = 0; k < 4; ++k) Number(key, octets[k]);
    Marker(end);
  }
  // The settings screen tells the operator of a failed save.
  bool Close() { return m_File.Commit(false) == 1; }

 private:
  ReplacementFile m_File;
};

}  // namespace

std::string DottedAddress(const int32_t octets[4]) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
  return text;
}

bool ReadFtpServerConf(const char* path, FtpServerConf* c) {
  Section sections[] = {
      {"#IP#", "#END_IP#", "IP", Section::ADDRESS, c->address[FtpServerConf::IP], nullptr, 0, false, nullptr,
       &c->sectionComplete[FtpServerConf::IP], false},
      {"#SUBMASK#", "#END_SUBMASK#", "SUBMASK", Section::ADDRESS, c->address[FtpServerConf::SUBMASK], nullptr, 0,
       false, nullptr, &c->sectionComplete[FtpServerConf::SUBMASK], false},
      // The gateway's end marker has no closing "#" in the file format.
      {"#GATEWAY#", "#END_GATEWAY", "GATEWAY", Section::ADDRESS, c->address[FtpServerConf::GATEWAY], nullptr, 0,
       false, nullptr, &c->sectionComplete[FtpServerConf::GATEWAY], false},
      {"#DNS#", "#END_DNS#", "DNS", Section::ADDRESS, c->address[FtpServerConf::DNS], nullptr, 0, false, nullptr,
       &c->sectionComplete[FtpServerConf::DNS], false},
      {"#USER#", "#END_USER#", "USER_NAME", Section::TEXT, nullptr, &c->user, kConfNameChars, true, nullptr,
       nullptr, false},
      {"#PASSWORD#", "#END_PASSWORD#", "PASSOWRD", Section::TEXT, nullptr, &c->password, kConfNameChars, true,
       nullptr, nullptr, false},
      {"#HOME_DIR#", "#END_HOME_DIR#", "HOME_DIR", Section::TEXT, nullptr, &c->homeDir, kFolderLineChars, false,
       nullptr, nullptr, true},
      {"#AUTO_START#", "#END_AUTO_START#", "AUTO_START", Section::NUMBER, nullptr, nullptr, 0, false,
       &c->autoStart, nullptr, false},
  };
  if (!ReadSections(path, "#START_CONF_FTP#", "#END_CONF_FTP#", sections, 8)) return false;
  c->configRead = true;
  return true;
}

bool ReadFtpClientConf(const char* path, FtpClientConf* c) {
  Section sections[] = {
      {"#IP#", "#END_IP#", "IP", Section::ADDRESS, c->address, nullptr, 0, false, nullptr, nullptr, false},
      {"#USER#", "#END_USER#", "USER_NAME", Section::TEXT, nullptr, &c->user, kConfNameChars, false, nullptr,
       nullptr, false},
      {"#PASSWORD#", "#END_PASSWORD#", "PASSOWRD", Section::TEXT, nullptr, &c->password, kConfNameChars, false,
       nullptr, nullptr, false},
      {"#LOCAL_DIR#", "#END_LOCAL_DIR#", "LOCAL_DIR", Section::TEXT, nullptr, &c->localDir, kFolderLineChars,
       false, nullptr, nullptr, true},
  };
  return ReadSections(path, "#START_CONF_FTP_CLIENT#", "#END_CONF_FTP_CLIENT#", sections, 4);
}

bool WriteFtpServerConf(const char* path, const FtpServerConf& c) {
  Writer w(path);
  w.Marker("#START_CONF_FTP#");
  w.Address("#IP#", "IP", "#END_IP#", c.address[FtpServerConf::IP]);
  w.Address("#SUBMASK#", "SUBMASK", "#END_SUBMASK#", c.address[FtpServerConf::SUBMASK]);
  w.Address("#GATEWAY#", "GATEWAY", "#END_GATEWAY", c.address[FtpServerConf::GATEWAY]);
  w.Address("#DNS#", "DNS", "#END_DNS#", c.address[FtpServerConf::DNS]);
  w.Section("#USER#", "USER_NAME", c.user, "#END_USER#");
  w.Section("#PASSWORD#", "PASSOWRD", c.password, "#END_PASSWORD#");
  w.Section("#HOME_DIR#", "HOME_DIR", c.homeDir, "#END_HOME_DIR#");
  w.Marker("#AUTO_START#");
  w.Number("AUTO_START", c.autoStart);
  w.Marker("#END_AUTO_START#");
  w.Marker("#END_CONF_FTP#");
  return w.Close();
}

bool WriteFtpClientConf(const char* path, const FtpClientConf& c) {
  Writer w(path);
  w.Marker("#START_CONF_FTP_CLIENT#");
  w.Address("#IP#", "IP", "#END_IP#", c.address);
  w.Section("#USER#", "USER_NAME", c.user, "#END_USER#");
  w.Section("#PASSWORD#", "PASSOWRD", c.password, "#END_PASSWORD#");
  w.Section("#LOCAL_DIR#", "LOCAL_DIR", c.localDir, "#END_LOCAL_DIR#");
  w.Marker("#END_CONF_FTP_CLIENT#");
  return w.Close();
}

FtpFieldDefaults ReadFtpFieldDefaults(const char* path) {
  FtpFieldDefaults d;
  FILE* f = krn::fopen(path, "r");
  if (!f) return d;
  char line[kLineChars + 1];
  while (ReadLine(f, line, kLineChars)) {
    std::string s(line, std::strcspn(line, "\r\n"));
    size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    std::string key = s.substr(0, eq), value = s.substr(eq + 1);
    if (value.empty() || value.size() > kConfNameChars) continue;
    if (key == "FTP_DEFAULT_USER") d.user = value;
    if (key == "FTP_DEFAULT_PASSWORD") d.password = value;
  }
  std::fclose(f);
  return d;
}
