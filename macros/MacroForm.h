// The parameter form of one machining cycle: pages (types of the cycle), edit fields with their
// address letters, captions, help pictures with the place of each letter, dials and lines. A
// plain record written by the form builders and by the user form reader, read by the macro
// screens and the ISO macro call. Only the first editCount/captionCount/dialCount/lineCount
// elements of the pages below pageCount mean anything.
//
// The record is well over a megabyte: callers keep it on the heap (NewMacroForm) or inside a
// heap object, never on a thread's stack.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gui/PegTypes.h"

struct PegBitmap;

constexpr int32_t kMacroPages = 10;        // pages (types) of a form
constexpr int32_t kMacroElements = 40;     // edit fields, captions, dials, pictures, lines per page
constexpr int32_t kMacroDialStates = 10;   // states of a dial
constexpr int32_t kMacroNameSize = 301;    // name: 300 characters and the end
constexpr int32_t kMacroLetterSize = 10;   // address letter: 9 characters and the end
constexpr int32_t kMacroTitleSize = 301;   // page title
constexpr int32_t kMacroHelpSize = 302;    // help text of a field: 301 characters and the end
constexpr int32_t kMacroCaptionSize = 128; // caption text: 127 characters and the end
constexpr int32_t kMacroTagSize = 18;      // radius of the focus circle in every form

// One edit field: the entry box, and for user forms the preset parameter and result variable.
struct MacroFormEdit {
  int32_t x, y, w, h;
  int32_t presetParam;  // user parameter (file 8, 1500..1699) shown when a new call opens; 0 none
  int32_t resultVar;    // channel variable that receives the value on a user macro call
  PEGCHAR description[kMacroHelpSize];
};

// One static text: a field's caption or a free label.
struct MacroFormCaption {
  PEGCHAR text[kMacroCaptionSize];
  int32_t x, y, w, h;
};

// Where a field's letter stands in one help picture; (-1, -1): not drawn there.
struct MacroFormTag {
  int32_t x, y;
  int32_t size;
};

// A multi-state image button; its state plus 1 is one decimal digit of the call's G word.
struct MacroFormDial {
  int32_t stateCount;
  int32_t x, y, w, h;
  int32_t id;  // place of the digit among the G word's decimals after the page digit (1..n)
  PegBitmap* images[kMacroDialStates];
  uint8_t selector;  // 1: chooses the page's help picture and the fields shown
  int32_t firstField, lastField;
  int32_t fieldLists[kMacroDialStates][kMacroElements];  // per state, shown fields ended by -1
  int32_t resultVar;  // user forms: channel variable that receives state + 1
};

struct MacroFormPicture {
  int32_t x, y;
  PegBitmap* image;  // built-in pictures belong to the program; a user form's to its reader's caller
};

struct MacroFormLine {
  int32_t x1, y1, x2, y2;
  int32_t width;
};

struct MacroForm {
  int32_t pageCount;
  char name[kMacroNameSize];  // "G" and the G number
  int32_t editCount[kMacroPages];
  int32_t captionCount[kMacroPages];
  int32_t dialCount[kMacroPages];
  int32_t lineCount[kMacroPages];
  char letters[kMacroPages][kMacroElements][kMacroLetterSize];
  PEGCHAR titles[kMacroPages][kMacroTitleSize];
  MacroFormEdit edits[kMacroPages][kMacroElements];
  MacroFormCaption captions[kMacroPages][kMacroElements];
  MacroFormTag tags[kMacroPages][kMacroElements][kMacroElements];  // page, picture, field
  MacroFormDial dials[kMacroPages][kMacroElements];
  MacroFormPicture pictures[kMacroPages][kMacroElements];
  MacroFormLine lines[kMacroPages][kMacroElements];
};

// What an opener hands the macro screens through the screen registry: its call-line buffer
// (301 bytes at least), its form record, and a byte the selection screen sets when it hands a
// composed program to the manual cycle (may be null).
struct MacroScreenArgs {
  char* line = nullptr;
  MacroForm* form = nullptr;
  uint8_t* executed = nullptr;
};

// Empties a record before a fill: counts, boxes, tags, positions, ids and lines -1, selector
// flags 0, images null, texts empty.
void ResetMacroForm(MacroForm* form);

// A record on the heap, already reset.
std::unique_ptr<MacroForm> NewMacroForm();
