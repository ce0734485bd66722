// What the built-in form builders share: the tables a page is written from and the steps that
// write them into a record, in the order every builder follows (descriptions emptied, counts,
// name, titles, pictures, fields, captions, dials, tags, lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "macros/MacroForm.h"

namespace macroforms {

// One edit field: letter, caption text, description text id, caption position; the entry box
// stands at the caption's x + 50. `narrow` 1 gives a 50-wide box (T, D and the like).
struct FieldRow {
  char letter;
  const wchar_t* caption;
  int16_t text;
  int16_t x, y;
  int8_t narrow;
  int8_t marked;  // 1: tagged on the page's pictures; 2: in the Z-horizontal drawings only
};

// A free label: a section heading by text id, 220 x 20.
struct LabelRow {
  int16_t text;
  int16_t x, y;
  int16_t before;  // caption index it takes; the field captions from there on move one up
};

// The image sets of the dials (names of their 32 x 32 state images).
enum class Images {
  Profile, Pass, Spindle, Coolant, TaperEnd, TaperStart, PassDirection, Axis, Rounding,
  GroovePlunge, FaceGroovePlunge, PassDepth, Infeed, InfeedFlanks, ZDirection272, ZDirection277,
  Roughing, Finishing, PassLinking, SwellShape, Clamp, SpindleTwoWays
};

struct DialRow {
  int8_t states;
  int16_t x, y;
  Images images;
  int8_t selector;  // 1: the page's picture selector over all its fields
};

// A tag position given for one field on one picture in one drawing.
struct TagRow {
  int8_t field;
  int8_t picture;
  int16_t x, y;
};

struct PageTable {
  std::vector<FieldRow> fields;
  std::vector<LabelRow> labels;
  std::vector<DialRow> dials;
  bool lines = false;  // the two separator lines of the machining block
  std::vector<const char*> pictures;  // image names, per picture; the vertical drawing adds "V"
  bool byMachineType = false;         // two drawings, chosen by general parameter 49
  std::vector<TagRow> tags;          // given positions, standard drawing
  std::vector<TagRow> verticalTags;  // given positions, machine type 4
};

// General parameter 49 equal to 4.0: the lathe drawn with the Z axis vertical.
bool VerticalDrawings();

// Starts a fill: descriptions of all pages emptied, page count, name.
void BeginForm(MacroForm* form, int32_t g, int32_t pages);
// Writes page p from its table; `title` is the page title already formatted.
void WritePage(MacroForm* form, int32_t p, const PageTable& page);
// The title of a one-page form, or of page p of a form of several pages ("%Ls : %Ls n").
void WriteTitle(MacroForm* form, int32_t g, int32_t p, int32_t pages);
// A one-page form: the fill begun, its title, the page.
void WriteOnePage(MacroForm* form, int32_t g, const PageTable& page);

// A program image by name (C:\SYS\IMGBIN\<name>), loaded once and kept for the run.
PegBitmap* BuiltInImage(const char* name, int32_t kind);
// The name of a program image that BuiltInImage gave, "" for any other.
std::string BuiltInImageName(const PegBitmap* image);

}  // namespace macroforms
