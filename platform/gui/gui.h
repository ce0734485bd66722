// The GUI kit: everything a screen or dialog needs, in one include.
//
// Screens derive from PegWindow (or PegDecoratedWindow), build their children in the constructor
// with absolute rectangles, override Message (passing what they do not handle to the base) and,
// where they draw, Draw. Texts come from PegTextThing::LookupString; drawing goes through the
// object's drawing operations between BeginDraw and EndDraw, from any thread.
#pragma once

#include "platform/gui/Bitmap.h"
#include "platform/gui/Display.h"
#include "platform/gui/GuiPalette.h"
#include "platform/gui/GuiThread.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/PegButton.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegGroup.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPictures.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegProgressBar.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegScreen.h"
#include "platform/gui/PegString.h"
#include "platform/gui/PegTable.h"
#include "platform/gui/PegTextBox.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"
#include "platform/gui/PegTypes.h"
#include "platform/gui/PegVScroll.h"
#include "platform/gui/PegVertList.h"
#include "platform/gui/PegWindow.h"
#include "platform/gui/TextTables.h"
