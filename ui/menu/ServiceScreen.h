// The main menu screen: the operator's home screen and the root of every soft-key menu. It shows
// an animated picture; its content is a stack of soft-key menus (menu ids are the digit paths of
// the soft keys pressed from the top menu), the deferred jobs that other screens, threads and its
// own keys post to it, the start-up steps that load the PLC programs, the access gate of the
// service functions, backup and restore, and the machine-service actions.
//
// Threads: everything runs on the GUI thread except the "OPEN LOOP" supervision thread of the
// open-loop drive test (commissioning/drivetest), which only reads the machine state, queues a
// GUI message and (on an emergency after arming) writes the saved axis settings back. Other threads reach the screen only by posting messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "commissioning/drivetest/OpenLoopTest.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MainMenuAccess.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/menu/BackupFiles.h"
#include "ui/menu/MenuMessages.h"
#include "ui/menu/MenuMachine.h"

class FtpServer;
struct NumberField;
class AxisStreamServer;
class DncEtherServer;
class NetMachine;


class ServiceScreen : public PegWindow, public MainMenuAccess {
  MenuMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  // The network servers it creates reach the machine through `net`, the screen through `machine`,
  // its open-loop drive test through `control`, `axes` and `plc`.
  ServiceScreen(int x, int y, PegThing* parent, NetMachine& net, MenuMachine& machine,
                CommissioningControl& control, CommissioningAxes& axes, CommissioningPlc& plc);
  ~ServiceScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  // ---- Menu stack ---------------------------------------------------------------------------
  void OnSoftKey(int32_t key);
  void StoreMenuKeys(const int32_t keys[8], int32_t title);
  void ResetMenu() override;
  bool CanOpenSubmenu() const { return m_Level < 9; }
  int32_t GetMenuId() const { return m_MenuId; }
  int32_t GetMenuLevel() const { return m_Level; }
  // The value the ISO editor hands over in its line-choice mode (the start sub-mode).
  void SetValue(int32_t value) override { m_StartSubMode = value; }
  int32_t GetValue() const { return m_StartSubMode; }
  PegThing* GetParentScreen() const { return m_Parent; }

  // ---- Start-up steps -----------------------------------------------------------------------
  void StepStartupProgress();
  void LoadChannelPlcPrograms();
  void SelectMenuPicture();
  bool IsStarting() const { return m_Starting != 0; }
  // The start-up steps and the answer to their end (PLC load, reports) are over.
  bool IsStartupComplete() const { return m_StartupDone != 0; }
  double GetStartupProgress() const { return m_Progress; }
  int32_t GetAnimationFrame() const { return m_Frame; }
  // The built-in picture (1..7) that replaced frame 0, 0 for the default.
  int32_t GetMenuPicture() const { return m_Picture; }

  // ---- Service functions --------------------------------------------------------------------
  bool UpdateProgramImage();
  void SetSerialNumber();
  void PowerOffMachine();
  void PresetAxesFromParameters();
  bool StartOpenLoopTest();
  void EndOpenLoopTest();
  void OpenOffsetAdjustDialog();
  bool AskConfirmation(int32_t titleId, int32_t questionId, const wchar_t* extra);
  void OpenManualScreen();
  bool IsOpenLoopRunning() const { return m_OpenLoop.IsRunning(); }
  // Saved value of axis setting `id` (one of the eleven) for the axis.
  double GetOpenLoopSaved(int32_t axis, int32_t id) const;

  // ---- Backup and restore -------------------------------------------------------------------
  using FileList = std::deque<std::string>;
  bool ListFolderFiles(const char* pattern, FileList& list);
  bool AddFileToList(const char* name, FileList& list);
  void FreeFileList(FileList& list) { list.clear(); }
  static bool IsUsbKey(int32_t k);
  bool NoUsbDisk();
  bool AskUsbFolder(uint16_t message, int32_t restore);
  void ResetRestoreOptions();
  bool RunRestoreDialog();
  RestoreOptions& GetRestoreOptions() { return m_Restore; }
  const char* GetUsbPath(int32_t index) const { return m_UsbPath[index]; }
  // The percentage the busy window showed last during a copy or a removal.
  int32_t GetLastPercent() const { return m_LastPercent; }
  // The folder-name rule: one plain name (no separators, drive, "..", wildcards).
  static bool IsPlainFolderName(const char* name);

