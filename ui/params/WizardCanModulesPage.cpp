/*
 * Turns three groups of radio buttons into a fixed set of CAN values and recognises the buttons
 * again from those values. On load, the group's values give a hardware code, the hardware button
 * is selected, and the mapping is then looked up among that hardware's two columns. On store, the
 * selected hardware and mapping pick the column to write, and the cable choice then replaces its
 * bus speed. Both directions share the tables below, whose positions serve as codes, so their
 * order is part of the logic.
 */
#include "ui/params/WizardCanModulesPage.h"

#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

using namespace paramgroup;
using namespace canmodules;

// Entry i is the CAN parameter number of value i in each column. Writing finds the parameters by
// number, but reading takes the loaded values by position, so the group has to hold these 29
// parameters first and in this order for a written column to be recognised again.
constexpr int32_t kNumbers[29] = {2,  4,  10, 11, 12, 20, 21, 22, 25, 26, 27, 30, 31, 32, 50,
                                  51, 52, 53, 54, 60, 61, 62, 63, 64, 70, 71, 72, 73, 74};
constexpr double kFastBus = 1000, kSlowBus = 500;

// The seven columns: the controller alone, then each hardware's two mappings (codes 4-9).
constexpr double kColumns[7][29] = {
    {500, 0, 1, 1, 16, 1, 1, 16, 1, 2, 0, 1, 2, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {500, 10, 1, 1, 16, 1, 1, 16, 11, 2, 16, 1, 2, 0, 0, 0, 0, 0, 0, 4, 3, 5, 2, 5, -1, -1, -1, -1, -1},
    {500, 10, 1, 1, 16, 1, 1, 16, 11, 2, 16, 1, 2, 0, 4, 3, 5, 2, 5, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1},
    {1000, 10, 1, 1, 16, 1, 1, 16, 1, 2, 16, 1, 2, 0, 0, 0, 0, 0, 0, 4, 3, 5, 2, 5, -1, -1, -1, -1, -1},
    {1000, 10, 1, 1, 16, 1, 1, 16, 1, 2, 16, 1, 2, 0, 4, 3, 5, 2, 5, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1},
    {1000, 10, 1, 1, 16, 1, 1, 16, 1, 2, 16, 11, 2, 32, 0, 0, 0, 0, 0, 4, 3, 5, 2, 5, 8, 6, 10, 4, 10},
    {1000, 10, 1, 1, 16, 1, 1, 16, 1, 2, 16, 11, 2, 32, 12, 9, 6, 4, 6, 0, 0, 0, 0, 0, 4, 3, 5, 2, 5},
};
// Matching starts at CAN 50 because the values before it do not tell a hardware's two mappings
// apart, and CAN 2 among them may have been changed by the cable choice.
constexpr int32_t kFirstMapValue = 14;  // CAN 50 in group order

// Looks a value up by parameter number. A number not in the table, or a list too short to reach
// it, gives 0, which DetectHardware treats like a stored 0.
double At(const std::vector<double>& values, int32_t number) {
  for (int32_t i = 0; i < 29; ++i)
    if (kNumbers[i] == number) return size_t(i) < values.size() ? values[size_t(i)] : 0.0;
  return 0.0;
}

// The mapping values of a column equal the loaded ones.
bool MatchesColumn(const std::vector<double>& values, int32_t column) {
  if (values.size() < 29) return false;
  for (int32_t i = kFirstMapValue; i < 29; ++i)
    if (values[size_t(i)] != kColumns[column][i]) return false;
  return true;
}

// The buttons in the snapshot's order, with their boxes' help keys.
constexpr int32_t kOrder[12] = {kControllerOnly,  kWithKimo64,       kWithRaxen,         kWithBoth,
                                kControllerKimo64, kKimo64Controller, kControllerRaxen,   kRaxenController,
                                kControllerRaxenKimo64, kRaxenKimo64Controller, kShortCable, kLongCable};

// The text is a string id. It is 0 for the two cable buttons, whose captions are literals in the
// constructor.
struct ButtonInfo {
  int32_t id, text;
  const wchar_t* help;
};
// The position in this array is the hardware code 0-3; HardwareOfButton and LoadValues both index
// by it.
constexpr ButtonInfo kHardwareButtons[] = {{kControllerOnly, 3268, L"IDS_000"},
                                           {kWithKimo64, 3269, L"IDS_001"},
                                           {kWithRaxen, 3270, L"IDS_002"},
                                           {kWithBoth, 3271, L"IDS_003"}};
// Position i stands for mapping code 4 + i and for column 1 + i. Consecutive entries form the pair
// of one hardware, so reordering them would select wrong columns.
constexpr ButtonInfo kMappingButtons[] = {
    {kControllerKimo64, 3269, L"IDS_004"},      {kKimo64Controller, 3272, L"IDS_005"},
    {kControllerRaxen, 3270, L"IDS_006"},       {kRaxenController, 3367, L"IDS_007"},
    {kControllerRaxenKimo64, 3271, L"IDS_008"}, {kRaxenKimo64Controller, 3366, L"IDS_009"}};
constexpr ButtonInfo kDistanceButtons[] = {{kShortCable, 0, L"IDS_010"}, {kLongCable, 0, L"IDS_011"}};

// The mapping pair of each hardware button.
struct Pair {
  int32_t hardware, first, second;
};
constexpr Pair kPairs[] = {{kWithKimo64, kControllerKimo64, kKimo64Controller},
                           {kWithRaxen, kControllerRaxen, kRaxenController},
                           {kWithBoth, kControllerRaxenKimo64, kRaxenKimo64Controller}};

ParameterGroup* Group(const ParameterSet& set) {
  ParameterGroupTable* can = set.GetCanTable();
  return can ? can->FindGroup(kCanAll) : nullptr;
}

}  // namespace

