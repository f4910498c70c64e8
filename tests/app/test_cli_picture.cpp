// glimbo-cli's pictures from the built executable and its plug-in, without
// a display: the files, what a failure leaves, and the plug-in found where
// the program is installed or missing.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli/cli_options.h"
#include "app/cli/picture_loader.h"
#include "tests/app/cli_support.h"
#include "view/view_size.h"

namespace glimbo::cli {
namespace {

using namespace testing;

// No X server and no Wayland compositor: the picture needs neither.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

class CliPicture : public TempDir {
protected:
  Outcome Picture(const std::vector<std::string>& extra, const fs::path& file,
                  const fs::path& program = GLIMBO_CLI_PATH) {
    std::vector<std::string> args = {"histogram", "--decimal-separator", ",", "--x", "rayleigh",
                                     "--z", "rayleigh", "--picture", file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(program, args);
  }

  Outcome RunProgram(const fs::path& program, const std::vector<std::string>& args) {
    return testing::RunProgram(program, args, dir, kNoDisplay);
  }

  // Everything left in the folder.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CliPicture, BmpAndPngHoldTheSameViewFrameAtTheViewsSize) {
  const Outcome bmp = Picture({}, dir / "bars.bmp");
  ASSERT_EQ(bmp.status, 0) << bmp.err;
  const Outcome png = Picture({}, dir / "bars.PNG");
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(bmp.out, png.out);
  EXPECT_EQ(bmp.err + png.err, "");

  const std::string bytes = ReadWhole(dir / "bars.bmp");
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bytes[14]), 40u);  // BITMAPINFOHEADER
  EXPECT_EQ(ReadWhole(dir / "bars.PNG").substr(1, 3), "PNG");

  const QImage fromBmp = QImage(QString::fromStdString((dir / "bars.bmp").string()));
  const QImage fromPng = QImage(QString::fromStdString((dir / "bars.PNG").string()));
  EXPECT_EQ(fromBmp.size(), QSize(view::kClientWidth, view::kClientHeight));
  EXPECT_EQ(fromBmp.convertToFormat(QImage::Format_RGB32), fromPng.convertToFormat(QImage::Format_RGB32));
  // Bars lit in the viewport 10 pixels in from the lower left, black beside it.
  int lit = 0;
  for (int y = 0; y < fromBmp.height(); ++y)
    for (int x = 0; x < fromBmp.width(); ++x) {
      if (qGray(fromBmp.pixel(x, y)) == 0) continue;
      ++lit;
      ASSERT_GE(x, 10);
      ASSERT_LT(x, view::kClientWidth - 300 + 10);
    }
  EXPECT_GT(lit, 10000);
}

// For a report the frame is cut to the scene and drawn on white: every
// pixel the window's frame draws is in the cut (as many drawn pixels as
// before, a white margin round them), nothing drawn is near the paper's
// white, and most of it (the cloud's pale points, the bars' faces) is dark.
TEST_F(CliPicture, ForAReportTheSceneIsCutOutOnWhiteAndStaysDark) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } scenes[] = {
      {"cloud", {"scatter", "--decimal-separator", ",", "--points", "20000"}},
      {"bars", {"histogram", "--decimal-separator", ",", "--bins", "8", "--x", "rayleigh", "--turns", "30"}},
  };
  for (const auto& scene : scenes) {
    std::vector<std::string> args = scene.args;
    args.insert(args.end(), {"--picture", (dir / "frame.png").string()});
    ASSERT_EQ(RunProgram(GLIMBO_CLI_PATH, args).status, 0) << scene.name;
    args.back() = (dir / "report.png").string();
    args.push_back("--for-report");
    const Outcome r = RunProgram(GLIMBO_CLI_PATH, args);
    ASSERT_EQ(r.status, 0) << scene.name << ": " << r.err;
    const QImage frame = QImage(QString::fromStdString((dir / "frame.png").string())).convertToFormat(QImage::Format_RGB32);
    const QImage report = QImage(QString::fromStdString((dir / "report.png").string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(report.isNull()) << scene.name;
    EXPECT_LT(report.width(), frame.width() / 2) << scene.name;
    EXPECT_LT(report.height(), frame.height()) << scene.name;
    int drawn = 0, inked = 0, dark = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) drawn += (frame.pixel(x, y) & 0xFFFFFFu) != 0;
    for (int y = 0; y < report.height(); ++y)
      for (int x = 0; x < report.width(); ++x) {
        const QRgb p = report.pixel(x, y);
        if ((p & 0xFFFFFFu) == 0xFFFFFFu) continue;
        ++inked;
        dark += qGray(p) < 128;
        EXPECT_LT(qGray(p), 200) << scene.name << ": pale at " << x << ", " << y;
        if (qGray(p) >= 200) break;
        const bool border = x == 0 || y == 0 || x == report.width() - 1 || y == report.height() - 1;
        EXPECT_FALSE(border) << scene.name << ": the scene touches the cut at " << x << ", " << y;
        if (border) break;
      }
    EXPECT_EQ(inked, drawn) << scene.name;
    // Most of what is drawn is dark enough to print: the points, the faces.
    EXPECT_GT(dark, inked / 2) << scene.name << ": " << dark << " dark of " << inked;
  }
}

