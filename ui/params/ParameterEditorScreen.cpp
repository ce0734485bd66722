/*
 * Runs the configuration wizard, a window that pages through general settings and then the pages
 * of each channel axis, which all edit one working copy, the ParameterSet. Message takes the soft
 * keys; GoTo lets LeavePage remove the old page and recount the axes where needed, then ShowPage
 * adds the new one. Save has the pages store their values, checks them, and either shows the first
 * refused page or writes the set, saves the files and closes. Page numbers count channel slots
 * while m_AxisPages is indexed by axis, and m_Axes translates between them.
 */
#include "ui/params/ParameterEditorScreen.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "core/params/ParamSource.h"
#include "core/GENM_Module.h"
#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"
#include "ui/dialogs/ConfigWizardMessages.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardText.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/ScreenDialog.h"
#include "ui/params/WizardAxisZeroPage.h"
#include "ui/params/WizardBitFunctionsPage.h"
#include "ui/params/WizardCanModulesPage.h"
#include "ui/params/WizardCyclePage.h"
#include "ui/params/WizardDigitalBusPage.h"
#include "ui/params/WizardDisplayPage.h"
#include "ui/params/WizardDrivePage.h"
#include "ui/params/WizardFeedbackDataPage.h"
#include "ui/params/WizardGeneralDataPage.h"
#include "ui/params/WizardLubricationPage.h"
#include "ui/params/WizardSpindlePage.h"

namespace {

constexpr UCHAR kBandColor = 82;
constexpr int32_t kTitleWizard = 3397;
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTitleUpdate = 3573;
constexpr int32_t kTitleSaveFailed = 1098;
constexpr int32_t kTextSaveFailed = 482;
constexpr int32_t kTextUpdated = 3181;
constexpr int32_t kTextInvalid = 3368;
constexpr int32_t kTextAxisWrong = 3369;
constexpr int32_t kAskCan = 3370;
constexpr int32_t kAskOthers = 3371;
constexpr int32_t kAskSaveOnEsc = 477;
constexpr int32_t kTitleTargetAxis = 1666;
constexpr int32_t kTextAxis = 299;
constexpr int32_t kTextSpindle = 1653;
constexpr int32_t kGeneralTitles[ParameterEditorScreen::kGeneralPages] = {3047, 3048, 3049, 3050, 3051, 3052};
constexpr int32_t kTextAtRestart = 4073;  // "%lc %ls: %ls from the restart on, %ls until then"
constexpr int32_t kTextOwnChange = 4075;  // "%lc %ls: %ls, proposed by the wizard (it was %ls)"

// The fields of the values a running axis keeps until the next start (axp::kTakenAtStartUp and
// the sign of its gain), by the captions of their pages.
struct RestartValue {
  axp::Number number;
  int32_t caption;
};
constexpr RestartValue kRestartValues[] = {
    {axp::UNITS_PER_REV, 3202}, {axp::ENCODER_PPR, 3204},          {axp::MOTOR_PPR, 3232},
    {axp::MOTOR_PULLEY, 3231},  {axp::SCREW_PULLEY_MOTOR, 3230},   {axp::ENCODER_PULLEY, 3201},
    {axp::SCREW_PULLEY_ENCODER, 3200}, {axp::PID_GAIN, 3225}};
// The one extra entry is the gain. A number added to axp::kTakenAtStartUp without a caption here
// stops the build; the check compares the counts, not the numbers themselves.
static_assert(std::size(kRestartValues) == std::size(axp::kTakenAtStartUp) + 1);

// Key codes as they arrive in iData of MSG_KEY. KEY_CONFIRM must fit in int16_t, because Leave
// casts it to post the key to this screen.
enum Key : int {
  KEY_CAN = 650,
  KEY_GEN = 651,
  KEY_AXES = 652,
  KEY_COPY_AXIS = 653,
  KEY_NEXT_AXIS = 654,
  KEY_PREVIOUS_PAGE = 655,
  KEY_NEXT_PAGE = 656,
  KEY_HELP = 657,
  KEY_CONFIRM = 658,
  KEY_MAIN_MENU = 659,
  KEY_NEXT_SCREEN = 660,
  KEY_PAGE_UP = 604,
  KEY_PAGE_DOWN = 605,
};

// Files the save writes: CAN, GENERAL, the eight AXIS files and INPUT (whose guard word the
// digital bus page sets and applies, and which the restart would otherwise lose).
constexpr int32_t kSavedFiles[] = {PAR_CAN, PAR_GENERAL, PAR_AXIS, PAR_INPUT};

}  // namespace

