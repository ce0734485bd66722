#include "ui/dialogs/ModalDialog.h"

#include "ui/frame/MainFrame.h"

void BlankSoftKeys() { ++g_MainFrame.m_SoftKeysBlanked; }
