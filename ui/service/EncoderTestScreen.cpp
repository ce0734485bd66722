/*
 * The constructor lays out a grid of eight rows, a letter cell and five value cells per axis, and
 * keeps pointers to them; each refresh then only rewrites the value texts. Refresh runs one method
 * per column. The three floating-point columns share ShowColumn, which takes the machine's getter
 * as a member pointer, and the two integer columns share ShowCount. kColumn is indexed by the
 * Column enum, so its rows must keep that order.
 */
#include "ui/service/EncoderTestScreen.h"

#include <cwchar>

#include "ui/service/ServiceMachine.h"
#include "io/plc/PLC_Module.h"

namespace {

struct ColumnLook {
  int left, right;
  int32_t header;     // text id
  uint16_t headerId;  // widget id of the header cell
  uint16_t firstId;   // widget id of axis 0's cell; axis n has firstId - n
};
constexpr ColumnLook kColumn[EncoderTestScreen::kColumns] = {
    {45, 224, 3059, 28, 25},   // ideal value
    {225, 404, 3058, 27, 17},  // Values of error
    {405, 534, 3060, 54, 53},  // Compensation
    {535, 694, 3510, 26, 9},   // Encoder
    {695, 794, 3153, 45, 44},  // RPM
};
constexpr uint16_t kFirstLetterId = 36;
constexpr uint16_t kCell = gui::FF_THIN | gui::TJ_CENTER;

// Rows are 35 apart and 30 high, which leaves a gap of 5: axis 0 starts at 75, axis 7 at 320.
int RowTop(int axis) { return 75 + 35 * axis; }

}  // namespace

EncoderTestScreen::EncoderTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : TestScreenFrame<EncoderTestScreen>(x, y, owner, 3418, 1932, 6), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  for (int n = 0; n < 8; ++n) {
    // The cast through unsigned char keeps a character code above 127 from turning negative before
    // it is widened. The second element stays 0 and ends the string.
    m_LetterText[n][0] = wchar_t(static_cast<unsigned char>(m_Machine.GetAxisLetter(n)));
    m_Letter[n] = new PegPrompt(PegRect(ox + 5, oy + RowTop(n), ox + 44, oy + RowTop(n) + 29), m_LetterText[n],
                                uint16_t(kFirstLetterId - n), kCell);
    m_Letter[n]->SetColor(0, 195);
    Add(m_Letter[n]);
  }
  for (int c = 0; c < kColumns; ++c) {
    const ColumnLook& look = kColumn[c];
    for (int n = 0; n < 8; ++n) {
      // TT_COPY is needed here because the refresh passes texts from local buffers that are gone
      // when it returns.
      auto* cell = new PegPrompt(PegRect(ox + look.left, oy + RowTop(n), ox + look.right, oy + RowTop(n) + 29), L"",
                                 uint16_t(look.firstId - n), kCell | gui::TT_COPY);
      cell->SetColor(0, PegColorWhite);
      cell->SetFont(&Font13);
      Add(cell);
      m_Value[c][n] = cell;
    }
    auto* header = new PegPrompt(PegRect(ox + look.left, oy + 40, ox + look.right, oy + 69),
                                 PegTextThing::LookupString(look.header), look.headerId, kCell);
    header->SetColor(0, 82);
    header->SetFont(&Font13);
    Add(header);
  }
}

void EncoderTestScreen::Refresh() {
  RefreshIdealValues();
  RefreshFollowingErrors();
  RefreshCompensations();
  RefreshEncoders();
  RefreshRpm();
}

void EncoderTestScreen::ShowColumn(int column, const wchar_t* format, double (ServiceMachine::*value)(int32_t axis)) {
  for (int32_t n = 0; n < 8; ++n) {
    // Room for any double; a cell keeps at most 39 characters of it.
    wchar_t text[330];
    std::swprintf(text, 330, format, (m_Machine.*value)(n));
    // The cut is unconditional: a shorter text, such as 12.500000, has already ended at its own
    // terminator.
    text[39] = L'\0';
    m_Value[column][n]->DataSet(text);
    m_Value[column][n]->Draw();
  }
}

void EncoderTestScreen::ShowCount(int column, int32_t axis, long value) {
  wchar_t text[16];
  // A 32-bit value takes at most 11 characters with its sign, so 16 leave room for the terminator.
  std::swprintf(text, 16, L"%ld", value);
  m_Value[column][axis]->DataSet(text);
  m_Value[column][axis]->Draw();
}

void EncoderTestScreen::RefreshIdealValues() {
  ShowColumn(kIdeal, L"%.6f", &ServiceMachine::GetAxisPosition);
}

void EncoderTestScreen::RefreshFollowingErrors() {
  ShowColumn(kError, L"%.6f", &ServiceMachine::GetFollowingError);
}

void EncoderTestScreen::RefreshCompensations() {
  ShowColumn(kCompensation, L"%0.6f", &ServiceMachine::GetCorrectionTotal);
}

void EncoderTestScreen::RefreshEncoders() {
  // The counts lie in consecutive words, one per axis, from PLC_U_ENCODER_COUNT on.
  for (int32_t n = 0; n < 8; ++n) ShowCount(kEncoder, n, m_Machine.GetTemporary(PLC_U_ENCODER_COUNT + n));
}

void EncoderTestScreen::RefreshRpm() {
  for (int32_t n = 0; n < 8; ++n) ShowCount(kRpm, n, m_Machine.GetAxisRpm(n));
}