ParameterEditorScreen::ParameterEditorScreen(int x, int y, PegThing* parent, uint8_t* openFlag, int32_t fresh,
                                             ParamsMachine& machine, ParamStore& store)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE), m_Machine(machine), m_Store(store), m_Parent(parent),
      m_OpenFlag(openFlag), m_New(fresh != 0) {
  SetColor(0, PegColorLightGray);
  m_Label = new PegPrompt(PegRect(x + 650, y + 5, x + 794, y + 34), L"", 0, gui::FF_NONE | gui::TJ_LEFT | gui::TT_COPY);
  m_Label->SetColor(0, kBandColor);
  Add(m_Label);
  m_Title = new PegPrompt(PegRect(x + 5, y + 5, x + 644, y + 34), L"", 0, gui::FF_NONE | gui::TJ_LEFT | gui::TT_COPY);
  m_Title->SetColor(0, kBandColor);
  Add(m_Title);
  m_Help = new ConfigWizardMessages(0, 35, this);
  Add(m_Help);
  g_ConfigWizardMessages = m_Help;
  // Has to exist before BuildPages, which hands its raw pointer to the pages.
  m_Set = std::make_unique<ParameterSet>(store);
  m_Page = 0;
  BuildPages();
  // The help window exists from the start but shows only on "?".
  Add(m_Help);
  Remove(m_Help);
  (void)m_Parent;
  // m_AxesKnown is still false, so this first call fills m_Axes and the page count and returns
  // before comparing with an earlier list: at opening no axis has been taken out or put back.
  RefreshChannelAxes();
  m_AxesKnown = true;
  ++s_Instances;
}

ParameterEditorScreen::~ParameterEditorScreen() {
  // The shown page is a child of this window and also an entry of the page tables, so it is
  // detached before the loops below delete it.
  if (m_Shown) Remove(m_Shown, false);
  for (int32_t which : {kDigitalBusPage, kAxesPage, kCyclePage, kLubricationPage, kBitPage, kCanPage}) {
    delete m_General[which];
    m_General[which] = nullptr;
  }
  for (auto& pages : m_AxisPages)
    for (auto*& page : pages) {
      delete page;
      page = nullptr;
    }
  // Depending on the last "?" the help window is a child or detached; it is taken off its parent
  // first, so the delete below is its only one.
  if (m_Help && m_Help->Parent()) m_Help->Parent()->Remove(m_Help, false);
  delete m_Help;
  g_ConfigWizardMessages = nullptr;
  // Goes after the pages, which were given a pointer to it.
  m_Set.reset();
  if (m_OpenFlag) *m_OpenFlag = 0;
  --s_Instances;
}

// The pages are built once, general pages first, then each axis's pages with its drive page
// first: the others read the axis facts that the drive page leaves in the working copy.
void ParameterEditorScreen::BuildPages() {
  m_General[kCanPage] =
      new WizardCanModulesPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get(), m_New);
  m_General[kDigitalBusPage] =
      new WizardDigitalBusPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get(), m_New);
  // The axes page fills the letter rows that the cycle page and the axis pages read.
  m_General[kAxesPage] = new WizardSpindlePage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get());
  m_General[kCyclePage] = new WizardCyclePage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get());
  m_General[kLubricationPage] =
      new WizardLubricationPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get());
  m_General[kBitPage] = new WizardBitFunctionsPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get());
  // All eight axes get their pages, also those outside the channel, so an axis that joins the
  // channel later needs no building and CopyAxis finds pages for any target.
  for (int32_t axis = 0; axis < 8; ++axis) {
    m_AxisPages[axis][kDrivePage] =
        new WizardDrivePage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get(), axis);
    m_AxisPages[axis][kFeedbackPage] =
        new WizardFeedbackDataPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get(), axis);
    m_AxisPages[axis][kGeneralDataPage] =
        new WizardGeneralDataPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get(), axis, m_New);
    m_AxisPages[axis][kZeroPage] =
        new WizardAxisZeroPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get(), axis, m_New);
    m_AxisPages[axis][kDisplayPage] =
        new WizardDisplayPage(ConfigWizardPage::kLeft, ConfigWizardPage::kTop, this, m_Set.get(), axis);
  }
  // TAB stays inside a box; cursor up and down walk the whole page.
  for (ConfigWizardPage* page : m_General)
    if (page) page->TakeArrowKeys();
  for (auto& pages : m_AxisPages)
    for (ConfigWizardPage* page : pages)
      if (page) page->TakeArrowKeys();
}

