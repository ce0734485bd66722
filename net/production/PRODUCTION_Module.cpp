/*
 * Turns production events into rows of a CSV event file and keeps the order's identification,
 * counters and flags in a text file of "key = value" lines, so that a restart takes up the
 * production under way. Init comes first: it sets the folder that both paths are built from and
 * loads the saved state. LogEvent then takes the lock and passes the event to one of three
 * handlers; an accepted event changes the counters, adds its row and saves the state, in that
 * order. The end or abort of a production also copies the event file to the archive. The start-up
 * report gathers what the load and a scan of the event file found.
 */
#include "net/production/PRODUCTION_Module.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/ReplacementFile.h"
#include "core/StartUpReport.h"
#include "core/TextLines.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace {

// Indexed by event number, so the order must follow ProductionEvent. IsEventRow checks stored rows
// against the same names: after a renaming, rows already written would be reported as not event
// rows.
constexpr const char* kEventNames[15] = {
    "NULL",        "PROD_START",  "PROD_END",   "PIECE_START", "PIECE_END",
    "PROD_ABORT",  "PIECE_ABORT", "LOGIN_OPER", "LOGOUT_OPER", "CYCLE_ENTRY",
    "CYCLE_EXIT",  "CYCLE_START", "CYCLE_STOP", "MACRO_START", "MACRO_END"};

// 18 columns in the order of WriteEventRow's format, which gives 17 fields with a ";" after each
// and then the value. IsEventRow counts those 17 separators, so a new column means a change in all
// three places.
constexpr const char* kHeader =
    "ID_EVENT;DESC_EVENT;DATE_EVENT;TIME_EVENT;TIME_ABS;ODP_CODE;ODP_ROW;PHASE;AREA;ITEM;"
    "QUANTITY_TOT;OPERATOR;TIME_SETUP;TIME_WORK;TIME_STOP;TIME_REJECT;QUANTITY_EXEC;VALUE\n";

// Longest row, its line end included.
constexpr size_t kRowMax = 299;

// A span of the absolute scale; a clock set back gives none rather than a negative one.
int32_t Span(int32_t later, int32_t earlier) {
  // The difference of two 32-bit numbers can need 33 bits, hence the 64-bit subtraction. Later 160
  // and earlier 100 give 60; later 100 and earlier 160 give 0.
  int64_t d = int64_t(later) - int64_t(earlier);
  return d < 0 ? 0 : d > INT32_MAX ? INT32_MAX : int32_t(d);
}

int32_t Add(int32_t total, int32_t span) {
  // A total stays at the 32-bit limit instead of wrapping to a negative number, which LoadState
  // would refuse at the next start.
  int64_t s = int64_t(total) + span;
  return s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : int32_t(s);
}

// A CSV column: ";" and line ends would shift or split the row.
std::string Column(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == ';' || c == '\r' || c == '\n') c = ' ';
  return s;
}

// Cuts the text to size - 1 characters. strncpy writes no terminator when the text fills the
// space, so the last byte is set by hand; size must be at least 1.
void CopyText(char* field, size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
  field[size - 1] = 0;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Ties one key of the state file to the field it fills: a text with its size, or a number with its
// accepted range. The pointers lead straight into the module's records, so a load writes the
// fields in place.
struct StateKey {
  const char* key;
  char* text;  // null for a number
  size_t size;
  int32_t* number;
  int32_t min = INT32_MIN;  // the numbers a sound file holds
  int32_t max = INT32_MAX;
};


}  // namespace

PRODUCTION_Module::PRODUCTION_Module() { Reset(); }

void PRODUCTION_Module::Reset() {
  m_Ident = ProductionIdent{};
  m_Counters = ProductionCounters{};
}

std::string PRODUCTION_Module::PathOf(const char* name) const { return std::string(m_Folder) + "\\" + name; }

int32_t PRODUCTION_Module::AbsTimeOf(int64_t epochSeconds) {
  using namespace std::chrono;
  // sys_days counts whole days since 1970: 2 January 2001 is day 11324, or 978393600 seconds. An
  // epochSeconds of 978393660 thus gives 60.
  const int64_t base = sys_days{year{2001} / January / 2}.time_since_epoch().count() * int64_t(86400);
  int64_t abs = epochSeconds - base;
  return abs < 0 ? 0 : abs > INT32_MAX ? INT32_MAX : int32_t(abs);
}

