/*
 * Lets the operator fill in one macro call from a form and hands the resulting line back to the
 * caller. The constructor copies the form and creates one pool of fields, captions and option
 * buttons; MSG_SHOW reads the caller's line, and ShowType then puts the widgets the current type
 * needs on the client window. Changing the type or a selector button detaches and re-adds widgets
 * of that pool rather than creating new ones. Focus signals travel from the client to OnSignal and
 * choose the help picture, the circle and the title text. Confirm and escape both end in a posted
 * MSG_CLOSE, where Close passes on the line and a message according to the caller's kind.
 */
#include "ui/program/ProgramMacroScreen.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <set>

#include "core/params/ParamSource.h"
#include "ui/program/ProgramMachine.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegButton.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegPrompt.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/ScreenDialog.h"
#include "macros/MacroPictures.h"

using namespace gui;

std::atomic<int32_t> ProgramMacroScreen::s_InstanceCount{0};

namespace {

constexpr int32_t kTitle = 1058;  // "Macro"
constexpr int32_t kSoftKeys[8] = {157, 158, 159, 160, 161, 162, 163, 164};
constexpr UCHAR kPaleYellow = 195;
constexpr UCHAR kTagColor = 82;
// Both limits are inclusive. A number in this range marks a user macro, which turns on three
// things here: preset field values, freeing of the form's pictures, and the update of a running
// cycle's variables.
constexpr int32_t kFirstUserMacro = 500;
constexpr int32_t kLastUserMacro = 1099;

}  // namespace

// The client window holds the type's widgets; their focus and click signals are the screen's.
class ProgramMacroScreen::Client : public PegWindow {
 public:
  Client(const PegRect& r, ProgramMacroScreen* screen) : PegWindow(r, FF_NONE), m_Screen(screen) {}
  SIGNED Message(const PegMessage& mesg) override {
    // The screen sees a signal first; what OnSignal declines goes on to the normal window
    // handling.
    if (IsSignal(mesg.wType) && m_Screen->OnSignal(mesg)) return 0;
    return PegWindow::Message(mesg);
  }

 private:
  ProgramMacroScreen* m_Screen;
};

ProgramMacroScreen::ProgramMacroScreen(int x, int y, int32_t callerKind, char* callerLine, PegThing* owner,
                                       int32_t context, const MacroForm* form, ProgramMachine& machine)
    : PegWindow(PegRect(x, y, x + 799, y + 494), FF_NONE), m_Machine(machine),
      m_X(x),
      m_Y(y),
      m_CallerLine(callerLine),
      m_Context(context),
      m_Owner(owner),
      m_OwnerAlive(owner),
      m_CallerKind(callerKind),
      m_Form(NewMacroForm()) {
  SetColor(0, PegColorLightGray);
  RemoveStatus(PS_MOVEABLE | PS_SIZEABLE);
  if (form) *m_Form = *form;
  // -1 means that the type has no selector button as far as is known; ShowType fills in the real
  // range when it meets one.
  for (int32_t t = 0; t < kMacroPages; ++t) m_SelectorFirst[t] = m_SelectorLast[t] = -1;
  // Digits are gathered one by one, so "G512" runs through 5 and 51 to 512. The loop stops once
  // the number has six digits, so it cannot overflow; a name without a "G" leaves 0, which is no
  // user macro.
  const char* name = F().name;
  // The form's G number: the digits after its "G".
  if (const char* g = std::strchr(name, 'G'))
    for (const char* d = g + 1; *d >= '0' && *d <= '9' && m_MacroNumber < 100000; ++d)
      m_MacroNumber = m_MacroNumber * 10 + (*d - '0');
  m_UserMacro = m_MacroNumber >= kFirstUserMacro && m_MacroNumber <= kLastUserMacro;

  m_TitlePrompt = new PegPrompt(PegRect(x + 5, y + 5, x + 794, y + 44), nullptr, 2, 0x41);
  m_TitlePrompt->SetColor(0, kPaleYellow);
  m_TitlePrompt->SetFont(&Font39);
  std::wcsncpy(m_TitleText, F().titles[0], kMacroTitleSize - 1);
  m_TitlePrompt->DataSet(m_TitleText);
  Add(m_TitlePrompt, false);

  // The client is created here but added only when the window is shown, so the destructor must
  // allow for one that never got a parent.
  m_Client = new Client(PegRect(0, 85, 799, 579), this);
  m_Client->SetColor(0, PegColorLightGray);
  m_Client->RemoveStatus(PS_MOVEABLE | PS_SIZEABLE);
  // A widget's id is its block's start plus its index, and OnSignal turns it back into the index.
  // The blocks start at 4, 44 and 84, so kMacroElements must not exceed 40 or they would overlap.
  // None of these widgets has a parent yet.
  for (int32_t i = 0; i < kMacroElements; ++i) {
    m_Fields[i] = new EditField(PegRect(0, 0, 115, 25), nullptr, uint16_t(kFirstFieldId + i), this);
    m_Fields[i]->SetFont(&Font13);
    m_Captions[i] = new PegPrompt(PegRect(0, 0, 50, 25), F().captions[0][i].text, uint16_t(kFirstCaptionId + i), 0x81);
    m_Captions[i]->SetColor(0, kPaleYellow);
    m_Captions[i]->SetFont(&Font13);
    m_Icons[i] = new PegBitmapButton(PegRect(0, 0, 40, 32), nullptr, uint16_t(kFirstIconId + i), AF_ENABLED);
    m_Icons[i]->SetSignalsOn(SignalMask(SIGNAL_FOCUS));
  }
  ++s_InstanceCount;
}

