// One-line mailbox between the DNC server and an ISO channel: the server puts one line when the
// channel asks for one, the channel takes it and asks for the next. Each side acts only in its
// own states, so one line at a time passes without a lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class DncMailbox {
 public:
  static constexpr int32_t LINE_CHARS = 300;
  enum State : int32_t { LINE_WAITING = 0, WANTED = 1, IDLE = 2 };

  // Idle with the closed flag set: replies for a channel without a transfer carry record 23.
  DncMailbox() { Reset(); }
  virtual ~DncMailbox() = default;
  DncMailbox(const DncMailbox&) = delete;
  DncMailbox& operator=(const DncMailbox&) = delete;

  // State idle, end flag 0, line empty; the closed flag stays.
  void Reset();

  // Channel side.
  DncMailbox& Open();
  // 1 transfer ended, -1 no line waiting, 0 the line copied to out (cut to size - 1 characters).
  int32_t GetLine(char* out, size_t size);
  DncMailbox& Close();

  // Server side.
  void PutLine(const char* line);
  // The transfer was aborted: GetLine answers 1 until the next Open.
  void Abort();

  int32_t GetState() const { return m_State.load(); }
  int32_t IsEnded() const { return m_End.load(); }
  int32_t IsClosed() const { return m_Closed.load(); }

 private:
  std::atomic<int32_t> m_State{IDLE};
  std::atomic<int32_t> m_End{0};
  std::atomic<int32_t> m_Closed{1};
  char m_Line[LINE_CHARS + 1] = {};
};
