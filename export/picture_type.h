// Picture files by the ending of their name: one table of every type the
// program writes, read by each writer, message, help line and test, so that
// a new type is one row here. Plain C++, so that glimbo-cli can check a name
// without loading the picture code.
#pragma once

#include <optional>
#include <string>

#include "export/file_ending.h"

namespace glimbo::exporting {

enum class PictureType { Bmp, Png, Pdf, Svg, Eps };

struct PictureEnding {
  const char* suffix;
  PictureType type;
  const char* qtFormat;     // Qt's name of the file format; null for vectors
  const char* dialogEntry;  // the save dialog's entry listing such files
  bool qtPaints;            // Qt's painter writes it (glimbo-cli --fit-picture)
};

// The window's screenshot type first: the save dialog lists and chooses it
// first.
inline constexpr PictureEnding kPictureEndings[] = {
    {".bmp", PictureType::Bmp, "BMP", "Картинки (*.bmp)", true},
    {".png", PictureType::Png, "PNG", "Картинки PNG (*.png)", true},
    {".pdf", PictureType::Pdf, nullptr, "Векторные PDF (*.pdf)", true},
    {".svg", PictureType::Svg, nullptr, "Векторные SVG (*.svg)", true},
    {".eps", PictureType::Eps, nullptr, "Векторные EPS (*.eps)", false},
};

// The name the screenshot's save dialog offers first.
inline constexpr char kInitialPictureFile[] = "ScrShot.bmp";

// The type the name ends in, in any letter case; none for another ending.
inline std::optional<PictureType> PictureTypeOf(const std::string& path) {
  if (const PictureEnding* ending = RowForName(kPictureEndings, path)) return ending->type;
  return std::nullopt;
}

inline const PictureEnding& EndingOf(PictureType type) {
  for (const PictureEnding& ending : kPictureEndings)
    if (ending.type == type) return ending;
  return kPictureEndings[0];
}

inline const char* QtFormatOf(PictureType type) { return EndingOf(type).qtFormat; }

// Vectors (drawn by gl2ps), not pixels.
inline bool IsVector(PictureType type) { return QtFormatOf(type) == nullptr; }

// The most bins a side a bar chart is drawn with as vectors (PDF, SVG, EPS),
// by glimbo-cli and by the window alike. Each face and outline facing the
// eye is an element of the file: 100 bins give up to about 12 MB of PDF and
// 21 MB of SVG, growing with bins², so 100 bins keep every type within
// 25 MB, which viewers still open; 1000 bins would be gigabytes and minutes
// of recording. More is refused, as pixels of the same frame can be saved.
inline constexpr int kMaxVectorChartBins = 100;

// Why a bar chart of `bins` a side is not drawn as vectors of the type, as
// the words after the drawer's own subject: "a bar chart as .pdf vectors of
// at most 100 bins a side (about 25 MB), not 1000"; empty for a type of
// pixels or a chart small enough.
inline std::string VectorChartRefusal(PictureType type, long long bins) {
  if (QtFormatOf(type) != nullptr || bins <= kMaxVectorChartBins) return {};
  return std::string("a bar chart as ") + EndingOf(type).suffix + " vectors of at most " +
         std::to_string(kMaxVectorChartBins) + " bins a side (about 25 MB), not " + std::to_string(bins);
}

// The endings as prose, in the table's order: ".bmp, .png or .pdf"; only
// those Qt paints when asked.
inline std::string PictureEndingsText(bool onlyQtPainted = false) {
  return EndingsText(kPictureEndings, [&](const PictureEnding& e) { return !onlyQtPainted || e.qtPaints; });
}

}  // namespace glimbo::exporting
