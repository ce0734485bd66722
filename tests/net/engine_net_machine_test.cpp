// The network services' machine over the controller, call by call (tests/rig/EngineForwards.h).
#include <gtest/gtest.h>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "net/EngineNetMachine.h"
#include "net/production/PRODUCTION_Module.h"
#include "tests/rig/EngineForwards.h"
#include "tests/rig/Machine.h"

namespace net_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using Row = engine_forwards::Row<NetMachine>;
using NetForwards = engine_forwards::Forwards<NetMachine>;

// ISO 1 on the eight axes (machine axis k its axis k), `axis` on its way to 30 in block 17.
template <int axis>
void Iso1Moving(Engine& r) {
  IsoTools::SetUpChannels();
  IsoTools::Open(1);
  r.Start();
  r.axes().MoveAxis(axis, 600.0, 0.0, 0.0, 30.0, 17, 0);
  r.Ticks(5);
}

const Row kRows[] = {
    {"Services", Nothing,
     [](Engine&, NetMachine& m) { EXPECT_EQ(&m.Services(), static_cast<ControllerServices*>(&g_CNC)); }},
    {"Mailbox", Nothing,
     [](Engine&, NetMachine& m) {
       for (int k = 0; k < 3; ++k) EXPECT_EQ(&m.Mailbox(k), &g_CNC.Iso().Channel(k).Dnc()) << k;
     }},
    {"ExecutingSourceLine", Iso1Moving<0>,
     [](Engine&, NetMachine& m) {
       EXPECT_EQ(m.ExecutingSourceLine(1), 17);
       g_CNC.Iso().Channel(1).SetExecutionPosition(0, 0, 1, 0, 0, nullptr, 0, 0);  // in a macro
       EXPECT_EQ(m.ExecutingSourceLine(1), -1);
     }},
    {"InputByte", [](Engine& r) { r.plc().SetInputByte(21, 0xA5); },
     [](Engine&, NetMachine& m) { EXPECT_EQ(m.InputByte(21), 0xA5); }},
    {"FlagByte",
     [](Engine& r) {
       for (int b = 0; b < 8; ++b) r.plc().SetFlagBit(25, b, (0x5A >> b) & 1);
       r.plc().SetInputByte(25, 0x33);
     },
     [](Engine&, NetMachine& m) { EXPECT_EQ(m.FlagByte(25), 0x5A); }},
    {"SetFlag", Nothing,
     [](Engine& r, NetMachine& m) {
       m.SetFlag({24, 5}, true);
       EXPECT_EQ(r.plc().GetFlagBit(24, 5), 1);
       EXPECT_EQ(r.plc().GetFlagBit(24, 4), 0);
       m.SetFlag({24, 5}, false);
       EXPECT_EQ(r.plc().GetFlagBit(24, 5), 0);
     }},
    {"AxisPosition", [](Engine& r) { r.PlaceAxis5(); },
     [](Engine&, NetMachine& m) { EXPECT_NEAR(m.AxisPosition(5), 0.5, 1e-9); }},
    {"TargetPosition",
     [](Engine& r) {
       // ISO 1's axis k on machine axis 7 - k; machine axis 5 (ISO 1's axis 2) moving.
       IsoTools::SetUpChannels();
       for (int i = 0; i < 8; ++i) IsoTools::SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, i), 7 - i);
       IsoTools::Open(1);
       r.Start();
       r.axes().MoveAxis(5, 600.0, 0.0, 0.0, 30.0, 17, 0);
       r.Ticks(50);
     },
     [](Engine&, NetMachine& m) {
       EXPECT_EQ(m.TargetPosition(2), g_CNC.Iso().Channel(1).GetTargetPosition(2));
       EXPECT_GT(m.TargetPosition(2), 0.1);
       EXPECT_EQ(m.TargetPosition(5), 0.0);
     }},
    {"Production", Nothing,
     [](Engine&, NetMachine& m) {
       PRODUCTION_Module records;
       g_CNC.SetProductionLog(&records);
       EXPECT_EQ(&m.Production(), &records);
     }},
};

TEST_P(NetForwards, ForwardsToTheEngine) {
  EngineNetMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

INSTANTIATE_TEST_SUITE_P(EngineNetMachine, NetForwards, ::testing::ValuesIn(kRows),
                         engine_forwards::RowName<NetMachine>);

}  // namespace net_forwards
