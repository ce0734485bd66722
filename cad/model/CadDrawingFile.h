// The drawing file of the CAD editor: marker lines and "KEY=value" lines, one block per object
// of the model, closed by "#STOP FILE#" without a line end. Written and read in text mode.
#pragma once

#include <cstdint>

#include "cad/model/CadModel.h"

namespace cad {

// The box of the points read into a drawing, for centring a newly loaded one.
struct DrawingExtents {
  double xMin = 10000000.0, xMax = -10000000.0, yMin = 10000000.0, yMax = -10000000.0;

  // Widens the box by the element's given points (its centre only for a full circle).
  void Extend(const CadElement& e);
  // Zoom-out steps (each halving the view's scale) until the larger side fits the view.
  int32_t ZoomOutSteps() const;
};

// Writes the piece to the machine path; the old file stays whole unless every line was saved.
// Clears IS-ENABLE on every profile and island, as the file keeps it 0.
bool WriteDrawingFile(CadPiece& piece, const char* path);

// Fills the (empty) piece from the file; true when "#STOP FILE#" was reached. Blocks read
// before an early end stay in the piece. extents, anyElement: widened by, and set when, elements
// are read (may be null).
bool ReadDrawingFile(CadPiece& piece, const char* path, DrawingExtents* extents,
                     bool* anyElement);

}  // namespace cad
