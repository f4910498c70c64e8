#include "export/safe_write.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#if !defined(__EMSCRIPTEN__)
#include <linux/magic.h>
#include <sys/fsuid.h>
#include <sys/vfs.h>
#endif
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
// (see BlockedPipeSignal), never the end of the process. A descriptor that
// another program made non-blocking (a standard output handed down) is
// waited for when it is full.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
        continue;
      }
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

// Copies `from` (from its start) to `to` at offset 0; 0 or the errno. Where
// `copied` is given, a source that ends early is copied as far as it goes
// and its length told there; otherwise an early end is an error.
int CopyContent(int from, int to, off_t size, std::vector<char>& buffer, off_t* copied) {
  off_t offset = 0;
  while (offset < size) {
    const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) {
      if (copied == nullptr) return EIO;
      break;
    }
    if (const int error = PositionedWriteAll(to, buffer.data(), static_cast<std::size_t>(got), offset))
      return error;
    offset += got;
  }
  if (copied != nullptr) *copied = offset;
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
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "folder/" names the folder itself.
  return name.empty() ? "." : name;
}

void Check(const std::string& path, int error) {
  if (error != 0) throw FileWriteError(path, error);
}

// The user the kernel checks file access for (root acting for another user
// on one thread, as the tests do, included); an invalid value changes
// nothing and gives the current one.
// WebAssembly's C library (Emscripten's, on Node.js's file system) has no
// file-system user of its own: there it is the effective one.
#if defined(__EMSCRIPTEN__)
uid_t FileSystemUser() { return ::geteuid(); }
#else
uid_t FileSystemUser() { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))); }
#endif

// Claims the blocks of the first `size` bytes without changing the size:
// 0, or errno (EOPNOTSUPP or ENOSYS where the file system or the C library
// cannot, Emscripten's among them).
int ClaimBlocks(int file, off_t size) {
#if defined(__EMSCRIPTEN__)
  (void)file;
  (void)size;
  return ENOSYS;
#else
  return ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, size) != 0 ? errno : 0;
#endif
}

// The kernel's protected_symlinks/_fifos/_regular rule, applied whatever the
// system's settings say: in a folder everyone may write whose sticky bit
// keeps each entry to its owner, an entry owned by neither the writer nor the
// folder's owner was planted by someone else and is not used. Elsewhere the
// entry is as safe as its folder. Checking the entry's owner before opening
// it is race-free: in such a folder nobody else may rename or remove an entry
// the writer or the folder's owner owns.
void RefuseOtherUsersEntry(const std::string& userPath, int folder, const struct stat& entry,
                           const char* what, const char* refused) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) Check(userPath, errno);
  if ((info.st_mode & S_ISVTX) == 0 || (info.st_mode & S_IWOTH) == 0) return;
  if (entry.st_uid == FileSystemUser() || entry.st_uid == info.st_uid) return;
  throw FileWriteError(userPath, EACCES,
                       std::string("it is ") + what + " of another user in a folder that everyone may write " +
                           "(sticky), and is not " + refused);
}

// The entry a path finally names, every symbolic link of its last name
// followed: the folder holding it (open, so nothing renamed on the way can
// redirect the write) and its name there; `exists` false for a name still to
// be created (a dangling link's target too). The folders on the way are the
// kernel's to resolve, with its own rules.
struct Target {
  Descriptor folder;
  std::string name;
  bool exists = false;
  struct stat info {};
  // The name is a link of /proc, which the kernel follows itself (below).
  bool kernelLink = false;
};

// The links of /proc (a process's open descriptors above all, which
// /dev/stdout and /dev/fd/N lead to) name what the kernel holds, not a path:
// "pipe:[123]", "socket:[45]", or the path a file had when it was opened,
// which may be gone, lie elsewhere or be another file by now. Only the
// kernel can follow them.
bool IsKernelLinkFolder(int folder) {
#if defined(__EMSCRIPTEN__)
  (void)folder;
  return false;
#else
  struct statfs system {};
  return ::fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
#endif
}

Descriptor OpenFolder(int at, const std::string& path, const std::string& userPath) {
  Descriptor folder(::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) Check(userPath, errno);
  return folder;
}

