// The window in which the operator writes or edits one machining-macro call: the macro's form
// (title, fields with captions, option buttons showing their state's picture, lines, a help
// picture with a circle at the focused field's tag), filled from the caller's call line when
// shown, composed back into it on the confirm key. Four callers: the manual screen (kind 0),
// the ISO editor (1), the CAD editor (2) and the "MACRO COMPOSED" dialog (3); the closing hands
// the line to the caller and posts it 0x4009 (done) or 0x400B (left), by kind; a caller closed
// meanwhile gets neither.
//
// The call line: "G<macro>.<type><state+1 of each option button by digit index>" followed by
// one " <letter><text>" per field ("0" for an empty field); a text may be a channel variable
// reference "[P<n>]". Reading compiles the line on the graphic channel's immediate slot, under
// that slot's lock. GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "macros/MacroForm.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegWindow.h"
#include "ui/program/ProgramMachine.h"

class EditField;
class PegPrompt;
class PegBitmapButton;

class ProgramMacroScreen : public PegWindow {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr uint16_t kMsgDone = 0x4009;
  static constexpr uint16_t kMsgLeft = 0x400B;
  // The caller's line buffer holds at least this much: 298 characters and the end.
  static constexpr size_t kLineLimit = 299;
  static constexpr int32_t kFirstFieldId = 4;
  static constexpr int32_t kFirstCaptionId = 44;
  static constexpr int32_t kFirstIconId = 84;

  enum CallerKind : int32_t { kManual = 0, kEditor = 1, kCad = 2, kComposed = 3 };

  ProgramMacroScreen(int x, int y, int32_t callerKind, char* callerLine, PegThing* owner, int32_t context,
                     const MacroForm* form, ProgramMachine& machine);
  ~ProgramMacroScreen() override;
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  static int32_t GetInstanceCount() { return s_InstanceCount; }

  // The call line (from the window's type, option states and field texts) into ResultLine;
  // false when it would hold 299 characters or more (ResultLine is then empty).
  bool ComposeLine();
  void ReadLine(const char* line);
  int32_t GetLineDigit(const char* text, int32_t position, int32_t button) const;

  // For the tests and the hosting dialog.
  const std::string& GetResultLine() const { return m_ResultLine; }
  int32_t GetCurrentType() const { return m_CurrentType; }
  int32_t GetIconState(int32_t type, int32_t button) const { return m_IconState[type][button]; }
  int32_t GetPictureVariant(int32_t type) const { return m_PictureVariant[type]; }
  int32_t GetMacroNumber() const { return m_MacroNumber; }
  const PegBitmap* GetPicture() const { return m_Picture; }
  bool IsCircleOn() const { return m_CircleOn; }
  int32_t GetCurrentField() const { return m_CurrentField; }
  int32_t GetContext() const { return m_Context; }

 private:
  friend class ProgramMacroScreenProbe;  // the tests' view of the widgets
  class Client;
  const MacroForm& F() const { return *m_Form; }
  void ShowType();
  void SetInitialValues();
  void ApplySelectorFields();
  void ChangeType();
  void ChangeIconState();
  void ChooseHelpPicture();
  void DrawHelp();
  void DrawLines();
  void ShowTitleOrHelp();
  void SetSoftKeys();
  void Close();
  void HandOver(bool copy);
  void UpdateCycleData();
  bool UpdateAllowed() const;
  void ReleasePictures();
  void OnFieldFocus(int32_t i);
  void OnIconFocus(int32_t k);
  void FieldText(int32_t i, const char* text);
  // False, with the refusal shown, when a field of the current type holds neither a number nor
  // (with `references`) a variable reference.
  bool FieldsAreNumbers(bool references);
  std::string FieldText8(int32_t i) const;
  void RemoveTypeWidgets();
  SIGNED OnKey(int32_t key);
  bool OnSignal(const PegMessage& mesg);

  static std::atomic<int32_t> s_InstanceCount;

  int m_X, m_Y;
  PegPrompt* m_TitlePrompt = nullptr;
  PegWindow* m_Client = nullptr;
  EditField* m_Fields[kMacroElements] = {};
  PEGCHAR m_FieldHelp[kMacroElements][kMacroHelpSize] = {};
  PegPrompt* m_Captions[kMacroElements] = {};
  PegBitmapButton* m_Icons[kMacroElements] = {};
  PegBitmapButton* m_FocusedIcon = nullptr;
  int32_t m_CurrentField = 0;
  int32_t m_HelpField = -1;
  int32_t m_PictureVariant[kMacroPages] = {};
  int32_t m_SelectorFirst[kMacroPages];
  int32_t m_SelectorLast[kMacroPages];
  bool m_CircleOn = true;
  bool m_Cancelled = false;
  bool m_HelpMode = false;
  bool m_UserMacro = false;
  bool m_DefaultsPending = true;
  PEGCHAR m_TitleText[kMacroTitleSize] = {};
  const PegBitmap* m_Picture = nullptr;
  int32_t m_PictureX = 0, m_PictureY = 0;
  std::string m_ResultLine;
  char* m_CallerLine;
  int32_t m_Context;
  PegThing* m_Owner;
  // The caller may be closed while the window is open: its line is then left alone.
  PegPresentationManager::Watch m_OwnerAlive;
  int32_t m_CallerKind;
  int32_t m_IconState[kMacroPages][kMacroElements] = {};
  std::unique_ptr<MacroForm> m_Form;
  int32_t m_MacroNumber = 0;
  int32_t m_CurrentType = 0;
};