namespace canmodules {

int32_t HardwareOfButton(int32_t button) {
  for (int32_t i = 0; i < 4; ++i)
    if (kHardwareButtons[i].id == button) return i;
  return -1;
}

int32_t MappingOfButton(int32_t button) {
  for (int32_t i = 0; i < 6; ++i)
    if (kMappingButtons[i].id == button) return 4 + i;
  return -1;
}

std::vector<double> GroupValues(const ParameterSet& set) {
  std::vector<double> values;
  if (ParameterGroup* g = Group(set))
    for (int32_t i = 0; i < g->GetCount(); ++i) values.push_back(g->GetAt(i)->GetValue());
  return values;
}

int32_t DetectHardware(const std::vector<double>& v) {
  // Columns 1 and 2 hold 16, 11, 2, 16 and 0 in CAN 22, 25, 26, 27 and 32, which gives hardware 1.
  // Columns 3 and 4 differ from them here in CAN 25 = 1 and give 2; columns 5 and 6 have 32 in CAN
  // 32 and give 3. Column 0 has 0 in CAN 27 and gives 0.
  const double a = At(v, 22), b = At(v, 25), c = At(v, 26), d = At(v, 27), e = At(v, 32);
  if (a > 0 && d == 0 && e == 0) return 0;
  if (a > 0 && d > 0 && e == 0) {
    if (b == 11 && c == 2) return 1;
    if (b == 1 && c == 2) return 2;
    return -1;
  }
  if (a > 0 && d > 0 && e > 0) return 3;
  return -1;
}

// The values alone do not settle the mapping: from CAN 50 on, column 1 equals column 3 and column
// 2 equals column 4. The hardware therefore has to be known first, and just its own two columns
// are compared.
int32_t DetectMapping(const std::vector<double>& values, int32_t hardware) {
  if (hardware < 1 || hardware > 3) return -1;
  // Hardware h owns the columns 2h - 1 and 2h, that is the mappings 2h + 2 and 2h + 3.
  for (int32_t column : {2 * hardware - 1, 2 * hardware})
    if (MatchesColumn(values, column)) return column + 3;
  return -1;
}

void WriteSequence(ParameterSet& set, int32_t hardware, int32_t mapping) {
  ParameterGroup* g = Group(set);
  if (!g) return;
  // Hardware 2 with mapping 7 passes the test (2 * 2 + 3) and takes column 4. Hardware 1 with
  // mapping 7, or hardware 1-3 with mapping -1, leaves the column at -1 and the group untouched.
  int32_t column = -1;
  if (hardware == 0) column = 0;
  if (hardware >= 1 && hardware <= 3 && (mapping == 2 * hardware + 2 || mapping == 2 * hardware + 3))
    column = mapping - 3;
  if (column < 0) return;
  for (int32_t i = 0; i < 29; ++i)
    if (ParameterDescriptor* p = g->FindParameter(kNumbers[i])) p->SetValue(kColumns[column][i]);
}

void WriteCableSpeed(ParameterSet& set, std::optional<double> speed) {
  ParameterGroup* g = Group(set);
  ParameterDescriptor* p = g ? g->FindParameter(2) : nullptr;
  if (p && speed) p->SetValue(*speed);
}

}  // namespace canmodules