// The widgets that are not on the client at the moment belong to the screen alone.
ProgramMacroScreen::~ProgramMacroScreen() {
  // Widgets that have a parent are left to the window tree, which deletes its children. This loop
  // must run before the client is deleted: that would take its children along, and the Parent()
  // calls would then read freed objects.
  for (int32_t i = 0; i < kMacroElements; ++i)
    for (PegThing* w : {static_cast<PegThing*>(m_Fields[i]), static_cast<PegThing*>(m_Captions[i]),
                        static_cast<PegThing*>(m_Icons[i])})
      if (w && !w->Parent()) delete w;
  if (!m_Client->Parent()) delete m_Client;
  if (m_UserMacro) ReleasePictures();
  --s_InstanceCount;
}

// A user form's pictures were loaded for this copy: each is freed once, whatever type shows it.
void ProgramMacroScreen::ReleasePictures() {
  std::set<PegBitmap*> pictures;
  for (int32_t t = 0; t < kMacroPages; ++t)
    for (int32_t i = 0; i < kMacroElements; ++i) {
      // The set holds each address once even if several types or buttons share a picture, so none
      // is freed twice.
      pictures.insert(m_Form->pictures[t][i].image);
      for (PegBitmap* b : m_Form->dials[t][i].images) pictures.insert(b);
    }
  // Form entries without a picture put a null into the set; it is taken out before the freeing
  // loop.
  pictures.erase(nullptr);
  for (PegBitmap* b : pictures) MacroPictures::FreeImageBin(b);
}

// ---- Layout of a type -----------------------------------------------------------------------------

