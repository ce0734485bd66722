#include "ui/dialogs/MessageBox.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr int kBoxTextLimit = 6164480;
constexpr uint16_t kBoxStyle = 0x2402;
constexpr UCHAR kBoxFill = 195;

}  // namespace

void MessageBox::Build(int x, int y, const wchar_t* title) {
  mReal = PegRect(x, y, x + 599, y + 199);
  InitClient();
  m_Title = title ? title : L"";
  Add(new PegTitle(m_Title.c_str()), false);
  m_Box = new PegTextBox(PegRect(x + 6, y + 46, x + 593, y + 168), 3, kBoxStyle, nullptr, 1000);
  m_Box->SetMaxChars(kBoxTextLimit);
  m_Box->SetColor(0, kBoxFill);
  m_Box->SetScrollMode(2);
  m_Box->RemoveStatus(gui::PS_ACCEPTS_FOCUS | gui::PS_TAB_STOP);
  m_Box->SetFont(&Font19);
  Add(m_Box, false);
}

void MessageBox::Compose(int32_t textId, const wchar_t* extra) {
  m_Text = PegTextThing::LookupString(textId);
  m_Text += L' ';
  if (extra) m_Text += extra;
  if (m_Text.size() > size_t(kTextLimit)) m_Text.resize(size_t(kTextLimit));
  m_Box->DataSet(m_Text.c_str());
}

MessageBox::MessageBox(int x, int y, int32_t titleId, int32_t textId, const wchar_t* extra)
    : PegDecoratedWindow(gui::FF_RAISED) {
  Build(x, y, PegTextThing::LookupString(titleId));
  Compose(textId, extra);
}

MessageBox::MessageBox(int x, int y, const wchar_t* title, int32_t textId, const wchar_t* extra)
    : PegDecoratedWindow(gui::FF_RAISED) {
  Build(x, y, title);
  Compose(textId, extra);
}

MessageBox::MessageBox(int x, int y, int32_t titleId) : PegDecoratedWindow(gui::FF_RAISED) {
  Build(x, y, PegTextThing::LookupString(titleId));
  char path[64];
  std::snprintf(path, sizeof path, "%s\\%s", "C:\\SYS", "CNC_STARTUP.LOG");
  FILE* f = krn::fopen(path, "r");
  if (!f) return;
  // Pieces of at most 300 characters, each tested by itself.
  char piece[301];
  int kept = 0;
  while (kept < kReportLines && krn::fgets(piece, sizeof piece, f)) {
    if (!std::strstr(piece, "ERROR: ") && !std::strstr(piece, "FAULT: ")) continue;
    for (const char* c = piece; *c; ++c) m_Text += wchar_t(static_cast<unsigned char>(*c));
    ++kept;
  }
  std::fclose(f);
  m_Box->DataSet(m_Text.c_str());
}

SIGNED MessageBox::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
      return PegDecoratedWindow::Message(mesg);
    case gui::MSG_KEY:
      switch (mesg.iData) {
        case 27:
          MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, 1003));
          break;
        case 658:
          MessageQueue()->Push(PegMessage(gui::MSG_OK, this, 1002));
          break;
        case 604:
          m_Box->LineUp();
          Invalidate();
          break;
        case 605:
          m_Box->LineDown();
          Invalidate();
          break;
        default:
          break;
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
