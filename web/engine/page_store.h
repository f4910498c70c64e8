// The sample store of the page's engine, which the last "Пересчитать" in
// the worker filled: what the page's view draws.
#pragma once

#include "stats/sample_store.h"

namespace glimbo::web {

stats::SampleStore& Store();

}  // namespace glimbo::web
