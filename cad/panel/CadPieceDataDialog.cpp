/*
 * Shows a piece's limits, scale, origin and translation in eight edit fields and writes them back
 * on F9. Showing the dialog fills the fields from the piece. F9 then passes through three steps in
 * a fixed order: a number out of its range is refused by name, an empty field or a zero scale by a
 * general message, and only then are the values stored and the dialog closed with OK. The row,
 * rule, caption and widget arrays are all indexed by the Field enum, so their order must stay the
 * same.
 */
#include "cad/panel/CadPieceDataDialog.h"

#include <cstdio>
#include <cwchar>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/TextTables.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

namespace {
constexpr UCHAR kCaptionBack = 195;

// y is the distance from the dialog's top edge; the ids are those of the caption and of the edit
// field, the latter also used to recognise focus signals.
struct Row {
  int y;
  uint16_t promptId, fieldId;
};
// Top to bottom: X min, X max, Y min, Y max, scale, origin, X and Y translate.
constexpr Row kRows[CadPieceDataDialog::kFields] = {
    {35, 12, 8}, {60, 11, 7}, {85, 10, 6}, {110, 9, 5}, {135, 4, 2}, {187, 3, 13}, {211, 15, 17}, {236, 14, 16},
};

// What each field takes, in the order of the fields: the piece's limits and translation in mm,
// the scale, and the origin, one of the 250 origins.
constexpr NumberField kLimit{.name = L"min max", .min = -99999999, .max = 99999999};
// The range includes 0, which Check refuses separately.
constexpr NumberField kScaleField{.name = L"Scale", .min = -999999, .max = 999999};
constexpr NumberField kOriginField{.caption = 443, .min = 1, .max = 250, .kind = NumberField::Kind::Whole};
// Indexed by Field: an entry out of place would test a value against another field's range.
constexpr const NumberField* kRules[CadPieceDataDialog::kFields] = {&kLimit, &kLimit, &kLimit,       &kLimit,
                                                                     &kScaleField, &kOriginField, &kLimit, &kLimit};
const NumberFieldTable kNumberFields("CadPieceDataDialog", {&kLimit, &kScaleField, &kOriginField});

// Text that is no number counts as 0. F9 runs RefusedField before Store, so this fallback does not
// reach the piece from there.
double ValueOf(const EditField* f, int32_t field) {
  return ParseNumber(std::wstring_view(f->DataGet()), kRules[field]->IsWhole()).value_or(0.0);
}

void BlankKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(gui::TEXT_EMPTY, k);
}

// An axis without a letter is captioned '?', since a zero character would end the caption's text
// early.
std::wstring Letter(uint8_t letter) { return std::wstring(1, wchar_t(letter ? letter : L'?')); }
}  // namespace

CadPieceDataDialog::CadPieceDataDialog(int x, int y, PegThing* host, cad::CadPiece* piece,
                                       const cad::CadPlane& plane, PegThing* owner)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 276), gui::FF_RAISED),
      m_Host(host),
      m_Piece(piece),
      m_OwnerAlive(owner),
      m_Plane(plane) {
  Add(new PegTitle(PegTextThing::LookupString(1071)), false);  // "General Piece Data"
  const std::wstring ax = Letter(plane.letter[0]);
  const std::wstring ay = Letter(plane.letter[1]);
  const PEGCHAR* translate = PegTextThing::LookupString(444);
  const PEGCHAR* origin = PegTextThing::LookupString(443);
  // Built before the prompts, which take their text from here; a refusal names its field by the
  // same string.
  m_Captions[kXMin] = ax + L" min";
  m_Captions[kXMax] = ax + L" max";
  m_Captions[kYMin] = ay + L" min";
  m_Captions[kYMax] = ay + L" max";
  m_Captions[kScale] = L"Scale";
  m_Captions[kOrigin] = origin ? origin : L"";
  m_Captions[kXTranslate] = ax + (translate ? translate : L"");
  m_Captions[kYTranslate] = ay + (translate ? translate : L"");
  for (int32_t f = 0; f < kFields; ++f) {
    const Row& r = kRows[f];
    auto* prompt = new PegPrompt(PegRect(x + 55, y + r.y, x + 184, y + r.y + 24), m_Captions[f].c_str(), r.promptId);
    prompt->SetColor(0, kCaptionBack);
    Add(prompt, false);
  }
  // Added from the bottom up, so that the focus runs from X min down to Y translate.
  for (int32_t f = kFields - 1; f >= 0; --f) {
    const Row& r = kRows[f];
    m_Fields[f] = new EditField(PegRect(x + 185, y + r.y, x + 344, y + r.y + 24), L"", r.fieldId, this);
    Add(m_Fields[f], false);
  }
}

// Has to run before the dialog is shown, because Fill uses the flags. Until then both are false
// and values pass unscaled in both directions.
void CadPieceDataDialog::ReadDiameterAxes() {
  m_Diameter[0] = m_Plane.diameter[0];
  m_Diameter[1] = m_Plane.diameter[1];
}

