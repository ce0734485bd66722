// Tests' view of the root window's band fields and soft keys, which are private to it.
#pragma once

#include "ui/frame/MainWindow.h"

class MainWindowProbe {
 public:
  static PegPrompt* PlcStateField(MainWindow* w) { return w->m_PlcState; }
  static PegPrompt* TemperatureField(MainWindow* w) { return w->m_Temperature; }
  static PegPrompt* PageField(MainWindow* w) { return w->m_Page; }
  static PegPrompt* MessageLineField(MainWindow* w) { return w->m_MessageLine; }
  static PegPrompt* TimeField(MainWindow* w) { return w->m_Time; }
  static PegPrompt* DateField(MainWindow* w) { return w->m_Date; }
  static PegPrompt* MemoryField(MainWindow* w) { return w->m_Memory; }
  static PegPrompt* TitleField(MainWindow* w) { return w->m_Title; }
  static PegTextButton* SoftKey(MainWindow* w, int32_t index) {
    return index >= 0 && index < 8 ? w->m_Keys[index] : nullptr;
  }
};
