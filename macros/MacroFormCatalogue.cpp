// The catalogue: title tables, the search through the form groups, the selection lists and the
// user forms read through the one reader under its lock.
#include "macros/MacroFormCatalogue.h"

#include <cstdio>
#include <cstring>

#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/TextTables.h"
#include "platform/kernel/files.h"

// One catalogue for the process, never destroyed: a channel may still call a user macro while
// the process ends.
MacroFormCatalogue& g_MacroFormCatalogue = *new MacroFormCatalogue();

namespace {

// Both ends belong to the user range. The last one is also the highest index of the title tables,
// so GetForm can refuse anything above it.
constexpr int32_t kFirstUserMacro = 500;
constexpr int32_t kLastUserMacro = 1099;
constexpr int32_t kTextNotActivated = 416;
constexpr uint16_t kEntryStyle = 0xA041;

// `g` is used unchecked as an index into both title tables, so a new row must stay below
// kTableSize.
struct TitleEntry {
  int32_t g, title, shortName;
};

// Title and short-name text ids of the cycles that have them.
constexpr TitleEntry kTitleTable[] = {
    {101, 985, 725},  {102, 986, 726},  {103, 3768, 651}, {150, 987, 727},  {151, 988, 728},
    {161, 1011, 729}, {162, 3785, 651}, {163, 989, 730},  {164, 990, 731},  {168, 991, 732},
    {169, 992, 733},  {170, 1022, 734}, {171, 1023, 735}, {172, 1025, 736}, {173, 1027, 737},
    {174, 1029, 738}, {175, 1031, 739}, {176, 1033, 740}, {177, 1035, 741}, {178, 1037, 742},
    {181, 1041, 743}, {182, 1043, 744}, {183, 1044, 745}, {184, 1045, 746}, {185, 1046, 747},
    {186, 1047, 748}, {187, 1048, 749}, {188, 1050, 750}, {191, 993, 743},  {193, 994, 745},
    {194, 995, 746},  {195, 996, 747},  {196, 997, 748},  {260, 1010, 751}, {261, 1012, 752},
    {262, 1014, 753}, {264, 1016, 754}, {266, 1018, 755}, {267, 1019, 756}, {268, 1020, 757},
    {269, 1021, 758}, {271, 1024, 651}, {272, 1026, 759}, {277, 1036, 760}, {281, 1042, 761},
    {283, 998, 762},  {284, 999, 763},  {285, 1000, 764}, {286, 1001, 765}, {289, 1002, 766},
    {291, 1003, 767}, {293, 1004, 768}, {294, 1005, 769}, {295, 1006, 770}, {296, 1007, 771},
    {299, 1008, 772}, {371, 1009, 651},
};

bool IsUserMacro(int32_t g) { return g >= kFirstUserMacro && g <= kLastUserMacro; }

// The path of G's form file in C:\PLC (exact name, else the name, a blank and more).
bool FindFormFile(int32_t g, char* path) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%ld", "SYS-GUI-G", static_cast<long>(g));
  // Only a result of 1 counts as found. Callers hand in a buffer of MAX_PATH characters.
  return IsoChannel::FindProgramFile(path, "C:\\PLC", name) == 1;
}

// The list gets the G number back as the entry's 16-bit id; the largest one passed is
// kNotActivated, 1100, so the cast loses nothing.
void AppendEntry(PegThing* list, const PEGCHAR* text, int32_t id) {
  auto* entry = new (std::nothrow) PegPrompt(0, 0, text, uint16_t(id), kEntryStyle);
  if (entry) list->Add(entry, true);
}

}  // namespace

MacroFormCatalogue::MacroFormCatalogue()
    : m_CallForm(std::make_unique<MacroForm>()),
      m_CallMap(std::make_unique<MacroVarMap>()) {
  SetTitles();
  // Registered last, when the title tables, the call record and its map are all in place for
  // ReadForCall.
  SetUserMacroForms(this);
}

MacroFormCatalogue::~MacroFormCatalogue() {
  // Withdraws only its own registration, so another catalogue registered since then stays in
  // force.
  if (GetUserMacroForms() == this) SetUserMacroForms(nullptr);
}

void MacroFormCatalogue::SetTitles() {
  // Every G starts without a text, and the table then overwrites the cycles it names: G101 ends
  // with 985 and 725, while G500 keeps TEXT_EMPTY.
  for (int32_t g = 0; g < kTableSize; ++g) m_Titles[g] = m_ShortNames[g] = gui::TEXT_EMPTY;
  for (const TitleEntry& e : kTitleTable) {
    m_Titles[e.g] = e.title;
    m_ShortNames[e.g] = e.shortName;
  }
}

// A number outside 0 to 1099, such as the id kNotActivated, gives TEXT_EMPTY instead of reading
// past the table.
int32_t MacroFormCatalogue::GetTitleTextId(int32_t g) const {
  return g >= 0 && g < kTableSize ? m_Titles[g] : gui::TEXT_EMPTY;
}

int32_t MacroFormCatalogue::GetShortNameTextId(int32_t g) const {
  return g >= 0 && g < kTableSize ? m_ShortNames[g] : gui::TEXT_EMPTY;
}

