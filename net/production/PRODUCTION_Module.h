// Production records: the state file PROD_GENDATA.TXT and the event file PROD_ACT.CSV in the
// production folder, archived at each production's end. Every change is one event through
// LogEvent; events come from the GUI thread and the channel threads, so they are serialised by
// the module's lock, which readers of the two records take too (LockRecords).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/ProductionLog.h"

class StartUpReport;

// Event codes; the names go into the event file.
enum ProductionEvent : int32_t {
  PROD_NULL = 0,
  PROD_START = 1,
  PROD_END = 2,
  PIECE_START = 3,
  PIECE_END = 4,
  PROD_ABORT = 5,
  PIECE_ABORT = 6,
  LOGIN_OPER = 7,
  LOGOUT_OPER = 8,
  CYCLE_ENTRY = 9,
  CYCLE_EXIT = 10,
  CYCLE_START = 11,
  CYCLE_STOP = 12,
  MACRO_START = 13,
  MACRO_END = 14,
};

// The identification of the order, one contiguous record (other parts address its fields).
struct ProductionIdent {
  char BARCODE[81];
  char ODP_CODE[21];
  int32_t ODP_ROW;
  char PHASE[11];
  char AREA[21];
  char ITEM[21];
  int32_t QUANTITY;
  char OPERATOR_NAME[21];
};

// Counters, times (seconds of GetAbsTime's scale) and flags, one contiguous record.
struct ProductionCounters {
  int32_t ID_PROD;
  int32_t TIME_SETUP;
  int32_t TIME_WORK;
  int32_t TIME_STOP;
  int32_t TIME_REJECT;
  int32_t PIECE_EXECUTED;
  int32_t TIMEABS_START_PROD;
  int32_t TIMEABS_START_PIECE;
  int32_t TIMEABS_RUNSTOP_CYCLE;
  int32_t PROD_STARTED;
  int32_t PIECE_STARTED;
  int32_t OPERATOR_LOGGED;
  int32_t CYCLE_ACTIVATED;
  int32_t CYCLE_RUNNING;
  int32_t MACRO_ACTIVATED;
};

class PRODUCTION_Module : public ProductionLog {
 public:
  PRODUCTION_Module();
  ~PRODUCTION_Module() override = default;

  // Resets the fields, keeps the folder texts (they live for the run), creates <archive>\OLD
  // and loads the state file: 1 when loaded, else a new state file is written and 0.
  int32_t Init(const char* folder, const char* archive) override;
  // 1 when the event was accepted and its files were written, 0 otherwise.
  int32_t LogEvent(int32_t event, const char* text) override;
  // An event without a value text (the int is not recorded).
  int32_t LogEvent(int32_t event, int32_t value) override;
  // Seconds since 2 January 2001 00:00 of the program clock (earlier moments give 0).
  int32_t GetAbsTime() override;

  int32_t IsProdStarted() const override;
  int32_t IsPieceStarted() const;
  int32_t IsOperatorLogged() const;

  // The two records. Readers and the production data screen's writes hold LockRecords.
  ProductionIdent* GetBuffer4() { return &m_Ident; }
  ProductionCounters* GetBuffer196() { return &m_Counters; }
  std::unique_lock<std::recursive_mutex> LockRecords() const { return std::unique_lock(m_Lock); }

  // The value the ISO production statement reads by index (0.0 for an unknown index).
  double GetValue(int32_t index);

  // Decoding a barcode into the order is not done here: 0 for every text.
  int32_t DecodeBarcode(const char* barcode);

  // An identification text that may name an archive file and fill a CSV column: no "\", "/",
  // ":", ";", "..", nor control characters.
  static bool IsSafeIdentText(const char* text);

  // Sees every event logged (text, or null for an event without one); for tests. Set it while
  // no channel runs.
  using EventRecorder = std::function<void(int32_t event, const char* text)>;
  void SetEventRecorder(EventRecorder recorder) { m_Recorder = std::move(recorder); }

  // Absolute time of a calendar moment (UTC fields), on GetAbsTime's scale.
  static int32_t AbsTimeOf(int64_t epochSeconds);

  // What the last load of the state file found (a damaged entry: which, and what is used
  // instead; a missing file with a save's side files beside it) and what the event file holds
  // of damage (an empty or missing one while a production is under way), for the start-up's
  // report.
  void ReportLoadFindings(StartUpReport& report);

 private:
  void Reset();
  int32_t LoadState();
  void CheckEventFile();
  bool EventFileBlank(bool* missing) const;
  int32_t SaveState();
  int32_t StartProduction(const char* value);
  int32_t EndProduction(int32_t event, const char* value);
  int32_t HandleEvent(int32_t event, const char* value);
  int32_t WriteEventRow(int32_t event, const char* value);
  int32_t ArchiveEventFile();
  void Bookkeeping(int32_t now);
  std::string PathOf(const char* name) const;

  std::vector<std::string> m_LoadFindings;
  std::vector<std::string> m_EventFindings;
  bool m_StateFileFound = true;
  ProductionIdent m_Ident{};
  ProductionCounters m_Counters{};
  const char* m_Folder = "C:\\PROD";
  const char* m_Archive = "C:\\PROD\\ARCHIVE";
  EventRecorder m_Recorder;
  mutable std::recursive_mutex m_Lock;
};
