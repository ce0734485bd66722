// Keyboard hooks: national layouts on the kernel's US key map, and the modifier flags.
#include <initializer_list>
#include <span>

#include "core/CNC.h"
#include "core/ParamValue.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"

namespace {

enum Condition { ANY, NONE, SHIFT, ALTGR };
enum ModifierChange { KEEP, ADD_SHIFT, DROP_SHIFT, DROP_ALTGR, KEEP_ARM_REMOVE };

struct ScanRule {
  uint16_t scan;
  Condition when;
  uint16_t to;
  ModifierChange change;
};

constexpr uint32_t kModifierMask = 31;

// The rewrites both layouts make. Within a layout the first rule that matches wins: the Italian
// rules come after these, the German ones before.
const ScanRule kEuropean[] = {
    {3, SHIFT, 0x28, KEEP},         {8, SHIFT, 0x35, DROP_SHIFT},
    {9, SHIFT, 0x0A, KEEP},         {10, SHIFT, 0x0B, KEEP},
    {11, SHIFT, 0x0D, DROP_SHIFT},  {0x1B, NONE, 0x0D, ADD_SHIFT},
    {0x1B, SHIFT, 9, KEEP},         {0x33, SHIFT, 0x27, DROP_SHIFT},
    {0x34, SHIFT, 0x27, KEEP},      {0x35, NONE, 0x0C, KEEP_ARM_REMOVE},
    {0x56, NONE, 0x33, ADD_SHIFT},  {0x56, SHIFT, 0x34, KEEP},
};

const ScanRule kItalian[] = {
    {0x1A, ALTGR, 0x1A, DROP_ALTGR}, {0x1B, ALTGR, 0x1B, DROP_ALTGR},
    {0x29, NONE, 0x2B, KEEP},
};

const ScanRule kGerman[] = {
    {9, ALTGR, 0x1A, DROP_ALTGR},  {10, ALTGR, 0x1B, DROP_ALTGR},
    {12, ALTGR, 0x2B, DROP_ALTGR}, {0x15, ANY, 0x2C, KEEP},
    {0x2C, ANY, 0x15, KEEP},
};

// Set when a rewrite added a Shift the user did not hold, or after the '-' key: the next event
// that carries Shift loses it.
int32_t g_RemoveShift = 0;

bool Matches(Condition when, uint32_t modifiers) {
  switch (when) {
    case ANY: return true;
    case NONE: return (modifiers & kModifierMask) == 0;
    case SHIFT: return (modifiers & krn::MOD_SHIFT) != 0;
    case ALTGR: return (modifiers & krn::MOD_ALTGR) != 0;
  }
  return false;
}

void Apply(const ScanRule& rule, krn::KeyEvent* key) {
  key->scanCode = rule.to;
  switch (rule.change) {
    case KEEP: break;
    case ADD_SHIFT:
      key->modifiers |= krn::MOD_SHIFT;
      g_RemoveShift = 1;
      break;
    case DROP_SHIFT: key->modifiers &= ~krn::MOD_SHIFT; break;
    case DROP_ALTGR: key->modifiers &= ~krn::MOD_ALTGR; break;
    case KEEP_ARM_REMOVE: g_RemoveShift = 1; break;
  }
}

// The first rule of the tables, in their order, that matches the key rewrites it.
void Translate(std::initializer_list<std::span<const ScanRule>> tables, krn::KeyEvent* key) {
  for (std::span<const ScanRule> table : tables) {
    for (const ScanRule& rule : table) {
      if (rule.scan != key->scanCode || !Matches(rule.when, key->modifiers)) continue;
      Apply(rule, key);
      return;
    }
  }
}

// Modifier bit and the PLC flag (byte 14) that mirrors it.
struct ModifierFlag {
  uint32_t modifier;
  int32_t bit;
};
const ModifierFlag kModifierFlags[] = {{8, 0}, {2, 1}, {16, 2}};

}  // namespace

int CNC::KeyboardScanHook(void* record, void* context) {
  CNC* cnc = static_cast<CNC*>(context);
  auto* key = static_cast<krn::KeyEvent*>(record);
  if (g_RemoveShift == 1 && (key->modifiers & krn::MOD_SHIFT)) {
    key->modifiers &= ~krn::MOD_SHIFT;
    g_RemoveShift = 0;
  }
  int32_t layout = TruncToInt32(cnc->GetAppliedParam(PAR_GENERAL, 0, gen::PS2_LAYOUT));
  if (layout == 1) Translate({kEuropean, kItalian}, key);
  if (layout == 2) Translate({kGerman, kEuropean}, key);
  return 1;
}

int CNC::KeyboardShiftHook(void* record, void* context) {
  CNC* cnc = static_cast<CNC*>(context);
  auto* key = static_cast<krn::KeyEvent*>(record);
  PLC_Module& plc = cnc->m_PlcModule;
  if (!key->keyDown) {
    for (const ModifierFlag& m : kModifierFlags)
      if (!(key->modifiers & m.modifier) && plc.GetFlagBit(14, m.bit)) plc.SetFlagBit(14, m.bit, 0);
    return 1;
  }
  if ((key->modifiers & kModifierMask) == 0 || key->character != 0) plc.SetOutputBit(0, 7, 1);
  for (const ModifierFlag& m : kModifierFlags)
    if ((key->modifiers & m.modifier) && !plc.GetFlagBit(14, m.bit)) plc.SetFlagBit(14, m.bit, 1);
  int32_t p88 = TruncToInt32(cnc->GetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS));
  if (!(p88 & gen::kIsoKeepCase) && key->character >= 'a' && key->character <= 'z') {
    key->character = static_cast<uint8_t>(key->character - 'a' + 'A');
    key->modifiers |= 128;
  }
  return 1;
}
