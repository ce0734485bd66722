#include "ui/program/QuickMacroScreen.h"

#include <cstdlib>
#include <string>

#include "ui/program/ProgramMachine.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegPrompt.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/FieldDialog.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"
#include "macros/MacroFormCatalogue.h"

using namespace gui;

namespace {

constexpr uint16_t kLowerFieldId = 3;
constexpr uint16_t kUpperFieldId = 4;
constexpr uint16_t kLowerCaptionId = 5;
constexpr uint16_t kUpperCaptionId = 6;
constexpr UCHAR kPaleYellow = 195;
constexpr int32_t kTitle = 1095;  // "Quick Macro Shooting"

std::string Narrow(const EditField* field) {
  std::string out;
  for (const PEGCHAR* t = field->DataGet(); t && *t && out.size() < 300; ++t) out += char(*t & 0xFF);
  return out;
}

// The restart point: a depth or start position (mm), or a hole's number (cut toward zero).
constexpr NumberField kDepth{.caption = 472, .min = -99999999, .max = 99999999};
constexpr NumberField kHole{.caption = 469, .min = 0, .max = 2147483647};
const NumberFieldTable kNumberFields("QuickMacroScreen", {&kDepth, &kHole});

}  // namespace

// The groups are tested in the order turning, milling, drilling or canned cycle.
QuickMacroScreen::Rows QuickMacroScreen::RowsFor(int32_t g) {
  MacroFormCatalogue& forms = g_MacroFormCatalogue;
  if (forms.IsTurningForm(g)) return g == 261 || g == 268 ? Rows::StartZ : Rows::StartX;
  if (forms.IsMillingForm(g)) return Rows::Depth;
  if (!forms.IsDrillingForm(g) && !MainFrame::IsCannedCycleG(g)) return Rows::None;
  switch (g) {
    case 181: case 183: case 185: case 186: case 191: case 193: case 195: case 196:
    case 73: case 81: case 82: case 83:
      return Rows::Depth;
    case 169: case 171:
      return Rows::HoleXY;
    default:
      return Rows::Hole;
  }
}

QuickMacroScreen::QuickMacroScreen(int x, int y, int32_t g, int32_t context, ProgramMachine& machine)
    : PegDecoratedWindow(PegRect(x, y, x + 599, y + 199), FF_RAISED), m_Machine(machine), m_MacroG(g), m_Context(context) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  m_UpperCaption = new PegPrompt(PegRect(x + 55, y + 75, x + 394, y + 99), nullptr, kUpperCaptionId, 0x21);
  m_LowerCaption = new PegPrompt(PegRect(x + 55, y + 105, x + 394, y + 129), nullptr, kLowerCaptionId, 0x21);
  m_UpperCaption->SetColor(0, kPaleYellow);
  m_LowerCaption->SetColor(0, kPaleYellow);
  m_UpperField = new EditField(PegRect(x + 395, y + 75, x + 544, y + 99), nullptr, kUpperFieldId, this);
  m_LowerField = new EditField(PegRect(x + 395, y + 105, x + 544, y + 129), nullptr, kLowerFieldId, this);
  Layout();
}

// A row the macro does not use stays off the window (its objects are deleted with it).
void QuickMacroScreen::Layout() {
  int32_t upper = 0;
  switch (RowsFor(m_MacroG)) {
    case Rows::StartZ: upper = 474; break;
    case Rows::StartX: upper = 473; break;
    case Rows::Depth: upper = 472; break;
    case Rows::HoleXY: upper = 470; break;
    case Rows::Hole: upper = 469; break;
    case Rows::None: break;
  }
  if (upper == 0) {
    for (PegThing* t : {static_cast<PegThing*>(m_UpperCaption), static_cast<PegThing*>(m_UpperField),
                        static_cast<PegThing*>(m_LowerCaption), static_cast<PegThing*>(m_LowerField)})
      delete t;
    m_UpperCaption = m_LowerCaption = nullptr;
    m_UpperField = m_LowerField = nullptr;
    return;
  }
  m_UpperCaption->DataSet(PegTextThing::LookupString(upper));
  if (RowsFor(m_MacroG) == Rows::HoleXY) {
    m_LowerCaption->DataSet(PegTextThing::LookupString(471));
    // Added to the front one after the other: the upper field comes first and takes the focus.
    Add(m_LowerField, false);
    Add(m_LowerCaption, false);
  } else {
    delete m_LowerCaption;
    delete m_LowerField;
    m_LowerCaption = nullptr;
    m_LowerField = nullptr;
  }
  Add(m_UpperField, false);
  Add(m_UpperCaption, false);
}

// The field's number, or none with the refusal shown (named by the field's caption) and the
// focus on the field.
std::optional<double> QuickMacroScreen::ValueOf(EditField* field, PegPrompt* caption, const NumberField& rule) {
  double value = 0.0;
  if (StoreNumber(rule, std::string_view(Narrow(field)), value).verdict != NumberCheck::Verdict::Refused) return value;
  PegPresentationManager::Watch self(this);
  ShowRefusal(rule, nullptr, caption && caption->DataGet() ? caption->DataGet() : L"");
  if (self.Get()) Presentation()->SetFocus(field);
  return std::nullopt;
}

// Values of the record that the macro's rows do not cover keep what they held. False, with
// nothing written, when a field holds no number.
bool QuickMacroScreen::WriteValues() {
  constexpr int32_t kChannel = 1;
  switch (RowsFor(m_MacroG)) {
    case Rows::StartZ:
    case Rows::StartX:
    case Rows::Depth: {
      const std::optional<double> depth = ValueOf(m_UpperField, m_UpperCaption, kDepth);
      if (!depth) return false;
      m_Machine.SetResumeDepth(kChannel, *depth);
      break;
    }
    case Rows::HoleXY: {
      const std::optional<double> upper = ValueOf(m_UpperField, m_UpperCaption, kHole);
      const std::optional<double> lower = upper ? ValueOf(m_LowerField, m_LowerCaption, kHole) : std::nullopt;
      if (!lower) return false;
      m_Machine.SetResumeHoles(kChannel, int32_t(*upper), int32_t(*lower));
      break;
    }
    case Rows::Hole: {
      const std::optional<double> hole = ValueOf(m_UpperField, m_UpperCaption, kHole);
      if (!hole) return false;
      m_Machine.SetResumeHole(kChannel, int32_t(*hole));
      break;
    }
    case Rows::None: break;
  }
  return true;
}

bool QuickMacroScreen::OnKey(int key) {
  if (key == KEY_F9) {
    if (WriteValues()) MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
  } else if (key == KEY_ESC) {
    // A macro without rows has no field to send the Esc up: the window takes it itself.
    MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
  } else if (key == KEY_TAB) {
    return false;  // Enter in the upper field moves to the lower
  }
  return true;
}

SIGNED QuickMacroScreen::Message(const PegMessage& mesg) {
  return FieldDialogMessage(
      *this, mesg, BlankSoftKeys, [this](int key) { return OnKey(key); },
      [this](int id) {
        return FieldFocus{id == kUpperFieldId ? m_UpperField : id == kLowerFieldId ? m_LowerField : nullptr};
      });
}

SIGNED QuickMacroScreen::Run(int32_t g, int32_t context, PegThing* returnTo, ProgramMachine& machine) {
  auto* window = new QuickMacroScreen(100, 175, g, context, machine);
  PegThing::Presentation()->Add(window);
  PegPresentationManager::Watch back(returnTo);  // the opener may be closed while the window runs
  const SIGNED result = window->Execute();
  if (back.Get()) g_MainFrame.FocusObject(back.Get());
  return result;
}
