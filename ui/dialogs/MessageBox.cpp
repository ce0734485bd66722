/*
 * Fills the shared text box either with a looked-up text and an addition or with the error and
 * fault lines picked out of the start-up log files, building the window first and setting its text
 * last.
 */
#include "ui/dialogs/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/StartUpLogShare.h"
#include "platform/kernel/files.h"

namespace {

constexpr TextBoxDialog::BoxLayout kBox = {46, 168, 0x2402, 6164480};

}  // namespace

void MessageBox::Compose(int32_t textId, const wchar_t* extra) {
  std::wstring text = PegTextThing::LookupString(textId);
  text += L' ';
  if (extra) text += extra;
  // The cut comes after joining, so the addition loses its end first: behind a 10-character text
  // and the blank, 4084 characters of it fit.
  if (text.size() > size_t(kTextLimit)) text.resize(size_t(kTextLimit));
  SetText(std::move(text));
}

MessageBox::MessageBox(int x, int y, int32_t titleId, int32_t textId, const wchar_t* extra) {
  Build(x, y, PegTextThing::LookupString(titleId), kBox);
  Compose(textId, extra);
}

MessageBox::MessageBox(int x, int y, const wchar_t* title, int32_t textId, const wchar_t* extra) {
  Build(x, y, title, kBox);
  Compose(textId, extra);
}

MessageBox::MessageBox(int x, int y, int32_t titleId) {
  Build(x, y, PegTextThing::LookupString(titleId), kBox);
  // The parts a long run's log has filled come first: the start-up's lines are in the first.
  const char* const files[] = {startuplog::kPartPaths[0], startuplog::kPartPaths[1], startuplog::kPath};
  int kept = 0;
  std::wstring report;
  for (const char* path : files) {
    FILE* f = krn::fopen(path, "r");
    if (!f) continue;
    // Pieces of at most 300 characters, each tested by itself.
    char piece[301];
    // The count runs across the files and is tested before the read, so after 51 kept pieces
    // nothing more is read. A 450-character line whose only marker is at its start gives just its
    // first 300 characters.
    while (kept < kReportLines && krn::fgets(piece, sizeof piece, f)) {
      if (!std::strstr(piece, "ERROR: ") && !std::strstr(piece, "FAULT: ")) continue;
      for (const char* c = piece; *c; ++c) report += wchar_t(static_cast<unsigned char>(*c));
      ++kept;
    }
    std::fclose(f);
  }
  SetText(std::move(report));
}