WizardCanModulesPage::WizardCanModulesPage(int x, int y, PegThing* owner, ParameterSet* tables, bool newConfiguration)
    : ConfigWizardPage(tables), m_New(newConfiguration) {
  Place(x, y);
  auto box = [&](int top, int bottom, int32_t caption, const ButtonInfo* buttons, int count) {
    TabFocusGroup* g = NewBox(PegRect(x + 220, y + top, x + 579, y + bottom), caption, false, 0x8000);
    int row = top + 20;
    for (int i = 0; i < count; ++i) {
      const ButtonInfo& b = buttons[i];
      const PEGCHAR* text = b.id == kShortCable ? L"< 40 mt"
                            : b.id == kLongCable ? L">= 40 mt"
                                                 : PegTextThing::LookupString(b.text);
      auto* r = new RadioButtonItem(PegRect(x + 235, y + row, x + 562, y + row + 24), text, uint16_t(b.id), 3, this);
      r->SetFont(&Font13);
      g->AddToEnd(r, false);
      AddHelp(uint16_t(b.id), b.help);
      row += 25;
    }
    AddToEnd(g, false);
    return g;
  };
  m_HardwareBox = box(15, 144, 3337, kHardwareButtons, 4);
  m_MappingBox = box(160, 339, 3360, kMappingButtons, 6);
  m_DistanceBox = box(355, 431, 3702, kDistanceButtons, 2);
  SetFrame(owner);
  // Button searches the page by id, so the boxes with their buttons have to be added before these
  // calls.
  m_HardwareBox->SetControls(kControllerOnly, Button(kControllerOnly), Button(kWithBoth));
  m_MappingBox->SetControls(kControllerKimo64, Button(kControllerKimo64), Button(kRaxenKimo64Controller));
  m_DistanceBox->SetControls(kShortCable, Button(kShortCable), Button(kLongCable));
  LoadValues();
}

// Gives null for an id that is not a radio button of the page. The callers use the result at once,
// so they may pass just the ids created in the constructor.
RadioButtonItem* WizardCanModulesPage::Button(int32_t id) const {
  return dynamic_cast<RadioButtonItem*>(Find(uint16_t(id)));
}

// Only the hardware's own pair of mapping buttons can be chosen.
void WizardCanModulesPage::EnablePair(int32_t hardwareButton) {
  // All six are disabled first, so that the pair of the previously chosen hardware does not stay
  // open.
  for (const ButtonInfo& b : kMappingButtons) Button(b.id)->Disable();
  for (const Pair& p : kPairs) {
    if (p.hardware != hardwareButton) continue;
    Button(p.first)->Enable();
    Button(p.second)->Enable();
    m_MappingBox->SetControls(uint16_t(p.first), Button(p.first), Button(p.second));
  }
}

void WizardCanModulesPage::OnHardwareSelected(int32_t id) {
  EnablePair(id);
  // The focus moves on to the first mapping of the new hardware, but not while the page is hidden.
  for (const Pair& p : kPairs)
    if (p.hardware == id && IsVisible() && Presentation()) Presentation()->MoveFocusTree(Button(p.first));
  Redraw();
}

// The first hardware button selected in the order 9, 10, 11, 8, as a hardware code.
int32_t WizardCanModulesPage::SelectedHardware() const {
  for (int32_t id : {kControllerOnly, kWithKimo64, kWithRaxen, kWithBoth})
    if (Button(id)->IsSelected()) return canmodules::HardwareOfButton(id);
  return -1;
}

int32_t WizardCanModulesPage::SelectedMapping() const {
  // With several mapping buttons selected the last in table order wins. It may belong to another
  // hardware, in which case WriteSequence writes nothing.
  int32_t mapping = -1;
  for (const ButtonInfo& b : kMappingButtons)
    if (Button(b.id)->IsSelected()) mapping = canmodules::MappingOfButton(b.id);
  return mapping;
}

void WizardCanModulesPage::WriteControllerOnlySequence() {
  if (Tables()) canmodules::WriteSequence(*Tables(), 0, -1);
}

void WizardCanModulesPage::WriteKimo64Sequence() {
  if (Tables()) canmodules::WriteSequence(*Tables(), 1, SelectedMapping());
}

void WizardCanModulesPage::WriteRaxen1000Sequence() {
  if (Tables()) canmodules::WriteSequence(*Tables(), 2, SelectedMapping());
}

