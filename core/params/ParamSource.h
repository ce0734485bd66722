// Where the parameter readers (axp::, gen::, canp::, ParamByNumber) take their values: the
// parameter store, which the CNC object implements and installs as it is built, so that a module
// reads a parameter by name without reaching the CNC object. Before a store is installed, and
// after it is gone, every value reads 0. Any thread.
#pragma once

#include <cstdint>

// Parameter file codes.
enum ParamFileCode : int32_t {
  PAR_CAN = 1,
  PAR_GENERAL = 2,
  PAR_AXIS = 3,
  PAR_INPUT = 4,
  PAR_OUTPUT = 5,
  PAR_ORIGIN = 6,
  PAR_TOOLS = 7,
  PAR_USER = 8,
  PAR_MAINTENANCE = 9,
  PAR_ORIGIN_OFFSET = 10,
  PAR_PASSWORDS = 11,  // not a parameter file: the passwords' settings file, checked at start-up
};

class ParamSource {
 public:
  virtual ~ParamSource() = default;
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;
  // The copy the running machine applies (general and axis files).
  virtual double GetAppliedParam(int32_t file, int32_t index, int32_t number) = 0;
  // A parameter by its flat number ("[D<n>" in the kinematics tables).
  virtual double GetParamByNumber(int32_t n) = 0;
};

// The store the readers use from now on (nullptr: none).
void InstallParamSource(ParamSource* source);
// Uninstalls `source` if it is the one installed.
void RemoveParamSource(ParamSource* source);

double ReadParam(int32_t file, int32_t index, int32_t number);
double ReadAppliedParam(int32_t file, int32_t index, int32_t number);
double ParamByNumber(int32_t n);
