// The numeric-entry rule of every field (ui/widgets/NumberEntry.h) and the way an entry field
// takes its first key. The fixture reads the language tables from CNC_TEST_DATA_DIR.
#include <cmath>
#include <set>
#include <string>

#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

using NumberEntryTest = WidgetFixture;

std::wstring EntryLS(int id) { return PegTextThing::LookupString(id); }

TEST_F(NumberEntryTest, TheWholeTextIsOneNumber) {
  struct Case {
    const wchar_t* text;
    bool whole;
    bool accepted;
    double value;
  } cases[] = {
      {L"12", false, true, 12},        {L"  -3.25 ", false, true, -3.25}, {L"+.5", false, true, 0.5},
      {L"7.", false, true, 7},         {L"1e3", false, true, 1000},       {L"2.5E-2", false, true, 0.025},
      {L"\t42\t", true, true, 42},     {L"-0", true, true, 0},            {L"+17", true, true, 17},
      {L"", false, false, 0},          {L"   ", true, false, 0},          {L"abc", false, false, 0},
      {L"7x", false, false, 0},        {L"x7", false, false, 0},          {L"1 2", false, false, 0},
      {L"1,5", false, false, 0},       {L"0x10", true, false, 0},         {L"0x1A", false, false, 0},
      {L"inf", false, false, 0},       {L"-infinity", false, false, 0},   {L"nan", false, false, 0},
      {L"NAN", false, false, 0},       {L"1e999", false, false, 0},       {L"-1e400", false, false, 0},
      {L"1e", false, false, 0},        {L"e5", false, false, 0},          {L".", false, false, 0},
      {L"-", true, false, 0},          {L"--1", false, false, 0},         {L"12.5", true, false, 0},
      {L"1e3", true, false, 0},        {L"5\x0660", true, false, 0},      {L"１２", true, false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<double> v = ParseNumber(std::wstring_view(c.text), c.whole);
    EXPECT_EQ(v.has_value(), c.accepted) << "\"" << std::string(c.text, c.text + std::wcslen(c.text)) << "\"";
    if (v && c.accepted) {
      EXPECT_DOUBLE_EQ(*v, c.value);
    }
  }
  EXPECT_EQ(ParseNumber(std::string_view("  250 "), true), 250.0);
  EXPECT_FALSE(ParseNumber(std::string_view("250\xB0"), true));
}

TEST_F(NumberEntryTest, RangeEmptyTextAndTheMessageNamingTheField) {
  const NumberField speed{.caption = 3228, .min = 0, .max = 99999, .kind = NumberField::Kind::Decimal};
  const NumberField tool{.name = L"T", .min = 1, .max = 250, .kind = NumberField::Kind::Whole,
                         .emptyMeans = kEmptyKeeps};
  EXPECT_TRUE(CheckNumber(speed, std::wstring_view(L"99999")).Accepted());
  EXPECT_TRUE(CheckNumber(speed, std::wstring_view(L"0")).Accepted());
  EXPECT_EQ(CheckNumber(speed, std::wstring_view(L"99999.01")).verdict, NumberCheck::Verdict::Refused);
  EXPECT_EQ(CheckNumber(speed, std::wstring_view(L"-1")).verdict, NumberCheck::Verdict::Refused);
  EXPECT_EQ(CheckNumber(speed, std::wstring_view(L"")).verdict, NumberCheck::Verdict::Refused);
  EXPECT_EQ(CheckNumber(tool, std::wstring_view(L" ")).verdict, NumberCheck::Verdict::Empty);
  EXPECT_EQ(CheckNumber(tool, std::wstring_view(L"251")).verdict, NumberCheck::Verdict::Refused);
  EXPECT_EQ(CheckNumber(tool, std::string_view("250")).value, 250.0);

  EXPECT_EQ(speed.Name(), EntryLS(3228));
  EXPECT_EQ(RangeText(speed), EntryLS(3228) + L": a number from 0 to 99999");
  EXPECT_EQ(RefusalText(tool), L"Value not valid! T: a whole number from 1 to 250 (empty keeps the value)");
  EXPECT_EQ(RangeText(tool, L"Pn100"), L"Pn100: a whole number from 1 to 250 (empty keeps the value)");
  EXPECT_EQ(RefusalText(speed), L"Value not valid! " + EntryLS(3228) + L": a number from 0 to 99999");
  const NumberField fine{.name = L"Step", .min = -0.5, .max = 99999.999};
  EXPECT_EQ(RangeText(fine), L"Step: a number from -0.5 to 99999.999");
  PegTextThing::SetLanguage(LANG_ITALIAN);
  EXPECT_EQ(RefusalText(tool), L"Valore non valido! T: un numero intero da 1 a 250 (vuoto mantiene il valore)");
  PegTextThing::SetLanguage(LANG_ENGLISH);
}

// Every numeric field a screen or dialog declares refuses what is not a number in its range,
// with the message naming it, and stores nothing; a number in its range is stored. An empty
// field is refused the same way, unless the field gives an empty text a meaning, which its
// message then names; either way nothing is stored (never 0).
TEST_F(NumberEntryTest, EveryRegisteredFieldRefusesWhatIsNotANumberInItsRange) {
  // The screens and dialogs with numeric fields, each family at least once: a table left out of
  // the program (its file no longer linked) would leave its fields unwalked.
  std::set<std::string> screens;
  for (const NumberFieldTable* table : NumberFieldTable::All()) screens.insert(table->Screen());
  for (const char* screen :
       {"WizardGeneralDataPage", "WizardFeedbackDataPage", "WizardAxisZeroPage", "WizardDisplayPage", "WizardCyclePage",
        "WizardDigitalBusPage", "WizardLubricationPage", "WizardSpindlePage", "ParamListScreen", "ToolDataScreen",
        "ToolColorScreen", "TwoFieldInputDialog", "OriginTableScreen", "SetOriginScreen", "CadElementPanel",
        "CadPieceDataDialog", "WorkingOptionsDialog", "GeneralDataScreen", "PresetDialog", "ManualScreen entries",
        "MFunctionTestScreen", "TimerTestScreen", "ProgramMacroScreen", "QuickMacroScreen",
        "FtpServerConfigScreen", "ProductionDataScreen", "OscilloscopeSetupDialog", "IoAnalyzerSetupDialog",
        "AutotuneSettingsScreen", "TestCircleDialog", "AutoMappingScreen", "FindDialog", "DateTimeDialog date"})
    EXPECT_EQ(screens.count(screen), 1u) << screen;
  for (const NumberFieldTable* table : NumberFieldTable::All()) {
    ASSERT_FALSE(table->Fields().empty()) << table->Screen();
    for (const NumberField* f : table->Fields()) {
      const std::wstring name = f->Name();
      const std::string where = std::string(table->Screen()) + " / " + std::string(name.begin(), name.end());
      ASSERT_FALSE(name.empty()) << where;
      ASSERT_LT(f->min, f->max) << where;
      ASSERT_TRUE(std::isfinite(f->min) && std::isfinite(f->max)) << where;
      const std::wstring message = RefusalText(*f);
      EXPECT_NE(message.find(name), std::wstring::npos) << where;
      wchar_t beyond[64];
      std::swprintf(beyond, 64, L"%.0f", std::floor(f->max) + (f->max < 1e15 ? 1.0 : f->max));
      wchar_t below[64];
      std::swprintf(below, 64, L"%.0f", std::ceil(f->min) - (f->min > -1e15 ? 1.0 : -f->min));
      // Letters, a number with letters, hexadecimal, no number, past the range, and too many
      // digits (a 60-digit number, which a cut text read as another one; the parametric
      // variables take it).
      const std::wstring manyDigits = f->max < 1e59 ? std::wstring(60, L'9') : L"1" + std::wstring(400, L'0');
      std::wstring bad[] = {L"abc", L"1x", L"x1", L"nan", L"inf", L"-inf", L"1e999", L"0x10", L"1 2", L"--1",
                            beyond, below, manyDigits, L"-" + manyDigits};
      for (const std::wstring& text : bad) {
        double stored = -12345.5;
        const NumberCheck c = StoreNumber(*f, std::wstring_view(text), stored);
        EXPECT_EQ(stored, -12345.5) << where;
        EXPECT_EQ(c.verdict, NumberCheck::Verdict::Refused) << where << " \"" << std::string(text.begin(), text.end()) << "\"";
      }
      for (const wchar_t* empty : {L"", L"  ", L"\t"}) {
        double stored = -12345.5;
        const NumberCheck c = StoreNumber(*f, std::wstring_view(empty), stored);
        EXPECT_EQ(stored, -12345.5) << where;
        EXPECT_EQ(c.verdict, f->TakesEmpty() ? NumberCheck::Verdict::Empty : NumberCheck::Verdict::Refused) << where;
      }
      if (f->TakesEmpty()) {
        EXPECT_TRUE(f->emptyMeans == kEmptyKeeps || f->emptyMeans == kEmptyIsZero || f->emptyMeans == kEmptyFirstLine ||
                    f->emptyMeans == kEmptyOtherField || f->emptyMeans == kEmptyNoNumber)
            << where;
        EXPECT_NE(message.find(EntryLS(f->emptyMeans)), std::wstring::npos) << where;
      }
      // The name once: "Value not valid! 0 General parameter 0" said it twice.
      const std::wstring range = RangeText(*f);
      EXPECT_EQ(range.find(name), range.rfind(name)) << where;
      // A field that refuses 0 says so, and refuses it however it is written.
      if (f->nonZero) {
        EXPECT_NE(range.find(EntryLS(4031)), std::wstring::npos) << where;
        for (const wchar_t* zero : {L"0", L"-0", L"0.000", L" 0e5"}) {
          double stored = -12345.5;
          EXPECT_EQ(StoreNumber(*f, std::wstring_view(zero), stored).verdict, NumberCheck::Verdict::Refused) << where;
          EXPECT_EQ(stored, -12345.5) << where;
        }
      }
      // In range: the bounds themselves and a point inside (off 0 where 0 is refused).
      double inside = f->IsWhole() ? std::floor((f->min + f->max) / 2) : (f->min + f->max) / 2;
      if (f->nonZero && inside == 0.0) inside = f->IsWhole() ? std::floor(f->max / 2) : f->max / 2;
      for (double v : {f->min, f->max, inside}) {
        wchar_t text[64];
        std::swprintf(text, 64, f->IsWhole() ? L"%.0f" : L"%.17g", v);
        double stored = -12345.5;
        EXPECT_TRUE(StoreNumber(*f, std::wstring_view(text), stored).Accepted()) << where << " " << v;
        EXPECT_EQ(stored, v) << where;
      }
    }
  }
}

class FirstKeyTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    window = new RecordingWindow(PegRect(0, 0, 799, 599));
    a = new EditField(PegRect(100, 100, 299, 129), nullptr, 1, window);
    b = new EditField(PegRect(100, 200, 299, 229), nullptr, 2, window);
    window->AddToEnd(a);
    window->AddToEnd(b);
    Pm()->Add(window);
    a->DataSet(L"1500.000000");
    b->DataSet(L"250");
  }
  RecordingWindow* window = nullptr;
  EditField *a = nullptr, *b = nullptr;
};

