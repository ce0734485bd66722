// The drive network as the start-up configures it: the configuration word from GEN 33 and each
// axis's station word from its AXIS 89, taken by ConfigureMLink.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"

struct FieldBusSetup {
  // `config` in GEN 33, the listed axes on their stations (AXIS 89), every other axis analogue.
  static void Configure(uint32_t config,
                        std::initializer_list<std::pair<int32_t, uint32_t>> stations = {}) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::MLINK_CONFIG, config);
    for (int32_t a = 0; a < CNC_AXES; ++a) g_CNC.SetParam(PAR_AXIS, a, axp::DRIVE_ADDRESS, 0);
    for (const auto& [axis, word] : stations)
      g_CNC.SetParam(PAR_AXIS, axis, axp::DRIVE_ADDRESS, word);
    g_CNC.ConfigureMLink();
  }
  // The same with the station words of axes 0, 1, ... in order.
  template <typename Words>
  static void ConfigureInOrder(uint32_t config, const Words& words) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::MLINK_CONFIG, config);
    int32_t axis = 0;
    for (uint32_t word : words) g_CNC.SetParam(PAR_AXIS, axis++, axp::DRIVE_ADDRESS, word);
    for (; axis < CNC_AXES; ++axis) g_CNC.SetParam(PAR_AXIS, axis, axp::DRIVE_ADDRESS, 0);
    g_CNC.ConfigureMLink();
  }
};
