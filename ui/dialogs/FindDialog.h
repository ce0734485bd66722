// The modal find dialog of the program editor and the PLC debugger: a String field pre-filled
// with the caller's last search text and an empty Line field. The confirm key writes the text
// (capitals unless the machine keeps lower case; an empty field empties it, one blank keeps it)
// and, when the Line field holds one, the line number, and ends with 1002; Esc in a field ends
// with 1003 and both unchanged; once the owner (whose members they may be) is closed, the dialog
// writes neither. The field with the focus is dark cyan. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegWindow.h"

class EditField;

class FindDialog : public PegDecoratedWindow {
 public:
  // searchText holds bufferSize bytes (301: 300 characters and the terminator).
  FindDialog(int x, int y, PegThing* owner, char* searchText, int32_t* lineNumber, int titleId,
             size_t bufferSize = 301);
  ~FindDialog() override;

  SIGNED Message(const PegMessage& mesg) override;
  void ReadSearchText();
  void ReadLineNumber();
  // False, with the refusal shown, when the Line field holds what is not a line number.
  bool LineAccepted();

 private:
  friend class DialogProbe;  // the tests' view of the widgets

  PegPrompt* m_StringLabel;
  EditField* m_StringField;
  PegPrompt* m_LineLabel;
  EditField* m_LineField;
  char* m_SearchText;
  size_t m_BufferSize;
  int32_t* m_LineNumber;
  PegThing* m_Owner;
  PegPresentationManager::Watch m_OwnerAlive;
  PEGCHAR m_Shown[301] = {};
};