// Regression: the digits typed into a field were appended to the value it showed, so each value
// took up to ten Backspaces before the new one could be typed.
TEST_F(FirstKeyTest, AFieldTakingTheFocusMarksItsTextAndTheFirstKeyReplacesIt) {
  Pm()->SetFocus(a);
  EXPECT_TRUE(a->IsMarked());
  Type(L"800");
  EXPECT_STREQ(a->DataGet(), L"800");
  EXPECT_FALSE(a->IsMarked());
  Key(KEY_TAB);
  EXPECT_EQ(Pm()->GetInputFocus(), b);
  Key(KEY_BACKSPACE);  // clears the marked text at once
  EXPECT_STREQ(b->DataGet(), L"");
  Type(L"12");
  EXPECT_STREQ(b->DataGet(), L"12");
  EXPECT_FALSE(a->IsMarked());  // left: unmarked
}

TEST_F(FirstKeyTest, ACursorKeyUnmarksAndEditsAsBefore) {
  Pm()->SetFocus(b);
  Key(KEY_LEFT);
  EXPECT_FALSE(b->IsMarked());
  Type(L"9");
  EXPECT_STREQ(b->DataGet(), L"2590");
  Key(KEY_HOME);
  Key(KEY_DELETE);
  EXPECT_STREQ(b->DataGet(), L"590");
  // A text the program gives the field while it holds the focus is marked too.
  b->DataSet(L"75");
  EXPECT_TRUE(b->IsMarked());
  Type(L"3");
  EXPECT_STREQ(b->DataGet(), L"3");
  // Esc still keeps what was typed, the owner decides.
  Key(KEY_ESC);
  EXPECT_STREQ(b->DataGet(), L"3");
  // An unfocused field given a text is not marked, nor an empty focused one.
  a->DataSet(L"1");
  EXPECT_FALSE(a->IsMarked());
  b->DataSet(L"");
  EXPECT_FALSE(b->IsMarked());
}

TEST_F(FirstKeyTest, AMarkedTextIsDrawnInverted) {
  Pm()->SetFocus(a);
  const PegRect in(a->mReal.wLeft + 4, a->mReal.wTop + 4, a->mReal.wRight - 4, a->mReal.wBottom - 4);
  auto count = [&](UCHAR colour) {
    int n = 0;
    for (int y = in.wTop; y <= in.wBottom; ++y)
      for (int x = in.wLeft; x <= in.wRight; ++x) n += Screen()->GetPixel(x, y) == colour;
    return n;
  };
  a->Draw();
  const int marked = count(a->GetColor(2));
  Key(KEY_END);
  a->Draw();
  EXPECT_GT(marked, 2 * count(a->GetColor(2)));
}

}  // namespace