  // ---- Access gate --------------------------------------------------------------------------
  // 1 when the function may run now (at once by level, or after its password).
  int32_t GateServiceFunction(char* buffer, int32_t function);
  char* GetPasswordBuffer() { return m_Password; }

  // ---- Servers ------------------------------------------------------------------------------
  FtpServer* GetFtpServer() const { return m_Ftp.get(); }
  AxisStreamServer* GetStreamServer() const { return m_Stream; }
  DncEtherServer* GetDncServer() const { return m_Dnc; }

  // ---- Kept screens and flags read by tests and by the screens the menu opens -----------------
  PegThing* GetKeptScreen(int32_t slot) const;
  uint8_t* OpenFlag(int32_t slot) { return &m_OpenFlag[slot]; }
  bool IsToolQuestionPending() const { return m_ToolPending != 0; }
  bool IsCycleMenuBusy() const;

 private:
  friend class ServiceScreenProbe;  // the tests' view of the widgets
  struct MenuDef {
    int32_t id;
    int32_t title;
    int32_t keys[8];
  };
  static const MenuDef* FindMenu(int32_t id);
  void EnterSubmenu(int32_t id);
  void MenuUp();
  void RegisterTopMenu();
  void BrowseMessages(int32_t key);
  void OnUserMessage(const PegMessage& mesg);
  void RunBackupJob(uint16_t message);
  // One backup or restore: the files it writes (read whole before any is written), the files it
  // removes, and what a restore found missing or damaged in its backup.
  struct BackupJob {
    struct Copy {
      std::string from, to, bytes;
    };
    bool restore = false;
    std::vector<Copy> copies;
    std::vector<std::string> folders;   // created before the copies (sub-folders)
    std::vector<std::string> removals;  // deleted after the copies
    std::vector<std::wstring> missing, damaged;  // as the refusal names them
    // A restore's backup folders without a whole list, and the files their list does not name:
    // checked by kind only, as the closing box says.
    std::vector<std::wstring> unchecked;
    std::map<std::string, std::optional<backup::List>> lists;  // a restore's, by backup folder
    std::wstring where;  // the backup folders, for the closing box
    int unread = 0;      // files of a backup that could not be read
  };
  const std::optional<backup::List>& ListOf(BackupJob& job, const std::string& folder);
  void AddMissing(BackupJob& job, const std::string& path);
  void WriteLists(BackupJob& job, const std::vector<bool>& written, int* failed);
  bool PassesRestoreFilter(const std::string& name) const;
  void PlanFolder(BackupJob& job, const char* from, const char* to);
  void PlanSubFolders(BackupJob& job, const char* from, const char* to);
  void RequireMachineFiles(BackupJob& job, const char* live, const char* backup, bool parameterKinds);
  void PlanRestoreAll(BackupJob& job, bool fromD);
  void PlanRemovals(BackupJob& job, const char* folder, bool keepBin);
  void CheckBackup(BackupJob& job);
  bool ReadSources(BackupJob& job);
  void RunJob(BackupJob& job, bool restore);
  std::vector<std::string> MissingFromBackup(uint16_t message, bool fromD);
  void AskToolNumber();

  // One row of the main menu's table (MainMenuTable.cpp): soft key `key` (1..8, 0 every key)
  // of menu `menu` runs `action` when `guard` (none: always) lets it; a guard may tell the
  // operator why not.
  struct MenuRow {
    int32_t menu;
    int32_t key;
    bool (*guard)(ServiceScreen& m, int32_t key);
    void (*action)(ServiceScreen& m, int32_t key);
  };
  static const std::vector<MenuRow>& MenuTable();
  // The cycle menu's ways of starting a program (ServiceScreen_Cycle.cpp).
  void StartRun(int32_t k);
  bool HomedForCycle();
  // True, with the box saying why, while a manual screen is open.
  bool ManualOpen();
  void BackupMenuKey(int32_t k);
  void RestoreMenuKey(int32_t k);
  // The configuration wizard: a new configuration (default parameters first) or the present one.
  void OpenParameterEditor(bool fresh);
  void StartFromEditor(int32_t k);
  void ChooseProgram(int32_t k);
  void ProgramStart(int32_t data);
  void ChooseRestartLine(int32_t data);
  void AbandonStart();
  void ParamList(int32_t count, int32_t file, int32_t title, int32_t first, int32_t last, int32_t axisPlus1,
                 bool rememberAxis);
  void OpenFileList(int32_t slot, int32_t drive, int32_t mode, const wchar_t* root, int32_t remember, int32_t kind);
  // Screens of other parts of the interface (ServiceScreen_Screens.cpp).
  bool IsRunScreenOpen() const;
  bool IsManualScreenOpen() const;
  void OpenUnlockManualScreen();
  PegThing* NewManualScreen(int32_t slot, int32_t unlock, int32_t openLoop, int32_t safetyPage);
  // The manual screen of `slot` opened in its form when none is open, else the kept one shown again.
  void OpenOrShowManualScreen(int32_t slot, int32_t unlock, int32_t safetyPage);
  // False, after the box that says so, when the manual screen waits for the axes to be homed.
  bool HomedForManual();
  void OpenLimitManualScreen();
  void OpenVariablesScreen(int32_t slot, int32_t first, int32_t count);
  void OpenTemporaryVariablesScreen();
  void OpenLanguageScreen();
  void OnManualMessage(uint16_t type);