// Touches no member, so it needs no lock.
int32_t PRODUCTION_Module::GetAbsTime() { return AbsTimeOf(krn::LocalEpochSeconds()); }

int32_t PRODUCTION_Module::Init(const char* folder, const char* archive) {
  std::lock_guard lock(m_Lock);
  // Before the load, because a key that is absent or refused leaves its field as it stands, and
  // that must be zero and not a value from an earlier Init.
  Reset();
  m_Folder = folder;
  m_Archive = archive;
  std::string old = std::string(archive) + "\\OLD";
  // The result is not looked at, since the folder already exists on later runs. _mkdir creates
  // only the last level of the path.
  _mkdir(old.c_str());
  m_EventFindings.clear();
  // The event file is judged only after a load, as the check depends on the loaded PROD_STARTED
  // and ID_PROD.
  if (LoadState()) {
    CheckEventFile();
    return 1;
  }
  // Writes the fields as the load left them: all zero without a readable file, or with the keys
  // read before a line that had no "=".
  SaveState();
  return 0;
}

// The event file of a production under way found missing or empty: its rows so far are lost. The
// start-up leaves it as it is; the production's next row begins it with its header, so that the
// rows to come and the archive keep their form. An empty one without a production is replaced by
// the next production's start.
void PRODUCTION_Module::CheckEventFile() {
  bool missing = false;
  if (!EventFileBlank(&missing)) return;
  // Without a production under way a missing event file is the normal state before the first
  // start, so only an empty one is noted.
  if (m_Counters.PROD_STARTED != 1) {
    if (!missing) m_EventFindings.emplace_back("is empty, the next production start writes it anew");
    return;
  }
  std::string finding = missing ? "is missing" : "is empty";
  finding += " while production ";
  finding += std::to_string(m_Counters.ID_PROD);
  finding += " is under way: its rows so far are lost, the next row begins it anew with its header";
  m_EventFindings.push_back(std::move(finding));
}

// True when the event file is missing or holds nothing but blanks (a file that large is no
// blank one).
bool PRODUCTION_Module::EventFileBlank(bool* missing) const {
  // Binary mode, so that a 0x1a byte is read as a byte; text mode on Windows would take it as the
  // end of the file.
  FILE* f = krn::fopen(PathOf("PROD_ACT.CSV").c_str(), "rb");
  if (missing) *missing = f == nullptr;
  if (f == nullptr) return true;
  char bytes[4096];
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (n == sizeof bytes) return false;
  // strchr also finds the string's terminating zero, so a zero byte has its own test: it counts as
  // content, not as a blank.
  for (size_t i = 0; i < n; ++i)
    if (!std::strchr(" \t\r\n\x1a", bytes[i]) || bytes[i] == 0) return false;
  return true;
}

// A handler holds the lock for its whole event, so this and the next two readers see the flags
// before or after an event, never halfway through.
int32_t PRODUCTION_Module::IsProdStarted() const {
  std::lock_guard lock(m_Lock);
  return m_Counters.PROD_STARTED;
}

int32_t PRODUCTION_Module::IsPieceStarted() const {
  std::lock_guard lock(m_Lock);
  return m_Counters.PIECE_STARTED;
}

int32_t PRODUCTION_Module::IsOperatorLogged() const {
  std::lock_guard lock(m_Lock);
  return m_Counters.OPERATOR_LOGGED;
}

int32_t PRODUCTION_Module::DecodeBarcode(const char* /*barcode*/) { return 0; }

bool PRODUCTION_Module::IsSafeIdentText(const char* text) {
  if (text == nullptr) return true;
  // Two dots in a row are refused anywhere in the text: "A..B" fails, "A.B" passes. A null or
  // empty text is accepted.
  if (std::strstr(text, "..") != nullptr) return false;
  for (const char* p = text; *p; ++p) {
    // Where char is signed, accented letters are negative and would count as control characters
    // without the cast.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f || c == '\\' || c == '/' || c == ':' || c == ';') return false;
  }
  return true;
}

