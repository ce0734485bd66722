// The main menu's calls on a channel, forwarded to the ISO channel of that kind.
#include "app/EngineScreenMachine.h"

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"

