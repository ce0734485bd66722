#include "net/production/ProductionDataScreen.h"
#include "net/NetScreenForm.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "net/production/PRODUCTION_Module.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

struct Row {
  int y;
  int32_t caption;
  uint16_t id;
};
// Input rows from the top: barcode, order, OdP row, phase, area, article, amount, operator.
constexpr Row kInputRows[ProductionDataScreen::kInputs] = {{10, 661, 15}, {40, 678, 14},  {70, 675, 13},
                                                           {100, 681, 12}, {130, 677, 11}, {160, 660, 10},
                                                           {190, 659, 9},  {220, 676, 8}};
constexpr Row kDisplayRows[ProductionDataScreen::kDisplays] = {{270, 658, 7}, {300, 663, 6}, {330, 679, 5},
                                                               {360, 682, 4}, {390, 680, 3}, {420, 662, 2}};
// Text limits of the identification texts: the longest accepted has one character less.
constexpr size_t kBarcodeLimit = 81, kTextLimit = 21, kPhaseLimit = 11;

const PEGCHAR* FieldText(const EditField* f) { return f->DataGet() ? f->DataGet() : L""; }

// A text shorter than the limit as 8-bit characters; false for a longer one.
bool ToNarrowText(const PEGCHAR* text, size_t limit, std::string* out) {
  size_t n = std::wcslen(text);
  if (n >= limit) return false;
  out->clear();
  for (size_t i = 0; i < n; ++i) out->push_back(text[i] < 256 ? char(text[i]) : '?');
  return true;
}

// The OdP row and the amount: whole numbers from 1.
constexpr NumberField kCount{.caption = 659, .min = 1, .max = 2147483647, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("ProductionDataScreen", {&kCount});

std::wstring Wide(const char* text) {
  std::wstring w;
  for (const char* p = text; *p; ++p) w.push_back(wchar_t(static_cast<unsigned char>(*p)));
  return w;
}

}  // namespace

ProductionDataScreen::ProductionDataScreen(int x, int y, PRODUCTION_Module& records)
    : PegWindow(PegRect(x, y, x + 799, y + 494), FF_NONE), m_Module(records) {
  SetColor(0, PegColorLightGray);
  for (int r = 0; r < int(kInputs) + int(kDisplays); ++r) {
    const Row& row = r < kInputs ? kInputRows[r] : kDisplayRows[r - kInputs];
    auto* caption = new PegPrompt(PegRect(x + 20, y + row.y, x + 269, y + row.y + 24),
                                  PegTextThing::LookupString(row.caption), 0, FF_THIN | TJ_LEFT);
    caption->SetFont(&Font13);
    m_Captions[r] = caption;
    Add(caption, false);
    const bool wide = r == kBarcode || r == int(kInputs) + int(kProgram);
    PegRect value(x + 270, y + row.y, x + (wide ? 779 : 569), y + row.y + 24);
    if (r < kInputs) {
      auto* field = new EditField(value, nullptr, row.id, this);
      field->SetFont(&Font13);
      m_Inputs[r] = field;
      Add(field, false);
    } else {
      auto* display = new PegPrompt(value, L"", row.id, FF_THIN | TJ_LEFT);
      display->SetFont(&Font13);
      m_Displays[r - kInputs] = display;
      Add(display, false);
    }
  }
  Refresh();
  if (m_Module.IsProdStarted()) LockFields();
  if (m_Module.IsOperatorLogged()) m_Inputs[kOperator]->DisableEdit();
  ++s_InstanceCount;
}

ProductionDataScreen::~ProductionDataScreen() {
  --s_InstanceCount;
  if (m_OpenFlag) *m_OpenFlag = 0;
}

EditField* ProductionDataScreen::FieldById(uint16_t id) const {
  for (EditField* f : m_Inputs)
    if (f->Id() == id) return f;
  return nullptr;
}

void ProductionDataScreen::Post14() { MessageQueue()->Push(PegMessage(MSG_CURRENT, this)); }

