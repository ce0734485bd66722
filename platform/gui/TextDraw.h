// Helpers that the text objects share: aligned one-line text and text split into lines.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/PegTypes.h"

class PegFont;

namespace gui {

// Draws one line in `area`, justified by the TJ_* bits of `style` (left is one pixel inside the
// left edge, centred by default) and centred vertically, clipped to `area`.
void DrawAlignedText(PegThing* who, const PegRect& area, const PEGCHAR* text, PegFont* font,
                     const PegColor& color, uint16_t style);
// Splits a text at a separator character.
std::vector<std::wstring> SplitLines(const PEGCHAR* text, PEGCHAR separator);
// Breaks a text into lines no wider than `width` pixels, at blanks where possible and at '\n'.
std::vector<std::wstring> WrapText(const PEGCHAR* text, PegFont* font, int width);

}  // namespace gui