// Whether the operator changed the CAN choices since the page was loaded (never in a new
// configuration, which writes the CAN parameters without asking).
bool ParameterEditorScreen::CanPageChanged() const {
  const auto* page = dynamic_cast<const WizardCanModulesPage*>(m_General[kCanPage]);
  return page && page->IsChanged();
}

// Rereads the channel's axes into m_Axes and follows up what differs from the list held before.
// LeavePage calls it for the two pages that can alter the list, Save once the general pages have
// stored.
void ParameterEditorScreen::RefreshChannelAxes() {
  // Taken before GetChannelAxes overwrites m_Axes; otherwise the two lists compared below would be
  // the same.
  const std::vector<int32_t> before = ChannelAxes();
  int32_t count = m_AxisCount;
  m_Set->GetChannelAxes(m_Axes, count);
  // The axis pages are indexed by these entries: keep them inside the eight axes.
  m_AxisCount = count < 0 ? 0 : count > 8 ? 8 : count;
  // The entries past m_AxisCount are clamped too, because PageAt, CurrentAxis and PageTitle accept
  // any of the eight slots without looking at the count.
  for (int32_t& axis : m_Axes) axis = ParameterSet::ClampAxisIndex(axis);
  // Three axes with five pages each behind the six general pages make 21 pages.
  m_PageCount = kPagesPerAxis * m_AxisCount + kGeneralPages;
  if (!m_AxesKnown) return;
  // An axis taken out of the channel leaves its loop; one put back shows its thresholds again.
  const std::vector<int32_t> now = ChannelAxes();
  m_Set->TakeAxesOutOrBack(before, now);
  for (int32_t axis : now) {
    // Axes that stay are skipped, which leaves their controls alone. With {0, 1, 2} before and {0,
    // 2, 3} now, only axis 3 has its page reset and loaded again, after the call above has updated
    // the set.
    if (std::find(before.begin(), before.end(), axis) != before.end()) continue;
    if (ConfigWizardPage* page = m_AxisPages[axis][kGeneralDataPage]) {
      page->ResetControls();
      page->LoadValues();
    }
  }
}

std::vector<int32_t> ParameterEditorScreen::ChannelAxes() const {
  return std::vector<int32_t>(m_Axes, m_Axes + m_AxisCount);
}

ConfigWizardPage* ParameterEditorScreen::GeneralPageAt(int32_t which) const {
  return which >= 0 && which < kGeneralPages ? m_General[which] : nullptr;
}

ConfigWizardPage* ParameterEditorScreen::AxisPageAt(int32_t axis, int32_t which) const {
  return axis >= 0 && axis < 8 && which >= 0 && which < kPagesPerAxis ? m_AxisPages[axis][which] : nullptr;
}

// Gives null for a negative page or a slot past the eighth, but does not test against m_PageCount;
// callers that must stay inside the channel limit the number themselves.
ConfigWizardPage* ParameterEditorScreen::PageAt(int32_t page) const {
  if (page < kFirstAxisPage) return GeneralPageAt(page);
  const int32_t slot = (page - kFirstAxisPage) / kPagesPerAxis;
  if (slot >= 8) return nullptr;
  return AxisPageAt(m_Axes[slot], (page - kFirstAxisPage) % kPagesPerAxis);
}

// Returns the axis, not the slot: with m_Axes starting {0, 2}, the pages of the second slot give
// 2. On a general page it is -1.
int32_t ParameterEditorScreen::CurrentAxis() const {
  if (m_Page < kFirstAxisPage || m_Page >= kFirstAxisPage + 8 * kPagesPerAxis) return -1;
  return m_Axes[(m_Page - kFirstAxisPage) / kPagesPerAxis];
}

// A prompt without text gives null, from which no wstring may be built, hence the empty string.
std::wstring ParameterEditorScreen::GetTitle() const { return m_Title->DataGet() ? m_Title->DataGet() : L""; }