void ProgramMacroScreen::ShowType() {
  // Expects a client without the previous type's widgets, which is why ChangeType calls
  // RemoveTypeWidgets first. Counts from the form are capped at kMacroElements, the size of the
  // widget arrays.
  const int32_t t = m_CurrentType;
  const MacroForm& f = F();
  for (int32_t i = 0; i < f.editCount[t] && i < kMacroElements; ++i) {
    const MacroFormEdit& e = f.edits[t][i];
    // The rectangle's corners are inclusive, hence the - 1: x = 10 and w = 50 give 10 to 59, which
    // is 50 pixels.
    m_Fields[i]->Resize(PegRect(e.x, e.y, e.x + e.w - 1, e.y + e.h - 1));
    std::wcsncpy(m_FieldHelp[i], e.description, kMacroHelpSize - 1);
    m_Client->AddToEnd(m_Fields[i], false);
  }
  for (int32_t i = 0; i < f.captionCount[t] && i < kMacroElements; ++i) {
    const MacroFormCaption& c = f.captions[t][i];
    m_Captions[i]->Resize(PegRect(c.x, c.y, c.x + c.w - 1, c.y + c.h - 1));
    m_Captions[i]->DataSet(c.text);
    m_Client->AddToEnd(m_Captions[i], false);
  }
  for (int32_t k = 0; k < f.dialCount[t] && k < kMacroElements; ++k) {
    const MacroFormDial& d = f.dials[t][k];
    m_Icons[k]->Resize(PegRect(d.x, d.y, d.x + d.w, d.y + d.h));
    const int32_t s = m_IconState[t][k];
    // A state without an entry in the images array shows no picture instead of reading past the
    // array.
    m_Icons[k]->SetBitmap(s >= 0 && s < kMacroDialStates ? d.images[s] : nullptr);
    m_Client->AddToEnd(m_Icons[k], false);
    // The selector button governs a range of fields. ChooseHelpPicture needs that range later, so
    // it is remembered per type.
    if (d.selector == 1) {
      m_SelectorFirst[t] = d.firstField;
      m_SelectorLast[t] = d.lastField;
    }
  }
  const MacroFormPicture& p = f.pictures[t][m_PictureVariant[t]];
  m_Picture = p.image;
  m_PictureX = p.x;
  m_PictureY = p.y;
  // The pending flag is cleared only when a call line was read. In a new call each change of type
  // therefore applies the presets of the type being shown.
  if (m_UserMacro && m_DefaultsPending) SetInitialValues();
  // Must come after the loops above: they add all fields of the type, and this call then takes off
  // those that the selector's state hides.
  ApplySelectorFields();
}

// A new call of a user macro starts from the USER parameters its fields name.
void ProgramMacroScreen::SetInitialValues() {
  const int32_t t = m_CurrentType;
  for (int32_t i = 0; i < F().editCount[t] && i < kMacroElements; ++i) {
    const int32_t d = F().edits[t][i].presetParam;
    // Only parameter numbers 1500 to 1699 count as presets; with any other number the field keeps
    // its text.
    if (d < 1500 || d > 1699) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%f", m_Machine.GetParam(PAR_USER, 0, d));
    FieldText(i, text);
  }
}

// The selector button's state chooses which of its fields show.
void ProgramMacroScreen::ApplySelectorFields() {
  // Takes the selector's whole field range off the client, then puts back the ones listed for the
  // current state. With a range of 2 to 5 and the list 2, 4, -1, fields 3 and 5 end up hidden.
  // Hidden fields keep their text, and FieldsAreNumbers and ComposeLine still go through them,
  // because the words of the call line are matched to fields by position.
  const int32_t t = m_CurrentType;
  const MacroForm& f = F();
  for (int32_t k = 0; k < f.dialCount[t] && k < kMacroElements; ++k) {
    const MacroFormDial& d = f.dials[t][k];
    if (d.selector != 1) continue;
    for (int32_t i = d.firstField; i <= d.lastField; ++i) {
      if (i < 0 || i >= kMacroElements) continue;
      if (m_Fields[i]->Parent() == m_Client) m_Client->Remove(m_Fields[i], false);
      if (m_Captions[i]->Parent() == m_Client) m_Client->Remove(m_Captions[i], false);
    }
    // The variant is the selector's state, so callers must have updated m_PictureVariant before
    // they call this method.
    const int32_t v = m_PictureVariant[t];
    for (int32_t j = 0; j < f.editCount[t] && j < kMacroElements; ++j) {
      const int32_t n = d.fieldLists[v][j];
      // -1 ends the list and with it the method; other numbers out of range are merely skipped.
      if (n == -1) return;
      if (n < 0 || n >= kMacroElements) continue;
      if (m_Fields[n]->Parent() != m_Client) m_Client->AddToEnd(m_Fields[n], false);
      if (m_Captions[n]->Parent() != m_Client) m_Client->AddToEnd(m_Captions[n], false);
    }
  }
}

void ProgramMacroScreen::RemoveTypeWidgets() {
  // Detaches the widgets without deleting them, since the next type uses the same objects. A field
  // therefore keeps its text across a change of type unless a preset replaces it.
  for (int32_t i = 0; i < kMacroElements; ++i) {
    if (m_Fields[i]->Parent() == m_Client) m_Client->Remove(m_Fields[i], false);
    if (m_Captions[i]->Parent() == m_Client) m_Client->Remove(m_Captions[i], false);
    if (m_Icons[i]->Parent() == m_Client) m_Client->Remove(m_Icons[i], false);
    m_Icons[i]->SetColor(0, PegColorLightGray);
  }
}

