#include "net/production/PRODUCTION_Module.h"

#include <cstdio>
#include <string>

#include "core/CNC.h"
#include "platform/kernel/files.h"

int32_t PRODUCTION_Module::Init(const char* folder, const char* archive) {
  std::string old = std::string(archive) + "\\OLD";
  _mkdir(folder);
  _mkdir(archive);
  _mkdir(old.c_str());
  std::string state = std::string(folder) + "\\PROD_GENDATA.TXT";
  if (FILE* f = krn::fopen(state.c_str(), "r")) {
    fclose(f);
    return 1;
  }
  if (FILE* f = krn::fopen(state.c_str(), "w")) fclose(f);
  return 0;
}

int32_t PRODUCTION_Module::LogEvent(int32_t event, const char* text) {
  if (m_Recorder) m_Recorder(event, text);
  return (event >= 0 && event <= 15) ? 1 : 0;
}

int32_t PRODUCTION_Module::GetAbsTime() { return g_CNC.GetTimeSeconds(); }

int32_t PRODUCTION_Module::LogEvent(int32_t event, int32_t /*value*/) {
  if (m_Recorder) m_Recorder(event, nullptr);
  return (event >= 0 && event <= 15) ? 1 : 0;
}
