// The graphic simulation screen. Until the simulation itself exists, the least screen of its
// kind: it counts its instances, registers its title with the main frame when shown, closes on
// Esc, and tells the automatic screen that opened it when it goes. The two drawing marks that
// the automatic screen clears live here.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/gui/gui.h"
#include "ui/program/SimulationOpener.h"

class SimulationScreen : public PegWindow, public SimulationLink {
 public:
  // lines: the program's lines or null; first and last line -1, -1 take the whole program.
  SimulationScreen(int x, int y, PegThing* parent, SimulationOpener* opener,
                   const std::deque<char*>* lines, int32_t firstLine, int32_t lastLine,
                   const char* name, const char* path, int32_t mode);
  ~SimulationScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_Instances; }
  // 1: draw the path already recorded on the graphic channel and keep the drawing memory.
  void SetReusePath(uint8_t flag) { m_ReusePath = flag; }
  uint8_t GetReusePath() const { return m_ReusePath; }
  // The opener goes first: this screen then tells nobody when it goes.
  void ForgetOpener() override { m_Opener = nullptr; }
  const std::deque<char*>* GetLines() const { return m_Lines; }
  const std::string& GetPath() const { return m_Path; }
  int32_t GetMode() const { return m_Mode; }
  const std::string& GetName() const { return m_Name; }
  // Hosted inside another window (the "MACRO COMPOSED" dialog): it shows its soft keys without
  // registering, and leaving it tells the host (0x400B with 1003) instead of closing.
  void SetHost(PegThing* host) { m_Host = host; }

 private:
  static std::atomic<int32_t> s_Instances;
  PegThing* m_Parent;
  SimulationOpener* m_Opener;
  const std::deque<char*>* m_Lines;
  int32_t m_FirstLine, m_LastLine;
  std::string m_Name, m_Path;
  int32_t m_Mode;
  uint8_t m_ReusePath = 0;
  PegThing* m_Host = nullptr;
};