void ProgramMacroScreen::ChangeType() {
  // Steps through the types in a circle: with three pages 0, 1, 2 and back to 0. A form with a
  // single page returns without redrawing anything.
  if (m_CurrentType + 1 < F().pageCount) {
    ++m_CurrentType;
  } else {
    if (m_CurrentType == 0) return;
    m_CurrentType = 0;
  }
  // The client is off the screen while its children are exchanged, and returns once the new layout
  // is complete.
  Remove(m_Client, false);
  RemoveTypeWidgets();
  ShowType();
  Add(m_Client, false);
  if (F().pageCount != 1) std::wcsncpy(m_TitleText, F().titles[m_CurrentType], kMacroTitleSize - 1);
  Invalidate();
  Draw();
  ShowTitleOrHelp();
  g_MainFrame.FocusObject(m_Fields[0]);
}

void ProgramMacroScreen::ChangeIconState() {
  // OnFieldFocus clears this pointer, so the key does nothing once an entry field has taken the
  // focus.
  if (!m_FocusedIcon) return;
  const int32_t t = m_CurrentType;
  for (int32_t k = 0; k < F().dialCount[t] && k < kMacroElements; ++k) {
    if (m_Icons[k] != m_FocusedIcon) continue;
    const MacroFormDial& d = F().dials[t][k];
    int32_t& s = m_IconState[t][k];
    // Advances by one and wraps to 0 after the last state: with stateCount 3 the states run 0, 1,
    // 2, 0. The second condition keeps s a valid index into the images array even if the form
    // claims more states.
    s = s + 1 < d.stateCount && s + 1 < kMacroDialStates ? s + 1 : 0;
    m_Icons[k]->SetBitmap(d.images[s]);
    // An ordinary button is finished once its picture has changed. Only a selector goes on to
    // rearrange the fields.
    if (d.selector != 1) return;
    // Has to be stored before ApplySelectorFields, which picks the field list by it.
    m_PictureVariant[t] = s;
    Remove(m_Client, false);
    ApplySelectorFields();
    Add(m_Client, false);
    g_MainFrame.FocusObject(m_Icons[k]);
    Invalidate();
    Draw();
    return;
  }
}

// ---- Drawing ----------------------------------------------------------------------------------------

void ProgramMacroScreen::ChooseHelpPicture() {
  const int32_t t = m_CurrentType;
  // The variant's picture is used only while the current field lies in the selector's range, ends
  // included; otherwise picture 0 is used. With a range of 2 to 5 and variant 1, field 3 shows
  // picture 1 and field 0 shows picture 0.
  int32_t v = m_PictureVariant[t];
  if (m_SelectorFirst[t] == -1 || m_SelectorLast[t] == -1 || m_CurrentField < m_SelectorFirst[t] ||
      m_CurrentField > m_SelectorLast[t])
    v = 0;
  m_Picture = F().pictures[t][v].image;
}

// The help picture, and the circle at the focused field's tag in it.
void ProgramMacroScreen::DrawHelp() {
  // Chosen before the visibility test, so m_Picture is up to date even while nothing can be drawn.
  ChooseHelpPicture();
  if (!IsVisible()) return;
  const int32_t t = m_CurrentType;
  BeginDraw();
  if (m_Picture) Bitmap(PegPoint{int16_t(m_PictureX), int16_t(m_PictureY)}, m_Picture);
  int32_t field = m_CurrentField;
  // The current field may stem from a type with more fields, so it is limited to the last one
  // here. A type without fields yields -1, and no circle is drawn.
  if (field > F().editCount[t] - 1) field = F().editCount[t] - 1;
  if (m_CircleOn && field >= 0) {
    const MacroFormTag& tag = F().tags[t][m_PictureVariant[t]][field];
    // A -1 in either coordinate means the field has no tag in the picture. Otherwise 5 and 90 are
    // added to the tag's position, so (100, 50) is drawn at (105, 140).
    if (tag.x != -1 && tag.y != -1)
      DrawCircle(int16_t(tag.x) + 5, int16_t(tag.y) + 90, tag.size, PegColor(kTagColor, 1, 0), 4);
  }
  EndDraw();
}