Target Resolve(const std::string& userPath) {
  Target target;
  target.folder = OpenFolder(AT_FDCWD, FolderOf(userPath), userPath);
  target.name = NameOf(userPath);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (::fstatat(target.folder.Get(), target.name.c_str(), &target.info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return target;
      Check(userPath, errno);
    }
    if (!S_ISLNK(target.info.st_mode)) {
      target.exists = true;
      return target;
    }
    RefuseOtherUsersEntry(userPath, target.folder.Get(), target.info, "a symbolic link", "followed");
    if (IsKernelLinkFolder(target.folder.Get())) {
      if (::fstatat(target.folder.Get(), target.name.c_str(), &target.info, 0) != 0) Check(userPath, errno);
      target.exists = true;
      target.kernelLink = true;
      return target;
    }
    std::vector<char> link(static_cast<std::size_t>(target.info.st_size > 0 ? target.info.st_size : 255) + 1);
    const ssize_t length = ::readlinkat(target.folder.Get(), target.name.c_str(), link.data(), link.size());
    if (length < 0) Check(userPath, errno);
    const std::string next(link.data(), static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    target.folder = OpenFolder(target.folder.Get(), FolderOf(next), userPath);
    target.name = NameOf(next);
  }
  throw FileWriteError(userPath, ELOOP);
}

// SIGINT, SIGTERM and SIGHUP would end the process with a temporary file
// left beside the target. While one is being written its name is published
// here; the handler removes every published one and lets the signal do what
// it would have done. Only async-signal-safe calls on data stored before.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct PublishedTemporary {
  std::atomic<bool> taken{false};
  std::atomic<int> folder{-1};
  char name[NAME_MAX + 1] = {};
};
PublishedTemporary published[8];

extern "C" void RemoveTemporariesAndEnd(int signal) {
  for (PublishedTemporary& entry : published) {
    const int folder = entry.folder.load();
    if (folder >= 0) ::unlinkat(folder, entry.name, 0);
  }
  ::signal(signal, SIG_DFL);
  // Taken when the handler returns, with the default action: the process
  // ends as the signal says.
  ::raise(signal);
}

// The handler goes only where the signal would end the process; a program
// that ignores or handles a signal itself keeps it so.
void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal : kEndingSignals) {
      struct sigaction old {};
      if (::sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
          old.sa_handler != SIG_DFL)
        continue;
      struct sigaction action {};
      action.sa_handler = RemoveTemporariesAndEnd;
      sigfillset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

// The ending signals held on this thread for a step that must not be cut
// in two (a temporary file made and published, a rename and its unpublishing,
// an overwrite in place); one that arrives meanwhile is taken afterwards.
class HeldEndingSignals {
public:
  HeldEndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &saved_);
  }
  ~HeldEndingSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  HeldEndingSignals(const HeldEndingSignals&) = delete;
  HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

private:
  sigset_t saved_;
};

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
  return "." + target.substr(0, 200) + "." + suffix + ".tmp";
}

// A temporary file in the target's folder, removed when it goes unless it
// was renamed into place; published for the signal handler meanwhile.
class TemporaryFile {
public:
  // Created with the usual 0666 less the umask (and the folder's default
  // ACL), as a new file of the user's would be.
  TemporaryFile(int folder, const std::string& target) : folder_(folder) {
    InstallSignalCleanup();
    const HeldEndingSignals held;
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TemporaryName(target);
      const int fd =
          ::openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
      if (fd >= 0) {
        fd_ = Descriptor(fd);
        Publish();
        return;
      }
      error_ = errno;
      if (errno != EEXIST) break;
    }
    name_.clear();
  }
  ~TemporaryFile() {
    if (name_.empty()) return;
    const HeldEndingSignals held;
    ::unlinkat(folder_, name_.c_str(), 0);
    Unpublish();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Valid() const { return fd_.Valid(); }
  int Error() const { return error_; }
  Descriptor& Fd() { return fd_; }

  // 0 or the errno of the rename over `target`.
  int RenameOver(const std::string& target) {
    const HeldEndingSignals held;
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return errno;
    Unpublish();
    name_.clear();
    return 0;
  }

private:
  void Publish() {
    for (PublishedTemporary& entry : published) {
      if (entry.taken.exchange(true)) continue;
      std::memcpy(entry.name, name_.c_str(), name_.size() + 1);
      entry.folder.store(folder_);
      slot_ = &entry;
      return;
    }
  }
  void Unpublish() {
    if (slot_ == nullptr) return;
    slot_->folder.store(-1);
    slot_->taken.store(false);
    slot_ = nullptr;
  }

  int folder_;
  std::string name_;
  Descriptor fd_;
  int error_ = 0;
  PublishedTemporary* slot_ = nullptr;
};

// Errors of a file system that has no owners or modes to give (FAT, some
// network and FUSE file systems, a user namespace without the id): the
// replacement then keeps what the file system gives it.
bool CannotGive(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

// The replacement keeps the old file's owner and group where the user may
// give them, then its mode. A set-id bit stays only with the owner or group
// it was for, and where the group could not be kept the group's bits become
// the others' (as editors do), so nobody of the writer's own group gains
// access the old file did not give them. 0 or the errno that failed.
int KeepOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (!CannotGive(errno)) return errno;
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && !CannotGive(errno)) return errno;
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  mode_t mode = old.st_mode & 07777;
  if (now.st_uid != old.st_uid) mode &= ~S_ISUID;
  if (now.st_gid != old.st_gid) mode = (mode & ~(S_ISGID | S_IRWXG)) | ((mode & S_IRWXO) << 3);
  if (::fchmod(fd, mode) != 0 && !CannotGive(errno)) return errno;
  return 0;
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

