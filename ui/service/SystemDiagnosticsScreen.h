// "System": the registered threads with their stack size and use, the timing of the real-time
// cycle, the time slice, the controller temperature, the USB drive, the FTP server and the
// Ethernet hardware address. The right-hand column refreshes every 40 ms; the thread table and
// the address are read when the screen is shown (the table again on "Refresh|Threads").
#pragma once

#include "platform/gui/gui.h"
#include "ui/frame/LeastScreen.h"
#include "ui/service/ServiceSystemMachine.h"

class FtpServer;
class PegVertList;
class ThreadTableRow;
class DateTimeDialog;

class SystemDiagnosticsScreen : public LeastScreen<SystemDiagnosticsScreen> {
  ServiceSystemMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  SystemDiagnosticsScreen(int x, int y, PegThing* parent, FtpServer* ftp, ServiceSystemMachine& machine);
  SIGNED Message(const PegMessage& mesg) override;
  FtpServer* GetFtpServer() const { return m_Ftp; }

  enum Value { TIME_SLICE, PID_AVERAGE, PID_MAX, PID_USED, LATENCY, LATENCY_MAX, LATENCY_MIN, TEMPERATURE,
               USB, FTP, FTP_USERS, VALUES };
  PegPrompt* ValueText(Value v) const { return m_Values[v]; }
  PegPrompt* MacText() const { return m_Mac; }
  PegVertList* ThreadList() const { return m_List; }

  static constexpr uint16_t kTimer = 10;

 private:
  void FillThreadTable();
  void RebuildThreadTable();
  void Refresh();
  void ResetPid();
  void ShowMacAddress();
  void SetDateTime(int32_t mode);
  void Show(Value v, const PEGCHAR* text);
  void ShowNumber(Value v, const wchar_t* format, long value);

  PegPrompt* m_Values[VALUES];
  PegPrompt* m_Mac;
  PegVertList* m_List = nullptr;
  ThreadTableRow* m_LastRow = nullptr;
  DateTimeDialog* m_Dialog = nullptr;
  PEGCHAR m_MacText[32];
  PEGCHAR m_ValueText[VALUES][32];
  FtpServer* m_Ftp;
};
