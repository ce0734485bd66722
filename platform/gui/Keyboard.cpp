#include "platform/gui/Keyboard.h"

#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegThing.h"

namespace gui {

namespace {

struct ScanKey {
  uint16_t scan;
  int code;
};

// Keys that are not characters, by their PC set-1 scan code (0xE0 prefix in the high byte).
constexpr ScanKey kFunctionKeys[] = {
    {0x01, KEY_ESC},    {0x0E, KEY_BACKSPACE}, {0x0F, KEY_TAB},     {0x1C, KEY_ENTER},
    {0xE01C, KEY_ENTER}, {0x1D, KEY_CTRL},     {0xE01D, KEY_CTRL},  {0x38, KEY_ALT},
    {0xE038, KEY_ALT},  {0x3B, 650},           {0x3C, 651},         {0x3D, 652},
    {0x3E, 653},        {0x3F, 654},           {0x40, 655},         {0x41, 656},
    {0x42, 657},        {0x43, 658},           {0x44, 659},         {0x57, 660},
    {0x58, 661},        {0xE047, KEY_HOME},    {0xE048, KEY_UP},    {0xE049, KEY_PAGE_UP},
    {0xE04B, KEY_LEFT}, {0xE04D, KEY_RIGHT},   {0xE04F, KEY_END},   {0xE050, KEY_DOWN},
    {0xE051, KEY_PAGE_DOWN}, {0xE052, KEY_INSERT}, {0xE053, KEY_DELETE},
    // Print Screen: the panel's shifted confirm key, which saves the screen as a bitmap.
    {0xE037, KEY_SCREEN_TO_BITMAP},
};

// The keypad's keys move the cursor when the keyboard gives them no digit.
constexpr ScanKey kKeypadKeys[] = {
    {0x47, KEY_HOME}, {0x48, KEY_UP},    {0x49, KEY_PAGE_UP},   {0x4B, KEY_LEFT},   {0x4D, KEY_RIGHT},
    {0x4F, KEY_END},  {0x50, KEY_DOWN},  {0x51, KEY_PAGE_DOWN}, {0x52, KEY_INSERT}, {0x53, KEY_DELETE},
};

int Lookup(const ScanKey* table, size_t n, uint16_t scan) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].scan == scan) return table[i].code;
  return 0;
}

void OnKey(const krn::KeyInput& key, void*) {
  int code = KeyCodeOf(key);
  if (!code) return;
  PegMessage m(key.down ? MSG_KEY : MSG_KEY_RELEASE, nullptr, int16_t(code), int32_t(key.modifiers));
  PegThing::MessageQueue()->Push(m);
}

}  // namespace

int KeyCodeOf(const krn::KeyInput& key) {
  if (int code = Lookup(kFunctionKeys, std::size(kFunctionKeys), key.scanCode)) return code;
  uint8_t c = key.character ? key.character : krn::ScanCodeToChar(key.scanCode, key.modifiers);
  if (c) return c;
  return Lookup(kKeypadKeys, std::size(kKeypadKeys), key.scanCode);
}

void InstallKeyboard() { krn::SetKeySink(OnKey, nullptr); }

}  // namespace gui
