/*
 * Builds a window of captions, read-only values and three entry fields, fills it once, and then
 * lets a timer rewrite the three running-time counters. Message sends timer ticks to RefreshTimes,
 * offers other messages to HighlightFocus, and leaves the rest to EntryDialogMessage with a
 * callback that runs SaveValues. The value prompts are given the rows of m_Text, which SetValue
 * rewrites. m_Fields, kFieldRule and kFieldParam share one index from 0 to 2, so the three must
 * stay in step.
 */
#include "ui/service/GeneralDataScreen.h"

#include <cwchar>

#include "core/MachineTime.h"
#include "core/params/ParamSource.h"
#include "ui/service/ServiceSystemMachine.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

// The parameters of the fields, by field id 5, 6, 7.
constexpr int32_t kFieldParam[3] = {gen::TOOL_CLAMP_INVERTED, gen::PIECE_COUNT, gen::PIECE_LIMIT};
// What each field takes: the spindle lock 0 (closed) or 1 (open), the counts whole numbers; an
// empty field is 0.
constexpr NumberField kFieldRule[3] = {
    {.caption = 336, .min = 0, .max = 1, .kind = NumberField::Kind::Whole, .emptyMeans = kEmptyIsZero},
    {.caption = 335, .min = 0, .max = 2147483647, .kind = NumberField::Kind::Whole,
     .emptyMeans = kEmptyIsZero},
    {.caption = 338, .min = 0, .max = 2147483647, .kind = NumberField::Kind::Whole,
     .emptyMeans = kEmptyIsZero}};
const NumberFieldTable kNumberFields("GeneralDataScreen", kFieldRule);

struct Caption {
  int32_t text;
  int top;
};
// The tops up to 227 match the value cells and 267 to 347 the entry fields. The last caption, at
// 372, has no cell of its own and sits directly under the row at 347.
constexpr Caption kCaptions[] = {{51, 107}, {155, 147}, {156, 187}, {517, 227},
                                 {338, 267}, {335, 307}, {336, 347}, {337, 372}};

}  // namespace

std::wstring GeneralDataScreen::FormatTime(int32_t seconds, int hourDigits) {
  wchar_t text[64];
  // The divisions are done in integers before the conversion to double, so the format has no
  // fraction to round up. 3725 seconds give 1, 62 % 60 = 2 and 5: "01:02:05" with two hour digits,
  // "000001:02:05" with six.
  const double h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
  std::swprintf(text, 64, L"%0*.0f:%02.0f:%02.0f", hourDigits, h, m, s);
  return text;
}

GeneralDataScreen::GeneralDataScreen(int x, int y, PegThing* /*owner*/, ServiceSystemMachine& machine)
    : PegDecoratedWindow(PegRect(x, y, x + 599, y + 423), FF_RAISED), m_Machine(machine) {
  Add(new PegTitle(PegTextThing::LookupString(1053)), false);
  // The buffers have no initialiser in the class, so they are made empty strings before the
  // prompts below receive them.
  for (auto& t : m_Text) t[0] = 0;
  for (auto& t : m_FieldText) t[0] = 0;

  auto* program = new PegPrompt(PegRect(x + 25, y + 37, x + 568, y + 61), PegTextThing::LookupString(457), 0,
                                FF_NONE | TJ_CENTER);
  program->SetColor(0, 195);
  Add(program, false);
  m_Values[PROGRAM] = new PegPrompt(PegRect(x + 25, y + 62, x + 568, y + 86), m_Text[PROGRAM], 0, FF_NONE | TJ_CENTER);
  Add(m_Values[PROGRAM], false);
  for (const Caption& c : kCaptions) {
    auto* p = new PegPrompt(PegRect(x + 96, y + c.top, x + 345, y + c.top + 24), PegTextThing::LookupString(c.text), 0,
                            FF_NONE | TJ_RIGHT);
    p->SetColor(0, 195);
    Add(p, false);
  }
  const int valueTop[4] = {107, 147, 187, 227};
  // The loop uses the Value enum as index into valueTop, so CNC_ON to CYCLE must stay the first
  // four values, in the order of their rows.
  for (int v = CNC_ON; v <= CYCLE; ++v) {
    const int top = y + valueTop[v];
    m_Values[v] = new PegPrompt(PegRect(x + 345, top, x + 494, top + 24), m_Text[v], 0, FF_NONE | TJ_CENTER);
    Add(m_Values[v], false);
  }
  // Fields top to bottom: total (7), current (6), spindle lock (5).
  const int fieldTop[3] = {347, 307, 267};
  for (int i = 0; i < 3; ++i) {
    const int top = y + fieldTop[i];
    m_Fields[i] = new EditField(PegRect(x + 345, top, x + 494, top + 24), nullptr, uint16_t(kFirstField + i), this);
  }
  for (int i = 2; i >= 0; --i) Add(m_Fields[i], false);
  SetTimer(kTimer, TICKS_PER_SECOND / 2, TICKS_PER_SECOND / 2);
  // Comes last because it writes through m_Values and m_Fields, which must all be set by then.
  FillValues();
}

