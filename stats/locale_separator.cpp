#include "locale_separator.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace glimbo::stats {

std::string LocaleDecimalSeparator() {
  // A private locale object, so the process's own LC_NUMERIC stays as it is.
  locale_t user = newlocale(LC_NUMERIC_MASK, "", nullptr);
  if (user == nullptr) return ".";
  const char* point = nl_langinfo_l(RADIXCHAR, user);
  std::string separator = (point != nullptr && *point != '\0') ? point : ".";
  freelocale(user);
  return separator;
}

}  // namespace glimbo::stats
