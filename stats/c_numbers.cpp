#include "c_numbers.h"

namespace glimbo::stats {

CNumbersOnThisThread::CNumbersOnThisThread() : previous_(uselocale(locale_t{})) {
  // The thread's other categories (the text's encoding among them) stay.
  locale_t copy = duplocale(previous_);
  if (copy == locale_t{}) return;
  own_ = newlocale(LC_NUMERIC_MASK, "C", copy);
  if (own_ == locale_t{}) {
    freelocale(copy);
    return;
  }
  uselocale(own_);
}

CNumbersOnThisThread::~CNumbersOnThisThread() {
  if (own_ == locale_t{}) return;
  uselocale(previous_);
  freelocale(own_);
}

}  // namespace glimbo::stats
