// The dates of the vector pictures: the same text whatever the time locale
// the program runs in (the window's follows the user's), and a PDF's entries
// rewritten within their bytes, a cut-off entry left as it is.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/support/russian_locale.h"
#include "view/vector_frame.h"

namespace glimbo::view {
namespace {

namespace fs = std::filesystem;

// 2001-09-09 01:46:40 UTC, a Sunday.
constexpr char kEpoch[] = "1000000000";

// The time locale set to Russian for the test's life, from a locale compiled
// by localedef where the tools and sources are installed.
class RussianTime {
public:
  RussianTime() {
    folder_ = glimbo::testing::CompileRussianLocale(fs::temp_directory_path() /
                                                    ("glimbo-vector-date-" + std::to_string(::getpid())));
    if (folder_.empty()) return;
    ::setenv("LOCPATH", folder_.c_str(), 1);
    held_ = std::setlocale(LC_TIME, "ru_RU.UTF-8") != nullptr;
  }
  ~RussianTime() {
    std::setlocale(LC_TIME, "C");
    ::unsetenv("LOCPATH");
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  bool Held() const { return held_; }

private:
  fs::path folder_;
  bool held_ = false;
};

struct DateCase {
  VectorFormat format;
  const char* before;
  const char* after;
};

const DateCase kDates[] = {
    {VectorFormat::Eps, "%!PS\n%%CreationDate: Sat Jan  2 12:00:00 2027\n%%End\n",
     "%!PS\n%%CreationDate: Sun Sep  9 01:46:40 2001\n%%End\n"},
    {VectorFormat::Svg, "<!--\nCreationDate: Sat Jan  2 12:00:00 2027\n-->\n",
     "<!--\nCreationDate: Sun Sep  9 01:46:40 2001\n-->\n"},
    {VectorFormat::Pdf, "<< /CreationDate (D:20270102120000) >>", "<< /CreationDate (D:20010909014640) >>"},
};

TEST(VectorDate, IsTheSameTextInEveryTimeLocale) {
  for (const DateCase& c : kDates) {
    std::string file = c.before;
    SetReproducibleDate(file, c.format, kEpoch);
    EXPECT_EQ(file, c.after);
  }
  const RussianTime russian;
  if (!russian.Held()) GTEST_SKIP() << "no Russian locale here (localedef and the ru_RU source are needed)";
  for (const DateCase& c : kDates) {
    std::string file = c.before;
    SetReproducibleDate(file, c.format, kEpoch);
    EXPECT_EQ(file, c.after);
  }
}

// A PDF keeps its length: a date of its own length is written over, any
// other entry blanked, an entry the file ends inside left alone.
struct PdfCase {
  std::string text;
  std::string dated;    // with SOURCE_DATE_EPOCH
  std::string undated;  // without
};

std::string Blanks(const std::string& entry) { return std::string(entry.size(), ' '); }

TEST(VectorDate, PdfEntriesStayWithinTheirBytes) {
  const std::string shortDate = "/CreationDate (D:2027010212)", id = "/ID [<ab> <cd>]";
  const PdfCase cases[] = {
      {"<< /CreationDate (D:20270102120000) >>", "<< /CreationDate (D:20010909014640) >>",
       "<< " + Blanks("/CreationDate (D:20270102120000)") + " >>"},
      {"<< " + shortDate + " /Producer (x) >>", "<< " + Blanks(shortDate) + " /Producer (x) >>",
       "<< " + Blanks(shortDate) + " /Producer (x) >>"},
      {"<< /ModDate (D:20270102120000", "<< /ModDate (D:20270102120000", "<< /ModDate (D:20270102120000"},
      {"xmp:CreateDate=\"2027", "xmp:CreateDate=\"2027", "xmp:CreateDate=\"2027"},
      {"trailer << " + id + " >>", "trailer << " + Blanks(id) + " >>", "trailer << " + Blanks(id) + " >>"},
      {"/ID [", "/ID [", "/ID ["},
  };
  for (const PdfCase& c : cases) {
    std::string dated = c.text, undated = c.text;
    SetReproducibleDate(dated, VectorFormat::Pdf, kEpoch);
    SetReproducibleDate(undated, VectorFormat::Pdf, nullptr);
    EXPECT_EQ(dated, c.dated) << c.text;
    EXPECT_EQ(undated, c.undated) << c.text;
  }
}

}  // namespace
}  // namespace glimbo::view
