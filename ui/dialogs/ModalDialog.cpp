#include "ui/dialogs/ModalDialog.h"

#include "ui/frame/MainFrame.h"

void BlankSoftKeys() {
  ++g_MainFrame.m_SoftKeysBlanked;
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
}
