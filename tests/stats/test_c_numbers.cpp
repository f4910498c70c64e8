// Numbers in C notation on one thread while the process keeps a "," locale:
// the thread writes "0.5" within the scope and the locale's "0,5" after it,
// and another thread writes "0,5" all along.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "stats/c_numbers.h"
#include "tests/support/russian_locale.h"

// glibc keeps the LOCPATH list it splits for the process's lifetime, which
// the leak checker of the sanitizer build would count as a leak (glibc 2.36
// names the function __argz_add_sep, 2.41 argz_add_sep).
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace glimbo::stats {
namespace {

std::string Half() {
  char text[16];
  std::snprintf(text, sizeof text, "%g", 0.5);
  return text;
}

TEST(CNumbers, OnlyThisThreadWritesCNotationAndOnlyInTheScope) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "WebAssembly's C library (musl) writes \".\" under every locale";
#endif
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("glimbo-c-numbers-" + std::to_string(::getpid()));
  const std::filesystem::path locales = glimbo::testing::CompileRussianLocale(folder);
  if (locales.empty()) GTEST_SKIP() << "no Russian locale here (localedef and the ru_RU source are needed)";
  ::setenv("LOCPATH", locales.c_str(), 1);
  const bool comma = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
  std::string inScope, otherThread;
  if (comma) {
    const CNumbersOnThisThread cNumbers;
    EXPECT_TRUE(cNumbers.Held());
    inScope = Half();
    std::thread([&] { otherThread = Half(); }).join();
  }
  const std::string after = Half();
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(comma);
  EXPECT_EQ(inScope, "0.5");
  EXPECT_EQ(otherThread, "0,5");
  EXPECT_EQ(after, "0,5");
}

}  // namespace
}  // namespace glimbo::stats