bool MacroFormCatalogue::GetForm(MacroForm* form, int32_t g) {
  if (g < 0 || g > kLastUserMacro) return false;
  if (IsUserMacro(g)) {
    // The lock covers the reader and m_CallMap, both shared with ReadForCall. It also keeps this
    // read out of the stretch where ReadUserForm has switched image loading off.
    std::lock_guard<std::recursive_mutex> lock(m_UserFormLock);
    // The map of a form read for the screens is not used.
    return m_Reader.ReadMacroGuiFile(g, form, m_CallMap.get()) == 0;
  }
  // The first group that knows G builds it and ends the chain; a group that declines leaves the
  // record untouched for the next. For G371 the first four decline and m_300 builds.
  return m_Turning.BuildForm(form, g) || m_LatheDrilling.BuildForm(form, g) ||
         m_Milling.BuildForm(form, g) || m_Drilling.BuildForm(form, g) || m_300.BuildForm(form, g);
}

int32_t MacroFormCatalogue::ListGroup(PegThing* list, const MacroFormGroup& group, int32_t first,
                                      int32_t last) {
  int32_t added = 0;
  for (int32_t g = first; g <= last; ++g) {
    // The range alone does not select: milling and drilling both walk 100 to 199, and each group's
    // own table decides which numbers appear.
    if (!group.HasForm(g)) continue;
    AppendEntry(list, PegTextThing::LookupString(GetTitleTextId(g)), g);
    ++added;
  }
  if (added == 0) AppendEntry(list, PegTextThing::LookupString(kTextNotActivated), kNotActivated);
  return added;
}

void MacroFormCatalogue::ListMillingMacros(PegThing* list) { ListGroup(list, m_Milling, 100, 199); }
void MacroFormCatalogue::ListDrillingMacros(PegThing* list) { ListGroup(list, m_Drilling, 100, 199); }
void MacroFormCatalogue::ListTurningMacros(PegThing* list) { ListGroup(list, m_Turning, 200, 299); }
void MacroFormCatalogue::ListLatheDrillingMacros(PegThing* list) {
  ListGroup(list, m_LatheDrilling, 200, 299);
}
void MacroFormCatalogue::List300Macros(PegThing* list) { ListGroup(list, m_300, 300, 399); }

// Looks for a file once per G, so the full user range costs 600 searches of C:\PLC.
int32_t MacroFormCatalogue::ListUser(PegThing* list, int32_t first, int32_t last) {
  int32_t added = 0;
  for (int32_t g = first; g <= last; ++g) {
    char path[MAX_PATH];
    if (!FindFormFile(g, path)) continue;
    // Drops the folder from the shown text, so C:\PLC\SYS-GUI-G500 is listed as SYS-GUI-G500. The
    // whole path is shown if the name is not found in it.
    const char* name = std::strstr(path, "SYS-GUI-G");
    PEGCHAR text[MAX_PATH];
    AsciiToUnicode(text, name ? name : path);
    AppendEntry(list, text, g);
    ++added;
  }
  if (added == 0) {
    AppendEntry(list, PegTextThing::LookupString(kTextNotActivated), kNotActivated);
    // The "not activated" entry counts as one, so the result is never 0.
    return 1;
  }
  return added;
}

int32_t MacroFormCatalogue::ListUserMacros(PegThing* list) {
  return ListUser(list, kFirstUserMacro, kLastUserMacro);
}

void MacroFormCatalogue::ListUserMacrosInRange(PegThing* list, int32_t g1, int32_t g2) {
  // One end outside G500 to G1099 leaves the list as it was, without even the "not activated"
  // entry.
  if (!IsUserMacro(g1) || !IsUserMacro(g2)) return;
  // The ends may come in either order: 520 and 510 list G510 to G520.
  if (g1 > g2) std::swap(g1, g2);
  ListUser(list, g1, g2);
}

// For a user macro this checks only that a file exists, not that it can be read as a form, so
// GetForm may still return false.
bool MacroFormCatalogue::IsMacroUsable(int32_t g) {
  if (IsUserMacro(g)) {
    char path[MAX_PATH];
    return FindFormFile(g, path);
  }
  return m_Turning.HasForm(g) || m_LatheDrilling.HasForm(g) || m_Milling.HasForm(g) ||
         m_Drilling.HasForm(g) || m_300.HasForm(g);
}

int32_t MacroFormCatalogue::ReadUserForm(int32_t g, MacroForm* form, MacroVarMap* map) {
  // ReadForCall arrives here already holding this lock, which is why the mutex is recursive.
  std::lock_guard<std::recursive_mutex> lock(m_UserFormLock);
  m_Reader.SetLoadImages(false);
  int32_t r = m_Reader.ReadMacroGuiFile(g, form, map);
  // Switched back on after a failed read too, because GetForm relies on the reader loading
  // pictures.
  m_Reader.SetLoadImages(true);
  return r;
}

// `apply` runs with the lock still held, so no other read can overwrite the shared map while it is
// being used. It should therefore be brief, and it must not keep the reference after returning.
int32_t MacroFormCatalogue::ReadForCall(int32_t g, const std::function<void(const MacroVarMap&)>& apply) {
  std::lock_guard<std::recursive_mutex> lock(m_UserFormLock);
  *m_CallMap = MacroVarMap{};
  // On failure `apply` is not called, so the caller's variables are not touched from here.
  if (ReadUserForm(g, m_CallForm.get(), m_CallMap.get()) != 0) return -1;
  apply(*m_CallMap);
  // Read without pictures, so nothing of the form's is to release.
  return 0;
}
