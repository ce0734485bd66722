// "Software Version": the controller model with the versions of the CNC software and of the
// operator interface, the PLC execution, the motion mode, the field buses, the serial number and
// the operating system. Modal, built once when it opens; the confirm key and Esc close it.
#pragma once

#include <string>

#include "platform/gui/gui.h"
#include "ui/service/ServiceSystemMachine.h"

class VersionInfoScreen : public PegDecoratedWindow {
  ServiceSystemMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  VersionInfoScreen(int x, int y, PegThing* owner, ServiceSystemMachine& machine);
  SIGNED Message(const PegMessage& mesg) override;

  // The model line of a machine type (general parameter 49) with a version number.
  static std::wstring ModelLine(double machineType, double version);
  // The field buses of the drive-network flags and the remote-I/O state, "NO BUS" for none.
  static std::wstring BusText(uint32_t mlinkFlags, int32_t canState);
  // The first line of C:\SYS\SN.TXT, "---" when the file does not open.
  static std::wstring SerialNumber();

  enum Row { ROW_CNC, ROW_PLC, ROW_AXIS, ROW_GUI, ROW_BUS, ROW_SN, ROW_OS, ROWS };
  const PEGCHAR* Value(int row) const;

 private:
  void BuildContents();

  PegPrompt* m_Label[ROWS];
  PegPrompt* m_Value[ROWS];
  PEGCHAR m_LabelText[ROWS][301];
  PEGCHAR m_ValueText[ROWS][301];
};