void CadPieceDataDialog::Fill() {
  if (!m_Piece || m_OwnerAlive.Lost()) return;
  // Formats in narrow characters first and then widens the result for the field.
  auto set = [&](int32_t f, const char* format, double v) {
    wchar_t text[64];
    char narrow[64];
    std::snprintf(narrow, sizeof narrow, format, v);
    std::swprintf(text, 64, L"%hs", narrow);
    m_Fields[f]->DataSet(text);
  };
  // The piece holds radius values. On a diameter axis a stored 12.5 is shown as 25.000000, and
  // Store halves it back to 12.5. Scale and origin take no factor.
  const double kx = m_Diameter[0] ? 2.0 : 1.0, ky = m_Diameter[1] ? 2.0 : 1.0;
  set(kXMin, "%.6f", m_Piece->GetXMin() * kx);
  set(kXMax, "%.6f", m_Piece->GetXMax() * kx);
  set(kYMin, "%.6f", m_Piece->GetYMin() * ky);
  set(kYMax, "%.6f", m_Piece->GetYMax() * ky);
  set(kScale, "%.6f", m_Piece->GetScale());
  wchar_t origin[32];
  std::swprintf(origin, 32, L"%d", int(m_Piece->GetOrigin()));
  m_Fields[kOrigin]->DataSet(origin);
  set(kXTranslate, "%0.6f", m_Piece->GetXTranslate() * kx);
  set(kYTranslate, "%0.6f", m_Piece->GetYTranslate() * ky);
}

// Looks for empty fields and a zero scale only; ranges are left to RefusedField, which must have
// passed first.
bool CadPieceDataDialog::Check() const {
  for (EditField* f : m_Fields) {
    const PEGCHAR* t = f->DataGet();
    if (!t || !*t) return false;
  }
  return ValueOf(m_Fields[kScale], kScale) != 0.0;
}

// The first field that holds no number in its range, or -1.
int32_t CadPieceDataDialog::RefusedField() const {
  for (int32_t f = 0; f < kFields; ++f) {
    const PEGCHAR* t = m_Fields[f]->DataGet();
    // An empty field is passed over here, so that it gets Check's general message and not a
    // refusal of its own.
    if (t && *t && !CheckNumber(*kRules[f], std::wstring_view(t)).Accepted()) return f;
  }
  return -1;
}

void CadPieceDataDialog::Store() {
  // The piece belongs to the owner's editor, so once the owner is gone the pointer must not be
  // followed. F9 still closes the dialog with OK, but nothing is written.
  if (!m_Piece || m_OwnerAlive.Lost()) return;
  auto value = [&](int32_t f) { return ValueOf(m_Fields[f], f); };
  // The inverse of the factors in Fill; the two must be changed together, or opening and
  // confirming would alter the piece.
  const double kx = m_Diameter[0] ? 0.5 : 1.0, ky = m_Diameter[1] ? 0.5 : 1.0;
  m_Piece->SetXMin(value(kXMin) * kx);
  m_Piece->SetXMax(value(kXMax) * kx);
  m_Piece->SetYMin(value(kYMin) * ky);
  m_Piece->SetYMax(value(kYMax) * ky);
  m_Piece->SetScale(value(kScale));
  // The origin's rule accepts whole numbers from 1 to 250, so the conversion from double loses
  // nothing.
  m_Piece->SetOrigin(int32_t(value(kOrigin)));
  m_Piece->SetXTranslate(value(kXTranslate) * kx);
  m_Piece->SetYTranslate(value(kYTranslate) * ky);
}

SIGNED CadPieceDataDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      BlankKeys();
      // Runs at each show, so typed values that were not stored are replaced by the piece's.
      Fill();
      return PegDecoratedWindow::Message(mesg);
    case MSG_CHILD_ESC:
      // Closes through the queue without calling Store, which leaves the piece unchanged.
      MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, gui::ID_CANCEL));
      return 0;
    case gui::MSG_KEY:
      if (mesg.iData == gui::KEY_F9) {
        // A field that holds no number in its range is named; empty fields and a scale of 0
        // are "not correctly set".
        if (const int32_t refused = RefusedField(); refused >= 0) {
          PegPresentationManager::Watch self(this);  // the dialog may be closed while the box runs
          ShowRefusal(*kRules[refused], nullptr, m_Captions[refused]);
          if (!self.Get()) return 0;
          // Puts the user back in the refused field, with the typed text left as it was.
          g_MainFrame.FocusObject(m_Fields[refused]);
          BlankKeys();
          return 0;
        }
        if (!Check()) {
          PegPresentationManager::Watch self(this);  // the dialog may be closed while the box runs
          g_MainFrame.ShowMessageBoxNoReturn(1123, 358, L"");  // "Values are not correctly set"
          if (!self.Get()) return 0;
          g_MainFrame.FocusObject(this);
          BlankKeys();
          return 0;
        }
        // Must come before the OK message, so that the piece already holds the new values when the
        // dialog's caller goes on.
        Store();
        MessageQueue()->Push(PegMessage(gui::MSG_OK, this, gui::ID_OK));
        return 0;
      }
      return PegDecoratedWindow::Message(mesg);  // a field's Enter comes here as Tab
    default:
      for (int32_t f : {kXMin, kXMax, kYMin, kYMax, kScale, kOrigin}) {
        const uint16_t id = kRows[f].fieldId;
        // The field being edited is tinted and turns white again when it loses the focus. The
        // signal ends here and does not reach the base window.
        if (mesg.wType == gui::SignalType(id, gui::SIGNAL_FOCUS) ||
            mesg.wType == gui::SignalType(id, gui::SIGNAL_FOCUS_LOST)) {
          m_Fields[f]->SetBackColor(mesg.wType == gui::SignalType(id, gui::SIGNAL_FOCUS) ? PegColorDarkCyan
                                                                                      : PegColorWhite);
          return 0;
        }
      }
      return PegDecoratedWindow::Message(mesg);
  }
}