void ProductionDataScreen::Warn(int32_t text) { g_MainFrame.ShowMessageBox(1123, text, this, nullptr); }

SIGNED ProductionDataScreen::Message(const PegMessage& mesg) {
  auto focus = [this](EditField* f, bool gained) {
    const bool barcode = f == m_Inputs[kBarcode];
    if (gained) {
      f->SetBackColor(PegColorDarkCyan);
      if (barcode) m_SkipBarcode = false;
    } else {
      f->SetBackColor(PegColorWhite);
      if (barcode) {
        if (m_SkipBarcode)
          m_SkipBarcode = false;
        else
          StoreBarcode();
      }
    }
  };
  SIGNED result = 0;
  if (NetFormMessage(this, mesg, [this](uint16_t id) { return FieldById(id); }, focus, &result)) return result;
  switch (mesg.wType) {
    case MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 645, 664, 666, 668, 669, 670, 672, 673, 674);
      UpdateSoftKeys();
      return PegWindow::Message(mesg);
    case MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case MSG_CURRENT:
      ++m_Redraws;
      UpdateSoftKeys();
      if (m_RepaintOperator) {
        m_Inputs[kOperator]->SetBackColor(PegColorLightGray);
        m_RepaintOperator = false;
      }
      if (m_RepaintAll) {
        for (EditField* f : m_Inputs) f->SetBackColor(PegColorLightGray);
        m_RepaintAll = false;
      }
      Invalidate();
      if (IsVisible()) Draw();
      return 0;
    case MSG_TIMER: return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case 650: OnStartEnd(); break;
        case 651: OnPiece(); break;
        case 652: OnProductionAbort(); break;
        case 653: OnPieceAbort(); break;
        case 654: OnOperator(); break;
        case 658:
        case KEY_ESC: MessageQueue()->Push(PegMessage(MSG_CLOSE, this)); break;
        case 659:
          m_SkipBarcode = true;
          g_MainFrame.SetMainMenuSoftKeys();
          break;
        case 660:
          m_SkipBarcode = true;
          g_MainFrame.SwitchToNextScreen(this);
          break;
        default: break;
      }
      return 0;
    default: return PegWindow::Message(mesg);
  }
}

void ProductionDataScreen::UpdateSoftKeys() {
  g_MainFrame.SetSoftKeyText(m_Module.IsProdStarted() ? 665 : 664, 0);
  g_MainFrame.SetSoftKeyText(m_Module.IsPieceStarted() ? 667 : 666, 1);
  g_MainFrame.SetSoftKeyText(668, 2);
  g_MainFrame.SetSoftKeyText(669, 3);
  g_MainFrame.SetSoftKeyText(m_Module.IsOperatorLogged() ? 671 : 670, 4);
  g_MainFrame.SetSoftKeyText(672, 5);
  g_MainFrame.SetSoftKeyText(673, 6);
  g_MainFrame.SetSoftKeyText(674, 7);
  Refresh();
}

void ProductionDataScreen::Refresh() {
  ProductionIdent id;
  ProductionCounters c;
  {
    auto lock = m_Module.LockRecords();
    id = *m_Module.GetBuffer4();
    c = *m_Module.GetBuffer196();
  }
  const char* program = g_MainFrame.GetLastOpenFile();
  m_Texts[kProgram] = std::strlen(program) >= 301 ? L" " : Wide(program);
  m_Texts[kPieces] = std::to_wstring(c.PIECE_EXECUTED);
  const int32_t times[4] = {c.TIME_SETUP, c.TIME_WORK, c.TIME_STOP, c.TIME_REJECT};
  for (int k = 0; k < 4; ++k) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f", times[k] / 60.0);
    m_Texts[kSetup + k] = text;
  }
  for (int d = 0; d < kDisplays; ++d) {
    m_Displays[d]->DataSet(m_Texts[d].c_str());
    if (m_Displays[d]->IsVisible()) m_Displays[d]->Draw();
  }
  auto set = [](EditField* f, const std::wstring& text) {
    f->DataSet(text.c_str());
    if (f->IsVisible()) f->Draw();
  };
  set(m_Inputs[kOperator], Wide(id.OPERATOR_NAME));
  set(m_Inputs[kAmount], std::to_wstring(id.QUANTITY));
  set(m_Inputs[kArticle], Wide(id.ITEM));
  set(m_Inputs[kArea], Wide(id.AREA));
  set(m_Inputs[kPhase], Wide(id.PHASE));
  set(m_Inputs[kOdpRow], std::to_wstring(id.ODP_ROW));
  set(m_Inputs[kOrder], Wide(id.ODP_CODE));
  set(m_Inputs[kBarcode], Wide(id.BARCODE));
}

