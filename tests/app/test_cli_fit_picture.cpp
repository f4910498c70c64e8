// glimbo-cli histogram --fit-picture: every type Qt paints (the picture
// table) written the same twice and drawn back by the viewers' own tools,
// and what a reader of the SVG's texts finds there: Russian words, numbers
// rounded for a report, round ticks, the legends, and the verdicts --fit
// prints.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>
#include <string>
#include <vector>

#include "app/cli/fit_picture_words.h"
#include "export/picture_type.h"
#include "tests/app/cli_support.h"
#include "tests/support/russian_locale.h"

namespace glimbo::cli {
namespace {

using namespace testing;

const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";
// The run a student would draw: a Rayleigh X against a uniform Z.
const std::vector<std::string> kRun = {"histogram", "--points", "20000", "--x", "rayleigh", "--z", "uniform", "--fit"};

class CliFitPicture : public TempDir {
protected:
  Outcome Draw(const fs::path& file, std::vector<std::string> options = {}, const std::string& prefix = "") {
    std::vector<std::string> args = kRun;
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--fit-picture", file.string()});
    return RunProgram(GLIMBO_CLI_PATH, args, dir, kNoDisplay + " " + prefix);
  }
};

// The texts of an SVG's text elements, in the order they are drawn. Qt
// writes a line as one element per script (Latin, Cyrillic, Greek).
QStringList SvgTexts(const std::string& svg) {
  QStringList texts;
  static const QRegularExpression element("<text[^>]*>([^<]*)</text>");
  for (auto match = element.globalMatch(QString::fromStdString(svg)); match.hasNext();) {
    QString text = match.next().captured(1);
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    texts << text;
  }
  return texts;
}

// --fit's lines by name: "p_ks_x" -> its number's text.
std::map<std::string, std::string> FitLines(const std::string& out) {
  std::map<std::string, std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    const std::size_t tab = line.find('\t'), last = line.rfind('\t');
    if (tab != std::string::npos) lines[line.substr(0, tab)] = line.substr(last + 1);
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

// A number of --fit's as a caption writes it: 4 significant digits.
QString Rounded(const std::string& text, const std::string& separator) {
  std::string plain = text;
  if (separator != ".")
    for (char& c : plain)
      if (c == separator[0]) c = '.';
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%.4g", std::strtod(plain.c_str(), nullptr));
  return QString(rounded).replace('.', QString::fromStdString(separator));
}

int SignificantDigits(QString number) {
  number.remove(QRegularExpression("E.*$"));
  number.remove(QRegularExpression("[^0-9]"));
  number.remove(QRegularExpression("^0+"));
  number.remove(QRegularExpression("0+$"));
  return static_cast<int>(number.size());
}

TEST_F(CliFitPicture, EveryPaintedTypeIsWrittenTheSameTwiceAndDrawnBack) {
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
  // The viewers draw the vector files back, and every picture shows the
  // page: the observed bins in green, the largest distances and the
  // expected counts in red, text and curves in black.
  ASSERT_EQ(std::system(("pdftoppm -png -r 72 -singlefile " + ShellQuoted((dir / "fit.pdf").string()) + " " +
                         ShellQuoted((dir / "pdf").string()))
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("rsvg-convert -d 72 -p 72 -b white -o " + ShellQuoted((dir / "svg.png").string()) + " " +
                         ShellQuoted((dir / "fit.svg").string()))
                            .c_str()),
            0);
  for (const char* name : {"fit.png", "fit.bmp", "pdf.png", "svg.png"}) {
    const QImage image = QImage(QString::fromStdString((dir / name).string())).convertToFormat(QImage::Format_RGB32);
    // The SVG's size is in millimetres, rounded: a pixel more is its viewer's.
    ASSERT_EQ(image.width(), 1200) << name;
    ASSERT_NEAR(image.height(), 1100, 1) << name;
    int red = 0, green = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
        if (qGreen(p) > 140 && qRed(p) < 140 && qBlue(p) < 110) ++green;
        if (qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90) ++dark;
      }
    EXPECT_GT(red, 1500) << name;
    EXPECT_GT(green, 150000) << name;
    EXPECT_GT(dark, 10000) << name;
  }
}

// What the page says, read from the SVG as a report's reader reads it, with
// the separator the run writes its fields with.
TEST_F(CliFitPicture, TheSvgTellsTheVerdictsInRussianWithRoundNumbers) {
  const struct {
    std::vector<std::string> options;
    std::string prefix, separator;
  } runs[] = {
      {{"--decimal-separator", ","}, "", ","},
      {{}, "LC_ALL=C", "."},
  };
  const QString number = "-?[0-9]+(?:[.,][0-9]+)?(?:E-?[0-9]+)?";
  const QRegularExpression numbers(number), numberAlone("^\\s*" + number + "\\s*$"),
      words("[^\\W\\d_]+", QRegularExpression::UseUnicodePropertiesOption);
  // The notation beside the Russian words: the axes, the distribution
  // functions, the distance, the p-value and the window's q.
  const QStringList notation = {"X", "Z", "x", "z", "F", "Fn", "D", "p", "q", "χ²"};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.separator);
    const fs::path file = dir / "fit.svg";
    const Outcome drawn = Draw(file, run.options, run.prefix);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const QStringList texts = SvgTexts(ReadWhole(file));
    const QString page = texts.join("");

