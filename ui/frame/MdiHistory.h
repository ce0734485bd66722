// The MDI command history: the last 50 commands run by hand, newest first, kept in
// C:\TEMP\MDI.TXT across restarts. One instance, a member of the main frame; the MDI list screen
// edits it and the manual screen records each command it runs. GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>


class MdiHistory {
 public:
  static constexpr int32_t kMaxEntries = 50;
  static constexpr size_t kMaxLength = 298;

  MdiHistory();
  virtual ~MdiHistory() = default;

  void Add(const char* command);
  void AddLoaded(const char* command);
  void Load();
  void Save();
  void Remove(int32_t index);
  void Select(int32_t index);
  void SetSelected(int32_t index) { Select(index); }
  int32_t GetSelected() const { return m_Selected; }
  const wchar_t* Get(int32_t index) const;
  const wchar_t* GetEntry(int32_t index) const { return Get(index); }
  int32_t GetCount() const { return static_cast<int32_t>(m_Entries.size()); }
  void Insert(const char* command, int32_t index);
  void InsertAt(const char* command, int32_t index) { Insert(command, index); }
  // Records the command about to run (null or empty: none; index -1: a new command) and queues
  // a non-empty one on ISO channel 1 by `post` (its PostImmediateLine through a screen's view:
  // the line's number, 0 when not taken). A command the channel does not take (a line is still
  // queued or running) changes nothing: it never runs, and is kept as refused for the screen
  // that opened the MDI list to tell.
  void SetPendingCommand(const std::function<int32_t(const char*)>& post, const char* command,
                         int32_t index);
  // The last command the channel did not take, once (empty: none).
  std::string TakeRefusedCommand();
  void CommitPending();
  // A pending command that failed: forgotten (text empty, index -1).
  void DropPending();
  // The channel's end of a line (`IsoChannel::GetImmediateLineEnd`): when it is the pending
  // command's, the command is filed when it ran and dropped when it failed or was refused.
  void FileLineEnd(int32_t end);
  void Clear();

  const char* GetPendingText() const { return m_PendingText.c_str(); }
  int32_t GetPendingIndex() const { return m_PendingIndex; }
  const char* GetPath() const { return m_Path; }

 private:
  static std::wstring Widen(const char* command);

  int32_t m_Selected = -1;
  std::vector<std::wstring> m_Entries;
  uint8_t m_PendingFlag = 0;
  std::string m_PendingText;
  int8_t m_PendingIndex = -1;
  int32_t m_PendingLine = 0;  // the channel's number of the pending command's line, 0 none
  std::string m_RefusedText;
  char m_Path[64];
};
