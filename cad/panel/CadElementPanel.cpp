/*
 * Moves the values of one drawing element between the model and a fixed set of sixteen label and
 * field rows. A table says for each element type which rows appear and which value each one holds;
 * filling, testing, storing and labelling walk that same table, so a row means the same value in
 * each of them. The rows are built once, then detached and attached again as the type changes. On
 * a diameter axis the text is twice the element's value, doubled on the way out and halved on the
 * way back. Message drives it, and leaving the panel ends in a message queued to the editor.
 */
#include "cad/panel/CadElementPanel.h"

#include <cmath>
#include <cstdio>

#include "cad/CadEditorWindow.h"
#include "cad/panel/ElementEntryRules.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/TextTables.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using cad::CadElement;

namespace {
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTextNotCorrect = 358;
constexpr int32_t kTextNotSet = 343;
constexpr UCHAR kPromptBack = 195;
constexpr uint16_t kPromptStyle = 0x81;
constexpr uint16_t kTitleId = 34;

// Values and labels are separate lists because one value can appear under different names: LX is
// labelled L for a line and Xl for a chamfer.
enum Value { XI, YI, XF, YF, XM, YM, XC, YC, R, G23, A, LX, LY };
// The labels, in the order the panel builds them.
enum Label { kXi, kYi, kXf, kYf, kXm, kYm, kXc, kYc, kR, kG23, kA, kL, kXl, kYl };

struct Row {
  Label label;
  Value value;
};
// The row array has room for eleven, the number the arc needs. A longer form needs a larger array
// here and must still fit in the panel's kRows fields.
struct SubForm {
  int32_t title;
  int32_t count;
  Row rows[11];
};
// By TYPE 1..5: the title and the rows from the top.
constexpr SubForm kForms[5] = {
    {85, 6, {{kXi, XI}, {kYi, YI}, {kXf, XF}, {kYf, YF}, {kA, A}, {kL, LX}}},
    {87, 11, {{kXi, XI}, {kYi, YI}, {kXf, XF}, {kYf, YF}, {kXm, XM}, {kYm, YM}, {kXc, XC}, {kYc, YC}, {kR, R},
              {kG23, G23}, {kA, A}}},
    {89, 1, {{kR, R}}},
    {92, 3, {{kXl, LX}, {kYl, LY}, {kA, A}}},
    {98, 2, {{kXf, XF}, {kYf, YF}}},
};

// Turns the 1-based type into a table index, so type 1 gives kForms[0]. Any other number, such as
// the -1 used for no type, gives null, and callers must test for it.
const SubForm* FormOf(int32_t type) { return type >= 1 && type <= 5 ? &kForms[type - 1] : nullptr; }

// What a value field takes: coordinates, radius and lengths within the drawing (below the
// not-entered mark), an angle in degrees, the arc's direction 2 or 3; each is named by its label.
constexpr NumberField kCoordinate{.name = L"X Y R L", .min = -99999999, .max = 99999999};
constexpr NumberField kAngle{.name = L"A", .min = -36000, .max = 36000};
constexpr NumberField kDirection{.name = L"G2/3", .min = 2, .max = 3, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("CadElementPanel", {&kCoordinate, &kAngle, &kDirection});

// Everything but the angle and the arc direction falls under the coordinate rule, including the
// radius and both lengths.
const NumberField& RuleOf(Value v) { return v == A ? kAngle : v == G23 ? kDirection : kCoordinate; }

// The plane axis of a coordinate (0 first, 1 second), -1 for a value never scaled.
int32_t AxisOf(Value v) {
  // R, LX and LY land in the default too, so a radius or a length is shown and stored as it is
  // even on a diameter axis.
  switch (v) {
    case XI: case XF: case XM: case XC: return 0;
    case YI: case YF: case YM: case YC: return 1;
    default: return -1;
  }
}

double Get(const CadElement& e, Value v) {
  switch (v) {
    case XI: return e.GetXI();
    case YI: return e.GetYI();
    case XF: return e.GetXF();
    case YF: return e.GetYF();
    case XM: return e.GetXM();
    case YM: return e.GetYM();
    case XC: return e.GetXC();
    case YC: return e.GetYC();
    case R: return e.GetR();
    case G23: return e.GetG23();
    case A: return e.GetA();
    case LX: return e.GetLX();
    case LY: return e.GetLY();
  }
  return 0;
}

bool IsSet(const CadElement& e, Value v) {
  switch (v) {
    case XI: return e.GetIsSetXI();
    case YI: return e.GetIsSetYI();
    case XF: return e.GetIsSetXF();
    case YF: return e.GetIsSetYF();
    case XM: return e.GetIsSetXM();
    case YM: return e.GetIsSetYM();
    case XC: return e.GetIsSetXC();
    case YC: return e.GetIsSetYC();
    case R: return e.GetIsSetR();
    case G23: return e.GetIsSetG23();
    case A: return e.GetIsSetA();
    case LX: return e.GetIsSetLX();
    case LY: return e.GetIsSetLY();
  }
  return false;
}

void Set(CadElement& e, Value v, double x) {
  switch (v) {
    case XI: e.SetXI(x, 1); break;
    case YI: e.SetYI(x, 1); break;
    case XF: e.SetXF(x, 1); break;
    case YF: e.SetYF(x, 1); break;
    case XM: e.SetXM(x); break;
    case YM: e.SetYM(x); break;
    case XC: e.SetXC(x, 1); break;
    case YC: e.SetYC(x, 1); break;
    case R: e.SetR(x); break;
    case G23: e.SetG23(x); break;
    case A: e.SetA(x); break;
    case LX: e.SetLX(x); break;
    case LY: e.SetLY(x); break;
  }
}

// The number stays; only its given flag drops.
void Unset(CadElement& e, Value v) {
  switch (v) {
    case XI: e.SetIsSetXI(0); break;
    case YI: e.SetIsSetYI(0); break;
    case XF: e.SetIsSetXF(0); break;
    case YF: e.SetIsSetYF(0); break;
    case XM: e.SetIsSetXM(0); break;
    case YM: e.SetIsSetYM(0); break;
    case XC: e.SetIsSetXC(0); break;
    case YC: e.SetIsSetYC(0); break;
    case R: e.SetIsSetR(0); break;
    case G23: e.SetIsSetG23(0); break;
    case A: e.SetIsSetA(0); break;
    case LX: e.SetIsSetLX(0); break;
    case LY: e.SetIsSetLY(0); break;
  }
}

// Fixed notation with six decimals, so 12.5 becomes "12.500000". The text is plain ASCII and can
// be widened character by character.
std::wstring Format(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

// Characters outside ASCII become '?' rather than being cut down to a byte that could pass for a
// digit. Null gives an empty string.
std::string Narrow(const PEGCHAR* text) {
  std::string s;
  for (const PEGCHAR* p = text; p && *p; ++p) s += char(*p < 128 ? *p : '?');
  return s;
}

bool HasText(const EditField* f) { return f->DataGet() && *f->DataGet(); }

// Row r's rectangle parts, relative to the panel's corner.
int RowTop(int y, int32_t r) { return y + 35 + 25 * r; }
}  // namespace

CadElementPanel::CadElementPanel(int x, int y, CadEditorWindow* owner)
    : PegWindow(PegRect(x, y, x + 219, y + 494), gui::FF_NONE), m_Owner(owner) {
  RemoveStatus(gui::PS_MOVEABLE | gui::PS_SIZEABLE);
  SetColor(0, PegColorLightGray);
  auto prompt = [](int x0, int y0, int x1, int y1, uint16_t id) {
    auto* p = new PegPrompt(PegRect(x0, y0, x1, y1), L"", id, kPromptStyle);
    p->SetColor(0, kPromptBack);
    return p;
  };
  // The ids must not repeat, because Message finds a field by its id. Fields of rows 1 to 15 get
  // 16 down to 2 and their prompts 31 down to 17; row 0 takes 32 and 33, and the title 34.
  for (int32_t r = kRows - 1; r >= 1; --r)
    m_Fields[r] = new EditField(PegRect(x + 55, RowTop(y, r), x + 214, RowTop(y, r) + 24), L"", uint16_t(17 - r), this);
  for (int32_t r = kRows - 1; r >= 1; --r)
    m_Prompts[r] = prompt(x + 5, RowTop(y, r), x + 54, RowTop(y, r) + 24, uint16_t(32 - r));
  m_Fields[0] = new EditField(PegRect(x + 55, RowTop(y, 0), x + 214, RowTop(y, 0) + 24), L"", 32, this);
  m_Prompts[0] = prompt(x + 5, RowTop(y, 0), x + 54, RowTop(y, 0) + 24, 33);
  m_Title = prompt(x + 5, y + 5, x + 214, y + 29, kTitleId);
  for (int32_t r = kRows - 1; r >= 1; --r) Add(m_Fields[r], false);
  for (int32_t r = kRows - 1; r >= 1; --r) Add(m_Prompts[r], false);
  Add(m_Fields[0], false);
  Add(m_Prompts[0], false);
  Add(m_Title, false);

  // The owner is used here without a test, so the panel cannot be built without one, although
  // later methods allow for null.
  const cad::CadPlane plane = owner->Machine().Plane();
  auto letter = [](uint8_t c) { return std::wstring(1, wchar_t(c ? c : '?')); };
  const std::wstring ax = letter(plane.letter[0]), ay = letter(plane.letter[1]);
  const wchar_t* suffix[4] = {L"i", L"f", L"m", L"c"};
  // Relies on the first eight labels alternating between first and second axis: k = 1 fills
  // entries 2 and 3, which are kXf and kYf. With axis letters X and Z they read "Xf" and "Zf".
  for (int k = 0; k < 4; ++k) {
    m_Labels[2 * k] = ax + suffix[k];
    m_Labels[2 * k + 1] = ay + suffix[k];
  }
  m_Labels[kR] = L"R";
  m_Labels[kG23] = L"G2/3";
  m_Labels[kA] = L"A";
  m_Labels[kL] = L"L";
  m_Labels[kXl] = ax + L"l";
  m_Labels[kYl] = ay + L"l";
  // The constructor has just added every row; this takes them off again so that the panel starts
  // with only its title until a type is shown.
  HideRows();
  ReadDiameterAxes();
}

CadElementPanel::~CadElementPanel() {
  // Rows that are not children now are ours to free.
  for (int32_t r = 0; r < kRows; ++r) {
    // A row that is still a child is left to the window's own destruction; deleting it here as
    // well would free it twice.
    if (m_Fields[r] && m_Fields[r]->Parent() != this) delete m_Fields[r];
    if (m_Prompts[r] && m_Prompts[r]->Parent() != this) delete m_Prompts[r];
  }
}

// The flags are copied once, at construction. Filling and storing use the same copy, so a doubled
// value is halved again by the same rule.
void CadElementPanel::ReadDiameterAxes() {
  const cad::CadPlane plane = m_Owner->Machine().Plane();
  m_Diameter[0] = plane.diameter[0];
  m_Diameter[1] = plane.diameter[1];
}

// Detaches the rows without deleting them, since the member arrays still refer to them. The parent
// test lets this run when some or all rows are already off.
void CadElementPanel::HideRows() {
  for (int32_t r = 0; r < kRows; ++r) {
    if (m_Prompts[r]->Parent() == this) Remove(m_Prompts[r], false);
    if (m_Fields[r]->Parent() == this) Remove(m_Fields[r], false);
  }
  Invalidate();
}

void CadElementPanel::ClearFields() {
  for (EditField* f : m_Fields) {
    f->DataSet(L"");
    f->SetColor(2, PegColorBlack);
    f->SetBackColor(PegColorWhite);
  }
  // The carry-over point is used once and then forgotten. It was already doubled where needed when
  // it was set, so it is written without scaling. It has to go in after the loop, which would
  // otherwise blank it.
  if (m_HasCarryOver) {
    m_Fields[0]->DataSet(Format(m_CarryOverX).c_str());
    m_Fields[1]->DataSet(Format(m_CarryOverY).c_str());
  }
  m_HasCarryOver = false;
}

// Expects the old rows to be hidden, the fields cleared and the element set, because it only
// attaches rows and then fills them from the current element. An unknown type is still remembered,
// but attaches nothing and gives a row count of 0.
void CadElementPanel::ShowElementType(int32_t type) {
  m_ShownType = type;
  const SubForm* form = FormOf(type);
  if (!form) return;
  m_Title->DataSet(PegTextThing::LookupString(form->title));
  m_Title->Invalidate();
  // From the top down, so that Tab and Enter walk the rows downwards.
  for (int32_t r = 0; r < form->count; ++r) {
    m_Prompts[r]->DataSet(m_Labels[form->rows[r].label].c_str());
    AddToEnd(m_Prompts[r], false);
    AddToEnd(m_Fields[r], false);
  }
  Invalidate();
  Fill();
}

// Writes only the values the element has. The other fields keep their text, which is how a
// carried-over start point survives in a new element.
void CadElementPanel::Fill() {
  const SubForm* form = FormOf(m_ShownType);
  if (!form || !m_Element) return;
  // A tangent's end point is shown only whole.
  if (m_ShownType == cad::kTangent && m_Element->GetIsSetXF() != m_Element->GetIsSetYF()) return;
  for (int32_t r = 0; r < form->count; ++r) {
    const Value v = form->rows[r].value;
    if (!IsSet(*m_Element, v)) continue;
    const int32_t axis = AxisOf(v);
    // On a diameter axis a stored 12.5 is shown as 25.000000; StoreValues halves it again.
    const double scale = axis >= 0 && m_Diameter[axis] ? 2.0 : 1.0;
    m_Fields[r]->DataSet(Format(Get(*m_Element, v) * scale).c_str());
    m_Fields[r]->Invalidate();
  }
}

// Chooses the form by the element's own type, not by the type shown, so the two must agree for the
// rows to match their values. Without an element the type is -1 and nothing is stored.
void CadElementPanel::StoreValues() {
  const SubForm* form = FormOf(m_Element ? m_Element->GetType() : -1);
  if (!form) return;
  for (int32_t r = 0; r < form->count; ++r) {
    const Value v = form->rows[r].value;
    // An empty field means the value is not given. Only its flag is dropped, so a value the
    // operator erased no longer counts as set.
    if (!HasText(m_Fields[r])) {
      Unset(*m_Element, v);
      continue;
    }
    // The halving undoes the doubling of the display: 25 typed on a diameter axis is stored as
    // 12.5.
    double value = cad::ElementEntryRules::FieldValue(Narrow(m_Fields[r]->DataGet()));
    const int32_t axis = AxisOf(v);
    if (axis >= 0 && m_Diameter[axis]) value /= 2.0;
    Set(*m_Element, v, value);
  }
}

// The axis tells which coordinate of the point the value is, and so which diameter flag applies.
// The field is null until one has had the focus, and then nothing is pasted. The previous text is
// replaced, not added to.
void CadElementPanel::PasteValue(EditField* field, double value, int32_t axis) {
  if (!field) return;
  if (m_Diameter[axis ? 1 : 0]) value *= 2.0;
  field->DataSet(Format(value).c_str());
  field->Invalidate();
}

// Takes the point in the element's own scale and converts it at once: x = 10 on a diameter axis is
// kept as 20. It appears only at the next ClearFields.
void CadElementPanel::SetCarryOverPoint(double x, double y) {
  m_HasCarryOver = true;
  m_CarryOverX = m_Diameter[0] ? 2.0 * x : x;
  m_CarryOverY = m_Diameter[1] ? 2.0 * y : y;
}

void CadElementPanel::SetPasteSoftKeys() {
  const bool p1 = m_Owner && m_Owner->IsP1Shown(), p2 = m_Owner && m_Owner->IsP2Shown();
  using gui::TEXT_EMPTY;
  // Keys are labelled in pairs, two for each point, and only for a point that is shown. Message
  // tests the same condition again, so a blank key pastes nothing.
  const int32_t keys[8] = {p1 ? 654 : TEXT_EMPTY, p1 ? 655 : TEXT_EMPTY, p2 ? 656 : TEXT_EMPTY, p2 ? 657 : TEXT_EMPTY,
                           TEXT_EMPTY, TEXT_EMPTY, TEXT_EMPTY, TEXT_EMPTY};
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(keys[k], k);
}

void CadElementPanel::FocusFirstField() { g_MainFrame.FocusObject(m_Fields[0]); }

// Looks at all thirteen values, not only those in the form of the element's type, so a value set
// outside the form also counts.
bool CadElementPanel::ElementHasValues(const CadElement& e) {
  for (Value v : {XI, YI, XF, YF, XM, YM, XC, YC, R, G23, A, LX, LY})
    if (IsSet(e, v)) return true;
  return false;
}

int32_t CadElementPanel::RowCount() const {
  const SubForm* form = FormOf(m_ShownType);
  return form ? form->count : 0;
}

// Returns a reference, so the empty answer has to be a static string that outlives the call. Only
// the upper bound is tested; the row must not be negative.
const std::wstring& CadElementPanel::LabelShown(int32_t row) const {
  static const std::wstring none;
  const SubForm* form = FormOf(m_ShownType);
  return form && row < form->count ? m_Labels[form->rows[row].label] : none;
}

// The first shown field that holds no number in its range is refused, named by its label, and
// given the focus; true when every field with a text holds one.
bool CadElementPanel::FieldsAreNumbers() {
  const SubForm* form = FormOf(m_ShownType);
  if (!form) return true;
  for (int32_t r = 0; r < form->count; ++r) {
    // An empty field is not an error at this stage, as it stands for a value that is not given.
    if (!HasText(m_Fields[r])) continue;
    const NumberField& rule = RuleOf(form->rows[r].value);
    if (CheckNumber(rule, std::wstring_view(m_Fields[r]->DataGet())).Accepted()) continue;
    PegPresentationManager::Watch self(this);  // the editor may be closed while the box runs
    ShowRefusal(rule, nullptr, m_Labels[form->rows[r].label]);
    // If the panel went away while the box was open, its members may no longer be used. Returning
    // false also makes Confirm leave at once, without touching them.
    if (!self.Get()) return false;
    g_MainFrame.FocusObject(m_Fields[r]);
    SetPasteSoftKeys();
    return false;
  }
  return true;
}

// Tests in two stages: first each shown field by itself as a number in its range, then the entry
// as a whole against the element. StoreValues is reached only after both pass.
void CadElementPanel::Confirm() {
  if (!m_Element) return;
  if (!FieldsAreNumbers()) return;
  cad::ElementEntryRules::Fields fields;
  // All sixteen rows are passed, including those the form does not show. Text left over from an
  // earlier form would therefore reach the test, which is why the fields are cleared between
  // elements.
  for (int32_t r = 0; r < kRows; ++r) fields[size_t(r)] = Narrow(m_Fields[r]->DataGet());
  if (!cad::ElementEntryRules::CheckValues(fields, *m_Element)) {
    PegPresentationManager::Watch self(this);  // the editor may be closed while the box runs
    g_MainFrame.ShowMessageBoxNoReturn(kTitleWarning, kTextNotCorrect, PegTextThing::LookupString(gui::TEXT_EMPTY));
    if (!self.Get()) return;
    g_MainFrame.FocusObject(this);
    SetPasteSoftKeys();
    if (m_Owner) m_Owner->StartDrawing();
    return;
  }
  // The running pass reads the element: it ends before the values change (the editor starts
  // the next one on 16416).
  if (m_Owner) m_Owner->StopDrawing();
  StoreValues();
  // The message is queued, not handled here, so the editor acts on it after this method has stored
  // the values and returned.
  if (m_Owner) MessageQueue()->Push(PegMessage(CadEditorWindow::kMsgElementPanelDone, m_Owner));
}

void CadElementPanel::Escape() {
  // Typed text is not stored on Esc, so only values the element already had count. An element with
  // none is deleted after the warning; one with values stays as it was.
  if (m_Element && !ElementHasValues(*m_Element)) {
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBoxNoReturn(kTitleWarning, kTextNotSet, PegTextThing::LookupString(gui::TEXT_EMPTY));
    if (!self.Get()) return;
    g_MainFrame.FocusObject(this);
    if (m_Owner) {
      // Drawing has to stop before the element goes, because the running pass reads it.
      m_Owner->StopDrawing();
      m_Owner->DeleteCurrentElement();
    }
  }
  if (m_Owner) MessageQueue()->Push(PegMessage(CadEditorWindow::kMsgElementPanelDone, m_Owner));
}

SIGNED CadElementPanel::Message(const PegMessage& mesg) {
  if (gui::IsSignal(mesg.wType)) {
    // A signal type packs the control's id and the signal as id * 16 + signal above the first
    // signal number. An offset of 35 gives id 2, the field of row 15, and signal 3.
    const uint16_t id = uint16_t((mesg.wType - gui::MSG_SIGNAL_FIRST) / 16);
    const int signal = (mesg.wType - gui::MSG_SIGNAL_FIRST) % 16;
    EditField* field = nullptr;
    for (EditField* f : m_Fields)
      if (f->Id() == id) field = f;
    if (field && (signal == gui::SIGNAL_FOCUS || signal == gui::SIGNAL_FOCUS_LOST)) {
      field->SetBackColor(signal == gui::SIGNAL_FOCUS ? PegColorDarkCyan : PegColorWhite);
      // Losing the focus does not clear this, so the paste keys still know the last field used.
      if (signal == gui::SIGNAL_FOCUS) m_Focused = field;
      return 0;
    }
    return PegWindow::Message(mesg);
  }
  switch (mesg.wType) {
    case MSG_CHILD_ESC:
      Escape();
      return 0;
    case gui::MSG_KEY: {
      // Points at the editor's current points and is read afresh for each key, so a paste uses the
      // coordinates as they are now.
      const cad::ConstructionPoints* points = m_Owner ? &m_Owner->Points() : nullptr;
      switch (mesg.iData) {
        case 650:
          if (points && points->p1.shown) PasteValue(m_Focused, points->p1.x, 0);
          return 0;
        case 651:
          if (points && points->p1.shown) PasteValue(m_Focused, points->p1.y, 1);
          return 0;
        case 652:
          if (points && points->p2.shown) PasteValue(m_Focused, points->p2.x, 0);
          return 0;
        case 653:
          if (points && points->p2.shown) PasteValue(m_Focused, points->p2.y, 1);
          return 0;
        case gui::KEY_F9:
          Confirm();
          return 0;
        case gui::KEY_TAB:
          return PegWindow::Message(mesg);  // a field's Enter arrives as Tab
        default:
          return 0;
      }
    }
    default:
      return PegWindow::Message(mesg);
  }
}

// Our own sketches of the four element types, drawn straight onto the screen below the rows.
void CadElementPanel::Draw() {
  PegWindow::Draw();
  DrawTypePicture();
}

void CadElementPanel::DrawTypePicture() {
  // Type 5, the tangent, has a form but no sketch, so its area stays plain.
  if (m_ShownType < 1 || m_ShownType > 4 || !IsVisible()) return;
  // The sketch starts 340 below the panel's top. The longest form has eleven rows, the last ending
  // at 35 + 250 + 24 = 309, so the two do not overlap.
  const int x0 = mReal.wLeft + 5, y0 = mReal.wTop + 340;
  const PegRect box(x0, y0, x0 + 209, y0 + 149);
  const PegColor ink(PegColorBlack, PegColorBlack);
  // Must be paired with the EndDraw at the end; the switch cases therefore break and do not
  // return.
  BeginDraw(box);
  Rectangle(box, PegColor(PegColorBlack, PegColorWhite, CF_FILL), 1);
  // Draws an arc as 24 straight chords, with angles in degrees running counterclockwise. The sine
  // is subtracted because screen y grows downwards, so 90 degrees is the top.
  auto arc = [&](int cx, int cy, int r, double from, double to) {
    const double pi = 3.14159265358979;
    int px = cx + int(r * std::cos(from * pi / 180)), py = cy - int(r * std::sin(from * pi / 180));
    for (int k = 1; k <= 24; ++k) {
      const double a = (from + (to - from) * k / 24) * pi / 180;
      const int qx = cx + int(r * std::cos(a)), qy = cy - int(r * std::sin(a));
      Line(px, py, qx, qy, ink, 2);
      px = qx;
      py = qy;
    }
  };
  switch (m_ShownType) {
    case cad::kLine:
      Line(x0 + 30, y0 + 120, x0 + 180, y0 + 30, ink, 2);
      break;
    case cad::kArc:
      arc(x0 + 105, y0 + 120, 80, 10, 170);
      break;
    case cad::kConnection:
      Line(x0 + 20, y0 + 120, x0 + 120, y0 + 120, ink, 2);
      // The arc has to meet both lines: with centre (120, 80) and radius 40, -90 degrees is (120,
      // 120), where the first line ends, and 0 degrees is (160, 80), where the second begins.
      arc(x0 + 120, y0 + 80, 40, -90, 0);
      Line(x0 + 160, y0 + 80, x0 + 160, y0 + 20, ink, 2);
      break;
    case cad::kChamfer:
      Line(x0 + 20, y0 + 120, x0 + 130, y0 + 120, ink, 2);
      // The cut runs 40 pixels across and 40 up, a 45 degree chamfer between the ends of the two
      // lines.
      Line(x0 + 130, y0 + 120, x0 + 170, y0 + 80, ink, 2);
      Line(x0 + 170, y0 + 80, x0 + 170, y0 + 20, ink, 2);
      break;
    default:
      break;
  }
  EndDraw();
}
