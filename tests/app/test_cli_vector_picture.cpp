// glimbo-cli's vector pictures (every vector type of the picture table)
// drawn back to pixels by the viewers' own tools and set against the PNG of
// the same frame; the same run gives the same bytes.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/picture_type.h"
#include "tests/app/cli_support.h"

namespace glimbo::cli {
namespace {

using namespace testing;

// Goes in front of the command line. env takes NAME=VALUE pairs after its -u options, so Draw can
// append a variable such as SOURCE_DATE_EPOCH to this same prefix.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

// The frames compared: each a run of glimbo-cli.
struct Frame {
  const char* name;
  std::vector<std::string> args;
};

// The byte-for-byte test picks "bars" by its index, 2, so a frame inserted before it changes what
// that test draws.
const Frame kFrames[] = {
    {"cloud", {"scatter", "--points", "30000"}},
    {"turned cloud", {"scatter", "--points", "30000", "--x", "rayleigh", "--turns", "40"}},
    {"bars", {"histogram", "--bins", "8", "--x", "rayleigh", "--z", "rayleigh"}},
    {"turned bars", {"histogram", "--bins", "12", "--z", "rayleigh", "--turns", "120"}},
    {"cloud for a report", {"scatter", "--points", "1000", "--for-report"}},
    {"turned bars for a report", {"histogram", "--bins", "12", "--z", "rayleigh", "--turns", "120", "--for-report"}},
};

// The command that draws a file of the type back to a PNG at 72 dpi.
std::string RenderCommand(exporting::PictureType type, const fs::path& in, const fs::path& out) {
  const std::string i = ShellQuoted(in.string()), o = ShellQuoted(out.string());
  switch (type) {
    case exporting::PictureType::Pdf:
      // pdftoppm adds ".png" to the name it is given, so it gets the output path without its
      // extension; -singlefile keeps a page number out of the name.
      return "pdftoppm -png -r 72 -singlefile " + i + " " + ShellQuoted((out.parent_path() / out.stem()).string());
    case exporting::PictureType::Svg:
      return "rsvg-convert --dpi-x 72 --dpi-y 72 -o " + o + " " + i;
    case exporting::PictureType::Eps:
      return "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -dEPSCrop -sOutputFile=" + o + " " + i;
    default:
      return {};
  }
}

// A pixel whose 5 x 5 neighbourhood in the raster frame is of one colour:
// away from every edge, where a vector viewer's smoothing cannot reach.
bool Inside(const QImage& frame, int x, int y) {
  const QRgb centre = frame.pixel(x, y);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int u = x + dx, v = y + dy;
      // Neighbours beyond the border are skipped, not counted as different: the corner pixel (0,
      // 0) is judged on the 3 x 3 pixels that exist.
      if (u < 0 || v < 0 || u >= frame.width() || v >= frame.height()) continue;
      if (frame.pixel(u, v) != centre) return false;
    }
  return true;
}

// Each channel may differ by up to 8 of 255: 200 against 208 is near, 200 against 209 is not, and
// one channel too far is enough to fail.
bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
         std::abs(qBlue(a) - qBlue(b)) <= 8;
}

class CliVectorPicture : public TempDir {
protected:
  Outcome Draw(const Frame& frame, const fs::path& file, const std::string& env = "") {
    std::vector<std::string> args = frame.args;
    // The separator is fixed so that the run does not depend on the locale the tests run in.
    args.insert(args.end(), {"--decimal-separator", ",", "--picture", file.string()});
    return RunProgram(GLIMBO_CLI_PATH, args, dir, kNoDisplay + " " + env);
  }
};

TEST_F(CliVectorPicture, EveryVectorTypeDrawsBackToTheRasterFrame) {
  for (const Frame& frame : kFrames) {
    const fs::path png = dir / "frame.png";
    ASSERT_EQ(Draw(frame, png).status, 0) << frame.name;
    const QImage raster = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    for (const exporting::PictureEnding& ending : exporting::kPictureEndings) {
      if (!exporting::IsVector(ending.type)) continue;
      const std::string what = std::string(frame.name) + " as " + ending.suffix;
      const fs::path file = dir / (std::string("frame") + ending.suffix);
      const Outcome drawn = Draw(frame, file);
      ASSERT_EQ(drawn.status, 0) << what << ": " << drawn.err;
      const fs::path back = dir / "back.png";
      // Without this, a tool that exits with 0 but writes nothing would leave the previous type's
      // picture to be compared. With the file gone, the image loads as null and the size check
      // fails.
      fs::remove(back);
      ASSERT_EQ(std::system(RenderCommand(ending.type, file, back).c_str()), 0) << what;
      const QImage rendered =
          QImage(QString::fromStdString(back.string())).convertToFormat(QImage::Format_RGB32);
      // The loop below reads both images at the same coordinates, so it relies on equal sizes.
      ASSERT_EQ(rendered.size(), raster.size()) << what;
      int inside = 0, differ = 0;
      for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
          if (!Inside(raster, x, y)) continue;
          ++inside;
          if (!Near(raster.pixel(x, y), rendered.pixel(x, y))) ++differ;
        }
      // Guards against an empty comparison: more than half of the pixels must have been compared.
      EXPECT_GT(inside, raster.width() * raster.height() / 2) << what;
      // Fewer than one in 200 may differ: of 100000 compared pixels, 499 pass and 500 fail.
      EXPECT_LT(differ, inside / 200) << what << ": " << differ << " of " << inside << " differ";
    }
  }
}

TEST_F(CliVectorPicture, TheSameRunWritesTheSameBytesWithTheDateItIsGiven) {
  const Frame& bars = kFrames[2];
  for (const exporting::PictureEnding& ending : exporting::kPictureEndings) {
    if (!exporting::IsVector(ending.type)) continue;
    const fs::path first = dir / (std::string("a") + ending.suffix);
    const fs::path second = dir / (std::string("b") + ending.suffix);
    // The two runs write to different names, so a file name that got into the picture would show
    // up as a difference.
    ASSERT_EQ(Draw(bars, first).status, 0);
    ASSERT_EQ(Draw(bars, second).status, 0);
    EXPECT_EQ(ReadWhole(first), ReadWhole(second)) << ending.suffix;
    // Without SOURCE_DATE_EPOCH no creation date may be written, since it would change from run to
    // run.
    EXPECT_EQ(ReadWhole(first).find("CreationDate"), std::string::npos) << ending.suffix;
    // 2001-09-09 01:46:40 UTC.
    ASSERT_EQ(Draw(bars, second, "SOURCE_DATE_EPOCH=1000000000").status, 0);
    const std::string dated = ReadWhole(second);
    // The formats spell the date differently, so either the compact digits or the long form with
    // its padded day counts.
    const bool hasDate = dated.find("20010909014640") != std::string::npos ||
                         dated.find("Sun Sep  9 01:46:40 2001") != std::string::npos;
    EXPECT_TRUE(hasDate) << ending.suffix;
  }
}

}  // namespace
}  // namespace glimbo::cli