bool ProductionDataScreen::Confirm(int32_t operation) {
  auto* dialog = new ConfirmDialog(100, 175, operation, 328, nullptr, this);
  PegPresentationManager::Watch self(this);
  const SIGNED answer = dialog->Execute();
  if (!self.Get()) return false;
  g_MainFrame.ShowScreen(this);
  return answer == ID_OK;
}

void ProductionDataScreen::SendEvent(int32_t event) {
  if (m_Module.LogEvent(event, nullptr) == 0) Warn(395);
}

void ProductionDataScreen::LockFields() {
  for (int r : {kAmount, kArticle, kArea, kPhase, kOdpRow, kOrder, kBarcode}) m_Inputs[r]->DisableEdit();
}

void ProductionDataScreen::UnlockFields() {
  for (int r : {kAmount, kArticle, kArea, kPhase, kOdpRow, kOrder, kBarcode}) m_Inputs[r]->EnableEdit();
}

bool ProductionDataScreen::CheckFieldsFilled() {
  for (int r : {kAmount, kArticle, kArea, kPhase, kOdpRow, kOrder, kOperator}) {
    if (FieldText(m_Inputs[r])[0] == 0) {
      Warn(408);
      return false;
    }
  }
  return true;
}

bool ProductionDataScreen::StoreFields() {
  bool ok = true;
  auto lock = m_Module.LockRecords();
  ProductionIdent* id = m_Module.GetBuffer4();
  // A text that could name a file outside the archive or split a row of the event file is
  // refused like one too long.
  auto text = [&](int row, char* field, size_t limit) {
    std::string narrow;
    const PEGCHAR* typed = FieldText(m_Inputs[row]);
    if (typed[0] == 0 || !ToNarrowText(typed, limit, &narrow) ||
        !PRODUCTION_Module::IsSafeIdentText(narrow.c_str())) {
      ok = false;
      return;
    }
    std::memcpy(field, narrow.c_str(), narrow.size() + 1);
  };
  // A number is written only when it is one (it was read by its leading digits).
  int refusedRow = -1;
  auto number = [&](int row, int32_t* field) {
    if (StoreNumber(kCount, std::wstring_view(FieldText(m_Inputs[row])), *field).Accepted()) return;
    ok = false;
    if (refusedRow < 0) refusedRow = row;
  };
  text(kOrder, id->ODP_CODE, kTextLimit);
  number(kOdpRow, &id->ODP_ROW);
  text(kPhase, id->PHASE, kPhaseLimit);
  text(kArea, id->AREA, kTextLimit);
  text(kArticle, id->ITEM, kTextLimit);
  number(kAmount, &id->QUANTITY);
  text(kOperator, id->OPERATOR_NAME, kTextLimit);
  lock.unlock();
  if (refusedRow >= 0)
    ShowRefusal(kCount, this, PegTextThing::LookupString(kInputRows[refusedRow].caption));
  else if (!ok)
    Warn(395);
  return ok;
}

void ProductionDataScreen::StoreBarcode() {
  const PEGCHAR* typed = FieldText(m_Inputs[kBarcode]);
  std::string narrow;
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  if (typed[0] == 0) {
    auto lock = m_Module.LockRecords();
    m_Module.GetBuffer4()->BARCODE[0] = 0;
  } else if (!ToNarrowText(typed, kBarcodeLimit, &narrow)) {
    Warn(408);
    if (!self.Get()) return;
  } else {
    {
      auto lock = m_Module.LockRecords();
      std::memcpy(m_Module.GetBuffer4()->BARCODE, narrow.c_str(), narrow.size() + 1);
    }
    m_Module.DecodeBarcode(narrow.c_str());
  }
  UpdateSoftKeys();
}

