// The dates gl2ps and Qt's PDF writer take from the clock, and the random
// document id of Qt 6.8's PDFs, made reproducible in this one place.
#include <cerrno>
#include <cstdio>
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

// The C locale's "%a %b %e %H:%M:%S %Y", as gl2ps writes its dates, whatever
// the time locale: the window runs in the user's, whose names would make
// another file (and one not of ASCII text) of the same picture.
std::string EnglishDate(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[utc.tm_wday % 7],
                                   kMonths[utc.tm_mon % 12], utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                                   utc.tm_year + 1900);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// The text from key to the end of its line: replaced by key + date, or the
// whole line removed without a date.
void SetLineDate(std::string& file, const std::string& key, const std::optional<std::time_t>& when) {
  const std::size_t at = file.find(key);
  if (at == std::string::npos) return;
  const std::size_t end = file.find('\n', at);
  const std::size_t lineEnd = end == std::string::npos ? file.size() : end;
  if (when) {
    file.replace(at + key.size(), lineEnd - at - key.size(), EnglishDate(*when));
  } else {
    const std::size_t lineStart = file.rfind('\n', at) == std::string::npos ? 0 : file.rfind('\n', at) + 1;
    file.erase(lineStart, (end == std::string::npos ? file.size() : end + 1) - lineStart);
  }
}

// Every "key value close" entry of a PDF rewritten in place, as its
// cross-reference table counts bytes: the value becomes `value` when that has
// the value's length, otherwise the whole entry becomes blanks, which a PDF
// dictionary and an XML tag both read as nothing.
void SetPdfEntry(std::string& file, const std::string& key, char close, const std::string& value) {
  for (std::size_t at = file.find(key); at != std::string::npos; at = file.find(key, at + 1)) {
    const std::size_t valueAt = at + key.size();
    const std::size_t end = file.find(close, valueAt);
    if (end == std::string::npos) return;
    if (!value.empty() && value.size() == end - valueAt)
      file.replace(valueAt, value.size(), value);
    else
      file.replace(at, end + 1 - at, std::string(end + 1 - at, ' '));
  }
}

}  // namespace

void SetReproducibleDate(std::string& file, VectorFormat format, const char* sourceDateEpoch) {
  const std::optional<std::time_t> when = EpochTime(sourceDateEpoch);
  switch (format) {
    case VectorFormat::Pdf: {
      // The document's information holds "/CreationDate (D:YYYYMMDDHHMMSS)"
      // (gl2ps, Qt) and, from Qt 6.8 on, "/ModDate", an XMP packet with three
      // dates and a random document id, and a trailer "/ID" made of that id.
      const std::string date = when ? Format(*when, "%Y%m%d%H%M%S") : std::string();
      const std::string xmpDate = when ? Format(*when, "%Y-%m-%dT%H:%M:%S+00:00") : std::string();
      for (const char* key : {"/CreationDate (D:", "/ModDate (D:"}) SetPdfEntry(file, key, ')', date);
      for (const char* key : {"xmp:CreateDate=\"", "xmp:ModifyDate=\"", "xmp:MetadataDate=\""})
        SetPdfEntry(file, key, '"', xmpDate);
      SetPdfEntry(file, "xmpMM:DocumentID=\"", '"', std::string());
      SetPdfEntry(file, "/ID [", ']', std::string());
      return;
    }
    case VectorFormat::Eps: SetLineDate(file, "%%CreationDate: ", when); return;
    case VectorFormat::Svg: SetLineDate(file, "CreationDate: ", when); return;
  }
}

}  // namespace glimbo::view
