// The program screens that the main menu opens besides the editor, each the least screen of its
// kind until it is built: tool and origin tables, and the FTP client; the file manager has its own header.
#pragma once

#include <string>

#include "ui/frame/LeastScreen.h"
#include "ui/program/FileManagerScreen.h"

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
