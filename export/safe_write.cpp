#include "export/safe_write.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimbo::exporting {
namespace {

// Large enough that the system calls cost nothing beside the formatting,
// small enough to stay a fixed, bounded piece of memory.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// Symbolic links followed before the path counts as a loop, as the kernel does.
constexpr int kMaxLinkHops = 40;

// One open descriptor, closed when it goes; Close() reports the close's error.
class Descriptor {
public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // 0 or the errno of a failed close (a network file system reports late
  // write errors here).
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

private:
  int fd_ = -1;
};

// 0 or the errno that stopped the write; a pipe's reader going away is EPIPE
// (see BlockedPipeSignal), never the end of the process.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return EIO;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

int PositionedWriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t done = ::pwrite(fd, data, size, offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return EIO;
    data += done;
    size -= static_cast<std::size_t>(done);
    offset += done;
  }
  return 0;
}

// Copies `from` (from its start) to `to` at offset 0; 0 or the errno.
int CopyContent(int from, int to, off_t size, std::vector<char>& buffer) {
  for (off_t offset = 0; offset < size;) {
    const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;
    if (const int error = PositionedWriteAll(to, buffer.data(), static_cast<std::size_t>(got), offset))
      return error;
    offset += got;
  }
  return 0;
}

// While a FIFO or a device is written, SIGPIPE is held on this thread so a
// reader that goes away is the write's EPIPE; a signal that arrived
// meanwhile is taken off before the mask comes back.
class BlockedPipeSignal {
public:
  BlockedPipeSignal() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigpending(&before_);
    pthread_sigmask(SIG_BLOCK, &pipe, &saved_);
  }
  ~BlockedPipeSignal() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) && !sigismember(&before_, SIGPIPE)) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec now{0, 0};
      sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }

private:
  sigset_t saved_;
  sigset_t before_;
};

class BufferedSink : public FileSink {
public:
  BufferedSink(int fd, const std::string& path) : fd_(fd), path_(path) { buffer_.reserve(kBufferSize); }

  void Write(const char* data, std::size_t size) override {
    if (buffer_.size() + size > kBufferSize) Flush();
    if (size >= kBufferSize) {
      Send(data, size);
      return;
    }
    buffer_.insert(buffer_.end(), data, data + size);
  }

  void Flush() {
    Send(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  off_t Written() const { return written_; }

private:
  void Send(const char* data, std::size_t size) {
    if (const int error = WriteAll(fd_, data, size)) throw FileWriteError(path_, error);
    written_ += static_cast<off_t>(size);
  }

  int fd_;
  const std::string& path_;
  std::vector<char> buffer_;
  off_t written_ = 0;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path finally names, every symbolic link followed; `exists`
// false for a name still to be created (a dangling link's target too).
struct Target {
  std::string path;
  bool exists = false;
  struct stat info {};
};

Target Resolve(const std::string& userPath) {
  Target target{userPath};
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (::lstat(target.path.c_str(), &target.info) != 0) {
      // A missing folder on the way is reported when the file is created.
      if (errno == ENOENT) return target;
      throw FileWriteError(userPath, errno);
    }
    if (!S_ISLNK(target.info.st_mode)) {
      target.exists = true;
      return target;
    }
    std::vector<char> link(static_cast<std::size_t>(target.info.st_size > 0 ? target.info.st_size : 255) + 1);
    const ssize_t length = ::readlink(target.path.c_str(), link.data(), link.size());
    if (length < 0) throw FileWriteError(userPath, errno);
    const std::string next(link.data(), static_cast<std::size_t>(length));
    target.path = next.starts_with('/') ? next : FolderOf(target.path) + "/" + next;
  }
  throw FileWriteError(userPath, ELOOP);
}

// A temporary name beside the target: hidden, recognisably the target's, and
// short enough for the file system's name limit.
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long long seed = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull);
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += kDigits[seed % 36];
    seed /= 36;
  }
  return FolderOf(target) + "/." + NameOf(target).substr(0, 200) + "." + suffix + ".tmp";
}

struct TemporaryFile {
  std::string name;
  Descriptor fd;
  int error = 0;
};

// Created with the usual 0666 less the umask (and the folder's default ACL),
// as a new file of the user's would be.
TemporaryFile CreateTemporaryBeside(const std::string& target) {
  TemporaryFile temporary;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary.name = TemporaryName(target);
    const int fd = ::open(temporary.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      temporary.fd = Descriptor(fd);
      temporary.error = 0;
      return temporary;
    }
    temporary.error = errno;
    if (errno != EEXIST) break;
  }
  temporary.name.clear();
  return temporary;
}

// An unnamed file for staging content, in the temporary folder; it vanishes
// with its descriptor.
Descriptor CreateStagingFile(int& error) {
  const char* folder = std::getenv("TMPDIR");
  std::string base = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = base + "/.glimbo-staging.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  error = fd < 0 ? errno : 0;
  return Descriptor(fd);
}

void Check(const std::string& path, int error) {
  if (error != 0) throw FileWriteError(path, error);
}

