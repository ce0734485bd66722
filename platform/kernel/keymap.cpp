// The kernel's key map: PC scan code set 1 with the US layout.
#include "platform/kernel/kernel.h"

namespace krn {
namespace {

struct KeyChars {
  char plain;
  char shifted;
};

// Indexed by scan code 0x00-0x58; keys without a character (modifiers, F keys, the navigation
// block of the keypad) are 0.
constexpr KeyChars kUs[0x59] = {
    {0, 0},       {27, 27},     {'1', '!'},   {'2', '@'},   {'3', '#'},   {'4', '$'},
    {'5', '%'},   {'6', '^'},   {'7', '&'},   {'8', '*'},   {'9', '('},   {'0', ')'},
    {'-', '_'},   {'=', '+'},   {8, 8},       {9, 9},       {'q', 'Q'},   {'w', 'W'},
    {'e', 'E'},   {'r', 'R'},   {'t', 'T'},   {'y', 'Y'},   {'u', 'U'},   {'i', 'I'},
    {'o', 'O'},   {'p', 'P'},   {'[', '{'},   {']', '}'},   {13, 13},     {0, 0},
    {'a', 'A'},   {'s', 'S'},   {'d', 'D'},   {'f', 'F'},   {'g', 'G'},   {'h', 'H'},
    {'j', 'J'},   {'k', 'K'},   {'l', 'L'},   {';', ':'},   {'\'', '"'},  {'`', '~'},
    {0, 0},       {'\\', '|'},  {'z', 'Z'},   {'x', 'X'},   {'c', 'C'},   {'v', 'V'},
    {'b', 'B'},   {'n', 'N'},   {'m', 'M'},   {',', '<'},   {'.', '>'},   {'/', '?'},
    {0, 0},       {'*', '*'},   {0, 0},       {' ', ' '},   {0, 0},       {0, 0},
    {0, 0},       {0, 0},       {0, 0},       {0, 0},       {0, 0},       {0, 0},
    {0, 0},       {0, 0},       {0, 0},       {0, 0},       {0, 0},       {0, 0},
    {0, 0},       {0, 0},       {'-', '-'},   {0, 0},       {0, 0},       {0, 0},
    {'+', '+'},   {0, 0},       {0, 0},       {0, 0},       {0, 0},       {0, 0},
    {0, 0},       {0, 0},       {0, 0},       {0, 0},       {0, 0},
};

}  // namespace

// With Ctrl a letter gives its control character (Ctrl+A 1 ... Ctrl+Z 26) and the keys that
// have a control character of their own (Esc, Backspace, Tab, Enter) keep it; every other key
// gives none, as on a PC: Ctrl+A typed an "A" into the fields.
uint8_t ScanCodeToChar(uint16_t scanCode, uint32_t modifiers) {
  if (scanCode >= sizeof kUs / sizeof kUs[0]) return 0;  // extended (0xE0xx) keys have none
  const KeyChars& key = kUs[scanCode];
  const char c = (modifiers & MOD_SHIFT) ? key.shifted : key.plain;
  if (!(modifiers & MOD_CTRL)) return static_cast<uint8_t>(c);
  if (key.plain >= 'a' && key.plain <= 'z') return static_cast<uint8_t>(key.plain - 'a' + 1);
  return static_cast<uint8_t>(key.plain > 0 && key.plain < ' ' ? key.plain : 0);
}

}  // namespace krn
