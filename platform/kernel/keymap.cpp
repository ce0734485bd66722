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

uint8_t ScanCodeToChar(uint16_t scanCode, uint32_t modifiers) {
  if (scanCode >= sizeof kUs / sizeof kUs[0]) return 0;  // extended (0xE0xx) keys have none
  const KeyChars& key = kUs[scanCode];
  return static_cast<uint8_t>((modifiers & MOD_SHIFT) ? key.shifted : key.plain);
}

}  // namespace krn
