// The passwords of the access levels and of the service functions. They are settings kept in
// C:\SYS\PASSWORDS.TXT as salted SHA-256 hashes (core/PasswordFile.h); a setting missing from the
// file (or the whole file) has its factory value. A typed password is only compared, never stored in clear or logged; an empty
// expected password never matches.
#pragma once

#include <cstdint>
#include <string>

namespace pwd {

// Level 1 Service, 2 Technician, 3 Admin; function 1..14.
std::string LevelKey(int32_t level);
std::string FunctionKey(int32_t function);
// True when the typed text is the setting's password (exactly, character by character).
bool Matches(const std::string& key, const std::string& typed);
// Stores a new password for the setting (salted hash); false when the file cannot be written.
bool Set(const std::string& key, const std::string& password);
// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace pwd

// The gate of the access levels (the level lives in the main frame).
// 1 when service function n (1..14) opens at the current level without its password.
int32_t IsServiceFunctionAllowed(int32_t function);
// True when the buffer holds function n's password.
bool CheckServiceFunctionPassword(const char* buffer, int32_t function);
// Sets the access level after the level's password: User always, the others only with their
// password (at most six characters). 1 when the level was set, 0 refused (the level stays).
int32_t CheckLevelPassword(int32_t level, const std::string& typed);
