// "General Piece Data": the drawing's extents in the two plane axes of ISO channel 1, its
// scale, the origin number of the generated program and its translation. Written back only
// when confirmed with every field filled, a scale other than 0 and an origin of 1 to 250; Esc in
// any field leaves the piece as it was, and so does a confirmation once the owner (the panel of
// the editor whose piece it is) has been closed. The captions name the axes of the plane it is
// given (ISO 1's, from the editor's CadMachine). GUI thread, run modally by the main panel.
#pragma once

#include <cstdint>
#include <string>

#include "cad/CadMachine.h"
#include "cad/model/CadModel.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"

class EditField;

class CadPieceDataDialog : public PegDecoratedWindow {
 public:
  enum Field { kXMin, kXMax, kYMin, kYMax, kScale, kOrigin, kXTranslate, kYTranslate, kFields };

  CadPieceDataDialog(int x, int y, PegThing* host, cad::CadPiece* piece, const cad::CadPlane& plane,
                     PegThing* owner = nullptr);
  SIGNED Message(const PegMessage& mesg) override;
  const std::wstring& Caption(int32_t f) const { return m_Captions[f]; }
  PegThing* GetHost() const { return m_Host; }
  // Diameter axes of the plane: shown doubled, typed values halved. The main panel does not call
  // it, so its dialog shows the values as stored.
  void ReadDiameterAxes();

 private:
  friend class CadPanelProbe;  // the tests' view of the widgets
  EditField* FieldAt(int32_t f) const { return m_Fields[f]; }

  void Fill();
  bool Check() const;
  int32_t RefusedField() const;
  void Store();

  EditField* m_Fields[kFields] = {};
  PegThing* m_Host;
  cad::CadPiece* m_Piece;
  PegPresentationManager::Watch m_OwnerAlive;
  std::wstring m_Captions[kFields];
  bool m_Diameter[2] = {false, false};
  cad::CadPlane m_Plane;
};
