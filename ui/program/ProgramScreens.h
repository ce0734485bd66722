// The program screens that the main menu opens besides the editor, each the least screen of its
// kind until it is built: tool and origin tables, the FTP client, and the file manager.
#pragma once

#include <string>

#include "ui/frame/LeastScreen.h"

class ToolTableScreen : public LeastScreen<ToolTableScreen> {
 public:
  ToolTableScreen(int x, int y, PegThing*) : LeastScreen<ToolTableScreen>(x, y, 685) {}
};
class OriginTableScreen : public LeastScreen<OriginTableScreen> {
 public:
  OriginTableScreen(int x, int y, PegThing*) : LeastScreen<OriginTableScreen>(x, y, 686) {}
};
class FtpClientScreen : public LeastScreen<FtpClientScreen> {
 public:
  FtpClientScreen(int x, int y) : LeastScreen<FtpClientScreen>(x, y, 702) {}
};

// The file manager: (x, y, parent, drive kind, mode, root, open flag, remember). Opened in mode 10
// it hands the choice to the main menu when it closes: 0x4025 (0x404E in choose-line mode) with 0
// after a file was chosen (its path becomes the frame's file path), -1 when left with Esc.
class FileManagerScreen : public LeastScreen<FileManagerScreen> {
 public:
  FileManagerScreen(int x, int y, PegThing* parent, int32_t drive, int32_t mode, const wchar_t* root,
                    uint8_t* openFlag, int32_t remember);
  ~FileManagerScreen() override;
  void SetChooseLineMode() { m_ChooseLine = true; }
  bool IsChooseLineMode() const { return m_ChooseLine; }
  // The operator's choice of a program file; the screen closes.
  void ChooseFile(const char* path);
  const std::wstring& GetRoot() const { return m_Root; }
  int32_t GetDrive() const { return m_Drive; }
  int32_t GetMode() const { return m_Mode; }
  SIGNED Message(const PegMessage& mesg) override;

 private:
  std::wstring m_Root;
  int32_t m_Drive, m_Mode;
  bool m_ChooseLine = false;
  int32_t m_Result = -1;
};
