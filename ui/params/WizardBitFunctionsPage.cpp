/*
 * Shows one word of option bits as sixteen check boxes and writes the ticks back into it.
 * LoadValues reads the word through bitfunctions::Load and ticks boxes; StoreValues collects the
 * ticks of bits 0-14 for bitfunctions::Store, which merges them into the word stored at that
 * moment. The page keeps no copy of the word in between, so the bits without an editable box come
 * from the working copy when the page is stored.
 */
#include "ui/params/WizardBitFunctionsPage.h"

#include <cwchar>

#include "core/ParamValue.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/gui.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

using namespace paramgroup;

constexpr int32_t kBoxTitle = 3316;
// Caption of bit b.
constexpr int32_t kCaptions[bitfunctions::kShownBits] = {3317, 3318, 3325, 3326, 3327, 3328, 3329, 3330,
                                                          3331, 3332, 3319, 3320, 3321, 3322, 3323, 3324};
// Bits 14 and 15 are shown but not for the operator to change.
constexpr int32_t kFirstReadOnlyBit = 14;
// The ids run against the bits: bit 0 has id 18 and bit 15 has id 3. Boxes, help keys and focus
// all take their ids from here and so stay in step.
constexpr uint16_t IdOfBit(int32_t bit) { return uint16_t(18 - bit); }
constexpr int32_t kHelpFirst = 82;

ParameterDescriptor* Word(const ParameterSet& set) {
  ParameterGroupTable* general = set.GetGeneralTable();
  return general ? general->Find(kBitFunction, gen::ISO_OPTIONS) : nullptr;
}

}  // namespace

namespace bitfunctions {

std::optional<int32_t> Load(const ParameterSet& set) {
  ParameterDescriptor* p = Word(set);
  if (!p) return std::nullopt;
  return TruncToInt32(p->GetValue());
}

bool Store(ParameterSet& set, const std::array<bool, kEditableBits>& ticked) {
  ParameterDescriptor* p = Word(set);
  if (!p) return false;
  // Bit 15 and the bits above it (bit 17 feeds programs line by line) are not on the page.
  const uint32_t mask = (1u << kEditableBits) - 1;
  // The page's bits are cleared first, so an unticked box clears its bit. With 131077 stored (bits
  // 17, 2 and 0) and box 1 alone ticked, bit 17 survives and the new word is 131072 + 2 = 131074.
  uint32_t word = uint32_t(TruncToInt32(p->GetValue())) & ~mask;
  for (int32_t b = 0; b < kEditableBits; ++b)
    if (ticked[size_t(b)]) word |= 1u << b;
  // Going through int32_t stores a set bit 31 as a negative number, in the signed form that Load
  // reads.
  p->SetValue(double(int32_t(word)));
  return true;
}

}  // namespace bitfunctions

WizardBitFunctionsPage::WizardBitFunctionsPage(int x, int y, PegThing* owner, ParameterSet* tables)
    : ConfigWizardPage(tables) {
  Place(x, y);
  m_Group = NewBox(PegRect(x + 100, y + 15, x + 699, y + 440), kBoxTitle, true);
  for (int32_t b = 0; b < bitfunctions::kShownBits; ++b) {
    const int top = y + 35 + 25 * b;
    const uint16_t style = b < kFirstReadOnlyBit ? gui::AF_ENABLED : 0;
    m_Boxes[b] = AddCheck(m_Group, PegRect(x + 120, top, x + 676, top + 24), kCaptions[b], IdOfBit(b), style);
  }
  AddToEnd(m_Group, false);
  SetFrame(owner);
  for (int32_t b = 0; b < bitfunctions::kShownBits; ++b) AddHelp(IdOfBit(b), wizardtext::HelpKey(kHelpFirst + b));
  m_Group->SetControls(IdOfBit(0), m_Boxes[0], m_Boxes[11]);
  LoadValues();
}

// Ticks the boxes of the set bits 0-14; a clear bit leaves its box as it is, and "Bit 15" is
// never ticked.
void WizardBitFunctionsPage::LoadValues() {
  if (!Tables()) return;
  const std::optional<int32_t> word = bitfunctions::Load(*Tables());
  if (!word) return;
  for (int32_t b = 0; b < bitfunctions::kEditableBits; ++b)
    if (*word & (1 << b)) m_Boxes[b]->SetSelected(true);
}

void WizardBitFunctionsPage::StoreValues() {
  if (!Tables() || !Tables()->GetGeneralTable()) return;
  SetValid(true);
  std::array<bool, bitfunctions::kEditableBits> ticked{};
  // Bit 14 is collected too, although its box is disabled: it keeps its value because LoadValues
  // ticked the box from the store.
  for (int32_t b = 0; b < bitfunctions::kEditableBits; ++b) ticked[size_t(b)] = m_Boxes[b]->IsSelected();
  bitfunctions::Store(*Tables(), ticked);
}
