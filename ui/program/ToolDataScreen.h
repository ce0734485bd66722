// The tool data editor on a copy of the tool table: until the editor exists, the least dialog of
// its kind. Run modally: the confirm key accepts (1002), Esc cancels (1003). Each edit through
// SetTool marks the tool changed and sets the caller's change flag. GUI thread.
#pragma once

#include <cstdint>

#include "core/ToolRecord.h"
#include "platform/gui/gui.h"

class ToolDataScreen : public PegDecoratedWindow {
 public:
  ToolDataScreen(int x, int y, PegThing* parent, ToolRecord* tools, int32_t toolIndex, bool* changed,
                 PegThing* owner, bool* changedFlags);
  SIGNED Message(const PegMessage& mesg) override;

  // One tool's record replaced by the operator's edit.
  void SetTool(int32_t index, const ToolRecord& record);
  int32_t GetToolIndex() const { return m_ToolIndex; }
  ToolRecord* GetTools() const { return m_Tools; }

 private:
  ToolRecord* m_Tools;
  int32_t m_ToolIndex;
  bool* m_Changed;
  bool* m_ChangedFlags;
};
