// The program screens that the main menu opens besides the editor, each the least screen of its
// kind until it is built (the FTP client); the file manager and the tables have their own headers.
#pragma once

#include <string>

#include "ui/frame/LeastScreen.h"
#include "ui/program/FileManagerScreen.h"
#include "ui/program/OriginTableScreen.h"
#include "ui/program/ToolTableScreen.h"

class FtpClientScreen : public LeastScreen<FtpClientScreen> {
 public:
  FtpClientScreen(int x, int y) : LeastScreen<FtpClientScreen>(x, y, 702) {}
};
