#include "iso/IsoModule.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"

int32_t IsoModule::Init_Module() {
  m_CurrentChannel = 1;
  int32_t ok = 1;
  for (int32_t k = 0; k < 4; ++k)
    if (m_Channels[k].Init(k, k, 0) != 1) ok = 0;
  return ok;
}

// The compile threads end first: they load the channels' slots and start their runs. Then the
// channel threads, within the stop's time (their waits end on the stop request); a run that
// ended meanwhile started a "Free Memory" thread, waited for last.
void IsoModule::Stop() {
  for (IsoChannel& channel : m_Channels) {
    channel.SetCompileStopRequest(1);
    channel.WaitCompileThread();
  }
  for (IsoChannel& channel : m_Channels) channel.CloseWithin(CNC::kStopWaitMs);
  for (IsoChannel& channel : m_Channels) channel.WaitFreeMemory();
}

namespace {

// The program channels, ISO 1 and ISO 2, take the command alike.
void OnProgramChannels(IsoChannel* channels, void (IsoChannel::*command)()) {
  (channels[1].*command)();
  (channels[2].*command)();
}

}  // namespace

void IsoModule::AbortIsoChannels() { OnProgramChannels(m_Channels, &IsoChannel::Abort); }

void IsoModule::CycleStopIsoChannels() { OnProgramChannels(m_Channels, &IsoChannel::CycleStop); }

void IsoModule::CycleStartIsoChannels() { OnProgramChannels(m_Channels, &IsoChannel::CycleStart); }

void IsoModule::HoldOrStepIsoChannels() { OnProgramChannels(m_Channels, &IsoChannel::HoldOrStep); }

namespace {

ToolRecord* ActiveToolRecord(IsoChannel& channel) {
  int32_t record = channel.GetActiveTool() - 1;
  if (record < 0 || record >= TOOL_RECORDS) return nullptr;
  return g_CNC.GetToolRecord(record);
}

}  // namespace

void IsoModule::StartToolTimer(int32_t channel) {
  if (channel < 0 || channel > 3) return;
  ToolRecord* t = ActiveToolRecord(m_Channels[channel]);
  if (t) t->WorkStart = channel == CH_GRAPHIC ? 0 : g_CNC.GetTimeSeconds();
}

// The minutes worked are added to the tool's record and saved.
void IsoModule::StopToolTimer(int32_t channel) {
  if (channel < 0 || channel > 3) return;
  ToolRecord* t = ActiveToolRecord(m_Channels[channel]);
  if (t == nullptr) return;
  if (channel != CH_GRAPHIC) {
    t->WorkStop = g_CNC.GetTimeSeconds();
    if (t->WorkStart != 0 && t->WorkStop > t->WorkStart) {
      t->TWORK += (t->WorkStop - t->WorkStart) / 60.0;
      g_CNC.SaveToolFile(static_cast<int32_t>(t - g_CNC.GetToolRecord(0)));
    }
  }
  t->WorkStart = 0;
}

void IsoModule::ClearToolTimer(int32_t channel) {
  if (channel < 0 || channel > 3) return;
  ToolRecord* t = ActiveToolRecord(m_Channels[channel]);
  if (t) t->WorkStart = 0;
}

// Machining cycles are G70-G79, G81-G89 and G100-G1099; G80 cancels a cycle.
int32_t IsoModule::IsCycleGNumber(int32_t g) {
  return ((g >= 70 && g <= 79) || (g >= 81 && g <= 89) || (g >= 100 && g <= 1099)) ? 1 : 0;
}

// A G number set for the key in its general parameter wins; else the application and the
// machine type choose: milling, turning, or the third application's own cycles.
int32_t IsoModule::GetCycleGNumberForKey(int32_t key) {
  if (key < 10001 || key > 10010) return 0;
  int32_t k = key - 10001;
  int32_t set = gen::Int(gen::At(gen::CYCLE_KEY_FIRST, k));
  if (set != 0) return set;
  static const int32_t kMilling[10] = {170, 171, 172, 181, 184, 186, 173, 187, 188, 174};
  static const int32_t kTurning[10] = {260, 261, 262, 264, 277, 266, 267, 272, 268, 269};
  static const int32_t kThird[10] = {500, 501, 502, 503, 0, 0, 0, 0, 0, 0};
  int32_t application = gen::Int(gen::APPLICATION);
  int32_t type = gen::Int(gen::CNC_KEYBOARD);
  if (type == 3 || type == 5 || type == 7 || type == 9) type = 0;
  else if (type == 6 || type == 8 || type == 10) type = 1;
  if (application == 1) return kThird[k];
  if (application != 0) return 0;
  if (type == 0) return kMilling[k];
  if (type == 1 || type == 4) return kTurning[k];
  return 0;
}

int32_t IsoModule::IsNearlyEqual(double a, double b) { return std::fabs(a - b) < 0.009 ? 1 : 0; }

// The digit as the value prints with 13 decimals: 187.121121 keeps its sixth digit, which a
// product with 10^6 loses to the binary representation (121120.99999...).
int32_t IsoModule::GetFractionDigit(double value, int32_t k) {
  if (k < 1 || !std::isfinite(value)) return 0;
  char text[400];
  std::snprintf(text, sizeof text, "%.13f", value);
  const char* point = std::strchr(text, '.');
  if (point == nullptr || static_cast<size_t>(k) > std::strlen(point + 1)) return 0;
  return point[k] - '0';
}