// One of this process's own descriptors that a kernel link names
// (/proc/self/fd/N, where /dev/stdout leads), as a copy of it; an invalid
// one for any other link.
Descriptor OwnDescriptor(const Target& target) {
  const std::string& name = target.name;
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return {};
  struct stat folder {}, own {}, open {};
  if (::fstat(target.folder.Get(), &folder) != 0 || ::stat("/proc/self/fd", &own) != 0 ||
      folder.st_dev != own.st_dev || folder.st_ino != own.st_ino)
    return {};
  const int number = std::stoi(name);
  if (::fstat(number, &open) != 0 || open.st_dev != target.info.st_dev || open.st_ino != target.info.st_ino)
    return {};
  return Descriptor(::fcntl(number, F_DUPFD_CLOEXEC, 0));
}

// A file that is not a regular one (FIFO, device) is written as it stands;
// a FIFO's open waits for its reader, as the shell's "> fifo" does. So is
// what a kernel link names: this process's own descriptor is written
// through a copy of it, as the program's own output would be (a pipe, a
// socket, a terminal, a file the shell opened for it at its place, ">>"
// appending), and any other is opened as the kernel finds it.
void WriteIntoSpecialFile(const std::string& userPath, const Target& target,
                          const std::function<void(FileSink&)>& produce) {
  const BlockedPipeSignal held;
  Descriptor fd;
  if (target.kernelLink) {
    fd = OwnDescriptor(target);
    if (!fd.Valid())
      fd = Descriptor(::openat(target.folder.Get(), target.name.c_str(),
                               O_WRONLY | O_CLOEXEC | O_NOCTTY | (S_ISREG(target.info.st_mode) ? O_TRUNC : 0)));
  } else {
    fd = Descriptor(::openat(target.folder.Get(), target.name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  }
  if (!fd.Valid()) Check(userPath, errno);
  BufferedSink sink(fd.Get(), userPath);
  produce(sink);
  sink.Flush();
  Check(userPath, fd.Close());
}

// Another writer of the same file in place (another run of the program) is
// waited for this long before the write is refused; a whole overwrite of a
// large table takes seconds.
constexpr auto kLockWait = std::chrono::seconds(60);

void LockForOverwrite(const std::string& userPath, int fd) {
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) {
      // A file system without locks is written as before.
      if (error == ENOLCK || error == EOPNOTSUPP) return;
      Check(userPath, error);
    }
    if (std::chrono::steady_clock::now() >= until)
      throw FileWriteError(userPath, error, "another program kept the file locked for a minute");
    ::usleep(20000);
  }
}

// The folder forbids a new file, but the file itself may be written: the new
// content is made whole in a staging file, the file is locked against other
// writers, its old content kept aside, space for the new one reserved, and
// the new content copied over the old, which is put back if the copy fails.
// The ending signals wait until the file is whole again, old or new.
void OverwriteInPlace(const std::string& userPath, Descriptor& existing, bool readable,
                      const std::function<void(FileSink&)>& produce) {
  int error = 0;
  Descriptor staged = CreateStagingFile(error);
  Check(userPath, error);
  BufferedSink sink(staged.Get(), userPath);
  produce(sink);
  sink.Flush();
  const off_t size = sink.Written();

  LockForOverwrite(userPath, existing.Get());
  const HeldEndingSignals held;
  // The old content as it is now, under the lock.
  struct stat old {};
  if (::fstat(existing.Get(), &old) != 0) Check(userPath, errno);
  std::vector<char> buffer(kBufferSize);
  Descriptor backup;
  off_t kept = 0;
  if (readable) {
    backup = CreateStagingFile(error);
    Check(userPath, error);
    Check(userPath, CopyContent(existing.Get(), backup.Get(), old.st_size, buffer, &kept));
  }
  // The blocks are claimed before the first old byte is touched, so a full
  // disk refuses here and not halfway through.
  if (size > 0 && (error = ClaimBlocks(existing.Get(), size)) != 0) {
    if (error != EOPNOTSUPP && error != ENOSYS) {
      // What was claimed beyond the old end is given back.
      if (::ftruncate(existing.Get(), old.st_size) != 0)
        throw FileWriteError(userPath, error,
                             "the old content stays, but the space claimed beyond its end could not be "
                             "given back (" + SystemReason(errno) + ")");
      Check(userPath, error);
    }
  }
  error = CopyContent(staged.Get(), existing.Get(), size, buffer, nullptr);
  if (error == 0 && ::ftruncate(existing.Get(), size) != 0) error = errno;
  if (error == 0 && ::fsync(existing.Get()) != 0 && errno != EINVAL) error = errno;
  if (error != 0) {
    if (!backup.Valid())
      throw FileWriteError(userPath, error,
                           "the file could not be read beforehand, so its old content is lost");
    int restore = CopyContent(backup.Get(), existing.Get(), kept, buffer, nullptr);
    if (restore == 0 && ::ftruncate(existing.Get(), kept) != 0) restore = errno;
    if (restore == 0 && ::fsync(existing.Get()) != 0 && errno != EINVAL) restore = errno;
    if (restore != 0)
      throw FileWriteError(userPath, error,
                           "and the old content could not be put back (" + SystemReason(restore) + ")");
    Check(userPath, error);
  }
  Check(userPath, existing.Close());
}

