// The main menu's calls on a channel, forwarded to the ISO channel of that kind.
#include "ui/frame/EngineScreenMachine.h"

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"