// Slot and page are counted from 1 here: the second page of the first slot with letter X ends in
// "1 (X) 2 / 5". The spindle word is added for a spindle axis other than axis 0.
std::wstring ParameterEditorScreen::PageTitle(int32_t page) const {
  if (page >= 0 && page < kGeneralPages) return PegTextThing::LookupString(kGeneralTitles[page]);
  if (page < kFirstAxisPage || page >= kFirstAxisPage + 8 * kPagesPerAxis) return L"";
  const int32_t slot = (page - kFirstAxisPage) / kPagesPerAxis;
  const int32_t which = (page - kFirstAxisPage) % kPagesPerAxis;
  const int32_t axis = m_Axes[slot];
  wchar_t text[301];
  // Goes through unsigned char because a letter code above 127 in a signed char would widen to a
  // wrong wide character.
  const wchar_t letter = static_cast<wchar_t>(static_cast<unsigned char>(m_Set->GetAxisLetter(axis)));
  if (m_Set->IsSpindleAxis(axis) && axis != 0)
    std::swprintf(text, 301, L"%ls %d (%lc %ls) %d / 5", PegTextThing::LookupString(kTextAxis), slot + 1, letter,
                  PegTextThing::LookupString(kTextSpindle), which + 1);
  else
    std::swprintf(text, 301, L"%ls %d (%lc) %d / 5", PegTextThing::LookupString(kTextAxis), slot + 1, letter,
                  which + 1);
  return text;
}

// Adds the page of m_Page without removing an earlier one, so LeavePage must have run before
// whenever a page is showing.
void ParameterEditorScreen::ShowPage() {
  ConfigWizardPage* page = nullptr;
  bool announce = false;
  if (m_Page >= 0 && m_Page < kGeneralPages) {
    page = m_General[m_Page];
    m_Title->DataSet(PegTextThing::LookupString(kGeneralTitles[m_Page]));
    m_Title->Invalidate();
    announce = m_Page == kDigitalBusPage;
  } else if (m_Page >= kFirstAxisPage && m_Page < kFirstAxisPage + 8 * kPagesPerAxis) {
    const int32_t slot = (m_Page - kFirstAxisPage) / kPagesPerAxis;
    const int32_t which = (m_Page - kFirstAxisPage) % kPagesPerAxis;
    page = m_AxisPages[m_Axes[slot]][which];
    m_TitleText = PageTitle(m_Page);
    m_Title->DataSet(m_TitleText.c_str());
    m_Title->Invalidate();
    announce = which != kDisplayPage;
  }
  if (page) {
    Add(page);
    m_Shown = page;
    g_MainFrame.FocusObject(page);
    // Queued rather than sent directly, so the page handles it after the current message is
    // finished.
    if (announce) MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, page));
  } else if (m_Page >= 0 && m_Page < kFirstAxisPage + 8 * kPagesPerAxis) {
    // Without a page the screen itself takes the focus and the soft keys keep reaching Message.
    g_MainFrame.FocusObject(this);
  }
  wchar_t label[301];
  // Shows the page counted from 1: m_Page 0 of 21 pages reads "Pag. 01 - 21 ".
  std::swprintf(label, 301, L"Pag. %02.0f - %02.0f ", double(m_Page + 1), double(m_PageCount));
  m_PageText = label;
  m_Label->DataSet(m_PageText.c_str());
  m_Label->Invalidate();
  // Added after the page, so an open help window lies in front of it and not behind.
  if (m_HelpShown) Add(m_Help);
}

void ParameterEditorScreen::LeavePage() {
  if (m_Shown) {
    Remove(m_Shown);
    m_Shown = nullptr;
  }
  g_MainFrame.FocusObject(this);
  // These two pages can change which axes belong to the channel. The page count and the slots must
  // be right before the next page is looked up through them.
  if (m_Page == kDigitalBusPage || m_Page == kAxesPage) RefreshChannelAxes();
  // The digital bus page can outdate what the axes page shows. That page exists all the time and
  // would keep its old contents, so it is loaded again here and the mark cleared.
  if (m_Page == kDigitalBusPage && m_Set->IsAxesPageStale()) {
    if (m_General[kAxesPage]) m_General[kAxesPage]->LoadValues();
    m_Set->SetAxesPageStale(false);
  }
}