void WizardCanModulesPage::WriteRaxen1000Kimo64Sequence() {
  if (Tables()) canmodules::WriteSequence(*Tables(), 3, SelectedMapping());
}

void WizardCanModulesPage::WriteCableSpeed() {
  if (!Tables()) return;
  std::optional<double> speed;
  if (Button(kShortCable)->IsSelected()) speed = kFastBus;
  if (Button(kLongCable)->IsSelected()) speed = kSlowBus;
  canmodules::WriteCableSpeed(*Tables(), speed);
}

int32_t WizardCanModulesPage::DetectHardware() {
  // The values are kept for DetectMapping, which reads m_Values and not the store, so this method
  // has to run before it.
  m_Values = Tables() ? canmodules::GroupValues(*Tables()) : std::vector<double>();
  return canmodules::DetectHardware(m_Values);
}

int32_t WizardCanModulesPage::DetectMapping() const {
  return canmodules::DetectMapping(m_Values, SelectedHardware());
}

void WizardCanModulesPage::LoadValues() {
  if (!Tables() || !Tables()->GetCanTable()) return;
  if (Group(*Tables())) {
    const int32_t hardware = DetectHardware();
    if (hardware == 0) {
      Button(kControllerOnly)->SetSelected(true);
      m_MappingBox->Disable();
    } else if (hardware > 0) {
      Button(kHardwareButtons[hardware].id)->SetSelected(true);
      EnablePair(kHardwareButtons[hardware].id);
    }
    // DetectMapping asks which hardware button is selected, so it has to follow the selection
    // above. For hardware 0 it gives -1 and no mapping button is selected.
    const int32_t mapping = DetectMapping();
    if (mapping >= 4) Button(kMappingButtons[mapping - 4].id)->SetSelected(true);
    // The first value of the group is CAN 2, the bus speed. A value other than 1000 or 500 selects
    // neither cable button.
    const double speed = m_Values.empty() ? 0.0 : m_Values[0];
    if (speed == kFastBus) Button(kShortCable)->SetSelected(true);
    if (speed == kSlowBus) Button(kLongCable)->SetSelected(true);
  }
  SaveSelectionSnapshot();
}

void WizardCanModulesPage::StoreValues() {
  if (!Tables() || !Tables()->GetCanTable()) return;
  SetValid(true);
  switch (SelectedHardware()) {
    case 0: WriteControllerOnlySequence(); break;
    case 1: WriteKimo64Sequence(); break;
    case 2: WriteRaxen1000Sequence(); break;
    case 3: WriteRaxen1000Kimo64Sequence(); break;
    default: break;
  }
  // The cable speed has to come last, since the column writes CAN 2 as well. For hardware 1 with
  // the short cable the column sets 500 and this call turns it into 1000; without a cable choice
  // the column's value stays.
  WriteCableSpeed();
}

bool WizardCanModulesPage::IsChanged() const {
  // A new configuration reports no change whatever is selected. Otherwise the buttons are compared
  // with their state at the last SaveSelectionSnapshot, which LoadValues takes at its end.
  if (m_New) return false;
  for (size_t i = 0; i < m_Snapshot.size(); ++i)
    if (Button(kOrder[i])->IsSelected() != m_Snapshot[i]) return true;
  return false;
}

void WizardCanModulesPage::SaveSelectionSnapshot() {
  for (size_t i = 0; i < m_Snapshot.size(); ++i) m_Snapshot[i] = Button(kOrder[i])->IsSelected();
}

SIGNED WizardCanModulesPage::Message(const PegMessage& mesg) {
  // The constructor sets the frame after building the boxes, so a message arriving earlier must
  // not reach the code below, which uses m_MappingBox.
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  if (const std::optional<bool> on = Switched(mesg, kControllerOnly)) {
    SetEnabled(m_MappingBox, !*on);
    Invalidate();
    return 0;
  }
  // Just switching on counts here; the message of a hardware button going off falls through to the
  // loop below.
  for (int32_t id : {kWithKimo64, kWithRaxen, kWithBoth})
    if (Switched(mesg, uint16_t(id)) == true) {
      OnHardwareSelected(id);
      return 0;
    }
  // The remaining switch messages of the page's buttons need no action, as the buttons are read
  // when the page is stored. They end here and do not reach the base class.
  for (int32_t id : kOrder)
    if (Switched(mesg, uint16_t(id))) return 0;
  return ConfigWizardPage::Message(mesg);
}
