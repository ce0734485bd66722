/*
 * Shows two or three computed values beside their labels and returns only the operator's answer;
 * it moves nothing itself. The constructor creates the prompts, formats values and labels into
 * member buffers and lets ShowValues fill the third row or detach it, depending on the mode.
 * Messages go to the shared handling for dialogs that only show. Detached prompts belong to this
 * class, so ShowValues and the destructor must agree on the modes.
 */
#include "ui/dialogs/MoveToPointDialog.h"

#include <cstdio>

#include "ui/dialogs/DialogMachine.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegTextThing.h"
#include "ui/dialogs/ModalDialog.h"

using namespace gui;

namespace {

constexpr UCHAR kPaleYellow = 195;
constexpr uint16_t kPromptStyle = 0x81;

// out needs 301 elements, for 300 characters and the closing zero; text must not be null.
void Widen(PEGCHAR* out, const char* text) {
  size_t i = 0;
  for (; text[i] && i < 300; ++i) out[i] = PEGCHAR(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

void FormatValue(PEGCHAR* out, double value) {
  // The longest finite double takes 317 characters here: a sign, 309 digits, the point and 6
  // decimals. Widen then cuts at 300.
  char text[320];
  std::snprintf(text, sizeof text, "%.6f", value);
  Widen(out, text);
}

PegPrompt* MakePrompt(int x, int y, int left, int top, int right, int bottom, uint16_t id, bool pale) {
  auto* prompt = new PegPrompt(PegRect(x + left, y + top, x + right, y + bottom), nullptr, id, kPromptStyle);
  if (pale) prompt->SetColor(0, kPaleYellow);
  return prompt;
}

}  // namespace

MoveToPointDialog::MoveToPointDialog(int x, int y, double value1, double value2, double value3, PegThing* owner,
                                     int32_t mode, int32_t channel, DialogMachine& machine)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED), m_Machine(machine), m_Mode(mode), m_Owner(owner) {
  Add(new PegTitle(PegTextThing::LookupString(958)), false);
  m_Value[2] = MakePrompt(x, y, 140, 113, 299, 142, 2, false);
  m_Label[2] = MakePrompt(x, y, 110, 113, 139, 142, 3, true);
  m_Question = MakePrompt(x, y, 40, 150, 359, 179, 4, true);
  m_Value[1] = MakePrompt(x, y, 140, 77, 299, 106, 5, false);
  m_Value[0] = MakePrompt(x, y, 140, 40, 299, 69, 6, false);
  m_Label[1] = MakePrompt(x, y, 110, 77, 139, 106, 7, true);
  m_Label[0] = MakePrompt(x, y, 110, 40, 139, 69, 8, true);
  m_Question->DataSet(PegTextThing::LookupString(298));
  for (PegPrompt* p : {m_Value[2], m_Label[2], m_Question, m_Value[1], m_Value[0], m_Label[1], m_Label[0]})
    Add(p, false);

  FormatValue(m_ValueText[0], value1);
  FormatValue(m_ValueText[1], value2);
  FormatValue(m_ValueText[2], value3);
  if (mode == 3) {
    Widen(m_LabelText[0], "A1");
    Widen(m_LabelText[1], "A2");
  } else {
    // Each string is one letter and a zero, taken from the channel's axes 0 and 1.
    const char letters[2][2] = {{char(m_Machine.GetAxisLetter(channel, 0)), 0},
                                {char(m_Machine.GetAxisLetter(channel, 1)), 0}};
    Widen(m_LabelText[0], letters[0]);
    Widen(m_LabelText[1], letters[1]);
  }
  // Set in each mode, though only modes 1 and 2 show it.
  Widen(m_LabelText[2], mode == 0 || mode == 1 ? "R" : "A");
  for (int row = 0; row < 3; ++row) m_Label[row]->DataSet(m_LabelText[row]);
  ShowValues();
}

MoveToPointDialog::~MoveToPointDialog() {
  // The third row's prompts are no longer children once removed: delete them here.
  if (m_Mode != 1 && m_Mode != 2) {
    // The mode test must match the one in ShowValues, or a detached prompt would leak.
    delete m_Label[2];
    delete m_Value[2];
  }
}

void MoveToPointDialog::ShowValues() {
  m_Value[0]->DataSet(m_ValueText[0]);
  m_Value[1]->DataSet(m_ValueText[1]);
  if (m_Mode == 1 || m_Mode == 2) {
    m_Value[2]->DataSet(m_ValueText[2]);
  } else {
    // The parent test lets ShowValues run again after the row is gone.
    if (m_Label[2]->Parent()) Remove(m_Label[2], false);
    if (m_Value[2]->Parent()) Remove(m_Value[2], false);
  }
  if (IsVisible()) Draw();
}

// No key callback is passed, so keys other than Esc and F9 do nothing.
SIGNED MoveToPointDialog::Message(const PegMessage& mesg) { return ViewDialogMessage(*this, mesg); }