void ParameterEditorScreen::GoTo(int32_t page) {
  // LeavePage decides by the old m_Page what to refresh, so the number may change only after it.
  LeavePage();
  m_Page = page;
  ShowPage();
}

// Moves m_Page to the first page of the following slot, whichever page of the present axis is
// shown; from a general page it goes to the first axis. It only sets the number, the caller shows
// the page.
void ParameterEditorScreen::NextAxis() {
  int32_t next = m_Page < kFirstAxisPage ? kFirstAxisPage
                                         : kFirstAxisPage + ((m_Page - kFirstAxisPage) / kPagesPerAxis + 1) * kPagesPerAxis;
  if (next >= kFirstAxisPage + 8 * kPagesPerAxis) next = m_Page;  // the eighth axis stays
  // Past the last channel axis the page stays as it is; there is no wrap to the first axis.
  if (next < m_PageCount) m_Page = next;
}

// Takes exactly one character: an empty name or "XY" gives -1, as does a letter without a row. A
// known letter is followed from its row to its slot and from there to the axis.
int32_t ParameterEditorScreen::AxisByName(const char* text) const {
  if (!text || !text[0] || text[1]) return -1;
  const int32_t row = ParameterSet::FindLetterRow(static_cast<unsigned char>(text[0]));
  if (row < 0) return -1;
  return m_Set->GetChannelAxis(m_Set->GetRowSlot(row));
}

void ParameterEditorScreen::CopyAxis() {
  // The dialog writes into this local buffer. That works because RunOverScreen returns only when
  // the dialog has ended, while the buffer is still alive.
  char name[8] = "";
  auto* dialog = new TextEntryDialog(200, 175, name, this, this, kTitleTargetAxis, 5);
  Presentation()->Add(dialog);
  if (RunOverScreen(dialog, this) != gui::ID_OK) return;
  const int32_t from = CurrentAxis();
  const int32_t to = AxisByName(name);
  if (from < 0 || to < 0) {
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextAxisWrong, this, nullptr);
    return;
  }
  // Changes the working copy only; the parameter store gets the values with the next successful
  // save.
  m_Set->CopyAxis(from, to);
  for (int32_t slot = 0; slot < m_AxisCount; ++slot) {
    if (m_Axes[slot] != to) continue;
    // Three separate passes: all pages of the target are reset, then all load the copied values,
    // and only then does the first one store. In a single pass, a page could store into the set
    // before its neighbours had loaded from it. A target outside the channel has no slot, so its
    // pages are left alone.
    for (ConfigWizardPage* page : m_AxisPages[to])
      if (page) page->ResetControls();
    for (ConfigWizardPage* page : m_AxisPages[to])
      if (page) page->LoadValues();
    for (ConfigWizardPage* page : m_AxisPages[to])
      if (page) page->StoreValues();
    break;
  }
}

// The flag outlives page changes: ShowPage and MSG_CURRENT read it to put the help window back in
// front.
void ParameterEditorScreen::ToggleHelp() {
  m_HelpShown = !m_HelpShown;
  if (m_HelpShown)
    Add(m_Help);
  else
    Remove(m_Help);
}

// Tests that the drive numbers of the channel's axes run 1, 2, 3 and so on without gap or repeat,
// in any slot order. Round v expects exactly one axis with number v. Numbers 2, 1, 3 pass; 1, 3
// fail in round 2, where none is found; 1, 2, 2 fail there with two found. The slot flags are
// those of the last round run: 1, 2, 2 leaves just the third slot bad, and a failed round marks at
// least one slot.
bool ParameterEditorScreen::CheckDriveIds(std::vector<bool>* badSlots) const {
  if (!m_Set) return false;
  std::vector<bool> bad(static_cast<size_t>(m_AxisCount), false);
  bool pass = true;
  for (int32_t v = 1; v <= m_AxisCount && pass; ++v) {
    int32_t below = 0, found = 0, considered = 0;
    for (int32_t slot = 0; slot < m_AxisCount; ++slot) {
      ParameterGroupTable* table = m_Set->GetAxisTable(m_Axes[slot]);
      ParameterDescriptor* p = table ? table->Find("AXIS_MOTOR_DRIVE", axp::DRIVE_ADDRESS) : nullptr;
      // An axis without this parameter is not counted, so the others need only fill the numbers up
      // to their own count.
      if (!p) continue;
      ++considered;
      // The parameter carries more than the number, so the other bits are masked off before
      // comparing.
      const int32_t id = TruncToInt32(p->GetValue()) & static_cast<int32_t>(axp::kStationNumber);
      if (id < v) {
        ++below;
        bad[size_t(slot)] = false;
      } else if (id == v) {
        ++found;
        bad[size_t(slot)] = found > 1;
      } else {
        bad[size_t(slot)] = true;
      }
    }
    // All numbers lie below v, so the sequence has ended and the remaining rounds expect nothing.
    // A number 0 is below v from the first round and is therefore accepted, even for several axes.
    if (below == considered) continue;
    if (found != 1) pass = false;
  }
  if (badSlots) *badSlots = bad;
  return pass;
}

