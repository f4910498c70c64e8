// The one error type of the program: a message, shown to the user as it stands.
#pragma once

#include <stdexcept>
#include <string>

namespace glimbo::stats {

class GlimboError : public std::runtime_error {
public:
  explicit GlimboError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kOutOfMemory = "Out of memory";

// The text of an error box: a full stop is added when the message's last
// character sorts after "." (letters, digits, quotes ...). Bytes compare
// unsigned, so a message ending in a Cyrillic letter gets one too.
std::string ErrorBoxText(const std::string& message);

}  // namespace glimbo::stats
