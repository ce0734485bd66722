// One record of the tool table; record k is tool number k + 1.
#pragma once

#include <cstdint>

constexpr int TOOL_RECORDS = 250;

struct ToolRecord {
  char DESC[80];
  int32_t NPOS;
  double LEN1;
  double LEN2;
  double R;
  double WIDTH;
  double OLEN1;
  double OLEN2;
  double OR;
  double OWIDTH;
  int32_t FORM_Q;
  double S;
  double F_G94;
  double F_G95;
  double Vc;
  double Fz;
  int32_t K;
  int32_t TYPE_TOOL;
  int32_t STATUS;
  int32_t TLIFE;
  double TWORK;
  int32_t TWINFAM;
  int32_t WorkStart;  // seconds of the time base, 0 when not running (not in the file)
  int32_t WorkStop;
  double CT_LTOL;
  double CT_RTOL;
  double CT_LOFS;
  double CT_ROFS;
  int32_t CT_TRPM;
  int32_t CT_VPLC;
  int32_t ALARM_ms;
  int32_t S_O_LOAD;
};