void ProgramMacroScreen::DrawLines() {
  if (!IsVisible()) return;
  const int32_t t = m_CurrentType;
  BeginDraw();
  for (int32_t i = 0; i < F().lineCount[t] && i < kMacroElements; ++i) {
    const MacroFormLine& l = F().lines[t][i];
    Line(l.x1, l.y1, l.x2, l.y2, PegColor(kPaleYellow, kPaleYellow, CF_FILL), l.width);
  }
  EndDraw();
}

void ProgramMacroScreen::Draw() {
  // The base class paints first because it fills the background; the help picture and the lines
  // would vanish under it if they were drawn earlier.
  PegWindow::Draw();
  DrawHelp();
  DrawLines();
}

// The title of the type, or in help mode the focused field's help text.
void ProgramMacroScreen::ShowTitleOrHelp() {
  // Help mode falls back to the title while an option button has the focus, because OnIconFocus
  // sets m_HelpField to -1. One prompt serves both looks, so each branch must set size, style,
  // colour, font and text; a setting left out would carry over from the other look.
  if (!m_HelpMode || m_HelpField < 0) {
    m_TitlePrompt->Resize(PegRect(m_X + 5, m_Y + 5, m_X + 794, m_Y + 44));
    m_TitlePrompt->Style(0x41);
    m_TitlePrompt->SetColor(0, kPaleYellow);
    m_TitlePrompt->SetFont(&Font39);
    m_TitlePrompt->DataSet(m_TitleText);
  } else {
    m_TitlePrompt->Resize(PegRect(m_X + 25, m_Y + 12, m_X + 774, m_Y + 37));
    m_TitlePrompt->Style(0x81);
    m_TitlePrompt->SetColor(0, PegColorDarkCyan);
    m_TitlePrompt->SetFont(&Font19);
    m_TitlePrompt->DataSet(m_FieldHelp[m_HelpField]);
  }
  m_TitlePrompt->SetColor(2, PegColorBlack);
  // MSG_SHOW calls this before the window is visible; then only the prompt is prepared and drawing
  // is left for later.
  if (!IsVisible()) return;
  Invalidate();
  Draw();
}

// ---- Fields -------------------------------------------------------------------------------------------

void ProgramMacroScreen::FieldText(int32_t i, const char* text) {
  std::wstring wide;
  // The cast to unsigned char keeps bytes from 0x80 up as 0x80 to 0xFF instead of letting them
  // turn negative. FieldText8 reverses this by keeping the low byte.
  for (const char* c = text; *c; ++c) wide += PEGCHAR(static_cast<unsigned char>(*c));
  m_Fields[i]->DataSet(wide.c_str());
  if (m_Fields[i]->IsVisible()) m_Fields[i]->Draw();
}

