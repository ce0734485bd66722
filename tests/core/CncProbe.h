// Test access to the CNC object's private state: the one friend of CNC. Tests check the
// kernel's words here; they set them up through the CNC's own functions and parameters, and
// write here only words that no caller sets (the time base's counts, the cycle's latches and
// records).
#pragma once

#include "core/CNC.h"

struct CncProbe {
  // Time base, cycle switches and the "Bios" part.
  static auto& TickPeriod(CNC& c = g_CNC) { return c.m_TickPeriod; }
  static auto& TickCount(CNC& c = g_CNC) { return c.m_TickCount; }
  static auto& CycleEnable(CNC& c = g_CNC) { return c.m_CycleEnable; }
  static auto& FirstCycle(CNC& c = g_CNC) { return c.m_FirstCycle; }
  static auto& SupervisionEnable(CNC& c = g_CNC) { return c.m_SupervisionEnable; }
  static auto& BiosStopRequest(CNC& c = g_CNC) { return c.m_BiosStopRequest; }
  static auto& BiosThread(CNC& c = g_CNC) { return c.m_BiosThread; }
  static auto& SyncPlcMode(CNC& c = g_CNC) { return c.m_SyncPlcMode; }
  static auto& UsbInserted(CNC& c = g_CNC) { return c.m_UsbInserted; }
  static auto& UsbRemoved(CNC& c = g_CNC) { return c.m_UsbRemoved; }
  static auto& Stats(CNC& c = g_CNC) { return c.m_Stats; }

  // Parameter store and tool table.
  static auto& Params(CNC& c = g_CNC) { return c.m_Params; }
  static auto& ParamsReset(CNC& c = g_CNC) { return c.m_ParamsReset; }
  // The start-up's mark that the axes run (an apply then keeps their scale and directions).
  static auto& AxesStarted(CNC& c = g_CNC) { return c.m_AxesStarted; }
  // After a test wrote the applied copies directly: what an apply counts, so that the
  // real-time side takes the new values in its next cycle.
  static void AppliedParamsWritten(CNC& c = g_CNC) {
    c.m_AppliedParamsVersion.fetch_add(1, std::memory_order_release);
  }
  static auto& Tools(CNC& c = g_CNC) { return c.m_Tools; }
  static auto& AxisLetter(CNC& c = g_CNC) { return c.m_AxisLetter; }

  // Messages and the supervision's latches.
  static auto& MessageShown(CNC& c = g_CNC) { return c.m_MessageShown; }
  static auto& EmergencyText(CNC& c = g_CNC) { return c.m_EmergencyText; }
  static auto& ConsoleEmergency(CNC& c = g_CNC) { return c.m_ConsoleEmergency; }
  static auto& PendingMessage(CNC& c = g_CNC) { return c.m_PendingMessage; }
  static auto& CanAlarmLatch(CNC& c = g_CNC) { return c.m_CanAlarmLatch; }
  static auto& ProtectionWarningLatch(CNC& c = g_CNC) { return c.m_ProtectionWarningLatch; }
  static auto& LimitWarningLatch(CNC& c = g_CNC) { return c.m_LimitWarningLatch; }

  // Locks, for tests that hold one while another thread runs.
  static auto& StatsLock(CNC& c = g_CNC) { return c.m_StatsLock; }
  static auto& ParamLock(CNC& c = g_CNC) { return c.m_ParamLock; }
  static auto& EmergencyTextLock(CNC& c = g_CNC) { return c.m_EmergencyTextLock; }
  static auto& PendingMessageLock(CNC& c = g_CNC) { return c.m_PendingMessageLock; }

  // Remote units, encoders and the field bus.
  static auto& RemoteReceived(CNC& c = g_CNC) { return c.m_RemoteReceived; }
  static auto& RemoteExpected(CNC& c = g_CNC) { return c.m_RemoteExpected; }
  static auto& Encoder(CNC& c = g_CNC) { return c.m_Encoder; }
  static auto& LatchCounter(CNC& c = g_CNC) { return c.m_LatchCounter; }
  static auto& AxesInput(CNC& c = g_CNC) { return c.m_AxesInput; }
  static auto& SetPoints(CNC& c = g_CNC) { return c.m_AxesOutput.setPoints; }
  static auto& SoftPot(CNC& c = g_CNC) { return c.m_SoftPot; }
  static auto& MLinkFlags(CNC& c = g_CNC) { return c.m_MLinkFlags; }
  static auto& MLinkState(CNC& c = g_CNC) { return c.m_MLinkState; }
  static auto& MLinkStarted(CNC& c = g_CNC) { return c.m_MLinkStarted; }
  static auto& MLinkRestarted(CNC& c = g_CNC) { return c.m_MLinkRestarted; }
  static auto& MLinkStartError(CNC& c = g_CNC) { return c.m_MLinkStartError; }
  static auto& MLinkSilent(CNC& c = g_CNC) { return c.m_MLinkSilent; }
  static auto& StationWord(CNC& c = g_CNC) { return c.m_StationWord; }
  static auto& DrivePositionOffset(CNC& c = g_CNC) { return c.m_DrivePositionOffset; }
  static auto& Speed(CNC& c = g_CNC) { return c.m_Speed; }

  // Trace recorder and I/O analyser.
  static auto& Trace(CNC& c = g_CNC) { return c.m_Trace; }
  static auto& TraceSamples(CNC& c = g_CNC) { return c.m_TraceSamples; }
  static auto& Analyzer(CNC& c = g_CNC) { return c.m_Analyzer; }
  static auto& AnalyzerSamples(CNC& c = g_CNC) { return c.m_AnalyzerSamples; }
};
