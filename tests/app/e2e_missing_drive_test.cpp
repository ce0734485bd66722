// A drive missing from the network: the shipped machine with Z's drive on station 5, where the
// control looks for it on station 3. The start names the missing station with its axis; the
// operator's power start from the utility menu is refused with the same name and switches no
// drive on, and no other axis raises an alarm of its own meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/E2eOperator.h"
#include "ui/menu/ServiceScreen.h"

namespace {

using e2e::Machine;
using e2e::RunningMachine;

constexpr char kMissing[] = "no answer from station 3 (Z)";
constexpr char kRefusal[] = "no answer from station 3 (Z): MLINK (-1) Error init channel";

const bool kPrepared = [] {
  e2e::FieldBusUpAtStart() = false;
  e2e::PrepareRootBeforeStart() = [](const std::string& root) {
    const std::string path = root + "/SIMMACHINE.TXT";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::string from = "Z_STATION = 3";
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), "Z_STATION = 5");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << s;
  };
  return true;
}();

// The operator's road: the start-up box, then Utility, the reset and Power On by their soft keys.
// After the reset has cleared the line, the power key brings the refusal naming Z's station at
// once and nothing else for five seconds: no wait for the power (W034), no alarm of another axis;
// the drives' enable (output 1.4) and the machine ready (1.0) never come on.
TEST(E2eMissingDrive, PowerOnIsRefusedNamingTheMissingDrive) {
  ASSERT_TRUE(kPrepared);
  ASSERT_TRUE(Machine().IsUp());
  const std::wstring box = e2e::AnswerBox();
  EXPECT_NE(e2e::Narrow(box).find(kMissing), std::string::npos) << e2e::Narrow(box);
  RunningMachine::SoftKey(5);
  ASSERT_TRUE(RunningMachine::WaitFor([] {
    const ServiceScreen* menu = e2e::Current<ServiceScreen>();
    return menu && menu->GetMenuId() == 5;
  }, 20.0));
  RunningMachine::SoftKey(6);
  ASSERT_TRUE(RunningMachine::WaitFor(
      [] { return !RunningMachine::Emergency() && g_MainFrame.GetMessageLine().empty(); }, 30.0))
      << RunningMachine::EmergencyState() << " " << g_MainFrame.GetMessageLine();
  RunningMachine::SoftKey(7);
  std::string other;
  bool switchedOn = false;
  auto watch = [&] {
    const std::string line = g_MainFrame.GetMessageLine();
    if (!line.empty() && line != kRefusal && other.empty()) other = line;
    switchedOn = switchedOn || RunningMachine::PlcOutput(1, 4) || RunningMachine::PlcOutput(1, 0);
    return line == kRefusal;
  };
  ASSERT_TRUE(RunningMachine::WaitFor(watch, 30.0)) << g_MainFrame.GetMessageLine();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    watch();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(other, "");
  EXPECT_EQ(g_MainFrame.GetMessageLine(), kRefusal);
  EXPECT_FALSE(switchedOn) << RunningMachine::EmergencyState();
}

}  // namespace
