// Basic records of the GUI kit: rectangles, points, colours, messages, bitmaps and the numbers
// (message types, key codes, styles, status bits, signals) that screens use by value.
// Rectangles are screen pixels, inclusive at both ends; every object's rectangle is absolute.
#pragma once

#include <cstdint>
#include <cwchar>

typedef int32_t SIGNED;
typedef uint8_t UCHAR;
typedef wchar_t PEGCHAR;

class PegThing;

struct PegPoint {
  int16_t x = 0;
  int16_t y = 0;
};

struct PegRect {
  int16_t wLeft = 0;
  int16_t wTop = 0;
  int16_t wRight = -1;
  int16_t wBottom = -1;

  PegRect() = default;
  PegRect(int left, int top, int right, int bottom)
      : wLeft(int16_t(left)), wTop(int16_t(top)), wRight(int16_t(right)), wBottom(int16_t(bottom)) {}
  void Set(int left, int top, int right, int bottom) { *this = PegRect(left, top, right, bottom); }
  int Width() const { return wRight - wLeft + 1; }
  int Height() const { return wBottom - wTop + 1; }
  bool IsEmpty() const { return wRight < wLeft || wBottom < wTop; }
  bool Contains(int x, int y) const { return x >= wLeft && x <= wRight && y >= wTop && y <= wBottom; }
  bool Contains(const PegRect& r) const { return Contains(r.wLeft, r.wTop) && Contains(r.wRight, r.wBottom); }
  bool Overlap(const PegRect& r) const { return !(*this & r).IsEmpty(); }
  void Shift(int dx, int dy) { *this = PegRect(wLeft + dx, wTop + dy, wRight + dx, wBottom + dy); }
  PegRect operator&(const PegRect& r) const;  // intersection (empty when apart)
  PegRect operator|(const PegRect& r) const;  // bounding rectangle of both
  bool operator==(const PegRect& r) const = default;
};

// Colour record of the drawing operations: foreground, background and flags.
constexpr UCHAR CF_NONE = 0;
constexpr UCHAR CF_FILL = 1;  // fill with the background (texts, rectangles, sectors)
constexpr UCHAR CF_XOR = 4;   // exclusive-or with the foreground: a second drawing removes it
struct PegColor {
  UCHAR uForeground = 0;
  UCHAR uBackground = 0;
  UCHAR uFlags = CF_NONE;
  PegColor() = default;
  PegColor(int fore, int back, int flags = CF_NONE)
      : uForeground(UCHAR(fore)), uBackground(UCHAR(back)), uFlags(UCHAR(flags)) {}
};

// The sixteen named colours (palette entries 0-15) and the transparent text background.
constexpr UCHAR PegColorBlack = 0;
constexpr UCHAR PegColorDarkRed = 1;
constexpr UCHAR PegColorDarkGreen = 2;
constexpr UCHAR PegColorBrown = 3;
constexpr UCHAR PegColorDarkBlue = 4;
constexpr UCHAR PegColorDarkMagenta = 5;
constexpr UCHAR PegColorDarkCyan = 6;
constexpr UCHAR PegColorLightGray = 7;
constexpr UCHAR PegColorDarkGray = 8;
constexpr UCHAR PegColorRed = 9;
constexpr UCHAR PegColorLightGreen = 10;
constexpr UCHAR PegColorYellow = 11;
constexpr UCHAR PegColorBlue = 12;
constexpr UCHAR PegColorMagenta = 13;
constexpr UCHAR PegColorCyan = 14;
constexpr UCHAR PegColorWhite = 15;
constexpr UCHAR PegColorNone = 255;

// A message: type, signed parameter word, target, source and 32-bit data. Host pointers that a
// message carries (a text, a record) travel in pData; lData stays a 32-bit value.
struct PegMessage {
  uint16_t wType = 0;
  int16_t iData = 0;
  PegThing* pTarget = nullptr;
  PegThing* pSource = nullptr;
  int32_t lData = 0;
  void* pData = nullptr;
  PegMessage() = default;
  explicit PegMessage(uint16_t type, PegThing* target = nullptr, int16_t param = 0, int32_t data = 0)
      : wType(type), iData(param), pTarget(target), lData(data) {}
};