// A file that is not a regular one (FIFO, device) is written as it stands.
void WriteIntoSpecialFile(const std::string& userPath, const Target& target,
                          const std::function<void(FileSink&)>& produce) {
  const BlockedPipeSignal held;
  Descriptor fd(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) Check(userPath, errno);
  BufferedSink sink(fd.Get(), userPath);
  produce(sink);
  sink.Flush();
  Check(userPath, fd.Close());
}

// The folder forbids a new file, but the file itself may be written: the new
// content is made whole in a staging file, space for it is reserved, and it
// is copied over the old content, which is put back if the copy fails.
void OverwriteInPlace(const std::string& userPath, Descriptor& existing, bool readable,
                      const struct stat& old, const std::function<void(FileSink&)>& produce) {
  int error = 0;
  Descriptor staged = CreateStagingFile(error);
  Check(userPath, error);
  BufferedSink sink(staged.Get(), userPath);
  produce(sink);
  sink.Flush();
  const off_t size = sink.Written();

  std::vector<char> buffer(kBufferSize);
  Descriptor backup;
  if (readable) {
    backup = CreateStagingFile(error);
    Check(userPath, error);
    Check(userPath, CopyContent(existing.Get(), backup.Get(), old.st_size, buffer));
  }
  // The blocks are claimed before the first old byte is touched, so a full
  // disk refuses here and not halfway through.
  if (size > 0 && ::fallocate(existing.Get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0) {
    error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
      ::ftruncate(existing.Get(), old.st_size);  // releases what was claimed beyond the end
      Check(userPath, error);
    }
  }
  error = CopyContent(staged.Get(), existing.Get(), size, buffer);
  if (error == 0 && ::ftruncate(existing.Get(), size) != 0) error = errno;
  if (error == 0 && ::fsync(existing.Get()) != 0 && errno != EINVAL) error = errno;
  if (error != 0 && backup.Valid()) {
    CopyContent(backup.Get(), existing.Get(), old.st_size, buffer);
    ::ftruncate(existing.Get(), old.st_size);
    ::fsync(existing.Get());
  }
  Check(userPath, error);
  Check(userPath, existing.Close());
}

// The folder's entry for the rename reaches the disk too; a file system that
// cannot sync a folder is no failure of the file.
void SyncFolderOf(const std::string& path) {
  Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) ::fsync(folder.Get());
}

}  // namespace

std::string SystemReason(int error) {
  char buffer[256];
  // The GNU strerror_r, which may return a static text instead of the buffer.
  return ::strerror_r(error, buffer, sizeof buffer);
}

FileWriteError::FileWriteError(const std::string& path, int error)
    : stats::GlimboError("Cannot create file \"" + path + "\". " + SystemReason(error)),
      path_(path),
      error_(error) {}

std::string FileWriteError::Reason() const { return SystemReason(error_); }

void WriteFileSafely(const std::string& path, const std::function<void(FileSink&)>& produce) {
  if (path.empty()) throw FileWriteError(path, ENOENT);
  const Target target = Resolve(path);
  if (target.exists && S_ISDIR(target.info.st_mode)) throw FileWriteError(path, EISDIR);
  if (target.exists && !S_ISREG(target.info.st_mode)) {
    WriteIntoSpecialFile(path, target, produce);
    return;
  }

  // An existing file is opened first: one the user may not write is refused
  // with the system's reason, as the shell would refuse it, even where the
  // folder would allow a rename over it.
  Descriptor existing;
  bool readable = false;
  if (target.exists) {
    existing = Descriptor(::open(target.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    readable = existing.Valid();
    if (!readable) existing = Descriptor(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!existing.Valid()) Check(path, errno);
  }

  TemporaryFile temporary = CreateTemporaryBeside(target.path);
  if (!temporary.fd.Valid()) {
    if (target.exists && (temporary.error == EACCES || temporary.error == EPERM)) {
      OverwriteInPlace(path, existing, readable, target.info, produce);
      return;
    }
    Check(path, temporary.error);
  }

  try {
    if (target.exists) {
      // The replacement keeps the old file's group and owner where the user
      // may give them, then its mode (a change of owner clears set-id bits).
      if (::fchown(temporary.fd.Get(), target.info.st_uid, target.info.st_gid) != 0)
        ::fchown(temporary.fd.Get(), static_cast<uid_t>(-1), target.info.st_gid);
      ::fchmod(temporary.fd.Get(), target.info.st_mode & 07777);
    }
    BufferedSink sink(temporary.fd.Get(), path);
    produce(sink);
    sink.Flush();
    if (::fsync(temporary.fd.Get()) != 0 && errno != EINVAL) Check(path, errno);
    Check(path, temporary.fd.Close());
    if (::rename(temporary.name.c_str(), target.path.c_str()) != 0) Check(path, errno);
  } catch (...) {
    ::unlink(temporary.name.c_str());
    throw;
  }
  SyncFolderOf(target.path);
}

void WriteFileSafely(const std::string& path, std::string_view content) {
  WriteFileSafely(path, [content](FileSink& sink) { sink.Write(content); });
}

}  // namespace glimbo::exporting
