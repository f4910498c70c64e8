// The field texts: every panel field is read by TextToReal or TextToInteger
// and results are shown by RealToText. The input's first byte chooses the
// decimal separator (one of the kinds locales give: ",", ".", a two-byte
// one), the rest is the field's text. Whatever is typed, a conversion either
// gives a number or throws GlimboError; a shown number reads back to a value
// that is shown the same way; an integer's decimal text reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "stats/errors.h"
#include "stats/number_text.h"

namespace {

const char* const kSeparators[] = {",", ".", "\xd9\xab"};  // the last: Arabic "٫"

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace glimbo::stats;
  if (size == 0) return 0;
  const std::string separator = kSeparators[data[0] % std::size(kSeparators)];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  try {
    const Extended value = TextToReal(text, separator);
    const std::string shown = RealToText(value, separator);
    if (shown != "INF" && shown != "-INF" && shown != "NAN") {
      const std::string again = RealToText(TextToReal(shown, separator), separator);
      if (again != shown) std::abort();  // a shown number changed when read back
    }
  } catch (const GlimboError&) {
  }

  try {
    const int32_t value = TextToInteger(text);
    if (TextToInteger(std::to_string(value)) != value) std::abort();
  } catch (const GlimboError&) {
  }
  return 0;
}