namespace {

// A macro parameter: a number, or in the call line a variable reference as the call line shows
// one ("[P12]", also negated).
constexpr NumberField kParameter{.name = L"G", .min = -99999999, .max = 99999999, .emptyMeans = kEmptyIsZero};
const NumberFieldTable kNumberFields("ProgramMacroScreen", {&kParameter});

bool IsVariableReference(const std::string& text) {
  // Blanks around the text are ignored, as is one minus directly before the bracket. " -[P12] "
  // passes, while "- [P12]" does not, because a blank follows the minus.
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  if (text[b] == '-') ++b;
  // The length test stands first so that the characters after it are read only if they exist. It
  // asks for at least four characters: "[P1]" has its end at b + 3 and passes, "[P]" is one short.
  if (e < b + 3 || text[b] != '[' || (text[b + 1] != 'P' && text[b + 1] != 'p') || text[e] != ']') return false;
  for (size_t i = b + 2; i < e; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

// The first field of the current type that holds neither a number nor (when references are
// allowed) a variable reference: refused, named by its letter and caption, given the focus. An
// empty field is 0 in the call line.
bool ProgramMacroScreen::FieldsAreNumbers(bool references) {
  const int32_t t = m_CurrentType;
  for (int32_t i = 0; i < F().editCount[t] && i < kMacroElements; ++i) {
    const std::string text = FieldText8(i);
    if (CheckNumber(kParameter, std::string_view(text)).verdict != NumberCheck::Verdict::Refused) continue;
    if (references && IsVariableReference(text)) continue;
    // The letter and the caption, the letter once: a caption that starts with it ("Xi" of X)
    // names the field alone.
    std::wstring name;
    for (const char* c = F().letters[t][i]; *c; ++c) name += wchar_t(static_cast<unsigned char>(*c));
    const std::wstring caption = F().captions[t][i].text;
    // Letter "Z" with caption "Depth" gives "Z Depth", letter "X" with caption "Xi" gives "Xi",
    // and without a caption the letter stands alone.
    if (!caption.empty()) name = caption.compare(0, name.size(), name) == 0 ? caption : name + L" " + caption;
    // The watch tells whether this screen still exists after the refusal was shown. If it does
    // not, m_Fields must not be touched, and only the constant result is returned.
    PegPresentationManager::Watch self(this);
    ShowRefusal(kParameter, this, name);
    if (self.Get()) g_MainFrame.FocusObject(m_Fields[i]);
    return false;
  }
  return true;
}

std::string ProgramMacroScreen::FieldText8(int32_t i) const {
  std::string out;
  // The cut at 300 characters loses nothing for the call line: a text that long already exceeds
  // kLineLimit, so ComposeLine refuses it anyway.
  for (const PEGCHAR* t = m_Fields[i]->DataGet(); t && *t && out.size() < 300; ++t) out += char(*t & 0xFF);
  return out;
}

void ProgramMacroScreen::OnFieldFocus(int32_t i) {
  m_Fields[i]->SetColor(0, PegColorDarkCyan);
  m_Fields[i]->Draw();
  m_FocusedIcon = nullptr;
  // m_CurrentField survives a later move to an option button, so the help picture still follows
  // the last field, whereas m_HelpField is reset there.
  m_CurrentField = m_HelpField = i;
  m_CircleOn = true;
  DrawHelp();
  ShowTitleOrHelp();
}

void ProgramMacroScreen::OnIconFocus(int32_t k) {
  m_FocusedIcon = m_Icons[k];
  m_CircleOn = false;
  m_HelpField = -1;
  DrawHelp();
  ShowTitleOrHelp();
}

bool ProgramMacroScreen::OnSignal(const PegMessage& mesg) {
  // A signal's type packs the widget's id and the signal number as id * 16 + signal above
  // MSG_SIGNAL_FIRST. Field 2 has id 6, so its signals start at offset 96; dividing by 16 gives
  // back 6 and the remainder is the signal.
  const int32_t id = (mesg.wType - MSG_SIGNAL_FIRST) / 16;
  const int32_t signal = (mesg.wType - MSG_SIGNAL_FIRST) % 16;
  if (id >= kFirstFieldId && id < kFirstFieldId + kMacroElements) {
    const int32_t i = id - kFirstFieldId;
    if (signal == SIGNAL_FOCUS) OnFieldFocus(i);
    else if (signal == SIGNAL_FOCUS_LOST) {
      m_Fields[i]->SetColor(0, PegColorWhite);
      m_Fields[i]->Draw();
    } else {
      return false;
    }
    return true;
  }
  if (id >= kFirstIconId && id < kFirstIconId + kMacroElements) {
    const int32_t k = id - kFirstIconId;
    // A click does not step the button's state; it posts a tab key to the button. The state is
    // stepped by the soft key that leads to ChangeIconState.
    if (signal == SIGNAL_CLICKED) MessageQueue()->Push(PegMessage(MSG_KEY, m_Icons[k], KEY_TAB, 0));
    else if (signal == SIGNAL_FOCUS) OnIconFocus(k);
    else return false;
    return true;
  }
  return false;
}

// ---- Messages -------------------------------------------------------------------------------------------

void ProgramMacroScreen::SetSoftKeys() {
  // The composed dialog's window is not registered with the main frame, it only labels the soft
  // keys. MSG_CLOSE tests the same condition, so that registering and unregistering stay paired.
  if (m_CallerKind != kComposed) {
    g_MainFrame.RegisterScreen(this, kTitle, kSoftKeys[0], kSoftKeys[1], kSoftKeys[2], kSoftKeys[3],
                               kSoftKeys[4], kSoftKeys[5], kSoftKeys[6], kSoftKeys[7]);
    return;
  }
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kSoftKeys[k], k);
}

SIGNED ProgramMacroScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW: {
      SetSoftKeys();
      // The line is read before ShowType because it sets the type, the button states and the
      // picture variant that the layout depends on. An empty line means a new call.
      if (m_CallerLine && !m_OwnerAlive.Lost() && m_CallerLine[0]) {
        ReadLine(m_CallerLine);
        // Must be cleared before ShowType, or a user macro's presets would overwrite the texts
        // just read.
        m_DefaultsPending = false;
      }
      ShowType();
      if (F().pageCount != 1) std::wcsncpy(m_TitleText, F().titles[m_CurrentType], kMacroTitleSize - 1);
      ShowTitleOrHelp();
      Add(m_Client, false);
      const SIGNED r = PegWindow::Message(mesg);
      // Field 0 may be off the client, when the type has no fields or the selector hides it; the
      // focus is then left where it is.
      if (m_Fields[0]->Parent() == m_Client) g_MainFrame.FocusObject(m_Fields[0]);
      return r;
    }
    case MSG_CLOSE:
      // Unregistering comes before Close, which may make the owner the current screen.
      if (m_CallerKind != kComposed) g_MainFrame.UnregisterScreen(this, 1);
      Close();
      // With the composed dialog the message stops here, so the base class does not dispose of the
      // window. For the other kinds it does, and no member may be used after that call.
      if (m_CallerKind == kComposed) return 0;
      return PegWindow::Message(mesg);
    case MSG_KEY:
      return OnKey(mesg.iData);
    case MSG_CHILD_ESC:
      // Close reads this flag later, when the posted MSG_CLOSE arrives, to decide whether the
      // caller's line is replaced and which message is sent.
      m_Cancelled = true;
      MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
      return 0;
    default:
      if (IsSignal(mesg.wType) && OnSignal(mesg)) return 0;
      return PegWindow::Message(mesg);
  }
}

