// glimbo-cli's picture options on the command line: what is refused before
// anything runs, and what --help promises about the picture.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "export/picture_type.h"
#include "tests/app/cli_support.h"
#include "view/view_size.h"

namespace glimbo::cli {
namespace {

using namespace testing;

// One refused command line. The args go to RunCli as they stand, while reason is only the middle
// of the expected message: the loop below puts the program's name before it and the hint about
// --help after it.
struct BadLine {
  std::vector<std::string> args;
  std::string reason;
};

TEST(CliPictureOptions, BadPictureOptionsAreRefusedBeforeTheRun) {
  // Taken from the same function the help test uses, so the expected wording follows the list of
  // picture types instead of repeating it here.
  const std::string kEndings = exporting::PictureEndingsText();
  // The rows sit at the edges of each rule. '.png.jpg' shows that the last ending decides, and
  // 'a.PDF' that its case does not matter. With 1001 bins the .svg row expects the vector limit of
  // 100, not the general one of 1000. The last row's 536870911 squared is 288230375077969921, so
  // the bar count in the message needs 64-bit arithmetic.
  const BadLine cases[] = {
      {{"scatter", "--picture", "cloud.jpg"}, "a picture's name must end in " + kEndings + ", not 'cloud.jpg'"},
      {{"scatter", "--picture", "cloud"}, "a picture's name must end in " + kEndings + ", not 'cloud'"},
      {{"scatter", "--picture", ".png.jpg"}, "a picture's name must end in " + kEndings + ", not '.png.jpg'"},
      {{"scatter", "--turns", "3"}, "--turns belongs to --picture"},
      {{"scatter", "--for-report"}, "--for-report belongs to --picture"},
      {{"histogram", "--fit-picture", "fit.eps"},
       "a fit picture's name must end in " + exporting::PictureEndingsText(true) + ", not 'fit.eps'"},
      {{"scatter", "--picture", "a.png", "--turns", "-1"}, "--turns takes a whole number from 0 to 1000000, not '-1'"},
      {{"scatter", "--picture", "a.png", "--turns", "2.5"}, "--turns takes a whole number from 0 to 1000000, not '2.5'"},
      {{"scatter", "--picture", "a.png", "--turns", "1000001"}, "--turns takes a whole number from 0 to 1000000, not '1000001'"},
      {{"scatter", "--picture", "a.png", "--turns", "99999999999"}, "--turns takes a whole number from 0 to 1000000, not '99999999999'"},
      {{"scatter", "--picture", "a.png", "--turns", ""}, "--turns takes a whole number from 0 to 1000000, not ''"},
      // A bar chart that would take far too long to draw, refused before
      // its computation claims gigabytes.
      {{"histogram", "--bins", "1001", "--picture", "a.png"},
       "--picture draws a bar chart of at most 1000 bins a side (a million bars, about 15 s of software "
       "drawing), not 1001 (1002001 bars)"},
      {{"histogram", "--bins", "101", "--picture", "a.PDF"},
       "--picture draws a bar chart as .pdf vectors of at most 100 bins a side (about 25 MB), not 101; a "
       ".png holds up to 1000"},
      {{"histogram", "--bins", "1001", "--picture", "a.svg"},
       "--picture draws a bar chart as .svg vectors of at most 100 bins a side (about 25 MB), not 1001; a "
       ".png holds up to 1000"},
      {{"histogram", "--bins", "536870911", "--picture", "a.png"},
       "--picture draws a bar chart of at most 1000 bins a side (a million bars, about 15 s of software "
       "drawing), not 536870911 (288230375077969921 bars)"},
  };
  for (const BadLine& line : cases) {
    const Outcome r = RunCli(line.args);
    // Status 2 marks a refused command line; a run that starts and then fails ends with 1.
    EXPECT_EQ(r.status, 2) << line.reason;
    EXPECT_EQ(r.err, "glimbo-cli: " + line.reason + "\nTry 'glimbo-cli --help'.\n");
    // A run prints its fields before it draws the picture, so any output here would mean the
    // computation had gone ahead.
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliPictureOptions, HelpGivesThePictureSizeAndItsViewport) {
  const Outcome r = RunCli({"--help"});
  // The text as words, whatever its line breaks.
  std::string words;
  // A whitespace character is dropped at the start or after a space already kept, and otherwise
  // becomes one space: "a\n   b" turns into "a b". The casts are needed because std::isspace is
  // undefined for negative char values.
  for (char c : r.out)
    if (!(std::isspace(static_cast<unsigned char>(c)) && (words.empty() || words.back() == ' ')))
      words += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  const std::string size = std::to_string(view::kClientWidth) + " x " + std::to_string(view::kClientHeight);
  EXPECT_NE(words.find("--picture FILE"), std::string::npos);
  EXPECT_NE(words.find("--turns N"), std::string::npos);
  EXPECT_NE(words.find(size + " pixels"), std::string::npos) << r.out;
  EXPECT_NE(words.find("outer size = client size " + size), std::string::npos) << r.out;
  // Every type the picture may have, with its ending.
  for (const exporting::PictureEnding& ending : exporting::kPictureEndings)
    EXPECT_NE(words.find(ending.suffix), std::string::npos) << ending.suffix;
  // Stricter than the loop above, which accepts a suffix anywhere in the help: here the whole list
  // must follow "type: ".
  EXPECT_NE(words.find("type: " + exporting::PictureEndingsText()), std::string::npos) << r.out;
}

}  // namespace
}  // namespace glimbo::cli