TEST_F(CliPicture, TurnsChangeThePictureAndTheSameTurnsRepeatIt) {
  ASSERT_EQ(Picture({"--turns", "0"}, dir / "t0.png").status, 0);
  ASSERT_EQ(Picture({"--turns", "20"}, dir / "t20.png").status, 0);
  ASSERT_EQ(Picture({"--turns", "20"}, dir / "again.png").status, 0);
  EXPECT_NE(ReadWhole(dir / "t0.png"), ReadWhole(dir / "t20.png"));
  EXPECT_EQ(ReadWhole(dir / "t20.png"), ReadWhole(dir / "again.png"));
}

// What the options say a run writes (the fuzz target runs only command
// lines that write nothing) is what it writes: here, where the pictures are
// drawn too, each file option alone in a folder that holds only the grid.
TEST_F(CliPicture, TheFilesARunWritesAreTheOnesItsOptionsName) {
  const std::vector<std::vector<std::string>> lines = {
      {"scatter", "--points", "10", "--samples", "s.csv"},
      {"histogram", "--points", "10", "--histograms", "h.csv"},
      {"scatter", "--points", "10", "--picture", "p.png"},
      {"histogram", "--points", "10", "--fit-picture", "f.png"},
      {"sweep", "--limit", "1000", "--grid", "grid.txt", "--table", "t.tsv"},
      {"scatter", "--points", "10"},
  };
  for (const std::vector<std::string>& args : lines) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "grid.txt") << "4345\t0.2323\n";
    const Outcome run =
        testing::RunProgram(GLIMBO_CLI_PATH, args, dir, "cd " + ShellQuoted(dir.string()) + " && " + kNoDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected = FilesWritten(ParseOptions(args));
    expected.push_back("grid.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected) << args.back();
  }
}

TEST_F(CliPicture, AFailedComputationWritesNoPictureAndKeepsAnOldOne) {
  const Outcome fresh = Picture({"--bins", "1,5"}, dir / "new.png");
  EXPECT_EQ(fresh.status, 1);
  EXPECT_EQ(fresh.err, "'1,5' is not a valid integer value.\n");
  EXPECT_FALSE(fs::exists(dir / "new.png"));

  std::ofstream(dir / "old.bmp") << "an older picture";
  EXPECT_EQ(Picture({"--seed", "x"}, dir / "old.bmp").status, 1);
  EXPECT_EQ(ReadWhole(dir / "old.bmp"), "an older picture");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"old.bmp"}));
}

TEST_F(CliPicture, AFileThatCannotBeWrittenGivesItsReasonAndLeavesNothing) {
  std::ofstream(dir / "plain") << "a file, not a folder";
  fs::create_directory(dir / "folder.png");
  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {
      {dir / "missing" / "p.png", "No such file or directory"},
      {dir / "plain" / "p.png", "Not a directory"},
      {dir / "folder.png", "Is a directory"},
  };
  for (const Case& c : cases) {
    const Outcome r = Picture({}, c.path);
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.err, "glimbo-cli: Cannot create file \"" + c.path.string() + "\". " + c.reason + "\n");
    EXPECT_FALSE(r.out.empty());  // the fields are printed before the picture
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder.png", "plain"}));
  EXPECT_TRUE(fs::is_empty(dir / "folder.png"));
}

TEST_F(CliPicture, AnOldPictureIsReplacedWhole) {
  std::ofstream(dir / "p.bmp") << std::string(5000000, 'x');
  ASSERT_EQ(Picture({}, dir / "p.bmp").status, 0);
  const std::string bytes = ReadWhole(dir / "p.bmp");
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // 24-bit rows padded to whole 32-bit words.
  const std::size_t row = (view::kClientWidth * 24 + 31) / 32 * 4;
  EXPECT_EQ(bytes.size(), 54 + row * view::kClientHeight);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"p.bmp"}));
}