SIGNED ProgramMacroScreen::OnKey(int32_t key) {
  switch (key) {
    case KEY_ESC: MessageQueue()->Push(PegMessage(MSG_CHILD_ESC, this)); break;
    case KEY_F1: ChangeType(); break;
    case KEY_F1 + 1: ChangeIconState(); break;
    case KEY_F1 + 6: UpdateCycleData(); break;
    case KEY_F1 + 7:
      m_HelpMode = !m_HelpMode;
      ShowTitleOrHelp();
      break;
    case KEY_F9:
      // Checking comes before composing, and a failure of either leaves the window open with the
      // texts intact. The close is posted rather than carried out here, so the window is not
      // disposed of while OnKey is still running.
      if (!FieldsAreNumbers(true)) break;
      if (ComposeLine()) {
        MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
      } else {
        g_MainFrame.ShowMessageBox(980, 379, this, PegTextThing::LookupString(651));
      }
      break;
    case KEY_F9 + 1:
      if (m_CallerKind != kComposed) g_MainFrame.SetMainMenuSoftKeys();
      break;
    case KEY_F9 + 2:
      if (m_CallerKind != kComposed) g_MainFrame.SwitchToNextScreen(this);
      break;
    default: break;
  }
  return 0;
}

// ---- Closing: the line to the caller -------------------------------------------------------------------

void ProgramMacroScreen::HandOver(bool copy) {
  // Raises the stored line itself, even when nothing is copied, so GetResultLine returns capitals
  // as well.
  for (char& c : m_ResultLine)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (!copy || !m_CallerLine) return;
  // At most 298 characters are copied, leaving room for the end mark in a buffer of kLineLimit
  // bytes. An empty result copies nothing and leaves the caller with an empty line.
  const size_t n = m_ResultLine.size() < kLineLimit ? m_ResultLine.size() : kLineLimit - 1;
  std::memcpy(m_CallerLine, m_ResultLine.data(), n);
  m_CallerLine[n] = '\0';
}