double PRODUCTION_Module::GetValue(int32_t index) {
  std::lock_guard lock(m_Lock);
  const ProductionCounters& c = m_Counters;
  switch (index) {
    case 1: return m_Ident.QUANTITY;
    case 2: return c.PIECE_EXECUTED;
    case 3: return c.ID_PROD;
    // The stored times grow only when an event is booked, so between events they lag behind; index
    // 8 alone reads the clock.
    case 4: return c.TIME_SETUP;
    case 5: return c.TIME_WORK;
    case 6: return c.TIME_STOP;
    case 7: return c.TIME_REJECT;
    case 8: return GetAbsTime();
    case 9: return c.TIMEABS_START_PROD;
    case 10: return c.TIMEABS_START_PIECE;
    case 11: return c.TIMEABS_RUNSTOP_CYCLE;
    // The flags as bits of one number. A started production with an operator logged in and an
    // activated, running cycle gives 1 + 4 + 8 + 16 = 29.
    case 12:
      return (c.PROD_STARTED ? 1 : 0) + (c.PIECE_STARTED ? 2 : 0) + (c.OPERATOR_LOGGED ? 4 : 0) +
             (c.CYCLE_ACTIVATED ? 8 : 0) + (c.CYCLE_RUNNING ? 16 : 0) + (c.MACRO_ACTIVATED ? 32 : 0);
    default: return 0.0;
  }
}

// It has to be nullptr: a plain 0 would choose this int overload again and recurse without end.
int32_t PRODUCTION_Module::LogEvent(int32_t event, int32_t /*value*/) { return LogEvent(event, nullptr); }

int32_t PRODUCTION_Module::LogEvent(int32_t event, const char* value) {
  std::lock_guard lock(m_Lock);
  // Called under the lock and before any check, so it also sees events that are then refused or
  // out of range.
  if (m_Recorder) m_Recorder(event, value);
  // WriteEventRow uses the event as an index into kEventNames without a test of its own; this
  // keeps it in range.
  if (event < 0 || event > 14) return 0;
  switch (event) {
    case PROD_START: return StartProduction(value);
    case PROD_END:
    case PROD_ABORT: return EndProduction(event, value);
    default: return HandleEvent(event, value);
  }
}

// Adds the time since the last mark to work or stop time, then moves the mark to now. The flag
// must still tell how that time was spent, so callers change CYCLE_RUNNING only afterwards. With
// the mark at 100 and a running cycle, an event at 160 adds 60 to TIME_WORK.
void PRODUCTION_Module::Bookkeeping(int32_t now) {
  ProductionCounters& c = m_Counters;
  int32_t span = Span(now, c.TIMEABS_RUNSTOP_CYCLE);
  if (c.CYCLE_RUNNING == 1)
    c.TIME_WORK = Add(c.TIME_WORK, span);
  else
    c.TIME_STOP = Add(c.TIME_STOP, span);
  c.TIMEABS_RUNSTOP_CYCLE = now;
}

int32_t PRODUCTION_Module::StartProduction(const char* value) {
  ProductionCounters& c = m_Counters;
  if (c.PROD_STARTED == 1) return 0;
  // A new event file, whole or not at all (the callers tell of a refused start).
  ReplacementFile events(PathOf("PROD_ACT.CSV").c_str());
  events.Open();
  events.Printf("%s", kHeader);
  // Comes before any counter changes, so a start refused here leaves the last production's number
  // and totals as they were.
  if (events.Commit(false) != 1) return 0;

  int32_t result = 1;
  // Numbers run from 1 to 9999 and begin again at 1: 0 gives 1, 41 gives 42, 9999 gives 1. They
  // fill the four digits of the archive name.
  c.ID_PROD = (c.ID_PROD < 0 || c.ID_PROD >= 9999) ? 1 : c.ID_PROD + 1;
  int32_t now = GetAbsTime();
  c.TIMEABS_RUNSTOP_CYCLE = c.TIMEABS_START_PIECE = c.TIMEABS_START_PROD = now;
  c.PROD_STARTED = 1;
  // OPERATOR_LOGGED is left out on purpose of the reset: a login carries over from one production
  // to the next.
  c.PIECE_STARTED = c.CYCLE_ACTIVATED = c.CYCLE_RUNNING = c.MACRO_ACTIVATED = 0;
  c.PIECE_EXECUTED = c.TIME_REJECT = c.TIME_STOP = c.TIME_WORK = c.TIME_SETUP = 0;
  if (!WriteEventRow(PROD_START, value)) return 0;
  // Without a login carried over, a LOGIN_OPER row follows the start row. HandleEvent accepts it
  // only because PROD_STARTED is already 1.
  if (c.OPERATOR_LOGGED == 0 && !HandleEvent(LOGIN_OPER, nullptr)) result = 0;
  if (!SaveState()) result = 0;
  return result;
}

