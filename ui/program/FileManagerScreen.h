// The file manager: browses C: and the USB storage D:, hands a chosen file to the screen that
// opened it (by purpose), and creates, renames, duplicates, deletes, searches, copies and pastes
// files and folders. Paths are held in capitals (the disks do not tell case apart). A screen
// choosing for another one (its notify target or CAD owner) leaves that opener alone once it is
// closed: no flag, choice or message reaches it. GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"
#include "ui/widgets/ListScreen.h"

class FileCopyList;
class FileListRow;

class FileManagerScreen : public ListScreen {
 public:
  // What choosing a file does.
  static constexpr int32_t EditProgram = 0, EditFile = 1, Drawing = 2, ChooseProgram = 10;
  // Device modes.
  static constexpr int32_t CncDisk = 0, UsbStorage = 1;
  // Entry types kept by each row (its second picture).
  static constexpr int32_t FolderEntry = 0, ParentEntry = 1, FileEntry = 2, CurrentEntry = 3;
  // The answer of a dialog, posted to the screen itself (parameter 1002 or 1003).
  static constexpr uint16_t MSG_DIALOG_ANSWER = 39;
  // Kept free beyond what a duplicate or a paste writes.
  static constexpr uint64_t kSpaceMargin = 10'485'760;

  // (x, y, owner, device mode, purpose, start folder, opener's flag byte, remember the folder).
  FileManagerScreen(int x, int y, PegThing* owner, int32_t device, int32_t purpose, const wchar_t* start,
                    uint8_t* openerFlag, int32_t remember);
  ~FileManagerScreen() override;
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  static int32_t GetInstanceCount() { return s_InstanceCount; }

  void SetSelectionMode(uint8_t on, FileCopyList* list) {
    m_SelectionMode = on;
    m_CopyList = list;
  }
  void SetFolderMode(uint8_t on) { m_FolderMode = on; }
  void SetNotifyTarget(PegThing* target) {
    m_NotifyTarget = target;
    WatchOpener(target);
  }
  void SetFolderResultBuffer(char* buffer) { m_FolderResult = buffer; }
  void SetCadOwner(PegThing* panel) {
    m_CadOwner = panel;
    WatchOpener(panel);
  }
  void SetEditAfterChoice() { m_EditAfterChoice = 1; }
  bool IsEditAfterChoice() const { return m_EditAfterChoice != 0; }

  // Rebuilds the list from the current folder.
  void Refresh();
  // Acts on the selected row: enters a folder or "..", or chooses a file.
  void OpenSelected();
  // Makes current folder + "\" + name the edit file (and, for ChooseProgram, the last open
  // program); false for a name of 101 characters or more.
  bool ChooseFile(const wchar_t* name);
  // Selects the row of that name (as listed); false when there is none.
  bool SelectEntry(const wchar_t* name);

  const std::wstring& GetRoot() const { return m_Home; }
  const std::wstring& GetFolder() const { return m_Folder; }
  int32_t GetDrive() const { return m_Device; }
  int32_t GetMode() const { return m_Purpose; }
  FileListRow* GetRow(int32_t index) const;
  uint32_t GetFileCount() const { return m_FileCount; }
  uint64_t GetFreeBytes() const { return m_FreeBytes; }
  std::wstring GetFreeText() const;
  std::wstring GetCountText() const;
  bool IsPastePending() const { return m_PastePending != 0; }
  int32_t GetLastFound() const { return m_LastFound; }

