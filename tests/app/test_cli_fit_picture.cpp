// glimbo-cli histogram --fit-picture in every type Qt paints (the picture
// table): the file of its type, the same bytes again, the verdict's marks in
// the pixels, and the viewers' tools opening the vector files.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/picture_type.h"
#include "tests/app/cli_support.h"

namespace glimbo::cli {
namespace {

using namespace testing;

const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

class CliFitPicture : public TempDir {
protected:
  Outcome Draw(const fs::path& file) {
    return RunProgram(GLIMBO_CLI_PATH,
                      {"histogram", "--decimal-separator", ",", "--x", "rayleigh", "--z", "rayleigh", "--points",
                       "5000", "--fit-picture", file.string()},
                      dir, kNoDisplay);
  }
};

TEST_F(CliFitPicture, EveryPaintedTypeIsWrittenTheSameTwice) {
  const std::vector<std::pair<exporting::PictureType, std::string>> magic = {
      {exporting::PictureType::Bmp, "BM"},
      {exporting::PictureType::Png, "\x89PNG"},
      {exporting::PictureType::Pdf, "%PDF-"},
      {exporting::PictureType::Svg, "<?xml"},
  };
  for (const exporting::PictureEnding& ending : exporting::kPictureEndings) {
    if (!ending.qtPaints) continue;
    const fs::path first = dir / (std::string("fit") + ending.suffix);
    const fs::path again = dir / (std::string("again") + ending.suffix);
    const Outcome drawn = Draw(first);
    ASSERT_EQ(drawn.status, 0) << ending.suffix << drawn.err;
    EXPECT_EQ(drawn.err, "") << ending.suffix;
    ASSERT_EQ(Draw(again).status, 0);
    const std::string bytes = ReadWhole(first);
    EXPECT_EQ(bytes, ReadWhole(again)) << ending.suffix;
    // Runs a second apart, or by Qt 6.8's writer, differ in no date or id.
    for (const char* clock : {"Date (D:", "Date=\"", "uuid:", "/ID ["})
      EXPECT_EQ(bytes.find(clock), std::string::npos) << ending.suffix << ' ' << clock;
    for (const auto& [type, start] : magic) {
      if (type == ending.type) {
        EXPECT_EQ(bytes.substr(0, start.size()), start) << ending.suffix;
      }
    }
  }
  // The viewers open the vector files.
  EXPECT_EQ(std::system(("pdftoppm -png -r 72 -singlefile " + ShellQuoted((dir / "fit.pdf").string()) + " " +
                         ShellQuoted((dir / "pdf").string()))
                            .c_str()),
            0);
  EXPECT_EQ(std::system(("rsvg-convert -o " + ShellQuoted((dir / "svg.png").string()) + " " +
                         ShellQuoted((dir / "fit.svg").string()))
                            .c_str()),
            0);
  // The PDF drawn back shows the same marks as the PNG: the largest
  // distance and the expected counts in red, the observed bins in green.
  for (const char* name : {"fit.png", "pdf.png"}) {
    const QImage image = QImage(QString::fromStdString((dir / name).string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(1000, 760)) << name;
    int red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
        if (qGreen(p) > 170 && qRed(p) < 170 && qBlue(p) < 140) ++green;
      }
    EXPECT_GT(red, 400) << name;
    EXPECT_GT(green, 20000) << name;
  }
}

}  // namespace
}  // namespace glimbo::cli
