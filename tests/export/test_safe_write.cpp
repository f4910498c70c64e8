// The file-writing rule on its own: the table of places to write, a writer
// that fails halfway, the permissions a replaced file keeps, and content
// larger than the write buffer.
#include "export/safe_write.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "tests/support/file_cases.h"

namespace glimbo::exporting {
namespace {

using namespace glimbo::testing;

fs::path FreshFolder(const std::string& name) {
  return fs::temp_directory_path() /
         ("glimbo-safe-write-" + std::to_string(::getpid()) + "-" + name);
}

std::optional<std::string> WriteWith(const fs::path& target, const std::string& content) {
  try {
    WriteFileSafely(target.string(), content);
    return std::nullopt;
  } catch (const FileWriteError& error) {
    return std::string(error.what());
  }
}

class FileCaseTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileCaseTest, WritesOrRefusesKeepingTheOldFile) {
  const std::string content = "x,y,z\n0.5,0.25,0.125\n";
  std::string name = GetParam().name;
  for (char& c : name)
    if (c == ' ' || c == ',') c = '-';
  const CaseResult result =
      RunFileCase(GetParam(), FreshFolder(name),
                  [&content](const fs::path& target) { return WriteWith(target, content); }, content);
  if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;
  for (const std::string& fault : result.faults) ADD_FAILURE() << fault;
}

std::string CaseName(const ::testing::TestParamInfo<FileCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Places, FileCaseTest, ::testing::ValuesIn(FileCases()), CaseName);

class SafeWrite : public ::testing::Test {
protected:
  fs::path dir = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

// A writer that fails partway (no memory for the next row) leaves the old
// file and no temporary one, and its own error reaches the caller.
TEST_F(SafeWrite, AFailedProducerLeavesTheOldFile) {
  PutFile(dir / "old.csv", kOldContent);
  EXPECT_THROW(WriteFileSafely((dir / "old.csv").string(),
                               [](FileSink& sink) {
                                 for (int i = 0; i < 100000; ++i) sink.Write("1,2,3\n");
                                 throw std::bad_alloc();
                               }),
               std::bad_alloc);
  EXPECT_EQ(FileText(dir / "old.csv"), kOldContent);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"old.csv"});
}

TEST_F(SafeWrite, ReplacedFileKeepsItsModeAndNewFileFollowsTheUmask) {
  PutFile(dir / "old.csv", kOldContent, fs::perms(0604));
  WriteFileSafely((dir / "old.csv").string(), "new");
  EXPECT_EQ(fs::status(dir / "old.csv").permissions(), fs::perms(0604));

  const mode_t mask = ::umask(027);
  WriteFileSafely((dir / "new.csv").string(), "new");
  ::umask(mask);
  EXPECT_EQ(fs::status(dir / "new.csv").permissions(), fs::perms(0640));
}

// Pieces small and large, across the buffer's edge, arrive in order.
TEST_F(SafeWrite, StreamedPiecesArriveWholeAndInOrder) {
  std::string expected;
  WriteFileSafely((dir / "big.csv").string(), [&expected](FileSink& sink) {
    for (int i = 0; i < 300000; ++i) {
      const std::string row = std::to_string(i) + "\n";
      sink.Write(row);
      expected += row;
    }
    const std::string block(3 << 20, 'b');
    sink.Write(block);
    expected += block;
    sink.Write("end\n");
    expected += "end\n";
  });
  EXPECT_EQ(FileText(dir / "big.csv"), expected);
}

// A name of one of the process's own descriptors (/dev/stdout leads to
// /proc/self/fd/1) is written through that descriptor, whatever it holds: a
// pipe or a socket, whose link text ("pipe:[N]") names no file, one left
// non-blocking by whoever handed it down, which fills before its reader
// comes, and a file opened for appending, which keeps what it had.
TEST_F(SafeWrite, OwnDescriptorIsWrittenAsItIs) {
  enum class Kind { Pipe, NonBlockingPipe, Socket, AppendedFile };
  const struct {
    const char* name;
    Kind kind;
    const char* folder;
  } cases[] = {{"pipe", Kind::Pipe, "/proc/self/fd/"},
               {"non-blocking pipe", Kind::NonBlockingPipe, "/dev/fd/"},
               {"socket", Kind::Socket, "/dev/fd/"},
               {"file opened for appending", Kind::AppendedFile, "/dev/fd/"}};
  // Several times what a pipe holds.
  std::string content;
  for (int i = 0; content.size() < (1u << 20); ++i) content += std::to_string(i) + ",0.25\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2] = {-1, -1};  // [0] read back, [1] written
    std::string before;
    if (c.kind == Kind::Pipe || c.kind == Kind::NonBlockingPipe) {
      ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
      if (c.kind == Kind::NonBlockingPipe) {
        ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
      }
    } else if (c.kind == Kind::Socket) {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    } else {
      before = kOldContent;
      PutFile(dir / "log.txt", before);
      ends[1] = ::open((dir / "log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      ends[0] = ::open((dir / "log.txt").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(ends[1], 0);
    }
    std::string got;
    auto readAll = [&got, &ends] {
      std::vector<char> piece(1 << 16);
      for (ssize_t n; (n = ::read(ends[0], piece.data(), piece.size())) > 0;)
        got.append(piece.data(), static_cast<std::size_t>(n));
    };
    // A pipe's or a socket's reader comes late, once the writer has filled it.
    std::thread reader;
    if (c.kind != Kind::AppendedFile)
      reader = std::thread([&readAll] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        readAll();
      });
    EXPECT_EQ(WriteWith(c.folder + std::to_string(ends[1]), content), std::nullopt);
    ::close(ends[1]);
    if (reader.joinable())
      reader.join();
    else
      readAll();
    ::close(ends[0]);
    EXPECT_TRUE(got == before + content) << got.size() << " bytes of " << (before + content).size();
    EXPECT_EQ(Entries(dir), c.kind == Kind::AppendedFile ? std::set<std::string>{"log.txt"} : std::set<std::string>{});
  }
}