int32_t PRODUCTION_Module::EndProduction(int32_t event, const char* value) {
  ProductionCounters& c = m_Counters;
  int32_t now = GetAbsTime();
  if (c.PROD_STARTED == 0) return 0;
  int32_t result = 1;
  // An abort rejects the whole production, so its full length replaces the pieces' reject time
  // added up so far. A start at 1000 and an abort at 4600 give 3600.
  if (event == PROD_ABORT) c.TIME_REJECT = Span(now, c.TIMEABS_START_PROD);
  // Before the row, so that it carries the final totals, and before the flags are cleared, which
  // would book a running cycle's last span as stop time.
  Bookkeeping(now);
  if (!WriteEventRow(event, value)) result = 0;
  c.PROD_STARTED = c.PIECE_STARTED = c.CYCLE_ACTIVATED = c.CYCLE_RUNNING = c.MACRO_ACTIVATED = 0;
  if (!SaveState()) result = 0;
  // Last, so that the copy contains the closing row. A failed row or save does not keep the later
  // steps from running.
  if (!ArchiveEventFile()) result = 0;
  return result;
}

int32_t PRODUCTION_Module::HandleEvent(int32_t event, const char* value) {
  ProductionCounters& c = m_Counters;
  int32_t now = GetAbsTime();
  if (c.PROD_STARTED == 0) return 0;
  // The new running state is held back until Bookkeeping has booked the elapsed time under the old
  // one. A CYCLE_STOP 60 seconds after the last mark still adds those 60 to TIME_WORK.
  int32_t running = c.CYCLE_RUNNING;
  switch (event) {
    case PIECE_START:
      if (c.PIECE_STARTED == 1) return 0;
      // The first piece ends the setup: a production started at 1000 with its first piece at 1300
      // has 300 seconds of setup. Moving the mark to now keeps the time since the last mark from
      // being booked as stop time too.
      if (c.TIME_SETUP == 0 && c.PIECE_EXECUTED == 0) {
        c.TIME_SETUP = Span(now, c.TIMEABS_START_PROD);
        c.TIMEABS_RUNSTOP_CYCLE = now;
      }
      c.TIMEABS_START_PIECE = now;
      c.PIECE_STARTED = 1;
      break;
    case PIECE_END:
      if (c.PIECE_STARTED == 0) return 0;
      c.PIECE_STARTED = 0;
      ++c.PIECE_EXECUTED;
      break;
    case PIECE_ABORT:
      if (c.PIECE_STARTED == 0) return 0;
      // Reject time overlaps the other totals: the same seconds are also booked as work or stop
      // time by Bookkeeping.
      c.TIME_REJECT = Add(c.TIME_REJECT, Span(now, c.TIMEABS_START_PIECE));
      c.PIECE_STARTED = 0;
      break;
    case LOGIN_OPER:
      if (c.OPERATOR_LOGGED == 1) return 0;
      c.OPERATOR_LOGGED = 1;
      break;
    case LOGOUT_OPER:
      if (c.OPERATOR_LOGGED == 0) return 0;
      c.OPERATOR_LOGGED = 0;
      break;
    // Unlike piece and login events, cycle and macro events are not refused when repeated; each
    // one gets its row.
    case CYCLE_ENTRY: c.CYCLE_ACTIVATED = 1; break;
    case CYCLE_EXIT:
      c.CYCLE_ACTIVATED = 0;
      // Leaving a cycle also ends its running, whereas CYCLE_STOP leaves CYCLE_ACTIVATED set.
      running = 0;
      break;
    case CYCLE_START: running = 1; break;
    case CYCLE_STOP: running = 0; break;
    case MACRO_START: c.MACRO_ACTIVATED = 1; break;
    case MACRO_END: c.MACRO_ACTIVATED = 0; break;
    // PROD_NULL changes no flag, yet its time is booked and its row written.
    default: break;
  }
  Bookkeeping(now);
  c.CYCLE_RUNNING = running;
  int32_t row = WriteEventRow(event, value);
  // Called whatever became of the row, so that the counters are saved even when the event file
  // could not be written.
  int32_t saved = SaveState();
  return row && saved ? 1 : 0;
}