    int ticks = 0;
    for (const QString& text : texts) {
      for (auto word = words.globalMatch(QString(text).remove(numbers)); word.hasNext();) {
        const QString w = word.next().captured();
        bool cyrillic = true;
        for (QChar c : w) cyrillic = cyrillic && c.script() == QChar::Script_Cyrillic;
        EXPECT_TRUE(cyrillic || notation.contains(w)) << qPrintable(w) << " in " << qPrintable(text);
      }
      for (auto found = numbers.globalMatch(text); found.hasNext();) {
        const QString n = found.next().captured();
        EXPECT_LE(SignificantDigits(n), 5) << qPrintable(n) << " in " << qPrintable(text);
        EXPECT_FALSE(n.contains(run.separator == "," ? '.' : ',')) << qPrintable(n);
      }
      // A tick's label: a whole multiple of a step of 1, 2, 2,5 or 5 times
      // a power of ten, as 0,25, 600 or -0,005; not a range cut in four.
      if (numberAlone.match(text).hasMatch()) {
        ++ticks;
        const int digits = SignificantDigits(text);
        EXPECT_TRUE(digits <= 2 || (digits == 3 && text.trimmed().endsWith('5'))) << qPrintable(text);
      }
    }
    EXPECT_GT(ticks, 40);
    // The bins are numbered by whole numbers: the ticks an axis draws just
    // before its label.
    int binAxes = 0;
    for (qsizetype k = 0; k < texts.size(); ++k) {
      if (texts[k] != QString(kFitPictureWords.binAxis)) continue;
      ++binAxes;
      int binTicks = 0;
      for (qsizetype t = k - 1; t >= 0 && numberAlone.match(texts[t]).hasMatch(); --t, ++binTicks)
        EXPECT_FALSE(texts[t].contains(QRegularExpression("[.,]"))) << qPrintable(texts[t]);
      EXPECT_GE(binTicks, 3);
    }
    EXPECT_EQ(binAxes, 2);

    // Each test's statistic, p-value and verdict, for both axes, as --fit
    // prints them rounded to 4 digits.
    const auto fit = FitLines(drawn.out);
    for (const char* axis : {"x", "z"}) {
      const std::string a = axis;
      ASSERT_TRUE(fit.count("p_ks_" + a) && fit.count("p_chi2_" + a));
      EXPECT_TRUE(page.contains("D = " + Rounded(fit.at("ks_" + a), run.separator) + ", p = " +
                                Rounded(fit.at("p_ks_" + a), run.separator)))
          << axis;
      EXPECT_TRUE(page.contains("χ² = " + Rounded(fit.at("chi2_" + a), run.separator) + ", степеней свободы " +
                                QString::fromStdString(fit.at("df_" + a)) +
                                ", p = " + Rounded(fit.at("p_chi2_" + a), run.separator)))
          << axis;
    }
    EXPECT_EQ(page.count("закон не отвергается на уровне 5 %"), 4) << qPrintable(page);
    // Each column's legend, under the panels of each axis.
    for (const char* entry : {kFitPictureWords.observed, kFitPictureWords.expected, "Fn(x) − F(x)", "Fn(z) − F(z)",
                              "закон «Релея»", "закон «Равномерное»"})
      EXPECT_GE(page.count(QString(entry)), 1) << entry;
    EXPECT_EQ(page.count(QString(kFitPictureWords.observed)), 2);
    // The run's parameters.
    EXPECT_TRUE(page.contains("число точек 20000")) << qPrintable(page);
  }
}

// A test that cannot be computed (a Rayleigh law of q = 0, one interval)
// is said to be so where its verdict would stand; the others are drawn.
TEST_F(CliFitPicture, ATestNotComputedIsSaidSo) {
  const fs::path file = dir / "fit.svg";
  const Outcome drawn = Draw(file, {"--sigma", "0", "--bins", "1"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const QString page = SvgTexts(ReadWhole(file)).join("");
  EXPECT_EQ(page.count("не вычисляется"), 3) << qPrintable(page);
  EXPECT_TRUE(page.contains("Z, критерий Колмогорова — Смирнова: закон")) << qPrintable(page);
}

// The picture's Qt application takes the user's locale for the whole
// process; what glimbo-cli says after the picture is drawn (here that its
// folder is missing) stays in the program's words, with the system's
// reason as every other message of a run gives it.
TEST_F(CliFitPicture, WhatFollowsThePictureKeepsTheProgramsLocale) {
  const fs::path locales = glimbo::testing::CompileRussianLocale(dir / "locales");
  if (locales.empty()) GTEST_SKIP() << "no Russian locale here (localedef and the ru_RU source are needed)";
  ::setenv("LOCPATH", locales.c_str(), 1);
  const locale_t russian = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", locale_t{});
  ::unsetenv("LOCPATH");
  ASSERT_NE(russian, locale_t{});
  const std::string translated = ::strerror_l(ENOENT, russian);
  ::freelocale(russian);
  if (translated == std::strerror(ENOENT)) GTEST_SKIP() << "the C library's messages are not translated here";

  const fs::path file = dir / "missing" / "fit.png";
  const Outcome drawn = Draw(file, {"--decimal-separator", ","},
                             "LOCPATH=" + ShellQuoted(locales.string()) + " LC_ALL=ru_RU.UTF-8");
  EXPECT_EQ(drawn.status, 1);
  EXPECT_EQ(drawn.err, "glimbo-cli: Cannot create file \"" + file.string() + "\". " + std::strerror(ENOENT) + "\n");
}

}  // namespace
}  // namespace glimbo::cli
