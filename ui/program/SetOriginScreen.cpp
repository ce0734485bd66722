#include "ui/program/SetOriginScreen.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "ui/program/ProgramMachine.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/program/FieldDialog.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr uint16_t kOffsetIds[8] = {27, 23, 26, 22, 25, 21, 24, 20};
constexpr uint16_t kLetterIds[8] = {17, 13, 16, 12, 15, 11, 14, 10};
constexpr uint16_t kPromptStyle = 0x82;
constexpr UCHAR kHeaderGreen = 82;
constexpr UCHAR kPaleYellow = 195;
// An origin and its offset per axis, in mm (degrees for a rotary axis); empty keeps the value.
constexpr NumberField kOrigin{.caption = 686, .min = -99999999, .max = 99999999, .emptyMeans = kEmptyKeeps};
constexpr NumberField kOffset{.caption = 543, .min = -99999999, .max = 99999999, .emptyMeans = kEmptyKeeps};
const NumberFieldTable kNumberFields("SetOriginScreen", {&kOrigin, &kOffset});

uint16_t OriginId(int row) { return uint16_t(9 - row); }

PegRect At(int x, int y, int left, int top, int right, int bottom) {
  return PegRect(x + left, y + top, x + right, y + bottom);
}

// "%.6f" in at most 30 characters: a value too large for that is shown in the exponent form.
void ValueText(double value, PEGCHAR (&out)[31]) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  if (std::strlen(text) > 30) std::snprintf(text, sizeof text, "%.6e", value);
  size_t i = 0;
  for (; text[i] && i < 30; ++i) out[i] = PEGCHAR(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

}  // namespace

SetOriginScreen::SetOriginScreen(int x, int y, double* origins, double* offsets, uint8_t offsetsReadOnly, ProgramMachine& machine)
    : PegDecoratedWindow(PegRect(x, y, x + 424, y + 399), FF_RAISED), m_Machine(machine), m_Origins(origins), m_Offsets(offsets) {
  m_TitleBar = new PegTitle(PegTextThing::LookupString(1110));
  Add(m_TitleBar, false);
  auto* origin = new PegPrompt(At(x, y, 55, 34, 214, 63), PegTextThing::LookupString(686), 19, kPromptStyle);
  auto* offset = new PegPrompt(At(x, y, 235, 34, 394, 63), PegTextThing::LookupString(543), 18, kPromptStyle);
  origin->SetColor(0, kHeaderGreen);
  offset->SetColor(0, kHeaderGreen);
  Add(origin, false);
  Add(offset, false);
  for (int r = 0; r < 8; ++r) {
    m_Offset[r] = new EditField(At(x, y, 235, 75 + 40 * r, 394, 104 + 40 * r), nullptr, kOffsetIds[r], this);
    m_Offset[r]->SetFont(&Font13);
  }
  for (int r = 0; r < 8; ++r) {
    m_Origin[r] = new EditField(At(x, y, 55, 75 + 40 * r, 214, 104 + 40 * r), nullptr, OriginId(r), this);
    m_Origin[r]->SetFont(&Font13);
  }
  for (int r = 0; r < 8; ++r) {
    m_Letter[r] = new PegPrompt(At(x, y, 25, 75 + 40 * r, 54, 104 + 40 * r), nullptr, kLetterIds[r], kPromptStyle);
    m_Letter[r]->SetColor(0, kPaleYellow);
  }
  // The tab order is the order of the children, and Add puts a child first: added from the
  // bottom, the order runs row by row from the top, origin before offset.
  for (int r = 7; r >= 0; --r) {
    Add(m_Offset[r], false);
    Add(m_Origin[r], false);
  }
  for (int r = 0; r < 8; ++r) Add(m_Letter[r], false);
  if (offsetsReadOnly == 1)
    for (EditField* f : m_Offset) f->DisableEdit();
}

void SetOriginScreen::SetTitle(int32_t textId, const std::wstring& what) {
  m_TitleText = PegTextThing::LookupString(textId);
  if (!what.empty()) m_TitleText += L" " + what;
  m_TitleBar->DataSet(m_TitleText.c_str());
}

void SetOriginScreen::Fill() {
  for (int r = 0; r < 8; ++r) {
    m_LetterText[r][0] = PEGCHAR(m_Machine.GetAxisLetter(r));
    m_LetterText[r][1] = 0;
    m_Letter[r]->DataSet(m_LetterText[r]);
    PEGCHAR text[31];
    ValueText(m_Origins[r], text);
    m_Origin[r]->DataSet(text);
    ValueText(m_Offsets[r], text);
    m_Offset[r]->DataSet(text);
  }
}

// All sixteen values in one pass; a field left empty keeps its value. A field that holds no
// number in its range is refused (named with its axis, given the focus) and nothing is stored.
bool SetOriginScreen::Store() {
  double origins[8], offsets[8];
  for (int r = 0; r < 8; ++r) {
    origins[r] = m_Origins[r];
    offsets[r] = m_Offsets[r];
  }
  auto read = [&](EditField* field, const NumberField& rule, int r, double& value) {
    const PEGCHAR* text = field->DataGet();
    if (StoreNumber(rule, std::wstring_view(text ? text : L""), value).verdict != NumberCheck::Verdict::Refused)
      return true;
    ShowRefusal(rule, nullptr, rule.Name() + L" " + m_LetterText[r]);
    Presentation()->SetFocus(field);
    return false;
  };
  for (int r = 0; r < 8; ++r)
    if (!read(m_Origin[r], kOrigin, r, origins[r])) return false;
  for (int r = 0; r < 8; ++r)
    if (!read(m_Offset[r], kOffset, r, offsets[r])) return false;
  for (int r = 0; r < 8; ++r) {
    m_Origins[r] = origins[r];
    m_Offsets[r] = offsets[r];
  }
  return true;
}

// An origin (ids 2-9) or offset field (ids 20-27); none for another id.
EditField* SetOriginScreen::FieldOf(int id) const {
  for (int r = 0; r < 8; ++r)
    for (EditField* f : {m_Origin[r], m_Offset[r]})
      if (f->Id() == id) return f;
  return nullptr;
}

SIGNED SetOriginScreen::Message(const PegMessage& mesg) {
  auto show = [this] {
    BlankSoftKeys();
    Fill();
  };
  // F9 stores the values and closes; the other keys are the window's.
  auto key = [this](int k) {
    if (k != KEY_F9) return false;
    if (Store()) MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
    return true;
  };
  return FieldDialogMessage(*this, mesg, show, key, [this](int id) { return FieldFocus{FieldOf(id)}; });
}
