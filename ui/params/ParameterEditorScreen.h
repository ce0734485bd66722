// The configuration wizard: a screen that walks through the CAN page, five general pages and five
// pages per axis of the first machining channel, over one working copy of the parameters; its
// save checks every page, writes the copy into the store, applies and saves the files and closes.
// Opened by the main menu at (0, 35) with (parent, open flag, 1 new configuration / 0 modify);
// one at a time. GUI thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegWindow.h"
#include "ui/params/ConfigWizardPage.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/ParamsMachine.h"

class ConfigWizardMessages;
struct NumberField;

class ParameterEditorScreen : public PegWindow {
  ParamsMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  // Page numbers: 0 CAN, 1-5 general, then five per channel slot.
  enum GeneralPage : int32_t { kCanPage, kDigitalBusPage, kAxesPage, kCyclePage, kLubricationPage, kBitPage };
  enum AxisPage : int32_t { kDrivePage, kFeedbackPage, kGeneralDataPage, kZeroPage, kDisplayPage };
  static constexpr int32_t kGeneralPages = 6;
  static constexpr int32_t kPagesPerAxis = 5;
  static constexpr int32_t kFirstAxisPage = kGeneralPages;
  // Text of the user message that shows the current page.
  static constexpr uint16_t MSG_SHOW_PAGE = 0x4024;

  ParameterEditorScreen(int x, int y, PegThing* parent, uint8_t* openFlag, int32_t fresh, ParamsMachine& machine,
                        ParamStore& store = CncParamStore());
  ~ParameterEditorScreen() override;

  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_Instances.load(); }
  int32_t IsNewConfiguration() const { return m_New ? 1 : 0; }

  ParameterSet& Params() { return *m_Set; }
  int32_t GetCurrentPage() const { return m_Page; }
  int32_t GetPageCount() const { return m_PageCount; }
  int32_t GetAxisCount() const { return m_AxisCount; }
  int32_t GetChannelAxis(int32_t slot) const { return slot >= 0 && slot < 8 ? m_Axes[slot] : -1; }
  std::wstring GetPageLabel() const { return m_PageText; }
  std::wstring GetTitle() const;
  // The title line of a page number ("General 2 / 5", "Axis 1 (X) 3 / 5"), empty for none.
  std::wstring PageTitle(int32_t page) const;
  bool IsHelpShown() const { return m_HelpShown; }
  ConfigWizardMessages* GetHelpWindow() const { return m_Help; }
  // The page object of a page number (null where none is built).
  ConfigWizardPage* PageAt(int32_t page) const;
  ConfigWizardPage* GeneralPageAt(int32_t which) const;
  ConfigWizardPage* AxisPageAt(int32_t axis, int32_t which) const;
  // The axis of the current page's slot, -1 on a general page.
  int32_t CurrentAxis() const;
  // The axis of a channel letter typed by the operator, -1 for none.
  int32_t AxisByName(const char* text) const;
  // The drive ids of the axes in use (AXIS 89, low five bits) are 1..m once each, or all 0.
  // `badSlots` (when given) gets, per slot, whether the slot's id label is marked red.
  bool CheckDriveIds(std::vector<bool>* badSlots = nullptr) const;

 private:
  void BuildPages();
  // The channel's axes from the working copy; an axis taken out or put back since the last read
  // leaves or takes its position loop (ParameterSet::TakeAxesOutOrBack).
  void RefreshChannelAxes();
  // The machine axes of the slots in use.
  std::vector<int32_t> ChannelAxes() const;
  void ShowPage();
  void LeavePage();
  void GoTo(int32_t page);
  void NextAxis();
  void CopyAxis();
  void ToggleHelp();
  void Save();
  // The first page (in page order) that refused a value at the save, or whose drive id clashes
  // (`badIds` per slot); -1 for none.
  int32_t FirstRefusedPage(const std::vector<bool>& badIds) const;
  // The save refused: names the first page with a red label, the label's box and the label (with
  // the range the page's refused field takes, and why where another value bounds it), and goes there.
  void ShowRefused(const std::vector<bool>& badIds);
  bool CanPageChanged() const;
  // After a save: one line per value the store now holds for the next start that a running axis
  // keeps until then (its scale, its directions), empty when there is none.
  std::wstring RestartNotes() const;
  // One line per value a page of an axis in use proposed by itself and the save took as it was.
  std::wstring OwnChangeNotes() const;
  void Leave();
  // Runs a yes/no question at (100, 175) and shows the wizard again; true on yes.
  bool Ask(int32_t question);
  void Close();

  static inline std::atomic<int32_t> s_Instances{0};

  ParamStore& m_Store;
  PegPrompt* m_Label = nullptr;
  PegPrompt* m_Title = nullptr;
  std::wstring m_PageText;
  std::wstring m_TitleText;
  PegThing* m_Parent;
  uint8_t* m_OpenFlag;
  bool m_New;
  std::unique_ptr<ParameterSet> m_Set;
  ConfigWizardPage* m_General[kGeneralPages] = {};
  ConfigWizardPage* m_AxisPages[8][kPagesPerAxis] = {};
  ConfigWizardMessages* m_Help = nullptr;
  bool m_HelpShown = false;
  int32_t m_Page = 0;
  int32_t m_Axes[8] = {};
  int32_t m_AxisCount = 1;
  bool m_AxesKnown = false;  // the channel's axes have been read once, at the opening
  int32_t m_PageCount = kGeneralPages + kPagesPerAxis;
  ConfigWizardPage* m_Shown = nullptr;
};
