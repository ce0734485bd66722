// The editor window opened by the main frame on a new drawing, driven by key messages: the rig of
// the editor's key and element panel tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "cad/CadEditorWindow.h"
#include "cad/model/CadDrawingFile.h"
#include "cad/panel/CadMainPanel.h"
#include "cad/panel/CadElementPanel.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/widgets/EditField.h"

class CadEditorFixture : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    _mkdir("C:\\ISO\\TORCAD");
    g_MainFrame.SetEditFileName(L"C:\\ISO\\TORCAD");
    g_MainFrame.SetEditSuffix(L"\\D1");
  }
  void TearDown() override {
    Close();
    MenuFixture::TearDown();
  }
  // As the main panel closes it: the close message.
  void Close() {
    if (!Editor()) return;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, Editor()));
    Run();
  }
  static CadEditorWindow* Editor() { return dynamic_cast<CadEditorWindow*>(g_MainFrame.GetCadEditor()); }

  // A new drawing with one profile, in the element drawing of that profile.
  CadEditorWindow* OpenOnProfile() {
    g_MainFrame.OpenEditor(8);
    Run();
    CadEditorWindow* w = Editor();
    if (!w) return nullptr;
    w->StopDrawing();
    profile = w->Piece().NewProfile("P", w->Piece().GetCounterId());
    w->Piece().NewNode(profile->GetId(), false);
    w->Piece().IncCounterId();
    w->SetCurrentProfile(profile);
    w->StartDrawing();
    Post(CadEditorWindow::kMsgEditElements);
    return w;
  }
  // A change of the model or of the points as the GUI thread makes it: no pass runs meanwhile.
  template <class F>
  void Quiet(F change) {
    Editor()->StopDrawing();
    change();
    Editor()->StartDrawing();
  }
  void Post(uint16_t type) {
    PegThing::MessageQueue()->Push(PegMessage(type, Editor()));
    Run();
  }
  // Keys to the window, each pass waited for.
  void Keys(const std::vector<int>& keys) {
    Press(keys);
    if (Editor()) Editor()->WaitDrawing();
  }
  // The element panel that an add opens is closed as done.
  void Add(int key) {
    Keys({key});
    EXPECT_TRUE(Editor()->IsElementPanelOpen());
    Post(CadEditorWindow::kMsgElementPanelDone);
  }
  std::vector<int32_t> Types() const {
    std::vector<int32_t> t;
    for (const auto& e : profile->Elements()) t.push_back(e->GetType());
    return t;
  }
  std::vector<std::wstring> Keys() {
    std::vector<std::wstring> k;
    for (int i = 0; i < 8; ++i) k.push_back(KeyShown(i));
    return k;
  }
  std::vector<std::wstring> Page(std::initializer_list<int> ids) {
    std::vector<std::wstring> k;
    for (int id : ids) k.push_back(LS(id));
    return k;
  }
  cad::CadProfile* profile = nullptr;
};

// A new drawing on its main panel, and the panel's tree.
class CadMainPanelFixture : public CadEditorFixture {
 protected:
  CadEditorWindow* OpenNew() {
    g_MainFrame.OpenEditor(8);
    Run();
    if (Editor()) Editor()->WaitDrawing();
    return Editor();
  }
  CadMainPanel* Panel() { return Editor()->MainPanel(); }
  TreeView& Tree() { return Panel()->Tree(); }
  // The labels of the tree's top level, in order.
  std::vector<std::wstring> TopLevel() {
    std::vector<std::wstring> v;
    for (auto& c : Tree().Root()->children) v.push_back(c->text);
    return v;
  }
};
