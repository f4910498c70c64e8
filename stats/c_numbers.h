// Numbers written in C notation ("0.5", never "0,5") on the calling thread
// for the life of the object, whatever LC_NUMERIC the process runs under:
// libraries that write files with printf (gl2ps) follow the thread's
// locale, while the window's fields follow the user's. Only this thread's
// numeric category changes, and only until the object goes; the process's
// locale (setlocale) is never touched.
#pragma once

#include <locale.h>

namespace glimbo::stats {

class CNumbersOnThisThread {
public:
  CNumbersOnThisThread();
  ~CNumbersOnThisThread();
  CNumbersOnThisThread(const CNumbersOnThisThread&) = delete;
  CNumbersOnThisThread& operator=(const CNumbersOnThisThread&) = delete;

  // False when the C notation could not be set (no memory for the locale
  // object): the caller must not write numbers then.
  bool Held() const { return own_ != locale_t{}; }

private:
  locale_t previous_ = locale_t{};
  locale_t own_ = locale_t{};
};

}  // namespace glimbo::stats
