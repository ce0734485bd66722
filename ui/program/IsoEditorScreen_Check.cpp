// F6 "Verify|Syntax": the text as it stands, not the file, is compiled and run on the graphic
// channel, which reports back with 0x401D (code, value). One message box for a failure; when the
// faulty line is one of this text's, the cursor goes to it. Keys are ignored until the end.
#include <cstdio>
#include <string>
#include <vector>

#include "ui/program/ProgramMachine.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/IsoEditorScreen.h"
#include "iso/IsoModule.h"

namespace {

constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kBlank = 651;
constexpr uint16_t kMsgGotoLine = 0x4023;

struct CheckBox {
  int32_t code;
  int32_t text;
  bool errorLine;  // the extra text names the faulty line
};

// Codes of the graphic channel's final report and what the operator is shown.
constexpr CheckBox kBoxes[] = {
    {-1, 351, false},  // "Wrong Graphic Channel"
    {-2, 401, false},  // a run is still pending on the channel
    {-3, 294, false},  // "Not enough memory!"
    {-4, 401, false},  // the run could not be prepared
    {-5, 502, true},   // "Syntax error"
    {-6, 378, true},   // "Tool radius error"
    {-7, 359, false},  // "File opening error"
    {-8, 374, true},   // "Data setting error"
    {-10, 396, true},  // "Generic Error"
};


}  // namespace

void IsoEditorScreen::StartCheck() {
  if (m_CheckRequested) return;
  // A text of one empty line has nothing to check.
  if (m_Lines.empty() || (m_Lines.size() == 1 && m_Lines.front()[0] == '\n')) return;
  std::vector<std::string> lines;
  lines.reserve(m_Lines.size());
  for (const char* line : m_Lines) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(std::move(text));
  }
  m_CheckRequested = 1;
  StopBlink();
  ShowProgressBar();
  m_CheckRunning = 1;
  m_ErrorHere = 0;
  m_ProgressBar->Update(0);
  // The channel copies the lines; a compile already running there (a simulation) is stopped.
  m_Machine.StartGraphCompile(CH_GRAPHIC, m_Path.c_str(), 1, static_cast<PegThing*>(this), &lines, 0);
}

void IsoEditorScreen::OnCheckProgress(int32_t code, int32_t value) {
  if (!m_CheckRequested) return;
  if (code == 1) {
    m_ProgressBar->Update(value);
    return;
  }
  m_CheckRunning = 0;
  if (code != 0) {
    const CheckBox* box = nullptr;
    for (const CheckBox& b : kBoxes)
      if (b.code == code) box = &b;
    const int32_t text = box ? box->text : 396;
    PegPresentationManager::Watch self(this);  // the editor may be closed while a box runs
    const std::wstring extra = box && box->errorLine ? ErrorLineText() : std::wstring(PegTextThing::LookupString(kBlank));
    if (!self.Get()) return;
    g_MainFrame.ShowMessageBox(kTitleWarning, text, this, extra.c_str());
    if (!self.Get()) return;
  }
  if (m_ErrorHere) {
    HideProgressBar();
    g_MainFrame.FocusObject(this);
    MessageQueue()->Push(PegMessage(kMsgGotoLine, this));
    m_CheckRequested = 0;
    return;
  }
  EndCheckWithoutMove();
}

void IsoEditorScreen::EndCheckWithoutMove() {
  HideProgressBar();
  Redraw();
  g_MainFrame.FocusObject(this);
  StartBlink();
  m_CheckRequested = 0;
}

// "Line No.: N", and for a machining-macro call with a faulty parameter K "Line No.: NPAR No. K";
// only a line of this text moves the cursor (a called program's line is only named).
std::wstring IsoEditorScreen::ErrorLineText() {
  ExecutionPosition position;
  const int32_t index = m_Machine.GetDisplayPosition(CH_GRAPHIC, &position);
  const long line = static_cast<long>(index) + 1;
  std::string source;
  m_Machine.GetSourceLine(CH_GRAPHIC, position.slot, index, 1, source);
  const bool macro = IsMacroCallLine(source.c_str(), false);
  const char* name = m_Machine.GetProgramName(CH_GRAPHIC, position.slot);
  if (!name || !name[0]) {
    g_MainFrame.ShowMessageBox(kTitleWarning, 432, this, PegTextThing::LookupString(kBlank));
    return PegTextThing::LookupString(kBlank);
  }
  wchar_t text[200];
  const std::wstring lineNo = PegTextThing::LookupString(409);
  if (m_Path != name) {
    std::swprintf(text, 200, L"%ls %ld", lineNo.c_str(), line);
    return text;
  }
  const int32_t parameter = m_Machine.GetCycleErrorParameter(CH_GRAPHIC);
  if (macro && parameter != 0)
    std::swprintf(text, 200, L"%ls %ld%ls %ld", lineNo.c_str(), line, PegTextThing::LookupString(410),
                  static_cast<long>(parameter));
  else
    std::swprintf(text, 200, L"%ls %ld", lineNo.c_str(), line);
  SetGotoLine(static_cast<int32_t>(line));
  m_ErrorHere = 1;
  return text;
}

void IsoEditorScreen::ShowProgressBar() {
  if (m_ProgressBar->Parent() != this) Add(m_ProgressBar);
}

void IsoEditorScreen::HideProgressBar() {
  if (m_ProgressBar->Parent() == this) Remove(m_ProgressBar);
}
