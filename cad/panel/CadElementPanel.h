// The element input panel: the column at the right of the editor in which the operator types
// the given values of one element (line, arc, connection, chamfer, tangent). It shows the
// sub-form of the element's type filled with the values it has, pastes P1/P2, tests the entry by
// the entry rules on the confirm key and stores it, then posts 16416 to the editor. It never
// solves. GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "cad/model/CadModel.h"
#include "platform/gui/gui.h"

class CadEditorWindow;
class EditField;

class CadElementPanel : public PegWindow {
 public:
  static constexpr int32_t kRows = 16;

  CadElementPanel(int x, int y, CadEditorWindow* owner);
  ~CadElementPanel() override;
  SIGNED Message(const PegMessage& mesg) override;
  // The kit's drawing of the panel, then its type picture, which the background would cover.
  void Draw() override;

  // The editor's showing sequence, in this order.
  void HideRows();
  void ClearFields();
  void SetElement(cad::CadElement* element) { m_Element = element; }
  void ShowElementType(int32_t type);
  void FocusFirstField();
  void DrawTypePicture();
  void SetPasteSoftKeys();
  // Pre-fills the next element's first two fields (on a diameter axis doubled).
  void SetCarryOverPoint(double x, double y);

  void StoreValues();
  void PasteValue(EditField* field, double value, int32_t axis);
  static bool ElementHasValues(const cad::CadElement& e);

  const std::wstring& LabelShown(int32_t row) const;
  const std::wstring& Label(int32_t k) const { return m_Labels[k]; }
  int32_t GetShownType() const { return m_ShownType; }
  // The rows of the shown sub-form.
  int32_t RowCount() const;

 private:
  friend class CadPanelProbe;  // the tests' view of the widgets
  EditField* Field(int32_t row) const { return m_Fields[row]; }
  EditField* GetFocusedField() const { return m_Focused; }

  void ReadDiameterAxes();
  void Fill();
  void Confirm();
  bool FieldsAreNumbers();
  void Escape();

  CadEditorWindow* m_Owner;
  PegPrompt* m_Title = nullptr;
  PegPrompt* m_Prompts[kRows] = {};
  EditField* m_Fields[kRows] = {};
  std::wstring m_Labels[14];
  EditField* m_Focused = nullptr;
  bool m_HasCarryOver = false;
  double m_CarryOverX = 0, m_CarryOverY = 0;
  bool m_Diameter[2] = {false, false};
  int32_t m_ShownType = -1;
  cad::CadElement* m_Element = nullptr;
};