// In place, the old content comes back when the new one finds no room.
TEST_F(SafeWrite, InPlaceWriteOnAFullDiskKeepsTheOldContent) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  FullFileSystem full(dir / "full");
  if (!full.SkipReason().empty()) GTEST_SKIP() << full.SkipReason();
  const fs::path folder = dir / "full" / "ro";
  fs::create_directory(folder);
  ::chown(folder.c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody);
  std::optional<std::string> message;
  {
    AsOtherUser nobody;
    if (!nobody.Acting()) GTEST_SKIP() << "root cannot act as another user here";
    PutFile(folder / "old.csv", kOldContent);
    fs::permissions(folder, fs::perms(0555));
    full.Fill();
    message = WriteWith(folder / "old.csv", std::string(1 << 20, 'n'));
  }
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find(SystemText(ENOSPC)), std::string::npos) << *message;
  EXPECT_EQ(FileText(folder / "old.csv"), kOldContent);
  EXPECT_EQ(Entries(folder), std::set<std::string>{"old.csv"});
  fs::permissions(folder, fs::perms(0755));
}

// Two writers of one file in place take turns: while another holds the
// file's lock, not a byte of it changes; then the write goes through whole.
TEST_F(SafeWrite, InPlaceWriteWaitsForAnotherWritersLock) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder root may not write needs another user";
  const fs::path folder = dir / "ro";
  fs::create_directory(folder);
  ::chown(folder.c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody);
  {
    AsOtherUser nobody;
    if (!nobody.Acting()) GTEST_SKIP() << "root cannot act as another user here";
    PutFile(folder / "old.csv", kOldContent);
    fs::permissions(folder, fs::perms(0555));
  }
  const int holder = ::open((folder / "old.csv").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::optional<std::string> message;
  std::thread writer([&message, &folder] {
    AsOtherUser nobody;  // the file-system user is per thread
    message = WriteWith(folder / "old.csv", "the new content\n");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(FileText(folder / "old.csv"), kOldContent) << "written while another writer held the lock";
  ::flock(holder, LOCK_UN);
  writer.join();
  ::close(holder);
  EXPECT_FALSE(message.has_value()) << *message;
  EXPECT_EQ(FileText(folder / "old.csv"), "the new content\n");
  EXPECT_EQ(Entries(folder), std::set<std::string>{"old.csv"});
  fs::permissions(folder, fs::perms(0755));
}

// A replacement whose group the user may not give gets the user's group,
// and then the old group's access goes to nobody of it.
TEST_F(SafeWrite, ReplacedFileThatCannotKeepItsGroupOpensNoMoreToTheNewGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of a foreign group needs root to make";
  constexpr gid_t kForeignGroup = 54321;
  ::chown(dir.c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody);
  PutFile(dir / "old.csv", kOldContent);
  ::chown((dir / "old.csv").c_str(), AsOtherUser::kNobody, kForeignGroup);
  fs::permissions(dir / "old.csv", fs::perms(0640));
  {
    AsOtherUser nobody;
    if (!nobody.Acting()) GTEST_SKIP() << "root cannot act as another user here";
    ASSERT_FALSE(WriteWith(dir / "old.csv", "new").has_value());
  }
  struct stat info {};
  ASSERT_EQ(::stat((dir / "old.csv").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, AsOtherUser::kNobody);
  EXPECT_NE(info.st_gid, kForeignGroup);
  EXPECT_EQ(info.st_mode & 07777, 0600u) << std::oct << (info.st_mode & 07777);
  EXPECT_EQ(FileText(dir / "old.csv"), "new");
}

TEST(SafeWriteMessages, NameThePathAndTheSystemsReason) {
  const FileWriteError error("/some/file.csv", ENOSPC);
  EXPECT_STREQ(error.what(), "Cannot create file \"/some/file.csv\". No space left on device");
  EXPECT_EQ(error.Error(), ENOSPC);
  EXPECT_EQ(SystemReason(EACCES), std::strerror(EACCES));
}

}  // namespace
}  // namespace glimbo::exporting
