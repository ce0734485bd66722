// The catalogue of machining-macro forms: fills a caller's MacroForm for a G number, gives the
// titles and short names of the cycles, fills the macro selection lists and reads the user macros
// G500 to G1099 from their files in C:\PLC. One for the process, g_MacroFormCatalogue, built at
// start-up and never destroyed.
//
// Threads: the screens call it on the GUI thread, the ISO macro call on its channel's thread.
// The built-in forms need no lock; every read of a user form goes through the one reader under
// the catalogue's user-form lock, which the macro call also holds while it copies the result
// into its channel's variables.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "iso/UserMacroForms.h"
#include "macros/MacroForm.h"
#include "macros/MacroForms300.h"
#include "macros/MacroFormsDrilling.h"
#include "macros/MacroFormsLatheDrilling.h"
#include "macros/MacroFormsMilling.h"
#include "macros/MacroFormsTurning.h"
#include "macros/MacroGuiFile.h"

class PegThing;

class MacroFormCatalogue : public UserMacroForms {
 public:
  MacroFormCatalogue();
  virtual ~MacroFormCatalogue();
  MacroFormCatalogue(const MacroFormCatalogue&) = delete;
  MacroFormCatalogue& operator=(const MacroFormCatalogue&) = delete;

  static constexpr int32_t kTableSize = 1100;  // G0 to G1099
  static constexpr int32_t kNotActivated = 1100;  // id of the "Macro not activated" entry

  // Fills `form` (reset by the caller) with the form of G; false when G has none.
  bool GetForm(MacroForm* form, int32_t g);
  int32_t GetTitleTextId(int32_t g) const;
  int32_t GetShortNameTextId(int32_t g) const;

  // Selection lists: one entry per built-in form of the group (title text, id = G).
  void ListMillingMacros(PegThing* list);
  void ListDrillingMacros(PegThing* list);
  void ListTurningMacros(PegThing* list);
  void ListLatheDrillingMacros(PegThing* list);
  void List300Macros(PegThing* list);
  // User macros with a form file (file name, id = G); returns the entries appended.
  int32_t ListUserMacros(PegThing* list);
  void ListUserMacrosInRange(PegThing* list, int32_t g1, int32_t g2);

  bool IsMacroUsable(int32_t g);
  // Reads a user form without pictures; 0 read, -1 missing or not a form file.
  int32_t ReadUserForm(int32_t g, MacroForm* form, MacroVarMap* map);
  bool IsTurningForm(int32_t g) const { return m_Turning.HasForm(g); }
  bool IsDrillingForm(int32_t g) const { return m_Drilling.HasForm(g); }
  bool IsMillingForm(int32_t g) const { return m_Milling.HasForm(g); }

  // The ISO macro call's read (UserMacroForms): under the user-form lock.
  int32_t ReadForCall(int32_t g, const std::function<void(const MacroVarMap&)>& apply) override;

 private:
  // Appends one entry for each G of [first, last] that the group has a form for; "Macro not
  // activated" when none; returns the entries appended.
  int32_t ListGroup(PegThing* list, const MacroFormGroup& group, int32_t first, int32_t last);
  int32_t ListUser(PegThing* list, int32_t first, int32_t last);
  void SetTitles();

  int32_t m_Titles[kTableSize];
  int32_t m_ShortNames[kTableSize];
  MacroFormsTurning m_Turning;
  MacroFormsMilling m_Milling;
  MacroFormsDrilling m_Drilling;
  MacroForms300 m_300;
  MacroFormsLatheDrilling m_LatheDrilling;
  MacroGuiFile m_Reader;
  // One user form read at a time, with the macro call's use of its result.
  std::recursive_mutex m_UserFormLock;
  // The macro call's record and map, kept under the lock (the record is too large for a stack).
  std::unique_ptr<MacroForm> m_CallForm;
  std::unique_ptr<MacroVarMap> m_CallMap;
};

// The main frame's catalogue.
extern MacroFormCatalogue& g_MacroFormCatalogue;