// Runs a modal question and returns true for OK alone; any other way of closing it counts as no.
// The screen may be gone afterwards, so callers that go on using it hold a Watch.
bool ParameterEditorScreen::Ask(int32_t question) {
  auto* dialog = new ConfirmDialog(100, 175, kTitleWarning, question, nullptr, this);
  Presentation()->Add(dialog);
  return RunOverScreen(dialog, this) == gui::ID_OK;
}

void ParameterEditorScreen::Save() {
  for (ConfigWizardPage* page : m_General)
    if (page) page->StoreValues();
  // Saved from the axes page (or the digital bus page), the channel's axes are those just stored.
  // An axis that was outside the channel already keeps its values (a scale axis, ISO 2's axes):
  // the save writes only what the pages hold, and what the wizard took out or put back.
  RefreshChannelAxes();
  for (int32_t slot = 0; slot < m_AxisCount; ++slot)
    for (ConfigWizardPage* page : m_AxisPages[m_Axes[slot]])
      if (page) page->StoreValues();
  bool valid = true;
  // Does not stop at the first refusal; the page to show is searched later by FirstRefusedPage.
  auto check = [&](const ConfigWizardPage* page) {
    if (page && !page->IsValuesValid()) valid = false;
  };
  for (ConfigWizardPage* page : m_General) check(page);
  for (int32_t slot = 0; slot < m_AxisCount; ++slot)
    for (ConfigWizardPage* page : m_AxisPages[m_Axes[slot]]) check(page);
  std::vector<bool> badIds;
  if (!CheckDriveIds(&badIds)) valid = false;
  // Sets the mark both ways, so a number corrected since the last attempt loses its mark.
  for (int32_t slot = 0; slot < m_AxisCount && size_t(slot) < badIds.size(); ++slot) {
    auto* page = dynamic_cast<WizardFeedbackDataPage*>(m_AxisPages[m_Axes[slot]][kFeedbackPage]);
    if (!page) continue;
    if (badIds[size_t(slot)])
      page->MarkDriveIdInvalid();
    else
      page->MarkDriveIdValid();
  }
  // An invalid copy asks nothing and writes nothing.
  if (!valid) {
    ShowRefused(badIds);
    return;
  }
  bool includeCan = m_New;
  if (CanPageChanged()) {
    // Becomes null when the screen is destroyed while a dialog runs; members may not be touched
    // after that.
    PegPresentationManager::Watch self(this);
    includeCan = Ask(kAskCan);
    if (!self.Get()) return;
    // The answer about the CAN values replaces the default. Yes writes everything; no followed by
    // yes writes all but CAN; no twice ends the save with the screen still open.
    if (!includeCan && !Ask(kAskOthers)) return;
    if (!self.Get()) return;
  }
  m_Machine.StopAllSpindles();
  m_Set->WriteAll(includeCan);
  m_Machine.StopAllSpindles();
  bool saved = true;
  // Save stands left of && so that the remaining files are still written after one has failed;
  // swapped, the first failure would skip them.
  for (int32_t file : kSavedFiles) saved = m_Store.Save(file) == 1 && saved;
  if (!saved) {
    // The screen stays open after a failed save. The store already holds the new values by then,
    // only the files are behind.
    g_MainFrame.ShowMessageBox(kTitleSaveFailed, kTextSaveFailed, this, nullptr);
    return;
  }
  // RestartNotes compares the store with the values in use, so it must come after WriteAll has
  // filled the store.
  const std::wstring notes = RestartNotes() + OwnChangeNotes();
  PegPresentationManager::Watch self(this);
  g_MainFrame.ShowMessageBox(kTitleUpdate, kTextUpdated, this, notes.empty() ? nullptr : notes.c_str());
  if (self.Get()) Close();
}

