// The rig of the form tests: a fresh machine root and CNC object (ISO channel 1 finds the user
// form files), the English and Italian text tables, and records on the heap.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "macros/MacroForm.h"
#include "macros/MacroFormCatalogue.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/TextTables.h"
#include "tests/iso/IsoFixture.h"

// The shipped data folder (MacroFixture.cpp).
const char* MacroTestDataDir();

class MacroFixture : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    static bool tables = gui::InstallTextTables(MacroTestDataDir());
    ASSERT_TRUE(tables);
    PegTextThing::SetLanguage(gui::LANG_ENGLISH);
    for (const char* folder : {"C:\\SYS", "C:\\PLC", "C:\\PLC\\IMGBIN", "C:\\TEMP"})
      CreateDirectoryA(folder, nullptr);
  }
  void TearDown() override {
    PegTextThing::SetLanguage(gui::LANG_ENGLISH);
    IsoFixture::TearDown();
  }

  // The form of G built by the catalogue into a reset record; null when it has none.
  static std::unique_ptr<MacroForm> Form(int32_t g) {
    auto form = NewMacroForm();
    if (!g_MacroFormCatalogue.GetForm(form.get(), g)) return nullptr;
    return form;
  }
  // Form g of the catalogue, checked to have one page; null when there is no such form.
  static std::unique_ptr<MacroForm> OnePageForm(int32_t g) {
    auto form = Form(g);
    if (form) {
      EXPECT_EQ(form->pageCount, 1) << "G" << g;
    }
    return form;
  }

  static std::wstring Text(int id) { return PegTextThing::LookupString(id); }
};

// The fixtures' folder (tests/macros/files).
std::string MacroFixtureFile(const std::string& name);
// Runs iconv on a fixture (UTF-8) and returns its output; fails the test when iconv fails.
std::string Iconv(const std::string& fixture, const char* to, bool crlf);