void ProgramMacroScreen::Close() {
  if (m_OwnerAlive.Lost()) return;  // nothing to hand over, no one to tell
  if (m_CallerKind == kCad) {
    // The CAD caller gets the line and kMsgDone even after a cancel. m_ResultLine is filled only
    // by ComposeLine, so cancelling without having composed empties the caller's buffer.
    HandOver(true);
    g_MainFrame.FocusObject(m_Owner);
    if (m_Owner) MessageQueue()->Push(PegMessage(kMsgDone, m_Owner));
    return;
  }
  const bool registered = m_Owner && g_MainFrame.IsScreenRegistered(m_Owner);
  if (!registered) {
    // An owner that is not a registered screen is served only for the composed dialog; for the
    // manual and editor kinds the method ends without a message.
    if (m_CallerKind != kComposed) return;
    HandOver(!m_Cancelled);
    if (m_Owner) MessageQueue()->Push(PegMessage(m_Cancelled ? kMsgLeft : kMsgDone, m_Owner));
    return;
  }
  HandOver(!m_Cancelled);
  g_MainFrame.SetCurrentScreen(m_Owner);
  // The editor and the manual screen get their own title and soft keys back, which this window had
  // replaced.
  if (m_CallerKind == kEditor) {
    g_MainFrame.SetCurrentScreen(m_Owner);
    g_MainFrame.RegisterScreen(m_Owner, 637, 74, 77, 79, 80, 81, 82, 83, 84);
  } else if (m_CallerKind == kManual) {
    g_MainFrame.SetCurrentScreen(m_Owner);
    g_MainFrame.RegisterScreen(m_Owner, 642, 221, 222, 223, 224, 226, 229, 232, 235);
  }
  // Among registered owners only the manual screen is told of a cancel. The editor receives
  // kMsgDone then too, but its line is unchanged because HandOver was called without copying.
  const bool left = m_CallerKind == kManual && m_Cancelled;
  MessageQueue()->Push(PegMessage(left ? kMsgLeft : kMsgDone, m_Owner));
}

// ---- "Update|Cycle|Data": the running user macro's variables ------------------------------------------

bool ProgramMacroScreen::UpdateAllowed() const {
  constexpr int32_t kChannel = 1;
  // The program on channel 1 must be running, its active macro must be the very one this window
  // shows, and the option bit must be set; otherwise the values could land in variables another
  // macro is using.
  return m_Machine.IsProgramActive(kChannel) == 1 && m_UserMacro && m_Machine.GetActiveMacroNumber(kChannel) == m_MacroNumber &&
         gen::Bit(gen::ISO_OPTIONS, gen::kIsoUpdateMacroData);
}

// Each variable is one atomic store: the running macro sees each value from its next read on.
void ProgramMacroScreen::UpdateCycleData() {
  if (!UpdateAllowed()) {
    g_MainFrame.ShowMessageBox(1123, 445, this, nullptr);
    return;
  }
  auto* dialog = new ConfirmDialog(100, 175, 1123, 564, nullptr, this);
  Presentation()->Add(dialog);
  const std::optional<SIGNED> answer = RunOverScreen(dialog, this);
  // Without an answer the method leaves before it touches any member.
  if (!answer) return;
  if (*answer != ID_OK) return;
  // The values go into the variables: numbers, or a variable reference, which writes 0 (a text
  // with letters was written as 0 too and is refused).
  if (!FieldsAreNumbers(true)) return;
  constexpr int32_t kChannel = 1;
  const int32_t t = m_CurrentType;
  const MacroForm& f = F();
  // Buttons are written in the order of their ids, as in the call line, and the state is stored
  // plus one: the first state becomes 1. A button whose id lies outside 1 to dialCount is not
  // written.
  for (int32_t o = 1; o <= f.dialCount[t]; ++o)
    for (int32_t k = 0; k < f.dialCount[t] && k < kMacroElements; ++k)
      if (f.dials[t][k].id == o) m_Machine.SetVariable(kChannel, f.dials[t][k].resultVar, m_IconState[t][k] + 1);
  for (int32_t i = 0; i < f.editCount[t] && i < kMacroElements; ++i)
    m_Machine.SetVariable(kChannel, f.edits[t][i].resultVar, CheckNumber(kParameter, std::string_view(FieldText8(i))).value);
  g_MainFrame.ShowMessageBox(1123, 565, this, nullptr);
}