int32_t PRODUCTION_Module::WriteEventRow(int32_t event, const char* value) {
  char date[16] = {}, time[16] = {};
  _strdate(date);  // mm/dd/yy
  _strtime(time);
  std::string d(date);
  // Puts the year first: "03/25/24" becomes "24/03/25".
  std::string ymd = d.size() >= 8 ? d.substr(6, 2) + "/" + d.substr(0, 2) + "/" + d.substr(3, 2) : d;
  const ProductionIdent& id = m_Ident;
  const ProductionCounters& c = m_Counters;
  std::string v = value ? Column(value) : " ";
  char row[1024];
  int n = std::snprintf(row, sizeof row, "%ld;%s;%s;%s;%ld;%s;%ld;%s;%s;%s;%ld;%s;%ld;%ld;%ld;%ld;%ld;", long(event),
                        kEventNames[event], ymd.c_str(), time, long(GetAbsTime()), Column(id.ODP_CODE).c_str(),
                        long(id.ODP_ROW), Column(id.PHASE).c_str(), Column(id.AREA).c_str(), Column(id.ITEM).c_str(),
                        long(id.QUANTITY), Column(id.OPERATOR_NAME).c_str(), long(c.TIME_SETUP), long(c.TIME_WORK),
                        long(c.TIME_STOP), long(c.TIME_REJECT), long(c.PIECE_EXECUTED));
  // A negative result is a format error. Otherwise snprintf returns the length the whole row
  // needs, which can exceed what the buffer holds, hence the limit in the next step.
  if (n < 0) return 0;
  // A value too long for the row is cut; the row keeps its line end.
  std::string line(row, std::min<size_t>(size_t(n), sizeof row - 1));
  line += v;
  // 298 characters and the line end make kRowMax. The value stands last, so the cut takes its end
  // first; a header put in front afterwards is not counted.
  if (line.size() > kRowMax - 1) line.resize(kRowMax - 1);
  line += '\n';
  // A file found empty or missing while the production runs is begun again with its header.
  if (EventFileBlank(nullptr)) line = kHeader + line;
  // The row in one write: the file holds whole rows whatever happens to a write.
  return krn::AppendFile(PathOf("PROD_ACT.CSV").c_str(), line, true) == 0 ? 1 : 0;
}

