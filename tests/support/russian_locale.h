// The Russian locale ru_RU.UTF-8 (decimal comma) compiled by localedef from
// the system's locale sources into a folder of the test's, for machines
// that have not generated it; used through LOCPATH.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace glimbo::testing {

// The folder for LOCPATH, or empty where localedef or the sources are
// missing (the package "locales").
inline std::filesystem::path CompileRussianLocale(const std::filesystem::path& folder) {
  if (!std::filesystem::exists("/usr/share/i18n/locales/ru_RU") ||
      std::system("command -v localedef >/dev/null") != 0)
    return {};
  std::filesystem::create_directories(folder);
  const std::string make = "localedef -i ru_RU -f UTF-8 '" + (folder / "ru_RU.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return {};
  }
  return folder;
}

}  // namespace glimbo::testing
