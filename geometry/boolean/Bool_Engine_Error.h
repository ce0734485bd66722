// The one error type of the boolean engine: every failure inside it is thrown as this object.
#pragma once

#include <cstdint>
#include <string>

class Bool_Engine_Error {
 public:
  // Texts longer than 199 characters are cut; a null text becomes "non specified".
  Bool_Engine_Error(const char* message, const char* header, int32_t degree, int32_t fatal);
  Bool_Engine_Error(const Bool_Engine_Error& other) = default;
  Bool_Engine_Error& operator=(const Bool_Engine_Error& other) = default;
  ~Bool_Engine_Error() = default;

  const char* GetErrorMessage() const { return m_message.c_str(); }
  const char* GetHeaderMessage() const { return m_header.c_str(); }
  int32_t GetErrorDegree() const { return m_degree; }
  int32_t GetFatal() const { return m_fatal; }

 private:
  std::string m_message;
  std::string m_header;
  int32_t m_degree;
  int32_t m_fatal;
};