// The whole state in one save (core/ReplacementFile): a crash leaves the last state or the one
// before it, never a part of one. The callers tell of a failure.
int32_t PRODUCTION_Module::SaveState() {
  // The keys must match the table in LoadState. A key written only here would be skipped as a bad
  // line at the next start, and one listed only there would be reported missing.
  ReplacementFile f(PathOf("PROD_GENDATA.TXT").c_str());
  f.Open();
  const ProductionIdent& i = m_Ident;
  const ProductionCounters& c = m_Counters;
  auto text = [&f](const char* key, const char* value) { f.Printf("%s = %s\n", key, value); };
  auto number = [&f](const char* key, int32_t value) { f.Printf("%s = %ld\n", key, long(value)); };
  text("#BARCODE", i.BARCODE);
  text("#ODP_CODE", i.ODP_CODE);
  number("#ODP_ROW", i.ODP_ROW);
  text("#PHASE", i.PHASE);
  text("#AREA", i.AREA);
  text("#ITEM", i.ITEM);
  number("#QUANTITY", i.QUANTITY);
  text("#OPERATOR_NAME", i.OPERATOR_NAME);
  number("#ID_PROD", c.ID_PROD);
  number("#TIME_SETUP", c.TIME_SETUP);
  number("#TIME_WORK", c.TIME_WORK);
  number("#TIME_STOP", c.TIME_STOP);
  number("#TIME_REJECT", c.TIME_REJECT);
  number("#PIECE_EXECUTED", c.PIECE_EXECUTED);
  number("#TIMEABS_START_PROD", c.TIMEABS_START_PROD);
  number("#TIMEABS_START_PIECE", c.TIMEABS_START_PIECE);
  number("#TIMEABS_RUNSTOP_CYCLE", c.TIMEABS_RUNSTOP_CYCLE);
  number("#PROD_STARTED", c.PROD_STARTED);
  number("#PIECE_STARTED", c.PIECE_STARTED);
  number("#OPERATOR_LOGGED", c.OPERATOR_LOGGED);
  number("#CYCLE_ACTIVATED", c.CYCLE_ACTIVATED);
  number("#CYCLE_RUNNING", c.CYCLE_RUNNING);
  number("#MACRO_ACTIVATED", c.MACRO_ACTIVATED);
  return f.Commit(false);
}

