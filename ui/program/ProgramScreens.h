// The program screens that the main menu opens besides the editor; the file manager and the
// tables have their own headers (the FTP client screen is in net/ftp/).
#pragma once

#include <string>

#include "ui/frame/LeastScreen.h"
#include "ui/program/FileManagerScreen.h"
#include "ui/program/OriginTableScreen.h"
#include "ui/program/ToolTableScreen.h"