namespace gui {

// Message types that the kit sends or that screens post.
constexpr uint16_t MSG_CLOSE = 6;
constexpr uint16_t MSG_HIDE = 7;
constexpr uint16_t MSG_SHOW = 8;
constexpr uint16_t MSG_CURRENT = 14;  // shown again / made current (posted by the main frame)
constexpr uint16_t MSG_TIMER = 31;    // parameter word and data word = timer id
constexpr uint16_t MSG_KEY = 32;      // parameter word = key code, data word = modifier bits
constexpr uint16_t MSG_KEY_RELEASE = 33;
constexpr uint16_t MSG_SIGNAL_FIRST = 128;  // 128 + 16 * id + signal, parameter word = id
constexpr uint16_t MSG_USER = 0x4000;

// Signals of child objects and the mask bit (1 << signal) that enables each.
constexpr int SIGNAL_FOCUS = 1;
constexpr int SIGNAL_FOCUS_LOST = 2;
constexpr int SIGNAL_CLICKED = 4;
constexpr int SIGNAL_CHECK_ON = 8;
constexpr int SIGNAL_CHECK_OFF = 9;
constexpr int SIGNAL_EDIT_DONE = 10;  // also: radio button selected
constexpr int SIGNAL_RADIO_ON = 10;
constexpr int SIGNAL_RADIO_OFF = 11;
constexpr int SIGNAL_LIST_SELECT = 12;
constexpr uint16_t SignalMask(int signal) { return uint16_t(1u << signal); }
constexpr uint16_t SignalType(int id, int signal) { return uint16_t(MSG_SIGNAL_FIRST + 16 * id + signal); }
constexpr bool IsSignal(uint16_t type) { return type >= MSG_SIGNAL_FIRST && type < MSG_USER; }
// A focus signal, gained or lost, of the child with the id put in *id; false for any other type.
constexpr bool IsFocusSignal(uint16_t type, int* id, bool* gained) {
  if (!IsSignal(type)) return false;
  const int signal = (type - MSG_SIGNAL_FIRST) % 16;
  if (signal != SIGNAL_FOCUS && signal != SIGNAL_FOCUS_LOST) return false;
  *id = (type - MSG_SIGNAL_FIRST) / 16;
  *gained = signal == SIGNAL_FOCUS;
  return true;
}

// The ids whose clicked signal ends a modal window with that id as result.
constexpr int ID_OK = 1002;
constexpr int ID_CANCEL = 1003;
constexpr uint16_t MSG_OK = SignalType(ID_OK, SIGNAL_CLICKED);          // 16164
constexpr uint16_t MSG_CANCEL = SignalType(ID_CANCEL, SIGNAL_CLICKED);  // 16180

// Key codes of key messages.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_DELETE = 600;
constexpr int KEY_INSERT = 601;
constexpr int KEY_HOME = 602;
constexpr int KEY_END = 603;
constexpr int KEY_PAGE_UP = 604;
constexpr int KEY_PAGE_DOWN = 605;
constexpr int KEY_UP = 606;
constexpr int KEY_DOWN = 607;
constexpr int KEY_LEFT = 608;
constexpr int KEY_RIGHT = 609;
constexpr int KEY_ALT = 610;
constexpr int KEY_CTRL = 611;
constexpr int KEY_SCREEN_TO_BITMAP = 613;
constexpr int KEY_F1 = 650;  // F1..F12 = 650..661
constexpr int KEY_F9 = 658;
constexpr int KEY_F12 = 661;
constexpr int32_t KEY_SHIFT_FLAG = 16;  // in the data word of a key message

// Style bits. The low five bits choose the frame; the meaning of 0x0004 depends on the class
// (a raised frame for windows, "selected" for radio buttons and check boxes).
constexpr uint16_t FF_NONE = 0x0001;      // background, no outline
constexpr uint16_t FF_THIN = 0x0002;      // background and a one-pixel black outline
constexpr uint16_t FF_RAISED = 0x0004;
constexpr uint16_t FF_RECESSED = 0x0008;
constexpr uint16_t FF_THICK = 0x0010;
constexpr uint16_t FF_MASK = 0x001F;
constexpr uint16_t TJ_RIGHT = 0x0020;
constexpr uint16_t TJ_LEFT = 0x0040;
constexpr uint16_t TJ_CENTER = 0x0080;
constexpr uint16_t TJ_MASK = 0x00E0;
constexpr uint16_t EF_EDIT = 0x0100;       // a string that the operator can edit
constexpr uint16_t TT_WRAP = 0x0400;       // a text box that wraps its lines
constexpr uint16_t TT_COPY = 0x2000;       // the object keeps its own copy of its text
constexpr uint16_t AF_ENABLED = 0x8000;    // may be selected and take the focus
constexpr uint16_t BF_SELECTED = 0x0004;   // radio button or check box is on

// Status bits.
constexpr uint16_t PS_VISIBLE = 0x0001;
constexpr uint16_t PS_CURRENT = 0x0002;  // in the chain of the input focus
constexpr uint16_t PS_SELECTABLE = 0x0004;
constexpr uint16_t PS_MOVEABLE = 0x0008;
constexpr uint16_t PS_SIZEABLE = 0x0010;
constexpr uint16_t PS_ACCEPTS_FOCUS = 0x0040;
constexpr uint16_t PS_TAB_STOP = 0x0400;
constexpr uint16_t PS_MODAL = 0x1000;

// Object type codes (Type()): those that screens test are fixed.
constexpr UCHAR TYPE_THING = 1;
constexpr UCHAR TYPE_TITLE = 3;
constexpr UCHAR TYPE_PROMPT = 10;
constexpr UCHAR TYPE_TEXTBUTTON = 12;
constexpr UCHAR TYPE_BITMAPBUTTON = 13;
constexpr UCHAR TYPE_RADIOBUTTON = 14;
constexpr UCHAR TYPE_CHECKBOX = 15;
constexpr UCHAR TYPE_VSCROLL = 17;
constexpr UCHAR TYPE_PROGRESSBAR = 19;
constexpr UCHAR TYPE_STRING = 22;
constexpr UCHAR TYPE_TEXTBOX = 23;
constexpr UCHAR TYPE_GROUP = 30;
constexpr UCHAR TYPE_LIST = 31;
constexpr UCHAR TYPE_TABLE = 32;
constexpr UCHAR TYPE_SCALE = 35;
constexpr UCHAR TYPE_LIGHT = 36;
constexpr UCHAR TYPE_WINDOW = 40;
constexpr UCHAR TYPE_DECORATED_WINDOW = 41;
constexpr UCHAR TYPE_PROGRESS_WINDOW = 42;
constexpr UCHAR TYPE_ANIMATION = 43;
constexpr UCHAR TYPE_PICTURE = 53;

// The kit's timer tick: 20 ms, 50 ticks per second.
constexpr int TIMER_PERIOD_MS = 20;
constexpr int TICKS_PER_SECOND = 1000 / TIMER_PERIOD_MS;

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

}  // namespace gui

// Bitmap record: flags, bits per pixel (8), size, transparent colour and pixel data (palette
// indexes, row after row). With BMF_RLE the data is run-length compressed (see Bitmap.h).
constexpr UCHAR BMF_RAW = 0x01;
constexpr UCHAR BMF_RLE = 0x02;
constexpr UCHAR BMF_HAS_TRANS = 0x04;
struct PegBitmap {
  UCHAR uFlags = 0;
  UCHAR uBitsPix = 8;
  uint16_t wWidth = 0;
  uint16_t wHeight = 0;
  uint32_t dTransColor = 0;
  UCHAR* pStart = nullptr;
};

// 8-bit text (Latin-1) to wide text and back; the narrowing keeps each character's low byte.
void AsciiToUnicode(PEGCHAR* dst, const char* src);
void UnicodeToAscii(char* dst, const PEGCHAR* src);