// Lists, one line each, the values that the pages of the channel's axes changed by themselves,
// with the stored value first and the loaded one second. Empty when there are none.
std::wstring ParameterEditorScreen::OwnChangeNotes() const {
  std::wstring notes;
  for (int32_t slot = 0; slot < m_AxisCount; ++slot) {
    const int32_t axis = m_Axes[slot];
    for (const ConfigWizardPage* page : m_AxisPages[axis]) {
      if (!page) continue;
      for (const ConfigWizardPage::OwnChange& c : page->OwnChanges()) {
        wchar_t line[400];
        const std::wstring name = NumberField{.caption = c.caption}.Name();
        std::swprintf(line, 400, PegTextThing::LookupString(kTextOwnChange),
                      wchar_t(static_cast<unsigned char>(m_Set->GetAxisLetter(axis))), name.c_str(),
                      wizardtext::Format(L"%.10g", c.stored).c_str(), wizardtext::Format(L"%.10g", c.loaded).c_str());
        notes += std::wstring(L"\n") + line;
      }
    }
  }
  return notes;
}

// Lists the values that differ between the store and the running axes, for all eight axes and not
// just the channel's. While the axes are not started there is nothing to wait for and the text is
// empty.
std::wstring ParameterEditorScreen::RestartNotes() const {
  if (!m_Machine.AreAxesStarted()) return L"";
  auto shown = [](double v) { return wizardtext::Format(L"%.10g", v); };
  std::wstring notes;
  for (int32_t axis = 0; axis < 8; ++axis)
    for (const RestartValue& r : kRestartValues) {
      // A pulley value differing at all gives a line. For the gain, 1.5 to 2.0 gives none, while
      // 1.5 to -1.5 does.
      const double next = m_Store.Get(PAR_AXIS, axis, r.number);
      const double now = m_Machine.GetAppliedParam(PAR_AXIS, axis, r.number);
      // Of the gain only its sign waits.
      if (r.number == axp::PID_GAIN ? (next < 0.0) == (now < 0.0) : next == now) continue;
      wchar_t line[400];
      const std::wstring name = NumberField{.caption = r.caption}.Name();
      std::swprintf(line, 400, PegTextThing::LookupString(kTextAtRestart),
                    wchar_t(static_cast<unsigned char>(m_Machine.GetAxisLetter(axis))), name.c_str(),
                    shown(next).c_str(), shown(now).c_str());
      notes += std::wstring(L"\n") + line;
    }
  return notes;
}

// Searches in the order the operator pages through, so the earliest refused page wins. A bad drive
// number belongs to the feedback page of its slot and is looked at only there; -1 means that no
// page is refused.
int32_t ParameterEditorScreen::FirstRefusedPage(const std::vector<bool>& badIds) const {
  for (int32_t page = 0; page < m_PageCount; ++page) {
    const ConfigWizardPage* p = PageAt(page);
    if (!p) continue;
    if (!p->IsValuesValid()) return page;
    if (page < kFirstAxisPage || (page - kFirstAxisPage) % kPagesPerAxis != kFeedbackPage) continue;
    const size_t slot = size_t((page - kFirstAxisPage) / kPagesPerAxis);
    if (slot < badIds.size() && badIds[slot]) return page;
  }
  return -1;
}

