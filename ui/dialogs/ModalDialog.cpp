#include "ui/dialogs/ModalDialog.h"

#include "ui/frame/MainFrame.h"

void BlankSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
}