 private:
  // Listing.
  void RefreshOnReturn();
  void ReadFolder();
  void SortRows();
  uint64_t ReadFreeSpace();
  // Keys and dialogs.
  void HandleKey(int key);
  void HandleAnswer(int32_t answer);
  bool Allowed() const;
  FileListRow* Selected() const;
  int32_t SelectedType() const;
  bool SelectedIsEntry() const;
  std::string Path8(const std::wstring& name) const;
  void RestorePasteCaption();
  void PostAnswer(int32_t answer);
  void ShowEntryChange(bool done, int32_t title, int32_t text);
  // `name`: the text is a file or folder name, refused in the dialog (kept open on the typed
  // name) when the disks would not take it.
  int32_t RunTextDialog(char* buffer, size_t size, int32_t title, int32_t limit = 101, bool name = false);
  int32_t RunConfirm(int32_t title, int32_t question, const wchar_t* extra);
  void Box(int32_t title, int32_t text, const wchar_t* extra = nullptr);
  void SetSoftKeys();
  // Operations.
  void OpenEditorOn(const std::wstring& name, int32_t mode);
  void ToggleMark();
  void MarkAll();
  bool CountMarked();
  void CreateFolder();
  void NewFile();
  bool RenameEntry(const std::wstring& oldName, const char* text);
  bool DuplicateEntry(const std::wstring& name, const char* text);
  bool CheckSpace(uint64_t bytes);
  void Delete();
  bool DeleteFileEntry(const std::wstring& name);
  bool DeleteFolderEntry(const std::wstring& name);
  bool RemoveFolderTree(const std::string& path);
  void EmptyFolder(const std::string& path);
  void FindNext(const std::wstring& text);
  void AddSelectionToCopyList();
  // Copy and paste.
  void CopyOrPaste();
  bool CollectCopy();
  void CollectFolder(const std::wstring& relative);
  void TogglePasteMode();
  void Paste();
  void FreeCopyLists();

  static inline int32_t s_InstanceCount = 0;
  static inline std::wstring s_LastFolder;
  static inline uint8_t s_FirstOpening = 1;

  PegPrompt* m_FreeText = nullptr;
  PegPrompt* m_CountText = nullptr;
  PegPrompt* m_FolderText = nullptr;
  // The rows of the folder being listed, in the order the list shows them.
  std::vector<FileListRow*> m_Rows;
  FileCopyList* m_CopyList = nullptr;
  PegThing* m_NotifyTarget = nullptr;
  uint64_t m_CopyBytes = 0;
  uint8_t m_EditAfterChoice = 0;
  uint8_t* m_OpenerFlag;
  // The screen this one chooses for (its flag, copy list and folder buffer are that screen's).
  std::unique_ptr<PegPresentationManager::Watch> m_OpenerAlive;
  void WatchOpener(PegThing* opener) { m_OpenerAlive = std::make_unique<PegPresentationManager::Watch>(opener); }
  bool OpenerLost() const { return m_OpenerAlive && m_OpenerAlive->Lost(); }
  PegThing* m_Owner;
  std::wstring m_Folder;
  // The file an editor was opened on from here (its folder and listed name).
  std::wstring m_OpenedFolder, m_OpenedName;
  uint8_t m_Remember;
  std::wstring m_Home;
  char* m_FolderResult = nullptr;
  char m_SearchText[301] = {};
  char m_RenameText[301] = {};
  char m_DuplicateText[301] = {};
  std::string m_DuplicateSource;  // the file a paste stopped at
  size_t m_SourcePrefix = 0;
  std::wstring m_OtherDevice;
  std::wstring m_CopySource;
  std::wstring m_SavedDeviceRoot;
  std::wstring m_DeviceRoot;
  uint32_t m_FileCount = 0;
  int32_t m_MarkedCount = 0;
  // Free space of the device root, 64 bits wide: USB sticks and disks hold far more than 4 GiB.
  uint64_t m_FreeMegabytes = 0;
  uint64_t m_FreeBytes = 0;
  int32_t m_Device;
  int32_t m_Purpose;
  uint8_t m_OwnerNotified = 0;
  PegThing* m_CadOwner = nullptr;
  int32_t m_LastFound = -1;
  uint8_t m_SearchPending = 0, m_RenamePending = 0, m_DuplicatePending = 0, m_DeletePending = 0;
  uint8_t m_PastePending = 0;
  int32_t m_FailIfExists = 1;
  uint8_t m_UsbPresent = 0;
  uint8_t m_DuplicateFromPaste = 0;
  uint8_t m_SelectionMode = 0;
  uint8_t m_SelectionConfirmed = 0;
  uint8_t m_FolderMode = 0;
  uint8_t m_LeftWithEsc = 0;
  std::vector<std::wstring> m_FilesToCopy;
  std::vector<std::wstring> m_FoldersToCreate;
};