// The folder's entry for the rename reaches the disk too; a file system that
// cannot sync a folder (or a folder the user may not read) is no failure of
// the file.
void SyncFolder(int folder) {
  Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (readable.Valid()) ::fsync(readable.Get());
}

}  // namespace

namespace {

// glibc's strerror_r returns the text, which may be a static one instead of
// the buffer; the XSI one of other C libraries (musl, Emscripten's) fills
// the buffer and returns 0.
[[maybe_unused]] const char* ReasonText(const char* text, const char*) { return text; }
[[maybe_unused]] const char* ReasonText(int result, const char* buffer) { return result == 0 ? buffer : "Unknown error"; }

}  // namespace

std::string SystemReason(int error) {
  char buffer[256] = "";
  return ReasonText(::strerror_r(error, buffer, sizeof buffer), buffer);
}

FileWriteError::FileWriteError(const std::string& path, int error, const std::string& detail)
    : stats::GlimboError("Cannot create file \"" + path + "\". " + SystemReason(error) +
                         (detail.empty() ? "" : ": " + detail)),
      path_(path),
      error_(error) {}

std::string FileWriteError::Reason() const { return SystemReason(error_); }

void WriteFileSafely(const std::string& path, const std::function<void(FileSink&)>& produce) {
  if (path.empty()) throw FileWriteError(path, ENOENT);
  Target target = Resolve(path);
  if (target.exists && S_ISDIR(target.info.st_mode)) throw FileWriteError(path, EISDIR);
  if (target.kernelLink) {
    WriteIntoSpecialFile(path, target, produce);
    return;
  }
  if (target.exists && S_ISFIFO(target.info.st_mode))
    RefuseOtherUsersEntry(path, target.folder.Get(), target.info, "a FIFO", "written");
  if (target.exists && S_ISREG(target.info.st_mode))
    RefuseOtherUsersEntry(path, target.folder.Get(), target.info, "a file", "replaced");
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
    const int folder = target.folder.Get();
    const char* name = target.name.c_str();
    existing = Descriptor(::openat(folder, name, O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
    readable = existing.Valid();
    if (!readable)
      existing = Descriptor(::openat(folder, name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
    if (!existing.Valid()) Check(path, errno);
    // What is open is what counts (the entry may have changed since).
    if (::fstat(existing.Get(), &target.info) != 0) Check(path, errno);
    if (!S_ISREG(target.info.st_mode)) throw FileWriteError(path, EAGAIN, "the file changed while it was opened");
    // Opened without waiting in case it had become a FIFO; written as usual.
    const int flags = ::fcntl(existing.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(existing.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Check(path, errno);
  }

  TemporaryFile temporary(target.folder.Get(), target.name);
  if (!temporary.Valid()) {
    if (target.exists && (temporary.Error() == EACCES || temporary.Error() == EPERM)) {
      OverwriteInPlace(path, existing, readable, produce);
      return;
    }
    Check(path, temporary.Error());
  }

  if (target.exists) Check(path, KeepOwnerAndMode(temporary.Fd().Get(), target.info));
  BufferedSink sink(temporary.Fd().Get(), path);
  produce(sink);
  sink.Flush();
  if (::fsync(temporary.Fd().Get()) != 0 && errno != EINVAL) Check(path, errno);
  Check(path, temporary.Fd().Close());
  Check(path, temporary.RenameOver(target.name));
  SyncFolder(target.folder.Get());
}

void WriteFileSafely(const std::string& path, std::string_view content) {
  WriteFileSafely(path, [content](FileSink& sink) { sink.Write(content); });
}

std::string AbsoluteAsGiven(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::vector<char> folder(PATH_MAX);
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE || folder.size() > (std::size_t{1} << 20)) return path;
    folder.resize(folder.size() * 2);
  }
  std::string absolute = folder.data();
  if (absolute.empty() || absolute.front() != '/') return path;  // "(unreachable)/..."
  if (absolute.back() != '/') absolute += '/';
  return absolute + path;
}

}  // namespace glimbo::exporting