// A picture is the only file a run writes: nothing lands in a fresh home,
// Mesa's shader cache included (which Mesa puts in XDG_CACHE_HOME, or else
// in the home of the user's password entry, whatever HOME says).
TEST_F(CliPicture, APictureLeavesTheHomeUntouched) {
  const fs::path home = dir / "home";
  fs::create_directory(home);
  const std::string environment = kNoDisplay + " -u MESA_SHADER_CACHE_DISABLE -u MESA_GLSL_CACHE_DISABLE HOME=" +
                                   ShellQuoted(home.string()) +
                                   " XDG_CACHE_HOME=" + ShellQuoted((home / ".cache").string());
  const Outcome r = testing::RunProgram(
      GLIMBO_CLI_PATH, {"histogram", "--decimal-separator", ",", "--picture", (dir / "p.png").string()}, dir,
      environment);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(home)) left.push_back(entry.path().string());
  EXPECT_EQ(left, std::vector<std::string>{});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"home", "p.png"}));
}

// The installed layout: glimbo-cli in bin, the plug-in where the program
// looks for it first; and a glimbo-cli without its plug-in.
TEST_F(CliPicture, ThePluginIsFoundWhereItIsInstalledAndItsAbsenceIsReported) {
  const fs::path built(GLIMBO_CLI_PATH);
  const fs::path bin = dir / "usr" / "bin";
  fs::create_directories(bin);
  fs::copy_file(built, bin / "glimbo-cli");
  const std::vector<std::string> candidates = PicturePluginCandidates(bin.string());
  ASSERT_FALSE(candidates.empty());

  const Outcome missing = Picture({}, dir / "p.png", bin / "glimbo-cli");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("glimbo-cli: cannot draw pictures: the picture plug-in is not installed ("),
            std::string::npos)
      << missing.err;
  EXPECT_FALSE(fs::exists(dir / "p.png"));
  // Without a picture it runs as ever.
  EXPECT_EQ(RunProgram(bin / "glimbo-cli", {"scatter", "--decimal-separator", ","}).status, 0);

  const fs::path installed(candidates.front());
  EXPECT_TRUE(installed.string().rfind(dir.string() + "/usr/lib", 0) == 0) << installed;
  fs::create_directories(installed.parent_path());
  fs::copy_file(built.parent_path() / kPicturePluginFile, installed);
  const Outcome found = Picture({}, dir / "p.png", bin / "glimbo-cli");
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(ReadWhole(dir / "p.png").substr(1, 3), "PNG");
}

// A copy of glimbo-cli whose plug-in another user could have put there:
// that plug-in is not loaded, and the message says which place was unsafe.
TEST_F(CliPicture, APluginOthersCouldHavePlantedIsNotLoaded) {
  const fs::path built(GLIMBO_CLI_PATH);
  const struct {
    const char* name;
    const char* unsafe;  // relative to the copy's top folder
    bool byNobody;       // owned by another user rather than writable by all
  } places[] = {
      {"the copy's parent folder writable by all", "top", false},
      {"the plug-in's folder writable by all", "top/lib/glimbo", false},
      {"the plug-in writable by all", "top/lib/glimbo/glimbo_picture.so", false},
      {"the plug-in of another user", "top/lib/glimbo/glimbo_picture.so", true},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    if (place.byNobody && ::geteuid() != 0) {
      std::printf("skipped \"%s\": making another user's file needs root\n", place.name);
      continue;
    }
    const fs::path top = dir / "top";
    fs::create_directories(top / "bin");
    fs::copy_file(built, top / "bin" / "glimbo-cli");
    const fs::path planted(PicturePluginCandidates((top / "bin").string()).front());
    fs::create_directories(planted.parent_path());
    fs::copy_file(built.parent_path() / kPicturePluginFile, planted);
    const fs::path unsafe = dir / place.unsafe;
    if (place.byNobody)
      ASSERT_EQ(::chown(unsafe.c_str(), 65534, 65534), 0);
    else
      fs::permissions(unsafe, fs::perms::others_write, fs::perm_options::add);

    const Outcome r = Picture({}, dir / "p.png", top / "bin" / "glimbo-cli");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(planted.string() + " is not loaded: " + unsafe.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(place.byNobody ? "belongs to another user" : "may be written by other users"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "p.png"));
    fs::remove_all(top);
  }
}

// glimbo-cli itself needs no OpenGL, EGL or Qt library to start.
TEST(CliPictureLinking, TheProgramNeedsNoGraphicsLibrary) {
  std::FILE* pipe = ::popen(("readelf -d " + ShellQuoted(GLIMBO_CLI_PATH) + " 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string dynamic;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) dynamic += buffer;
  ::pclose(pipe);
  if (dynamic.find("NEEDED") == std::string::npos) GTEST_SKIP() << "readelf is not available";
  for (const char* library : {"libGL", "libEGL", "libOpenGL", "libGLU", "libQt", "libX11"})
    EXPECT_EQ(dynamic.find(library), std::string::npos) << library << " in\n" << dynamic;
}

}  // namespace
}  // namespace glimbo::cli
