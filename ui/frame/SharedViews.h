// Small groups of calls that several folders' views of the machine hold alike. A folder's view
// (ui/<folder>/<Folder>Machine.h) takes the groups it uses whole and declares the rest itself, so
// each call exists once and each view still lists what its screens use. The controller's
// forwards are EngineScreenMachine's, a test's ScreenMachineFake's. No view is held as a group.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct PlcBit;

// The PLC image: a named bit (io/plc/PlcBits.h) is on.
class PlcBitsView {
 public:
  virtual bool Flag(const PlcBit& bit) = 0;
  virtual bool Input(const PlcBit& bit) = 0;

 protected:
  ~PlcBitsView() = default;
};

// Parameters (file, index, number): a value set, the file written (1 written, 0 not).
class ParamWriteView {
 public:
  virtual void SetParam(int32_t file, int32_t index, int32_t number, double value) = 0;
  virtual int32_t SaveParamFile(int32_t file) = 0;

 protected:
  ~ParamWriteView() = default;
};

// The screens' worker threads in the registry the diagnostics list.
class ThreadRegistryView {
 public:
  virtual void RegisterThread(uint32_t handle, const char* name) = 0;
  virtual void UnregisterThread(uint32_t handle) = 0;

 protected:
  ~ThreadRegistryView() = default;
};

// The time base: milliseconds since start, and a wait.
class TimeBaseView {
 public:
  virtual int32_t GetTimeMs() = 0;
  virtual void WaitMs(int32_t ms) = 0;

 protected:
  ~TimeBaseView() = default;
};

// The panel's soft potentiometers, one step up or down.
class SoftPotView {
 public:
  virtual void IncreaseSoftPot1() = 0;
  virtual void DecreaseSoftPot1() = 0;
  virtual void IncreaseSoftPot2() = 0;
  virtual void DecreaseSoftPot2() = 0;

 protected:
  ~SoftPotView() = default;
};

// Unicode text files (the alarm history, the start-up's lists).
class UnicodeFilesView {
 public:
  virtual FILE* OpenUnicodeFile(const char* path, const char* mode) = 0;
  virtual wchar_t* ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file) = 0;

 protected:
  ~UnicodeFilesView() = default;
};

// A channel by kind: its axes (channel axis numbers) and their letters.
class ChannelAxesView {
 public:
  virtual int32_t GetAxisCount(int32_t channel) = 0;
  virtual uint8_t GetAxisLetter(int32_t channel, int32_t axis) = 0;
  virtual int32_t GetMachineAxisOfLetter(int32_t channel, uint8_t letter) = 0;

 protected:
  ~ChannelAxesView() = default;
};

// A channel by kind: the machine axis of a channel axis, the plane, the third and fourth axes
// and the tool axis.
class ChannelPlaneView {
 public:
  virtual int32_t GetMachineAxis(int32_t channel, int32_t axis) = 0;
  virtual int32_t GetPlaneAxis1(int32_t channel) = 0;
  virtual int32_t GetPlaneAxis2(int32_t channel) = 0;
  virtual int32_t GetThirdAxis(int32_t channel) = 0;
  virtual int32_t GetFourthAxis(int32_t channel) = 0;
  virtual int32_t GetToolAxis(int32_t channel) = 0;

 protected:
  ~ChannelPlaneView() = default;
};

// A channel's PLC programs: the SYS-PLC program and the M-function macros loaded (1 loaded;
// else the failing slot, -1 none), and the channel's PLC on or off.
class PlcProgramsView {
 public:
  virtual int32_t LoadPlcPrograms(int32_t channel, int32_t* failedSlot) = 0;
  virtual void SetPlcEnabled(int32_t channel, bool on) = 0;

 protected:
  ~PlcProgramsView() = default;
};

// A channel's programs by slot: the name and a line of the source.
class ProgramTextView {
 public:
  virtual const char* GetProgramName(int32_t channel, int32_t slot) = 0;
  virtual bool GetSourceLine(int32_t channel, int32_t slot, int32_t line, int32_t flag,
                             std::string& text) = 0;

 protected:
  ~ProgramTextView() = default;
};
