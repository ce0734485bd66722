// The steps of the built-in form builders.
#include "macros/MacroFormBuilder.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>

#include "core/params/GeneralParams.h"
#include "macros/MacroFormCatalogue.h"
#include "macros/MacroPictures.h"
#include "platform/gui/PegTextThing.h"
#include "ui/frame/MainFrame.h"

namespace macroforms {

namespace {

// Turns the row tables of a built-in cycle into a filled MacroForm. BeginForm sets the name and
// page count, then WriteTitle and WritePage each fill one page; WriteOnePage runs all three for a
// form with a single page. Texts are copied into the record, while pictures are pointers into one
// image cache shared by the forms and guarded by a lock. The steps write only the entries they
// use, so the record should have been reset before them.
constexpr int32_t kTypeText = 563;

// The size counts characters including the terminator, not bytes. A null source gives an empty
// text.
void CopyText(PEGCHAR* dst, size_t size, const PEGCHAR* src) {
  std::swprintf(dst, size, L"%ls", src ? src : L"");
}

// Gives only the stem of the file name; WritePage appends the state number. Both spindle sets
// share the same pictures.
const char* ImageSetName(Images set) {
  switch (set) {
    case Images::Profile: return "ICO_PROFILE";
    case Images::Pass: return "ICO_PASS";
    case Images::Spindle: return "ICO_SPINDLE";
    case Images::SpindleTwoWays: return "ICO_SPINDLE";
    case Images::Coolant: return "ICO_COOLANT";
    case Images::TaperEnd: return "ICO_TAPER_END";
    case Images::TaperStart: return "ICO_TAPER_START";
    case Images::PassDirection: return "ICO_PASS_DIR";
    case Images::Axis: return "ICO_AXIS";
    case Images::Rounding: return "ICO_ROUNDING";
    case Images::GroovePlunge: return "ICO_GROOVE";
    case Images::FaceGroovePlunge: return "ICO_FACE_GROOVE";
    case Images::PassDepth: return "ICO_PASS_DEPTH";
    case Images::Infeed: return "ICO_INFEED";
    case Images::InfeedFlanks: return "ICO_INFEED_FLANKS";
    case Images::ZDirection272: return "ICO_ZDIR_272";
    case Images::ZDirection277: return "ICO_ZDIR_277";
    case Images::Roughing: return "ICO_ROUGHING";
    case Images::Finishing: return "ICO_FINISHING";
    case Images::PassLinking: return "ICO_PASS_LINK";
    case Images::SwellShape: return "ICO_SWELL";
    case Images::Clamp: return "ICO_CLAMP";
  }
  return "ICO";
}

// Where a marked field's letter stands when the form gives no position: our drawings put the
// letters of a page on a grid beside the part, one cell per field.
MacroFormTag GridTag(int32_t field, int32_t picture, bool vertical) {
  // Six cells to a row, shifted 4 to the right per picture. Field 8 on picture 1 falls in column
  // 2, row 1: x = 24 + 132 + 4 = 160, y = 24 + 60 = 84, or 96 on vertical drawings.
  int32_t x = 24 + (field % 6) * 66 + picture * 4;
  int32_t y = 24 + (field / 6) * 60 + (vertical ? 12 : 0);
  return MacroFormTag{x, y, kMacroTagSize};
}

}  // namespace

bool VerticalDrawings() { return gen::Get(gen::CNC_KEYBOARD) == 4.0; }

namespace {
std::mutex g_ImagesLock;
// Kept for the whole run, past the statics' destruction: forms may still point at them.
auto* g_Images = new std::map<std::string, PegBitmap*>;
}  // namespace

PegBitmap* BuiltInImage(const char* name, int32_t kind) {
  std::lock_guard<std::mutex> guard(g_ImagesLock);
  // A new name gets a null entry here, filled by the load below. If the load yields null, the next
  // call tries again. The key is the name alone, so the kind counts only at the first load.
  PegBitmap*& image = (*g_Images)[name];
  // Any G below 500 reads the program's own folder C:\SYS\IMGBIN.
  if (image == nullptr) image = MacroPictures::LoadImageBin(name, kind, 0);
  return image;
}

std::string BuiltInImageName(const PegBitmap* image) {
  std::lock_guard<std::mutex> guard(g_ImagesLock);
  // Searches by pointer, as the map is keyed by name; an image that was loaded elsewhere gives an
  // empty name.
  for (const auto& [name, loaded] : *g_Images)
    if (loaded == image) return name;
  return "";
}

void BeginForm(MacroForm* form, int32_t g, int32_t pages) {
  for (auto& page : form->edits)
    for (MacroFormEdit& e : page) e.description[0] = 0;
  form->pageCount = pages;
  std::snprintf(form->name, sizeof form->name, "G%ld", static_cast<long>(g));
}

void WriteTitle(MacroForm* form, int32_t g, int32_t p, int32_t pages) {
  const PEGCHAR* title = PegTextThing::LookupString(g_MacroFormCatalogue.GetTitleTextId(g));
  // A single page carries the bare title; otherwise the type word and the page number from 1
  // follow, so p = 1 ends in "2".
  if (pages == 1) {
    CopyText(form->titles[p], kMacroTitleSize, title);
    return;
  }
  std::swprintf(form->titles[p], kMacroTitleSize, L"%ls : %ls %d", title ? title : L"",
                PegTextThing::LookupString(kTypeText), static_cast<int>(p + 1));
}

void WriteOnePage(MacroForm* form, int32_t g, const PageTable& page) {
  BeginForm(form, g, 1);
  WriteTitle(form, g, 0, 1);
  WritePage(form, 0, page);
}

// Nothing is clipped here: fields plus labels must fit in kMacroElements, and a dial's states in
// kMacroDialStates.
void WritePage(MacroForm* form, int32_t p, const PageTable& page) {
  const int32_t fields = static_cast<int32_t>(page.fields.size());
  form->editCount[p] = fields;
  form->captionCount[p] = fields + static_cast<int32_t>(page.labels.size());
  form->dialCount[p] = static_cast<int32_t>(page.dials.size());
  form->lineCount[p] = page.lines ? 2 : 0;

  bool vertical = page.byMachineType && VerticalDrawings();
  for (size_t k = 0; k < page.pictures.size(); ++k) {
    MacroFormPicture& pic = form->pictures[p][k];
    pic.x = 5;
    pic.y = 90;
    // Two pictures of a page are the external and the internal profile.
    std::string name = page.pictures[k];
    // The profile letter goes before the machine letter: a pair on a vertical machine ends in "EV"
    // and "IV".
    if (page.pictures.size() == 2) name += k == 0 ? "E" : "I";
    if (vertical) name += "V";
    pic.image = BuiltInImage(name.c_str(), 0);
  }

  for (int32_t i = 0; i < fields; ++i) {
    const FieldRow& f = page.fields[size_t(i)];
    form->letters[p][i][0] = f.letter;
    form->letters[p][i][1] = 0;
    MacroFormEdit& e = form->edits[p][i];
    // The caption takes the first 50 units from f.x, so the entry box starts right where it ends.
    e.x = f.x + 50;
    e.y = f.y;
    e.w = f.narrow ? 50 : 115;
    e.h = 20;
    CopyText(e.description, kMacroHelpSize, PegTextThing::LookupString(f.text));
  }

  // Field captions in field order, the free labels at their places among them.
  int32_t field = 0;
  size_t label = 0;
  for (int32_t c = 0; c < form->captionCount[p]; ++c) {
    MacroFormCaption& cap = form->captions[p][c];
    // "before" is a place in the finished caption list, not a field number. With three fields and
    // a label at 1 the order is field 0, label, field 1, field 2. Labels must therefore come in
    // rising order with distinct places inside the list; one never reached would make the loop ask
    // for a field too many.
    if (label < page.labels.size() && page.labels[label].before == c) {
      const LabelRow& l = page.labels[label++];
      CopyText(cap.text, kMacroCaptionSize, PegTextThing::LookupString(l.text));
      cap.x = l.x, cap.y = l.y, cap.w = 220, cap.h = 20;
      continue;
    }
    const FieldRow& f = page.fields[size_t(field++)];
    CopyText(cap.text, kMacroCaptionSize, f.caption);
    cap.x = f.x, cap.y = f.y, cap.w = 50, cap.h = 20;
  }

  for (size_t k = 0; k < page.dials.size(); ++k) {
    const DialRow& s = page.dials[k];
    MacroFormDial& d = form->dials[p][k];
    d.stateCount = s.states;
    d.x = s.x, d.y = s.y, d.w = 50, d.h = 40;
    d.id = static_cast<int32_t>(k) + 1;
    for (int32_t st = 0; st < s.states; ++st) {
      char name[40];
      // State 0 of the pass dial loads "ICO_PASS0", state 1 "ICO_PASS1".
      std::snprintf(name, sizeof name, "%s%d", ImageSetName(s.images), static_cast<int>(st));
      d.images[st] = BuiltInImage(name, 1);
    }
    d.selector = s.selector;
    d.firstField = s.selector ? 0 : -1;
    d.lastField = s.selector ? fields - 1 : -1;
    if (s.selector) {
      // The -1 fill ends each list after its last field: with three fields every state holds 0, 1,
      // 2, -1, so all fields show in all states.
      for (auto& list : d.fieldLists)
        for (int32_t& entry : list) entry = -1;
      for (int32_t st = 0; st < s.states; ++st)
        for (int32_t i = 0; i < fields; ++i) d.fieldLists[st][i] = i;
    }
  }

  const std::vector<TagRow>& given = vertical ? page.verticalTags : page.tags;
  for (size_t k = 0; k < page.pictures.size(); ++k) {
    int32_t picture = static_cast<int32_t>(k);
    for (int32_t i = 0; i < fields; ++i) {
      MacroFormTag& t = form->tags[p][picture][i];
      int8_t marked = page.fields[size_t(i)].marked;
      // Mark 1 places the letter on both kinds of drawing, mark 2 only when the drawing is not
      // vertical. The rows given by the table are applied afterwards, so they replace the grid
      // place and also show a field that has no mark.
      t = (marked == 1 || (marked == 2 && !vertical)) ? GridTag(i, picture, vertical) : MacroFormTag{-1, -1, kMacroTagSize};
      for (const TagRow& g : given)
        if (g.field == i && g.picture == picture) t = MacroFormTag{g.x, g.y, kMacroTagSize};
    }
  }

  // Both lines are written here because the line count above is 2 whenever this flag is set.
  if (page.lines) {
    for (int32_t k = 0; k < 2; ++k) {
      MacroFormLine& l = form->lines[p][k];
      l.x1 = 5, l.x2 = 794;
      l.y1 = l.y2 = k == 0 ? 405 : 469;
      l.width = 2;
    }
  }
}

}  // namespace macroforms
