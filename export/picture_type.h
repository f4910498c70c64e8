// Picture files by the ending of their name: ".bmp" as the window's
// screenshot writes it, ".png" for reports. Plain C++, so that glimbo-cli
// can check a name without loading the picture code.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace glimbo::exporting {

enum class PictureType { Bmp, Png };

struct PictureEnding {
  const char* suffix;
  PictureType type;
  const char* qtFormat;  // Qt's name of the file format
};

inline constexpr PictureEnding kPictureEndings[] = {
    {".bmp", PictureType::Bmp, "BMP"},
    {".png", PictureType::Png, "PNG"},
};

// The type the name ends in, in any letter case; none for another ending.
inline std::optional<PictureType> PictureTypeOf(const std::string& path) {
  const auto sameLetter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  for (const PictureEnding& ending : kPictureEndings) {
    const std::string suffix = ending.suffix;
    if (path.size() >= suffix.size() &&
        std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(), sameLetter))
      return ending.type;
  }
  return std::nullopt;
}

inline const char* QtFormatOf(PictureType type) {
  for (const PictureEnding& ending : kPictureEndings)
    if (ending.type == type) return ending.qtFormat;
  return nullptr;
}

}  // namespace glimbo::exporting