  // Opens a registered kind under the single-instance rule, kept in `slot` with its open flag,
  // behind its access gate; a second press shows the kept screen again (and with `redraw` sends
  // it the redraw message). True when the screen was created or shown.
  std::optional<SIGNED> AskText(char* text, size_t size, int32_t titleId, int32_t maxLength, bool front = true,
                                const NumberField* number = nullptr);
  PegThing* OpenInSlot(int32_t slot, const char* id, ScreenArgs args);
  bool OpenKept(int32_t slot, const char* id, bool redraw, ScreenArgs args = {});

 public:
  // Slots of the kept screens and their open flags.
  enum Slot : int32_t {
    kProduction, kToolTable, kOriginTable, kGeneralData, kVariablesIso, kVariablesAll, kFtpClient,
    kUnlockManual, kAlarmHistory, kKeyboardTest, kSystemDiag, kEncoderTest, kAnalogIn, kAnalogOut,
    kJogTest, kHandwheelTest, kManualTest, kPlcTest, kDigitalIo, kTemporary, kFlagTest, kFmdTest,
    kTimerTest, kMFunctionTest, kOscilloscope, kCanTest, kMlinkTest, kMlinkAxisTest, kParamList,
    kParamEditor, kAutotune, kLimitManual, kScrewMapping, kFtpConfig, kManual, kOpenLoopManual,
    kRun, kFileCad, kFileListC, kFileListD, kFileMaintC, kFileMaintD, kCycleDnc, kCycleDncQuick,
    kCycleDncM98, kCycleList, kNetworkDnc, kSlotCount
  };

 private:
  PegAnimationWindow* m_Animation = nullptr;
  PegThing* m_Parent;
  PegThing* m_Kept[kSlotCount] = {};
  // The open flags outlive the screen: the screens it opened clear theirs when they go, also
  // when the root window deletes them after the main menu at the end of the run.
  static inline uint8_t m_OpenFlag[kSlotCount] = {};
  std::unique_ptr<FtpServer> m_Ftp;
  AxisStreamServer* m_Stream = nullptr;
  DncEtherServer* m_Dnc = nullptr;
  RestoreOptions m_Restore;
  FileList m_ParList, m_PlcList, m_RemoveList;
  wchar_t m_MaintRoot[256] = {};
  wchar_t m_CycleRoot[256] = {};
  wchar_t m_CadRoot[256] = {};
  wchar_t m_ListDRoot[256] = {};
  char m_UsbPath[6][256] = {};
  char m_FolderName[101] = {};
  int32_t m_Frame = 0;
  int32_t m_Picture = 0;
  int32_t m_ListKind = -1;
  int32_t m_ListAxis = -1;
  int32_t m_FileKind = -1;
  uint8_t m_Starting = 1;
  uint8_t m_StartupDone = 0;
  double m_Progress = 0.0;
  uint8_t m_ToolLock = 0;
  uint8_t m_ToolPending = 0;
  uint8_t m_Recovery = 0;
  int32_t m_StartMode = 0;
  int32_t m_StartSubMode = 0;
  uint8_t m_ProgramChosen = 0;
  uint8_t m_RestartM98 = 0;
  uint8_t m_SelectiveRestore = 0;
  OpenLoopTest m_OpenLoop;
  uint8_t m_WrongPassword = 0;
  int32_t m_Level = 0;
  int32_t m_MenuId = 0;
  int32_t m_MenuStack[10] = {};
  int32_t m_KeyStack[10][9] = {};
  char m_Password[8] = {};
  int32_t m_LastPercent = -1;
};
