// The decimal separator of the user's locale (LC_NUMERIC), "." where the
// locale gives none.
#pragma once

#include <string>

namespace glimbo::stats {

// Reads the environment's LC_NUMERIC afresh on every call.
std::string LocaleDecimalSeparator();

}  // namespace glimbo::stats
