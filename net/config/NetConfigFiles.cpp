/*
 * Reads and writes the marker-delimited settings files of the FTP server and the FTP client, and
 * collects what the start-up report has to tell about them. A table of Section entries describes
 * one file: ReadSections looks for the headers, RunSection hands the key lines of a section to
 * TakeOctet, TakeText or Number, and the values go through the table's pointers to the caller's
 * struct or a local. NoteSections then adds what is lacking, if findings were asked for. The
 * writers repeat the markers and keys by hand through Writer, so a changed marker or key has to
 * change in the table and in the writer alike.
 */
#include "net/config/NetConfigFiles.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ReplacementFile.h"
#include "core/StartUpReport.h"
#include "core/TextLines.h"
#include "net/config/NetServicesConf.h"
#include "platform/kernel/files.h"

namespace {

// ReadLine asks for one character more than this, for the terminator, so the buffer handed to it
// needs kLineChars + 1 elements.
constexpr int kLineChars = 300;
constexpr int kFolderLineChars = 255;
// The home folder of the account, and the client's local folder, when the file names none.
constexpr const char* kDefaultFolder = "C:\\ISO";

// One section of a file: header, end marker, key, where its values go, and what the machine
// does without it; and what reading found of it.
struct Section {
  // Header, end marker and key are searched with strstr, so they count wherever they stand in the
  // line.
  const char* header;
  const char* end;
  const char* key;
  // The kind decides which target below must be set: it is dereferenced without a null test, the
  // other two stay null.
  enum Kind { ADDRESS, TEXT, NUMBER } kind;
  int32_t* octets;       // ADDRESS
  std::string* text;     // TEXT
  size_t textChars;      // TEXT: holder size
  bool keepFirst;        // TEXT: the first value line counts, else the last
  int32_t* number;       // NUMBER
  // May be null, as in the client's table. It is written at the end marker only, so a section
  // without one leaves the caller's flag as it was.
  bool* complete;        // set when the end marker was read after four sound octets
  bool folder;           // lines of at most 255 characters
  const char* without;   // what the machine does when the section is missing or incomplete
  bool seen = false;
  bool ended = false;
  bool refused = false;  // an octet that is no number from 0 to 255
  // Values met so far; it runs on past 4, though only the first four are stored.
  int count = 0;
};

// The file being read: the line number and, for the start-up's report, what was found.
struct Reading {
  FILE* f;
  // Null when the caller wants no report; Note then drops its text.
  std::vector<std::string>* findings;
  int line = 0;
  bool stopped = false;  // a key line without "=" ended the reading
  void Note(const std::string& text) const {
    if (findings) findings->push_back(text);
  }
  std::string At() const { return " at line " + std::to_string(line); }
};

// Lenient conversion: strtol stops at the first character that is no digit, so "12x" gives 12 and
// a text without a number gives 0. Where long is wider than 32 bits, the two limits keep the cast
// from wrapping.
int32_t Number(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  long v = std::strtol(text, nullptr, 10);
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int32_t>(v);
}

// The value up to the line end, without the line end.
std::string ValueText(const char* value) { return std::string(value, std::strcspn(value, "\r\n")); }

// An octet as the writer writes it: digits alone, 0 to 255 (blanks around it allowed).
bool SoundOctet(const std::string& text, int32_t* octet) {
  int32_t v = 0;
  // The comma expression stores the octet after the range test has passed, so a refused text
  // leaves *octet untouched.
  return ParseInteger(text.c_str(), &v) && v >= 0 && v <= 255 && (*octet = v, true);
}

bool ReadLine(Reading& r, char* line, int chars) {
  if (krn::fgets(line, chars + 1, r.f) == nullptr) return false;
  ++r.line;
  return true;
}

// Takes one value line of an address section. A refused octet still fills its slot with whatever
// Number makes of it, so that the following octets keep their places; `refused` is what keeps
// RunSection from calling the section complete.
void TakeOctet(Reading& r, Section& s, const char* value) {
  const std::string text = ValueText(value);
  int32_t octet = 0;
  const bool sound = SoundOctet(text, &octet);
  if (!sound) {
    s.refused = true;
    r.Note(std::string(s.key) + " = " + text + r.At() + " is refused (0 to 255 expected), " + s.without);
  }
  if (s.count < 4) s.octets[s.count] = sound ? octet : Number(value);
  // Tested for exactly 4, so a section with six values is noted once, at the fifth.
  if (s.count == 4) r.Note(std::string("section ") + s.header + " holds more than 4 values, the first 4 are used");
  ++s.count;
}

// `taken` belongs to one run of the section. With keepFirst a second key line is ignored; without
// it each further line replaces the text.
void TakeText(Reading& r, Section& s, const char* value, bool* taken) {
  if (s.keepFirst && *taken) return;
  std::string v = ValueText(value);
  if (v.size() > s.textChars) {
    r.Note(std::string(s.key) + r.At() + " is longer than " + std::to_string(s.textChars) + " characters, it is cut");
    v.resize(s.textChars);
  }
  *s.text = v;
  *taken = true;
}

// Runs one section; the last line read stays in line. False: reading stops.
bool RunSection(Reading& r, char* line, Section& s) {
  // Leaves in three ways: true at the end marker, true at a line without the key, which stays in
  // `line` for ReadSections to match against further headers, and false at the end of the file or
  // at a key line without "=".
  bool taken = false;
  s.seen = true;
  for (;;) {
    if (!ReadLine(r, line, s.folder ? kFolderLineChars : kLineChars)) return false;
    // The end marker has to be tested before the key: "#END_IP#" contains "IP" and would otherwise
    // be taken for a value line.
    if (std::strstr(line, s.end)) {
      s.ended = true;
      // More than four values still count as complete, one refused octet does not.
      if (s.complete) *s.complete = s.count >= 4 && !s.refused;
      return true;
    }
    if (!std::strstr(line, s.key)) return true;
    const char* eq = std::strchr(line, '=');
    if (!eq) {
      r.Note("line " + std::to_string(r.line) + " has no \"=\", the rest of the file is not read");
      r.stopped = true;
      return false;
    }
    const char* value = eq + 1;
    switch (s.kind) {
      case Section::ADDRESS: TakeOctet(r, s, value); break;
      case Section::NUMBER: {
        *s.number = Number(value);
        // The strict parse serves the note alone; the lenient result has already been stored.
        int32_t v = 0;
        if (!ParseInteger(ValueText(value).c_str(), &v) || (v != 0 && v != 1))
          r.Note(std::string(s.key) + " = " + ValueText(value) + r.At() + " is not 0 or 1, " + s.without);
        break;
      }
      case Section::TEXT: TakeText(r, s, value, &taken); break;
    }
  }
}

// What the sections lack, once the file has been read.
void NoteSections(const Reading& r, const Section* sections, int count) {
  for (int k = 0; k < count; ++k) {
    const Section& s = sections[k];
    // One note at most per section. An address section with a refused octet is passed over here
    // because TakeOctet has already reported it.
    if (!s.seen) {
      r.Note(std::string("section ") + s.header + " missing, " + s.without);
    } else if (s.kind == Section::ADDRESS && (s.count < 4 || !s.ended) && !s.refused) {
      r.Note(std::string("section ") + s.header + " holds " + std::to_string(std::min(s.count, 4)) + " of its 4 values" +
             (s.ended ? "" : " and no end marker") + ", " + s.without);
    } else if (s.kind != Section::ADDRESS && !s.ended) {
      r.Note(std::string("section ") + s.header + " has no end marker " + s.end);
    }
  }
}

// Lines starting with "#" and blank lines do not count as stray; strspn reaches the end of the
// line only if it holds nothing but white space.
bool IsMarkerLine(const char* line) { return line[0] == '#' || std::strspn(line, " \t\r\n") == std::strlen(line); }

// Reads the file through once and fills the sections' targets. False means that the file could not
// be opened; a file that breaks off or has a faulty line still gives true, with the values read up
// to there.
bool ReadSections(const char* path, const char* start, const char* end, Section* sections, int count,
                  std::vector<std::string>* findings) {
  FILE* f = krn::fopen(path, "r");
  if (!f) return false;
  Reading r{f, findings};
  char line[kLineChars + 1];
  bool ok = true, finished = false;
  int strayLines = 0, firstStray = 0;
  while (ok) {
    if (!ReadLine(r, line, kLineChars)) break;
    if (std::strstr(line, start)) continue;
    // What follows the file's end marker is not read.
    if (std::strstr(line, end)) {
      finished = true;
      break;
    }
    bool header = false;
    // The search goes on after a section has run, now with the line that ended it. If "#USER#" has
    // no end marker and "#PASSWORD#" follows, that header is matched by the next table entry,
    // which is why the tables keep the order of the file.
    for (int k = 0; k < count && ok; ++k) {
      if (std::strstr(line, sections[k].header)) {
        header = true;
        ok = RunSection(r, line, sections[k]);
      }
    }
    // The post-increment is reached for stray lines alone, and the number of the first one is
    // kept.
    if (!header && !IsMarkerLine(line) && strayLines++ == 0) firstStray = r.line;
  }
  std::fclose(f);
  if (findings) {
    NoteSections(r, sections, count);
    if (strayLines > 0)
      r.Note(std::to_string(strayLines) + " line(s) outside the sections skipped, the first at line " +
             std::to_string(firstStray));
    // A reading stopped by a missing "=" has its own note already, so it is not reported as cut
    // short as well.
    if (!r.stopped && !finished) r.Note(std::string("no ") + end + " line: the file is cut short");
  }
  return true;
}

// The lines of one file, saved whole (core/ReplacementFile); the kernel layer keeps it its
// owner's alone, as every file that holds passwords.
class Writer {
 public:
  // Opens at construction; the lines count as saved only once Close has committed them, so a
  // writer function has to end with Close.
  explicit Writer(const char* path) : m_File(path) { m_File.Open(); }
  void Marker(const char* text) { m_File.Printf("%s\n", text); }
  void Number(const char* key, long value) { m_File.Printf("%s=%ld\n", key, value); }
  void Text(const char* key, const std::string& value) { m_File.Printf("%s=%s\n", key, value.c_str()); }
  // A text between its section's two markers.
  void Section(const char* header, const char* key, const std::string& value, const char* end) {
    Marker(header);
    Text(key, value);
    Marker(end);
  }
  // Writes four lines with the same key; the reader tells the octets apart by their order alone.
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
  // Large enough for any values: four numbers of up to 11 characters, three dots and the
  // terminator make 48.
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
  return text;
}

bool ReadFtpServerConf(const char* path, FtpServerConf* c, std::vector<std::string>* findings) {
  // The default stands in a local until the file has been opened, so a failed call leaves *c
  // untouched. Other values go straight into *c, and what the file lacks keeps what *c held
  // before.
  std::string homeDir = kDefaultFolder;
  Section sections[] = {
      {"#IP#", "#END_IP#", "IP", Section::ADDRESS, c->address[FtpServerConf::IP], nullptr, 0, false, nullptr,
       &c->sectionComplete[FtpServerConf::IP], false, "ether0 keeps its address"},
      {"#SUBMASK#", "#END_SUBMASK#", "SUBMASK", Section::ADDRESS, c->address[FtpServerConf::SUBMASK], nullptr, 0,
       false, nullptr, &c->sectionComplete[FtpServerConf::SUBMASK], false, "ether0 keeps its mask"},
      // The gateway's end marker has no closing "#" in the file format.
      {"#GATEWAY#", "#END_GATEWAY", "GATEWAY", Section::ADDRESS, c->address[FtpServerConf::GATEWAY], nullptr, 0,
       false, nullptr, &c->sectionComplete[FtpServerConf::GATEWAY], false, "the default gateway is not set"},
      {"#DNS#", "#END_DNS#", "DNS", Section::ADDRESS, c->address[FtpServerConf::DNS], nullptr, 0, false, nullptr,
       &c->sectionComplete[FtpServerConf::DNS], false, "the DNS server is not set"},
      {"#USER#", "#END_USER#", "USER_NAME", Section::TEXT, nullptr, &c->user, kConfNameChars, true, nullptr,
       nullptr, false, "no FTP account is configured"},
      {"#PASSWORD#", "#END_PASSWORD#", "PASSOWRD", Section::TEXT, nullptr, &c->password, kConfNameChars, true,
       nullptr, nullptr, false, "no FTP account is configured"},
      {"#HOME_DIR#", "#END_HOME_DIR#", "HOME_DIR", Section::TEXT, nullptr, &homeDir, kFolderLineChars, false,
       nullptr, nullptr, true, "C:\\ISO is the account's home folder"},
      {"#AUTO_START#", "#END_AUTO_START#", "AUTO_START", Section::NUMBER, nullptr, nullptr, 0, false,
       &c->autoStart, nullptr, false, "the FTP server does not start by itself"},
  };
  // The count has to match the table above, eight entries.
  if (!ReadSections(path, "#START_CONF_FTP#", "#END_CONF_FTP#", sections, 8, findings)) return false;
  // A HOME_DIR line with nothing after "=" empties the local, hence the second use of the default.
  c->homeDir = homeDir.empty() ? kDefaultFolder : homeDir;
  c->configRead = true;
  return true;
}

bool ReadFtpClientConf(const char* path, FtpClientConf* c, std::vector<std::string>* findings) {
  // Unlike the server's table, this one has no complete flags, and of several user or password
  // lines the last one counts.
  std::string localDir = kDefaultFolder;
  Section sections[] = {
      {"#IP#", "#END_IP#", "IP", Section::ADDRESS, c->address, nullptr, 0, false, nullptr, nullptr, false,
       "the octets read are used, 0 for the others"},
      {"#USER#", "#END_USER#", "USER_NAME", Section::TEXT, nullptr, &c->user, kConfNameChars, false, nullptr,
       nullptr, false, "the user name is empty"},
      {"#PASSWORD#", "#END_PASSWORD#", "PASSOWRD", Section::TEXT, nullptr, &c->password, kConfNameChars, false,
       nullptr, nullptr, false, "the password is empty"},
      {"#LOCAL_DIR#", "#END_LOCAL_DIR#", "LOCAL_DIR", Section::TEXT, nullptr, &localDir, kFolderLineChars,
       false, nullptr, nullptr, true, "C:\\ISO is the local folder"},
  };
  if (!ReadSections(path, "#START_CONF_FTP_CLIENT#", "#END_CONF_FTP_CLIENT#", sections, 4, findings)) return false;
  c->localDir = localDir.empty() ? kDefaultFolder : localDir;
  return true;
}

bool WriteFtpServerConf(const char* path, const FtpServerConf& c) {
  Writer w(path);
  w.Marker("#START_CONF_FTP#");
  w.Address("#IP#", "IP", "#END_IP#", c.address[FtpServerConf::IP]);
  w.Address("#SUBMASK#", "SUBMASK", "#END_SUBMASK#", c.address[FtpServerConf::SUBMASK]);
  // The marker has to stay as the reader's table spells it, without a closing "#": the longer form
  // would still be found by strstr, but the file format would differ.
  w.Address("#GATEWAY#", "GATEWAY", "#END_GATEWAY", c.address[FtpServerConf::GATEWAY]);
  w.Address("#DNS#", "DNS", "#END_DNS#", c.address[FtpServerConf::DNS]);
  w.Section("#USER#", "USER_NAME", c.user, "#END_USER#");
  // The key must equal the table's "PASSOWRD" letter by letter; with another spelling RunSection
  // would leave the section without a value.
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

// Takes two keys out of the file that ReadNetServicesConf reads too, which passes over them
// without a note. Without the file the built-in defaults come back.
FtpFieldDefaults ReadFtpFieldDefaults(const char* path) {
  FtpFieldDefaults d;
  FILE* f = krn::fopen(path, "r");
  if (!f) return d;
  char line[kLineChars + 1];
  while (krn::fgets(line, kLineChars + 1, f) != nullptr) {
    std::string s(line, std::strcspn(line, "\r\n"));
    size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    // Nothing is trimmed here, so the key has to reach right up to the "=" and blanks after it
    // belong to the value. Of repeated keys the last usable one counts.
    std::string key = s.substr(0, eq), value = s.substr(eq + 1);
    // An empty or overlong value is skipped rather than cut, so the default or an earlier value
    // stays.
    if (value.empty() || value.size() > kConfNameChars) continue;
    if (key == "FTP_DEFAULT_USER") d.user = value;
    if (key == "FTP_DEFAULT_PASSWORD") d.password = value;
  }
  std::fclose(f);
  return d;
}

namespace {

// One settings file read for the start-up's report: what it found wrong, or that it is missing.
template <class Conf>
void CheckSettingsFile(StartUpReport& report, const char* path,
                       bool (*read)(const char*, Conf*, std::vector<std::string>*), const char* missing) {
  // The settings read are thrown away; this pass is run for its findings.
  std::vector<std::string> found;
  Conf conf;
  if (read(path, &conf, &found)) {
    for (const std::string& f : found) report.Damaged(path, f);
  } else {
    report.Missing(path, missing);
  }
}

}  // namespace

void CheckNetworkSettingsFiles(StartUpReport& report) {
  CheckSettingsFile<FtpServerConf>(report, kFtpConfPath, ReadFtpServerConf,
                                   "the FTP server keeps its defaults and does not start by itself");
  CheckSettingsFile<FtpClientConf>(report, kFtpClientConfPath, ReadFtpClientConf,
                                   "the FTP client keeps its defaults");
  std::vector<std::string> found;
  // A missing NETSERVICES.TXT gives no finding and so no report line, unlike the two files above.
  ReadNetServicesConf(kNetServicesPath, &found);
  for (const std::string& f : found) report.Damaged(kNetServicesPath, f);
}