// Numbers outside what the module ever stores (a count below 0, a flag other than 0 and 1, a
// number past 32 bits) are refused: the field keeps its reset value. What the load found is kept
// for the start-up's report.
int32_t PRODUCTION_Module::LoadState() {
  m_LoadFindings.clear();
  m_StateFileFound = true;
  FILE* f = krn::fopen(PathOf("PROD_GENDATA.TXT").c_str(), "r");
  if (f == nullptr) {
    // Tells a file that exists but cannot be opened, which is reported as damaged, from one that
    // is not there, which is reported as missing.
    m_StateFileFound = GetFileAttributesA(PathOf("PROD_GENDATA.TXT").c_str()) != INVALID_FILE_ATTRIBUTES;
    if (m_StateFileFound) m_LoadFindings.push_back("cannot be read, a new state file is written");
    return 0;
  }
  ProductionIdent& i = m_Ident;
  ProductionCounters& c = m_Counters;
  // Sizes include the terminator. Where a limit is left out the 32-bit one applies: #QUANTITY
  // takes 0 and up, #ODP_ROW any 32-bit number. #ID_PROD allows 0 because the state saved before
  // the first production holds it.
  const StateKey keys[] = {
      {"#BARCODE", i.BARCODE, sizeof i.BARCODE, nullptr},
      {"#ODP_CODE", i.ODP_CODE, sizeof i.ODP_CODE, nullptr},
      {"#ODP_ROW", nullptr, 0, &i.ODP_ROW},
      {"#PHASE", i.PHASE, sizeof i.PHASE, nullptr},
      {"#AREA", i.AREA, sizeof i.AREA, nullptr},
      {"#ITEM", i.ITEM, sizeof i.ITEM, nullptr},
      {"#QUANTITY", nullptr, 0, &i.QUANTITY, 0},
      {"#OPERATOR_NAME", i.OPERATOR_NAME, sizeof i.OPERATOR_NAME, nullptr},
      {"#ID_PROD", nullptr, 0, &c.ID_PROD, 0, 9999},
      {"#TIME_SETUP", nullptr, 0, &c.TIME_SETUP, 0},
      {"#TIME_WORK", nullptr, 0, &c.TIME_WORK, 0},
      {"#TIME_STOP", nullptr, 0, &c.TIME_STOP, 0},
      {"#TIME_REJECT", nullptr, 0, &c.TIME_REJECT, 0},
      {"#PIECE_EXECUTED", nullptr, 0, &c.PIECE_EXECUTED, 0},
      {"#TIMEABS_START_PROD", nullptr, 0, &c.TIMEABS_START_PROD, 0},
      {"#TIMEABS_START_PIECE", nullptr, 0, &c.TIMEABS_START_PIECE, 0},
      {"#TIMEABS_RUNSTOP_CYCLE", nullptr, 0, &c.TIMEABS_RUNSTOP_CYCLE, 0},
      {"#PROD_STARTED", nullptr, 0, &c.PROD_STARTED, 0, 1},
      {"#PIECE_STARTED", nullptr, 0, &c.PIECE_STARTED, 0, 1},
      {"#OPERATOR_LOGGED", nullptr, 0, &c.OPERATOR_LOGGED, 0, 1},
      {"#CYCLE_ACTIVATED", nullptr, 0, &c.CYCLE_ACTIVATED, 0, 1},
      {"#CYCLE_RUNNING", nullptr, 0, &c.CYCLE_RUNNING, 0, 1},
      {"#MACRO_ACTIVATED", nullptr, 0, &c.MACRO_ACTIVATED, 0, 1},
  };
  constexpr size_t kKeys = sizeof keys / sizeof keys[0];
  bool seen[kKeys] = {};
  int32_t lineNumber = 0, lines = 0, badLines = 0, firstBad = 0;
  // The longest line SaveState writes is the barcode's, 11 characters of key and "=" with up to 80
  // of text, so it fits in one read.
  char buffer[200];
  while (krn::fgets(buffer, sizeof buffer, f) != nullptr) {
    ++lineNumber;
    std::string line(buffer);
    line = line.substr(0, line.find_first_of("\r\n"));
    if (Trim(line).empty()) continue;
    ++lines;
    size_t eq = line.find('=');
    std::string key = Trim(eq == std::string::npos ? line : line.substr(0, eq));
    size_t found = kKeys;
    for (size_t k = 0; k < kKeys && found == kKeys; ++k) {
      // Without "=", a line that opens with a key ("#QUANTITY 5") is broken.
      bool match = eq == std::string::npos ? key.rfind(keys[k].key, 0) == 0 : key == keys[k].key;
      if (match) found = k;
    }
    if (found == kKeys) {
      // The old count is tested before it goes up, so only the first bad line leaves its number.
      if (badLines++ == 0) firstBad = lineNumber;
      continue;
    }
    const StateKey& k = keys[found];
    if (eq == std::string::npos) {
      m_LoadFindings.push_back("line " + std::to_string(lineNumber) + " (" + k.key +
                               ") has no \"=\", the rest is not read and a new state file is written");
      std::fclose(f);
      // Fields read so far keep their values and the rest stay at zero; the 0 makes Init save that
      // mixture as the new state.
      return 0;
    }
    // Set before the value is checked, so a refused value is reported once and not as a missing
    // key as well. When a key comes twice, the later accepted value stands.
    seen[found] = true;
    // Only the blanks around the value go: "Mario Rossi" stays as it is.
    std::string value = Trim(line.substr(eq + 1));
    if (k.text) {
      if (value.size() > k.size - 1)
        m_LoadFindings.push_back(std::string(k.key) + " is longer than " + std::to_string(k.size - 1) +
                                 " characters, it is cut");
      CopyText(k.text, k.size, value.c_str());
      continue;
    }
    int32_t number = 0;
    // The field is written only when the number parses and lies in range. "#PROD_STARTED = 2"
    // leaves the flag at 0 and is reported with the range 0 to 1.
    if (ParseInteger(value.c_str(), &number) && number >= k.min && number <= k.max) {
      *k.number = number;
    } else {
      const std::string range = k.min == INT32_MIN ? "a 32-bit integer"
                                                   : "an integer " + std::to_string(k.min) + " to " + std::to_string(k.max);
      m_LoadFindings.push_back(std::string(k.key) + " = " + value + " is refused (" + range + " expected), " +
                               std::to_string(*k.number) + " is used");
    }
  }
  std::fclose(f);
  // Returns before the list of missing keys, which would name every key. The 1 means Init writes
  // no new file; the next save replaces the empty one.
  if (lines == 0) {
    m_LoadFindings.push_back("is empty, no production is under way");
    return 1;
  }
  if (badLines > 0)
    m_LoadFindings.push_back(std::to_string(badLines) + " line(s) skipped that are not \"#KEY = value\", the first at line " +
                             std::to_string(firstBad));
  std::string missing;
  for (size_t k = 0; k < kKeys; ++k)
    if (!seen[k]) missing += (missing.empty() ? "" : ", ") + std::string(keys[k].key);
  if (!missing.empty()) m_LoadFindings.push_back(missing + " missing, the reset values are used");
  return 1;
}