// Stops the timer with the window, so that no tick is left running for a destroyed object.
GeneralDataScreen::~GeneralDataScreen() { KillTimer(kTimer); }

const PEGCHAR* GeneralDataScreen::ValueText(Value v) const { return m_Text[v]; }

void GeneralDataScreen::SetValue(Value v, const std::wstring& text, bool draw) {
  // wcsncpy writes no terminator when the text has 300 characters or more; the next line puts one
  // in the last of the 301 places.
  std::wcsncpy(m_Text[v], text.c_str(), 300);
  m_Text[v][300] = 0;
  m_Values[v]->DataSet(m_Text[v]);
  if (draw && m_Values[v]->IsVisible()) m_Values[v]->Draw();
}

void GeneralDataScreen::FillValues() {
  SetValue(CYCLE, FormatTime(m_Machine.GetElapsedTime(1), 2), false);
  const MachineTime& t = m_Machine.Time();
  SetValue(SPINDLE_ON, FormatTime(t.GetSpindleTimeOn(), 6), false);
  SetValue(MACHINE_ON, FormatTime(t.GetMachineTimeOn(), 6), false);
  SetValue(CNC_ON, FormatTime(t.GetCncTimeOn(), 6), false);
  for (int i = 0; i < 3; ++i) {
    std::swprintf(m_FieldText[i], 301, L"%ld", static_cast<long>(m_Machine.GetParam(PAR_GENERAL, 0, kFieldParam[i])));
    m_Fields[i]->DataSet(m_FieldText[i]);
  }
  std::wstring name;
  // The name is cut at 255 characters, and each byte is widened as unsigned so that codes above
  // 127 stay positive.
  for (const char* c = g_MainFrame.GetLastOpenFile(); *c && name.size() < 255; ++c)
    name += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  SetValue(PROGRAM, name.empty() ? L"Empty" : name, false);
}

void GeneralDataScreen::RefreshTimes() {
  const MachineTime& t = m_Machine.Time();
  // All three counters are read before the first is drawn, so the drawing does not spread the
  // readings apart.
  const std::wstring spindle = FormatTime(t.GetSpindleTimeOn(), 6);
  const std::wstring machine = FormatTime(t.GetMachineTimeOn(), 6);
  const std::wstring cnc = FormatTime(t.GetCncTimeOn(), 6);
  SetValue(CNC_ON, cnc, true);
  SetValue(MACHINE_ON, machine, true);
  SetValue(SPINDLE_ON, spindle, true);
}

bool GeneralDataScreen::SaveValues() {
  // All three are checked first: a refused field is named, given the focus, and nothing stored.
  double values[3] = {};
  // Runs from the top field down, so with several bad entries the uppermost is the one reported.
  // The numbers are collected in values and reach the machine only after the loop has passed all
  // three.
  for (int i = 2; i >= 0; --i) {
    // A null text is treated as empty, which the rules turn into 0.
    const PEGCHAR* text = m_Fields[i]->DataGet();
    if (StoreNumber(kFieldRule[i], std::wstring_view(text ? text : L""), values[i]).verdict ==
        NumberCheck::Verdict::Refused) {
      PegPresentationManager::Watch self(this);
      ShowRefusal(kFieldRule[i], nullptr);
      // The field is touched only if the window still exists after the box; otherwise m_Fields
      // would be read from a destroyed object.
      if (self.Get()) g_MainFrame.FocusObject(m_Fields[i]);
      return false;
    }
  }
  // Total, current, lock: the file's order of the three numbers.
  for (int i = 2; i >= 0; --i) m_Machine.SetParam(PAR_GENERAL, 0, kFieldParam[i], values[i]);
  // "Tool param. error" / "Impossible to save tool param.".
  if (m_Machine.SaveParamFile(PAR_GENERAL) != 1)
    g_MainFrame.ShowMessageBox(1068, 436, this, PegTextThing::LookupString(651));
  // A failed file write also ends here, after its box: the parameters are already set by then. No
  // member is used after the box, since the window may be gone; the caller's Watch finds that out.
  return true;
}

SIGNED GeneralDataScreen::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_TIMER) {
    RefreshTimes();
    return 0;
  }
  if (HighlightFocus(mesg, {{kFirstField, m_Fields[0]}, {kFirstField + 1, m_Fields[1]}, {kFirstField + 2, m_Fields[2]}}))
    return 0;
  return EntryDialogMessage(*this, mesg, [this] {
    PegPresentationManager::Watch self(this);  // the dialog may be closed while the box runs
    // SaveValues has to run first and self.Get() after it, because the window can disappear during
    // the save. The result is true only when the values were accepted and the window still exists.
    return SaveValues() && self.Get();
  });
}
