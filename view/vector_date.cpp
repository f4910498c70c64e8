// The date gl2ps writes into every file from the clock, made reproducible in
// this one place.
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "view/vector_frame.h"

namespace glimbo::view {
namespace {

// SOURCE_DATE_EPOCH as a time, when it is a whole number of seconds.
std::optional<std::time_t> EpochTime(const char* text) {
  if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long seconds = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || seconds > 253402300799ULL) return std::nullopt;  // year 9999
  return static_cast<std::time_t>(seconds);
}

std::string Format(std::time_t when, const char* pattern) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, pattern, &utc);
  return std::string(text, length);
}

// The text from key to the end of its line: replaced by key + date, or the
// whole line removed without a date.
void SetLineDate(std::string& file, const std::string& key, const std::optional<std::time_t>& when) {
  const std::size_t at = file.find(key);
  if (at == std::string::npos) return;
  const std::size_t end = file.find('\n', at);
  const std::size_t lineEnd = end == std::string::npos ? file.size() : end;
  if (when) {
    file.replace(at + key.size(), lineEnd - at - key.size(), Format(*when, "%a %b %e %H:%M:%S %Y"));
  } else {
    const std::size_t lineStart = file.rfind('\n', at) == std::string::npos ? 0 : file.rfind('\n', at) + 1;
    file.erase(lineStart, (end == std::string::npos ? file.size() : end + 1) - lineStart);
  }
}

}  // namespace

void SetReproducibleDate(std::string& file, VectorFormat format, const char* sourceDateEpoch) {
  const std::optional<std::time_t> when = EpochTime(sourceDateEpoch);
  switch (format) {
    case VectorFormat::Pdf: {
      // "/CreationDate (D:YYYYMMDDHHMMSS)" in the document's information,
      // rewritten in place: the same length or blanks.
      const std::string key = "/CreationDate (D:";
      const std::size_t at = file.find(key);
      if (at == std::string::npos) return;
      const std::size_t close = file.find(')', at);
      if (close == std::string::npos) return;
      const std::size_t valueAt = at + key.size();
      const std::string date = when ? Format(*when, "%Y%m%d%H%M%S") : std::string();
      if (when && date.size() == close - valueAt)
        file.replace(valueAt, date.size(), date);
      else
        file.replace(at, close + 1 - at, std::string(close + 1 - at, ' '));
      return;
    }
    case VectorFormat::Eps: SetLineDate(file, "%%CreationDate: ", when); return;
    case VectorFormat::Svg: SetLineDate(file, "CreationDate: ", when); return;
  }
}

}  // namespace glimbo::view
