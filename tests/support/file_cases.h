// The places a user may ask the program to write a file, as one table that
// every writer of the program is run against: each case builds its scene in
// a fresh folder, the writer writes, and the case checks the error text, what
// the target holds afterwards and that no temporary file was left. Plain C++,
// so both the GoogleTest and the Qt Test suites can drive it.
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimbo::testing {

namespace fs = std::filesystem;

inline std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void PutFile(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, mode);
}

// The names in a folder, hidden ones included.
inline std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename());
  return names;
}

inline std::string SystemText(int error) { return std::strerror(error); }

// The message every writer gives for a refused file, after its own prefix.
inline std::string RefusalText(const std::string& path, int error) {
  return "Cannot create file \"" + path + "\". " + SystemText(error);
}

// Root passes every permission check; a case about permissions runs its
// file work as `nobody` on this thread (the file-system user is per thread
// and takes root's overriding capabilities away while it is not root).
class AsOtherUser {
public:
  static constexpr uid_t kNobody = 65534;
  AsOtherUser() : active_(::geteuid() == 0) {
    if (active_) {
      ::setfsgid(kNobody);
      ::setfsuid(kNobody);
      // setfsuid answers with the previous value, so a second call tells
      // whether the first one took (a container may forbid it).
      acting_ = static_cast<uid_t>(::setfsuid(kNobody)) == kNobody;
    }
  }
  // False where root could not become `nobody` for its file work.
  bool Acting() const { return !active_ || acting_; }
  ~AsOtherUser() {
    if (active_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
  }
  AsOtherUser(const AsOtherUser&) = delete;
  AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
  bool active_;
  bool acting_ = false;
};

// A file system with no room left: a small tmpfs whose last free block is
// taken by a filler file. Mounting needs root (and a system that allows it).
class FullFileSystem {
public:
  explicit FullFileSystem(const fs::path& where) : where_(where) {
    fs::create_directories(where_);
    if (::mount("glimbo-full", where_.c_str(), "tmpfs", 0, "size=256k,mode=0777") != 0) {
      skipReason_ = "cannot mount a small tmpfs here (" + SystemText(errno) + ")";
      return;
    }
    mounted_ = true;
  }
  // Takes every free block after the scene is built.
  void Fill() {
    std::ofstream filler(where_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  const std::string& SkipReason() const { return skipReason_; }

private:
  fs::path where_;
  bool mounted_ = false;
  std::string skipReason_;
};

enum class Holds {
  NewContent,   // the target is a regular file with the new content
  OldContent,   // the old file, byte for byte
  Nothing,      // no file at all
  Folder,       // still the folder it was
  PipeGotAll,   // still a FIFO, and its reader got the new content
  PipeUntouched,  // still a FIFO, and a reader waiting on it got nothing
};

// OtherUser: the writer acts as `nobody` (root passes every permission
// check); Planted: root writes, and the scene holds entries of `nobody`.
enum class Needs { Nothing, OtherUser, Mount, Planted };

inline constexpr char kOldContent[] = "an older file, which must survive a failed write\n";

// One scene: `arrange` builds it in `folder` and gives the path to write.
// `error` is 0 for a write that succeeds, else the errno its message names.
struct FileCase {
  const char* name;
  Needs needs;
  std::function<fs::path(const fs::path& folder)> arrange;
  int error;
  Holds holds;
  // The path whose content is checked, when it is not the written one (the
  // file a symbolic link names); empty for the written path.
  fs::path checked = {};
  // Names the folder must hold afterwards, beside the ones `arrange` made.
  std::set<std::string> added = {};
  // A symbolic link that must still be one afterwards.
  fs::path link = {};
  // Words the message must hold beside the system's reason.
  std::string explains = {};
};

// Test frameworks name a case by this rather than by its bytes.
inline void PrintTo(const FileCase& scene, std::ostream* out) { *out << scene.name; }

// A folder everyone may write whose sticky bit keeps each entry to its
// owner, as /tmp; `owner` owns it.
inline fs::path SharedFolder(const fs::path& at, uid_t owner = 0) {
  fs::create_directory(at);
  ::chown(at.c_str(), owner, owner);
  fs::permissions(at, fs::perms(01777));
  return at;
}

// An entry of `nobody`, as another user would plant it.
inline fs::path Planted(const fs::path& entry) {
  ::lchown(entry.c_str(), 65534, 65534);
  return entry;
}

inline std::vector<FileCase> FileCases() {
  return {
      {"new file", Needs::Nothing, [](const fs::path& f) { return f / "new.out"; }, 0, Holds::NewContent,
       {}, {"new.out"}},
      {"existing file", Needs::Nothing,
       [](const fs::path& f) {
         PutFile(f / "old.out", kOldContent, fs::perms(0640));
         return f / "old.out";
       },
       0, Holds::NewContent},
      {"read-only existing file", Needs::OtherUser,
       [](const fs::path& f) {
         PutFile(f / "old.out", kOldContent, fs::perms(0444));
         return f / "old.out";
       },
       EACCES, Holds::OldContent},
      {"read-only folder with a writable file", Needs::OtherUser,
       [](const fs::path& f) {
         fs::create_directory(f / "ro");
         PutFile(f / "ro" / "old.out", kOldContent);
         fs::permissions(f / "ro", fs::perms(0555));
         return f / "ro" / "old.out";
       },
       0, Holds::NewContent},
      {"read-only folder, new file", Needs::OtherUser,
       [](const fs::path& f) {
         fs::create_directory(f / "ro");
         fs::permissions(f / "ro", fs::perms(0555));
         return f / "ro" / "new.out";
       },
       EACCES, Holds::Nothing},
      {"missing folder", Needs::Nothing, [](const fs::path& f) { return f / "missing" / "new.out"; }, ENOENT,
       Holds::Nothing},
      {"folder as target", Needs::Nothing,
       [](const fs::path& f) {
         fs::create_directory(f / "taken.out");
         return f / "taken.out";
       },
       EISDIR, Holds::Folder},
      {"full file system", Needs::Mount,
       [](const fs::path& f) {
         PutFile(f / "full" / "old.out", kOldContent);
         return f / "full" / "old.out";
       },
       ENOSPC, Holds::OldContent},
      {"link to a full device", Needs::Nothing,
       [](const fs::path& f) {
         fs::create_symlink("/dev/full", f / "full.out");
         return f / "full.out";
       },
       ENOSPC, Holds::Nothing, {}, {}, "full.out"},
      {"FIFO", Needs::Nothing,
       [](const fs::path& f) {
         ::mkfifo((f / "pipe.out").c_str(), 0644);
         return f / "pipe.out";
       },
       0, Holds::PipeGotAll},
      {"symlink to a regular file", Needs::Nothing,
       [](const fs::path& f) {
         fs::create_directory(f / "real");
         PutFile(f / "real" / "old.out", kOldContent);
         fs::create_symlink("real/old.out", f / "link.out");
         return f / "link.out";
       },
       0, Holds::NewContent, "real/old.out", {}, "link.out"},
      // ".." after a link to a folder is the link's target's parent, as the
      // kernel resolves it, never the folder holding the link.
      {"dot-dot after a symlink to a folder", Needs::Nothing,
       [](const fs::path& f) {
         fs::create_directories(f / "elsewhere" / "inner");
         fs::create_directory(f / "here");
         PutFile(f / "here" / "old.out", kOldContent);
         fs::create_symlink("../elsewhere/inner", f / "here" / "link");
         return f / "here" / "link" / ".." / "old.out";
       },
       0, Holds::NewContent, "elsewhere/old.out", {"old.out"}, "here/link"},
      {"dangling symlink", Needs::Nothing,
       [](const fs::path& f) {
         fs::create_symlink("made.out", f / "link.out");
         return f / "link.out";
       },
       0, Holds::NewContent, "made.out", {"made.out"}, "link.out"},
      // Another user's entries in a shared sticky folder, written by root:
      // a link to a file only root may read, a FIFO, a file of theirs.
      {"another user's symlink in a sticky folder", Needs::Planted,
       [](const fs::path& f) {
         PutFile(f / "secret.out", kOldContent, fs::perms(0600));
         fs::create_symlink("../secret.out", SharedFolder(f / "shared") / "link.out");
         return Planted(f / "shared" / "link.out");
       },
       EACCES, Holds::OldContent, "secret.out", {}, "shared/link.out", "symbolic link of another user"},
      {"another user's FIFO in a sticky folder", Needs::Planted,
       [](const fs::path& f) {
         ::mkfifo((SharedFolder(f / "shared") / "pipe.out").c_str(), 0666);
         return Planted(f / "shared" / "pipe.out");
       },
       EACCES, Holds::PipeUntouched, {}, {}, {}, "FIFO of another user"},
      {"another user's file in a sticky folder", Needs::Planted,
       [](const fs::path& f) {
         PutFile(SharedFolder(f / "shared") / "old.out", kOldContent, fs::perms(0666));
         return Planted(f / "shared" / "old.out");
       },
       EACCES, Holds::OldContent, {}, {}, {}, "file of another user"},
      // The links the kernel follows there: the folder owner's, the writer's.
      {"sticky folder owner's symlink", Needs::Planted,
       [](const fs::path& f) {
         PutFile(f / "real.out", kOldContent);
         fs::create_symlink("../real.out", SharedFolder(f / "shared", 65534) / "link.out");
         return Planted(f / "shared" / "link.out");
       },
       0, Holds::NewContent, "real.out", {}, "shared/link.out"},
      {"own symlink in another user's sticky folder", Needs::Planted,
       [](const fs::path& f) {
         PutFile(f / "real.out", kOldContent);
         fs::create_symlink("../real.out", SharedFolder(f / "shared", 65534) / "link.out");
         return f / "shared" / "link.out";
       },
       0, Holds::NewContent, "real.out", {}, "shared/link.out"},
  };
}

// What a writer reports: nothing for success, else its error text.
using Writer = std::function<std::optional<std::string>(const fs::path& target)>;

struct CaseResult {
  std::string skipped;               // the reason, when the case could not run here
  std::vector<std::string> faults;   // what did not hold
};

// Runs one case in `folder` (made fresh, removed afterwards): the writer
// must write `expected` where the case allows it.
inline CaseResult RunFileCase(const FileCase& scene, const fs::path& folder, const Writer& write,
                              const std::string& expected) {
  CaseResult result;
  auto fault = [&result](const std::string& text) { result.faults.push_back(text); };
  fs::remove_all(folder);
  fs::create_directories(folder);

  std::optional<FullFileSystem> full;
  if (scene.needs == Needs::Mount) {
    if (::geteuid() != 0) return {"mounting a tmpfs needs root", {}};
    full.emplace(folder / "full");
    if (!full->SkipReason().empty()) return {full->SkipReason(), {}};
  }
  if (scene.needs == Needs::Planted && ::geteuid() != 0) return {"planting another user's entries needs root", {}};
  // As root, a permission case makes its scene and writes as `nobody`.
  if (scene.needs == Needs::OtherUser && ::geteuid() == 0)
    ::chown(folder.c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody);
  std::optional<AsOtherUser> other;
  if (scene.needs == Needs::OtherUser) {
    other.emplace();
    if (!other->Acting()) return {"root cannot act as another user here", {}};
  }

  const fs::path target = scene.arrange(folder);
  if (full) full->Fill();
  const fs::path checked = scene.checked.empty() ? target : folder / scene.checked;
  // The folders the writer may touch: the case's own and the target's.
  std::vector<std::pair<fs::path, std::set<std::string>>> watched;
  for (const fs::path& place : {folder, target.parent_path()}) {
    if (!watched.empty() && place == watched.front().first) continue;
    std::set<std::string> names = Entries(place);
    if (place == target.parent_path()) names.insert(scene.added.begin(), scene.added.end());
    watched.emplace_back(place, names);
  }

  std::string piped;
  std::thread reader;
  if (scene.holds == Holds::PipeGotAll)
    reader = std::thread([&piped, target] { piped = FileText(target); });
  // A reader that never waits: a writer let through writes into the pipe.
  int waiting = -1;
  if (scene.holds == Holds::PipeUntouched) waiting = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const std::optional<std::string> message = write(target);
  if (reader.joinable()) {
    if (message) {
      // A writer that failed before opening the pipe: let the reader go.
      std::ofstream(target, std::ios::binary).flush();
    }
    reader.join();
  }

  if (scene.error == 0 && message) fault("refused: " + *message);
  if (scene.error != 0) {
    if (!message)
      fault("written, expected " + SystemText(scene.error));
    else if (message->find(RefusalText(target.string(), scene.error)) == std::string::npos)
      fault("message \"" + *message + "\", expected it to hold \"" +
            RefusalText(target.string(), scene.error) + "\"");
    else if (message->find(scene.explains) == std::string::npos)
      fault("message \"" + *message + "\" does not say \"" + scene.explains + "\"");
  }

  std::error_code error;
  switch (scene.holds) {
    case Holds::NewContent:
      if (!fs::is_regular_file(checked)) fault(checked.string() + " is not a regular file");
      if (FileText(checked) != expected) fault(checked.string() + " does not hold the new content");
      break;
    case Holds::OldContent:
      if (FileText(checked) != kOldContent) fault(checked.string() + " lost its old content");
      break;
    case Holds::Nothing:
      if (scene.link.empty() && fs::exists(fs::symlink_status(checked)))
        fault(checked.string() + " exists");
      break;
    case Holds::Folder:
      if (!fs::is_directory(checked)) fault(checked.string() + " is no longer a folder");
      break;
    case Holds::PipeGotAll:
      if (!fs::is_fifo(fs::symlink_status(checked))) fault(checked.string() + " is no longer a FIFO");
      if (piped != expected) fault("the pipe's reader did not get the new content");
      break;
    case Holds::PipeUntouched: {
      if (!fs::is_fifo(fs::symlink_status(checked))) fault(checked.string() + " is no longer a FIFO");
      char byte = 0;
      if (::read(waiting, &byte, 1) > 0) fault("the FIFO was written");
      ::close(waiting);
      break;
    }
  }
  if (!scene.link.empty() && !fs::is_symlink(fs::symlink_status(folder / scene.link)))
    fault((folder / scene.link).string() + " is no longer a symbolic link");
  for (const auto& [place, before] : watched)
    for (const std::string& name : Entries(place))
      if (!before.contains(name)) fault("left behind: " + (place / name).string());

  other.reset();
  full.reset();
  for (const auto& entry : fs::recursive_directory_iterator(folder, error))
    if (entry.is_directory(error))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(folder, error);
  return result;
}

}  // namespace glimbo::testing
