// The CAD editor window: until the editor itself exists, the least screen of its kind: it counts
// its instances, registers its title with the main frame when shown and closes on Esc.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/gui/gui.h"

class CadEditorWindow : public PegWindow {
 public:
  // Mode of the file manager: 8 a new drawing under the name, 9 an existing drawing.
  CadEditorWindow(int x, int y, PegThing* owner, const char* path, int32_t mode);
  ~CadEditorWindow() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_Instances; }
  PegThing* GetOwner() const { return m_Owner; }
  const std::string& GetPath() const { return m_Path; }
  int32_t GetMode() const { return m_Mode; }

 private:
  static std::atomic<int32_t> s_Instances;
  PegThing* m_Owner;
  std::string m_Path;
  int32_t m_Mode;
};
