// The ISO program editor screen: until the editor itself exists, the least screen of its kind:
// it counts its instances, registers its title with the main frame when shown and closes on Esc.
// Opened in line-choice mode (11) it hands the chosen line to the main menu when it closes:
// 0x4025 with the line, or -1 when it was left without a choice.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/gui/gui.h"

class IsoEditorScreen : public PegWindow {
 public:
  // Slot 1 or 2 of the frame's editor slots; the open mode is the file manager's.
  IsoEditorScreen(int x, int y, PegThing* owner, const char* path, int32_t slot, int32_t mode);
  ~IsoEditorScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_Instances; }
  PegThing* GetOwner() const { return m_Owner; }
  void SetOpenFlag(uint8_t flag) { m_OpenFlag = flag; }
  uint8_t GetOpenFlag() const { return m_OpenFlag; }
  const std::string& GetPath() const { return m_Path; }
  int32_t GetSlot() const { return m_Slot; }
  int32_t GetMode() const { return m_Mode; }
  // Line-choice mode: takes line `line` (0 the first) and closes.
  void ChooseLine(int32_t line);

 private:
  static std::atomic<int32_t> s_Instances;
  PegThing* m_Owner;
  std::string m_Path;
  int32_t m_Slot;
  int32_t m_Mode;
  uint8_t m_OpenFlag = 0;
  int32_t m_ChosenLine = -1;
};
