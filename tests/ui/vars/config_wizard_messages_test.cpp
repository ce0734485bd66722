// The configuration wizard's help strip: the help file of the language, its KEY=TEXT lines (keys
// cut to 10, texts to 1024, the carriage return kept, the first of equal keys), the empty text
// for what it lacks, and "..." after a clear.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "ui/dialogs/ConfigWizardMessages.h"

namespace {

class WizardMessages : public ScreenFixture {
 protected:
  void TearDown() override {
    CurrentLanguage = 0;
    ScreenFixture::TearDown();
  }
  void WriteHelp(const char* path, const std::wstring& lines) { WriteBytes(path, "\xFF\xFE" + Utf16(lines)); }
  static std::wstring Shown(ConfigWizardMessages& w, const wchar_t* key) {
    w.ShowHelp(key);
    const PEGCHAR* t = DialogProbe::GetTextBox(&w)->DataGet();
    return t ? t : L"";
  }
  static constexpr const char* kUk = "C:\\SYS\\MSG_CONFIG_WIZ_UK.TXT";
  static constexpr const char* kIt = "C:\\SYS\\MSG_CONFIG_WIZ_IT.TXT";
};

TEST_F(WizardMessages, KeysAndTextsOfTheHelpFile) {
  WriteHelp(kUk, L"IDS_001=First\r\nIDS_00112345=Long key\r\nIDS_002=one\nIDS_002=two\nIDS_003 =blank\n"
                 L"=empty key\nno equals sign\nIDS_004=" + std::wstring(1500, L'x') + L"\nIDS_005=a=b\n" +
                 std::wstring(ConfigWizardMessages::kLineChars, L'y') + L"IDS_007=z\nIDS_006=last, no line feed");
  ConfigWizardMessages w(0, 35, nullptr);
  EXPECT_EQ(Text(DialogProbe::GetTextBox(&w)), L"Active");
  const struct {
    const wchar_t* key;
    std::wstring shown;
  } cases[] = {
      {L"IDS_001", L"First\r"},
      {L"IDS_001123", L"Long key\r"},  // found under its first 10 characters
      {L"IDS_00112345", LS(651)},
      {L"IDS_002", L"one"},
      {L"IDS_003", LS(651)},  // the blank belongs to the key
      {L"IDS_003 ", L"blank"},
      {L"", L"empty key"},
      {L"IDS_004", std::wstring(1024, L'x')},
      {L"IDS_005", L"a=b"},
      {L"IDS_007", L"z"},  // after a full line buffer
      {L"IDS_006", LS(651)},
      {L"ids_001", LS(651)},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(w, c.key), c.shown) << c.key;
  w.ClearHelp();
  EXPECT_EQ(Text(DialogProbe::GetTextBox(&w)), L"...");
}

TEST_F(WizardMessages, ItalianHasItsOwnFileAndEveryOtherLanguageTheUkOne) {
  WriteHelp(kUk, L"IDS_001=uk\n");
  WriteHelp(kIt, L"IDS_001=it\n");
  for (int32_t language : {0, 1, 2, 10}) {
    CurrentLanguage = language;
    ConfigWizardMessages w(0, 35, nullptr);
    EXPECT_EQ(Shown(w, L"IDS_001"), language == 1 ? L"it" : L"uk") << language;
  }
}

TEST_F(WizardMessages, AMissingOrEightBitFileLeavesTheListEmpty) {
  ConfigWizardMessages none(0, 35, nullptr);
  EXPECT_EQ(none.GetEntryCount(), 0u);
  EXPECT_EQ(Shown(none, L"IDS_001"), LS(651));
  WriteBytes(kUk, "IDS_001=eight bit\nIDS_002=x\n");
  ConfigWizardMessages eight(0, 35, nullptr);
  EXPECT_EQ(eight.GetEntryCount(), 0u);
}

TEST_F(WizardMessages, LayoutOfTheStrip) {
  ConfigWizardMessages w(0, 35, nullptr);
  EXPECT_EQ(w.mReal, PegRect(0, 35, 799, 97));
  EXPECT_EQ(w.GetColor(0), PegColorYellow);
  EXPECT_FALSE(w.StatusIs(gui::PS_ACCEPTS_FOCUS));
  EXPECT_EQ(DialogProbe::GetTextBox(&w)->mReal, PegRect(5, 40, 794, 93));
  EXPECT_EQ(DialogProbe::GetTextBox(&w)->Id(), 2);
  EXPECT_EQ(DialogProbe::GetTextBox(&w)->MaxChars(), 65025);
  EXPECT_EQ(DialogProbe::GetTextBox(&w)->GetFont(), &Font13);
}

TEST_F(WizardMessages, PageKeysScrollTheText) {
  std::wstring lines;
  for (int i = 0; i < 30; ++i) lines += L"line " + std::to_wstring(i) + L" of a help text that runs on. ";
  WriteHelp(kUk, L"IDS_010=" + lines + L"\n");
  auto* w = new ConfigWizardMessages(0, 35, nullptr);
  Pm()->Add(w);
  Run();
  w->ShowHelp(L"IDS_010");
  EXPECT_EQ(DialogProbe::GetTextBox(w)->TopLine(), 0);
  w->PageDown();
  w->PageDown();
  EXPECT_EQ(DialogProbe::GetTextBox(w)->TopLine(), 2);
  w->PageUp();
  EXPECT_EQ(DialogProbe::GetTextBox(w)->TopLine(), 1);
}

}  // namespace