// Each question, and the box of an event that could not be logged, may see the screen closed:
// nothing of it is touched after that.
void ProductionDataScreen::OnStartEnd() {
  PegPresentationManager::Watch self(this);
  if (m_Module.IsProdStarted()) {
    if (m_Module.IsOperatorLogged() && Confirm(1084)) {
      SendEvent(PROD_END);
      if (!self.Get()) return;
      UnlockFields();
      g_MainFrame.FocusObject(m_Inputs[kBarcode]);
      m_RepaintAll = false;
    }
  } else if (CheckFieldsFilled() && Confirm(1082) && StoreFields()) {
    SendEvent(PROD_START);
    if (!self.Get()) return;
    LockFields();
    m_Inputs[kOperator]->DisableEdit();
    g_MainFrame.FocusObject(this);
    m_RepaintAll = true;
  }
  if (!self.Get()) return;
  Post14();
}

void ProductionDataScreen::OnPiece() {
  PegPresentationManager::Watch self(this);
  if (m_Module.IsOperatorLogged() && m_Module.IsProdStarted()) {
    if (!m_Module.IsPieceStarted()) {
      if (Confirm(1081)) SendEvent(PIECE_START);
    } else if (Confirm(1083)) {
      SendEvent(PIECE_END);
    }
  }
  if (!self.Get()) return;
  UpdateSoftKeys();
}

void ProductionDataScreen::OnProductionAbort() {
  PegPresentationManager::Watch self(this);
  if (m_Module.IsOperatorLogged() && m_Module.IsProdStarted() && Confirm(1078)) {
    SendEvent(PROD_ABORT);
    if (!self.Get()) return;
    UnlockFields();
    g_MainFrame.FocusObject(m_Inputs[kBarcode]);
  }
  if (!self.Get()) return;
  UpdateSoftKeys();
  Post14();
}

void ProductionDataScreen::OnPieceAbort() {
  PegPresentationManager::Watch self(this);
  if (m_Module.IsOperatorLogged() && m_Module.IsProdStarted() && m_Module.IsPieceStarted() && Confirm(1077))
    SendEvent(PIECE_ABORT);
  if (!self.Get()) return;
  UpdateSoftKeys();
}

void ProductionDataScreen::OnOperator() {
  if (!m_Module.IsProdStarted()) return;
  PegPresentationManager::Watch self(this);
  EditField* op = m_Inputs[kOperator];
  if (!m_Module.IsOperatorLogged()) {
    if (FieldText(op)[0] != 0 && Confirm(1079)) {
      std::string narrow;
      if (!ToNarrowText(FieldText(op), kTextLimit, &narrow) || !PRODUCTION_Module::IsSafeIdentText(narrow.c_str())) {
        Warn(408);
        return;
      }
      {
        auto lock = m_Module.LockRecords();
        std::memcpy(m_Module.GetBuffer4()->OPERATOR_NAME, narrow.c_str(), narrow.size() + 1);
      }
      SendEvent(LOGIN_OPER);
      if (!self.Get()) return;
      op->DisableEdit();
      op->SetBackColor(PegColorLightGray);
      g_MainFrame.FocusObject(this);
      m_RepaintOperator = true;
    }
  } else if (Confirm(1080)) {
    {
      auto lock = m_Module.LockRecords();
      m_Module.GetBuffer4()->OPERATOR_NAME[0] = 0;
    }
    SendEvent(LOGOUT_OPER);
    if (!self.Get()) return;
    op->DataSet(L"");
    if (op->IsVisible()) op->Draw();
    op->EnableEdit();
    g_MainFrame.FocusObject(op);
    m_RepaintOperator = false;
  }
  if (!self.Get()) return;
  Post14();
}