namespace {

// An event row: its event number and name, and the 16 fields after them.
bool IsEventRow(const std::string& row) {
  int32_t event = -1;
  const size_t first = row.find(';');
  // The range is tested before the number is used as an index into kEventNames.
  if (first == std::string::npos || !ParseInteger(row.substr(0, first).c_str(), &event) || event < 0 ||
      event >= int32_t(std::size(kEventNames)))
    return false;
  // The ";" is compared along with the name, so a longer word that merely begins with it fails.
  // "3;PIECE_START;" matches, "3;PIECE_END;" does not.
  if (row.compare(first + 1, std::strlen(kEventNames[event]) + 1, std::string(kEventNames[event]) + ";") != 0)
    return false;
  return std::count(row.begin(), row.end(), ';') >= 17;
}

// What is wrong in the production's event file: a header that is not its own, rows that are not
// event rows, a last row cut short. Nothing for a file that is missing or whole.
std::vector<std::string> EventFileFindings(const std::string& path) {
  std::vector<std::string> found;
  FILE* f = krn::fopen(path.c_str(), "r");
  if (f == nullptr) return found;
  TextLineReader lines(f);
  int32_t bad = 0, firstBad = 0;
  bool cut = false;
  auto note = [&found](const std::string& text) { found.push_back(text); };
  while (lines.Next()) {
    const std::string& line = lines.Line();
    if (lines.LineNumber() == 1) {
      // Line comes without its line end, so one is added to compare with kHeader.
      if (line + "\n" != kHeader) note("line 1 is not the event file's header");
      continue;
    }
    // A line without its line end is a row cut short; it is reported on its own and not counted
    // among the bad rows.
    if (!lines.Ended()) cut = true;
    else if (lines.TooLong() || !IsEventRow(line)) {
      if (bad++ == 0) firstBad = lines.LineNumber();
    }
  }
  std::fclose(f);
  if (bad > 0)
    note(std::to_string(bad) + " row(s) that are not event rows, the first at line " + std::to_string(firstBad) +
         "; they stay in the file and its archive");
  if (cut) note("its last row is cut short; it stays in the file and its archive");
  return found;
}

}  // namespace

void PRODUCTION_Module::ReportLoadFindings(StartUpReport& report) {
  std::lock_guard lock(m_Lock);
  const std::string path = PathOf("PROD_GENDATA.TXT");
  if (!m_StateFileFound) report.Missing(path.c_str(), "a new state file is written, no production is under way");
  for (const std::string& finding : m_LoadFindings) report.Damaged(path.c_str(), finding);
  const std::string events = PathOf("PROD_ACT.CSV");
  for (const std::string& finding : m_EventFindings) report.Damaged(events.c_str(), finding);
  // The scan runs at the time of the report, while the findings above date from Init. The lock
  // keeps the module from adding a row during the scan.
  for (const std::string& finding : EventFileFindings(events)) report.Damaged(events.c_str(), finding);
}

int32_t PRODUCTION_Module::ArchiveEventFile() {
  // The order code names the archive file: one that could leave the folder is not used.
  if (!IsSafeIdentText(m_Ident.ODP_CODE)) return 0;
  char name[64];
  // Production 7 of order "A12", row 3, gives "PROD0007_A12_3.CSV". With a code of at most 20
  // characters the name fits the 64 bytes.
  std::snprintf(name, sizeof name, "PROD%04ld_%s_%ld.CSV", long(m_Counters.ID_PROD), m_Ident.ODP_CODE,
                long(m_Ident.ODP_ROW));
  std::string target = std::string(m_Archive) + "\\" + name;
  // FALSE lets the copy replace a file of the same name, which can come up again once the numbers
  // have wrapped. The event file itself stays until the next start replaces it.
  return CopyFileA(PathOf("PROD_ACT.CSV").c_str(), target.c_str(), FALSE) ? 1 : 0;
}
