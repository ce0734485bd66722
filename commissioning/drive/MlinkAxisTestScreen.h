// The drive-network axis test: one station at a time (Tab, Shift+Tab) with its axis, its drive's
// identification, status flags, alarm or warning code, the driver's request, phase and last
// command, and the drive's parameter list, which the soft keys read from and write to the drive
// and to the files of C:\PAR\DRIVE. The screen never talks to a drive: it copies the network
// status whole at each 20 ms refresh and hands its requests to the driver. GUI thread.
//
// Uses: CommissioningControl (the time base, the emergency), CommissioningAxes (the
// axis letters, parameters and speeds), CommissioningPlc (the drive enable output),
// CommissioningDrives (the network's status and requests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/mlink/MLINK_Records.h"
#include "ui/frame/LeastScreen.h"

class CommissioningAxes;
class CommissioningControl;
class CommissioningDrives;
class CommissioningPlc;
class DriveParamRow;

class MlinkAxisTestScreen : public LeastScreen<MlinkAxisTestScreen> {
 public:
  MlinkAxisTestScreen(int x, int y, PegThing* parent, CommissioningControl& control, CommissioningAxes& axes,
                      CommissioningPlc& plc, CommissioningDrives& drives);
  ~MlinkAxisTestScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  void Refresh();
  int32_t LoadDefaultParamFile();
  int32_t ReadParamFile();
  int32_t WriteParamFile();

  // Texts shown for a drive's alarm or warning code, a request, a phase and a command.
  static std::wstring AlarmText(uint8_t code, UCHAR* colour);
  static const wchar_t* RequestName(int32_t request);
  static const wchar_t* PhaseName(int32_t phase);
  static const wchar_t* CommandName(uint8_t code);

  // What the screen shows, for the tests.
  enum Field : int {
    kStation, kAxis, kAlarmCode, kRequest, kPhase, kCommand, kModel, kVersion, kMotor,
    kAlarm, kWarning, kCommandReady, kServoOn, kMainPower, kZeroPoint, kPositioned, kCommandDone,
    kTorqueLimit, kLatched, kLimitForward, kLimitReverse, kPulse, kTorque, kRpm, kMonitor,
    kServoOnLabel, kFields
  };
  PegPrompt* GetField(Field f) const { return m_Fields[f]; }
  DriveParamRow* Row(int32_t k) const { return m_Rows[k]; }
  int32_t GetCurrentStation() const { return m_Station; }
  int32_t GetShownRows() const { return m_Shown; }
  // The row that Enter edits (the list's selection), -1 with none.
  int32_t GetSelectedRow() const;
  PegVertList* List() const { return m_List; }
  // The network picture shown: 0 linked, 1 link broken, 2-7 a frame travelling on the link.
  int32_t GetPictureIndex() const;
  bool IsReadPending(int32_t station) const { return m_ReadPending[station] != 0; }
  bool IsServoOverride(int32_t station) const { return m_ServoOverride[station] != 0; }

 private:
  static constexpr uint16_t kTimer = 27;
  static constexpr int32_t kRows = 50;
  // A parameter read the drive has not answered in this time has failed (a whole list takes
  // under two seconds).
  static constexpr int32_t kReadLimitMs = 5000;

  bool Idle() const;
  const MLINK_NetStatus::Station& Entry() const { return m_Net.station[m_Station]; }
  void SetText(Field f, const std::wstring& text, int colour = -1);
  void ChangeStation(int32_t step);
  void RefreshParamList();
  void RefreshPicture();
  void BuildPictures(int x, int y);
  void ShowRows(int32_t count);
  void ServoDialog();
  void EnterValue();
  void FileResult(int32_t result, bool write, bool defaults = false);
  void FileKey(int32_t (MlinkAxisTestScreen::*file)(), bool write, bool defaults = false);
  bool TransferMayStart(int32_t axis, bool write);
  // Why a key that needs the drive's answer or its read parameters cannot act now, or null.
  const wchar_t* DriveRefusal(bool talks, bool needsRead) const;
  void Tell(const wchar_t* why);
  // A network that did not start: a soft key that would act on a drive says which one is missing
  // (the station shown is none of them); false while it runs.
  bool TellNetworkDown();

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningPlc& m_Plc;
  CommissioningDrives& m_Drives;
  MLINK_NetStatus m_Net;
  int32_t m_Station = 0;
  int32_t m_StationCount = 0;
  int32_t m_ServoChoice[MLINK_MAX_STATIONS] = {};
  int32_t m_ServoOverride[MLINK_MAX_STATIONS] = {};
  int32_t m_ReadPending[MLINK_MAX_STATIONS] = {};
  int32_t m_ReadSince[MLINK_MAX_STATIONS] = {};  // CNC time of the read request, ms
  int32_t m_WritePending[MLINK_MAX_STATIONS] = {};
  int32_t m_WriteStarting[MLINK_MAX_STATIONS] = {};
  int32_t m_ListBuilt[MLINK_MAX_STATIONS] = {};
  PegPrompt* m_Fields[kFields] = {};
  DriveParamRow* m_Rows[kRows] = {};
  PegVertList* m_List = nullptr;
  int32_t m_Shown = 0;  // rows in the list
  PegPicture* m_Picture = nullptr;
  std::vector<UCHAR> m_PicturePixels[8];
  PegBitmap m_PictureBitmaps[8] = {};
  int32_t m_PictureCounter = 0;
  int32_t m_PictureRun = 0;
  int32_t m_PictureFault = 0;
  static inline uint32_t s_BlinkTicks = 0;
  static inline uint8_t s_BlinkPhase = 0;
};