// The page shown is the first one refused; the field it refused is named with the range it
// takes and, for a bound another value gives it, where that bound comes from.
void ParameterEditorScreen::ShowRefused(const std::vector<bool>& badIds) {
  const int32_t page = FirstRefusedPage(badIds);
  ConfigWizardPage::Rejection red;
  std::wstring where;
  const NumberField* refused = nullptr;
  int32_t reason = 0;
  if (page >= 0) {
    // Field and reason are fetched before GoTo, whose LeavePage can load pages again.
    refused = PageAt(page)->GetRefusedField();
    reason = PageAt(page)->GetRefusalReason();
    if (page != m_Page) GoTo(page);
    // Asked after the page change, so the control named here is on the page now showing and can
    // take the focus below.
    red = PageAt(page)->FindRejection();
    where = PageTitle(page);
    for (const PEGCHAR* part : {red.box ? red.box->DataGet() : nullptr, red.label ? red.label->DataGet() : nullptr})
      if (part && *part) where += std::wstring(L" - ") + part;
  }
  if (refused) where = RangeText(*refused, where);
  if (reason) where += std::wstring(L" (") + PegTextThing::LookupString(reason) + L")";
  PegPresentationManager::Watch self(this);
  g_MainFrame.ShowMessageBox(kTitleWarning, kTextInvalid, this, where.empty() ? nullptr : where.c_str());
  // The message may have outlived the screen, and a refusal need not have a control that takes the
  // focus; in those cases the focus is left alone.
  if (!self.Get() || !red.control || !red.control->AcceptsFocus()) return;
  // The box is told first which of its controls holds the focus, then the control receives it.
  if (red.box) red.box->SetFocusControl(red.control->Id());
  g_MainFrame.FocusObject(red.control);
}

// Yes posts the confirm key, so leaving takes the same path as a normal save, and a refused or
// failed save keeps the screen open. Any other answer closes without saving.
void ParameterEditorScreen::Leave() {
  PegPresentationManager::Watch self(this);
  const bool save = Ask(kAskSaveOnEsc);
  if (!self.Get()) return;
  if (save)
    MessageQueue()->Push(PegMessage(gui::MSG_KEY, this, int16_t(KEY_CONFIRM), 0));
  else
    Close();
}

// Posted, not carried out at once, so the calling method can finish before the window handles the
// close.
void ParameterEditorScreen::Close() { MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this)); }

SIGNED ParameterEditorScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW: {
      g_MainFrame.RegisterScreen(this, kTitleWizard, 1650, 1651, 1652, 3703, 3704, 3705, 3706, 3707);
      // The first page is shown by a message of its own, handled after the window has finished
      // with MSG_SHOW.
      MessageQueue()->Push(PegMessage(MSG_SHOW_PAGE, this));
      return PegWindow::Message(mesg);
    }
    case MSG_SHOW_PAGE:
      ShowPage();
      return 0;
    case gui::MSG_CURRENT:
      if (m_HelpShown) Add(m_Help);
      return 0;
    case gui::MSG_CLOSE:
      // Unregisters while the object still exists; the base class handles the close after that.
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case gui::MSG_KEY:
      break;
    default:
      return PegWindow::Message(mesg);
  }
  switch (mesg.iData) {
    case KEY_CAN:
      GoTo(kCanPage);
      break;
    case KEY_GEN:
      GoTo(kDigitalBusPage);
      break;
    case KEY_AXES:
      GoTo(kFirstAxisPage);
      break;
    case KEY_COPY_AXIS:
      // Limited to pages of the channel's axes, so CurrentAxis has a source to give.
      if (m_Page >= kFirstAxisPage && m_Page < m_PageCount) CopyAxis();
      break;
    case KEY_NEXT_AXIS:
      // Not through GoTo: LeavePage may recount the axes, and NextAxis has to work with the new
      // page count.
      LeavePage();
      NextAxis();
      ShowPage();
      break;
    case KEY_PREVIOUS_PAGE:
      // Wraps around: before the first page comes the last one, and KEY_NEXT_PAGE goes from the
      // last to the first.
      GoTo(m_Page > 0 ? m_Page - 1 : m_PageCount - 1);
      break;
    case KEY_NEXT_PAGE:
      GoTo(m_Page + 1 < m_PageCount ? m_Page + 1 : 0);
      break;
    case KEY_HELP:
      ToggleHelp();
      break;
    case KEY_CONFIRM:
      Save();
      break;
    case KEY_MAIN_MENU:
      g_MainFrame.SetMainMenuSoftKeys();
      break;
    case KEY_NEXT_SCREEN:
      g_MainFrame.SwitchToNextScreen(this);
      break;
    case gui::KEY_ESC:
      Leave();
      break;
    case KEY_PAGE_UP:
      // Both paging keys scroll the help text; the wizard's own pages are turned with the previous
      // and next page keys.
      m_Help->PageUp();
      break;
    case KEY_PAGE_DOWN:
      m_Help->PageDown();
      break;
    default:
      break;
  }
  return 0;
}
