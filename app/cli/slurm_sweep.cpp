#include "app/cli/slurm_sweep.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/cli/sweep_table.h"
#include "export/safe_write.h"
#include "stats/panel_model.h"

extern char** environ;

namespace glimbo::cli {
namespace {

namespace fs = std::filesystem;

// A word for sh between single quotes.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file name as sbatch's --output takes it, which replaces "%a", "%j",
// "%x" and the like in it: every "%" of the name itself doubled.
std::string OutputPattern(const std::string& name) {
  std::string pattern;
  for (char c : name) pattern += c == '%' ? std::string("%%") : std::string(1, c);
  return pattern;
}

#if !defined(__EMSCRIPTEN__)
// The file execvp would run for `name`, or empty with `error` set. Looked up
// here rather than left to posix_spawnp: where the spawn cannot report a
// failed exec (qemu-user runs vfork as fork), a missing program is a child
// that exits with 127, indistinguishable from a program that refused.
std::string FindProgram(const std::string& name, int& error) {
  // 0 when `path` is a file this process may run, the reason otherwise.
  const auto why_not = [](const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EACCES;
    return access(path.c_str(), X_OK) == 0 ? 0 : errno;
  };
  if (name.find('/') != std::string::npos) {
    error = why_not(name);
    return error == 0 ? name : std::string();
  }
  error = ENOENT;
  const char* path = getenv("PATH");
  // glibc's execvp searches these when PATH is unset.
  const std::string folders = path ? path : "/bin:/usr/bin";
  for (std::size_t start = 0; !name.empty() && start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    // An empty entry is the current folder.
    const std::string folder = end == start ? "." : folders.substr(start, end - start);
    const int reason = why_not(folder + "/" + name);
    if (reason == 0) {
      error = 0;
      return folder + "/" + name;
    }
    // As execvp: a file that is there but cannot be run is the reason given
    // when no other folder has one that can.
    if (reason != ENOENT && reason != ENOTDIR) error = reason;
    start = end + 1;
  }
  return {};
}
#endif

// Runs a program found on the PATH with `input` on its standard input and
// its standard output collected; its standard error is ours. Returns its exit
// status, or -1 with the reason in `output` when it cannot be started.
int RunProgram(const std::vector<std::string>& args, const std::string& input, std::string& output) {
#if defined(__EMSCRIPTEN__)
  // No programs to start (the command line refuses --slurm there first).
  (void)input;
  output = args[0] + ": " + exporting::SystemReason(ENOSYS);
  return -1;
#else
  int missing = 0;
  const std::string file = FindProgram(args[0], missing);
  if (file.empty()) {
    output = args[0] + ": " + exporting::SystemReason(missing);
    return -1;
  }
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    output = exporting::SystemReason(errno);
    return -1;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    output = exporting::SystemReason(errno);
    close(in[0]);
    close(in[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    output = args[0] + ": " + exporting::SystemReason(spawned);
    return -1;
  }
  // The scripts are a few hundred bytes: they fit in the pipe whole.
  const char* data = input.data();
  std::size_t left = input.size();
  while (left > 0) {
    const ssize_t written = write(in[1], data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  close(in[1]);
  output.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

// "0-3,5,7-9" for sbatch --array.
std::string IndexList(const std::vector<uint64_t>& indices) {
  std::string list;
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t j = i;
    while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
    list += (list.empty() ? "" : ",") + std::to_string(indices[i]) +
            (j > i ? "-" + std::to_string(indices[j]) : std::string());
    i = j + 1;
  }
  return list;
}

// "KEY=value" from one line of `scontrol show job -o`; empty if absent.
std::string Field(const std::string& line, const std::string& key) {
  std::size_t at = 0;
  while ((at = line.find(key + "=", at)) != std::string::npos) {
    if (at == 0 || line[at - 1] == ' ') {
      const std::size_t start = at + key.size() + 1;
      return line.substr(start, line.find(' ', start) - start);
    }
    at += key.size();
  }
  return {};
}

bool Ended(const std::string& state) {
  return !state.empty() && state != "PENDING" && state != "RUNNING" && state != "CONFIGURING" &&
         state != "COMPLETING" && state != "SUSPENDED" && state != "REQUEUED" && state != "RESIZING" &&
         state != "SIGNALING" && state != "STAGE_OUT" && state != "REQUEUE_HOLD" && state != "REQUEUE_FED";
}

// The last line of a log that says something.
std::string LastLine(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  return last;
}

std::string WholeFile(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

// Whether a parts folder holds any part's table (a file "part-K-of-N.tsv").
bool HoldsPartTables(const std::string& folder) {
  std::error_code failure;
  for (const auto& entry : fs::directory_iterator(folder, failure)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(failure) && name.rfind("part-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tsv") == 0) return true;
  }
  return false;
}

// The job id in sbatch --parsable's answer "ID" or "ID;CLUSTER".
std::string JobId(const std::string& answer) {
  const std::size_t end = answer.find_first_not_of("0123456789");
  return answer.substr(0, end);
}

int Submit(std::vector<std::string> args, const Options& options, const std::string& script, std::string& id,
           std::ostream& err) {
  args.insert(args.begin(), {"sbatch", "--parsable"});
  args.insert(args.end(), options.sbatchOptions.begin(), options.sbatchOptions.end());
  std::string answer;
  const int status = RunProgram(args, script, answer);
  if (status == -1) {
    err << "glimbo-cli: cannot run " << answer << " (--slurm needs Slurm's sbatch on the PATH)\n";
    return 1;
  }
  id = JobId(answer);
  if (status != 0 || id.empty()) {
    err << "glimbo-cli: sbatch refused the job (exit status " << status << ")\n";
    return 1;
  }
  return 0;
}

// Waits for the join job and returns its exit status; names each part that
// did not complete and shows the join's own message.
int Wait(const std::string& arrayId, const std::string& joinId, uint64_t n, const std::string& table,
         std::ostream& err) {
  std::string state, exitCode, answer;
  for (int misses = 0;;) {
    const int status = RunProgram({"scontrol", "show", "job", "-o", joinId}, "", answer);
    state = Field(answer, "JobState");
    if (status != 0 || state.empty()) {
      if (status == -1 || ++misses == 5) {
        err << "glimbo-cli: cannot follow job " << joinId << " with scontrol\n";
        return 1;
      }
    } else if (Ended(state)) {
      exitCode = Field(answer, "ExitCode");
      break;
    } else if (Field(answer, "Reason") == "DependencyNeverSatisfied") {
      // A site or an option that keeps such a join pending: it never runs.
      state = "PENDING (DependencyNeverSatisfied; scancel " + joinId + ")";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  if (state == "COMPLETED") return 0;
  if (!arrayId.empty() && RunProgram({"scontrol", "show", "job", "-o", arrayId}, "", answer) == 0) {
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);) {
      const std::string task = Field(line, "ArrayTaskId"), taskState = Field(line, "JobState");
      if (task.empty() || taskState == "COMPLETED") continue;
      const std::string log = PartLogName(table, task, n);
      err << "glimbo-cli: part " << task << "/" << n << " (job " << arrayId << "_" << task << ") ended "
          << taskState << ", exit code " << Field(line, "ExitCode") << "; its log " << log;
      const std::string last = LastLine(log);
      err << (last.empty() ? std::string() : " says: " + last) << '\n';
    }
  }
  const std::string joinLog = WholeFile(JoinLogName(table));
  if (!joinLog.empty()) err << joinLog << (joinLog.back() == '\n' ? "" : "\n");
  err << "glimbo-cli: the join (job " << joinId << ") ended " << state << "; submitting the sweep again runs only the "
      << "parts that are missing\n";
  const std::size_t colon = exitCode.find(':');
  const int code = std::atoi(exitCode.substr(0, colon).c_str());
  return code > 0 && code < 256 ? code : 1;
}

// What a submission adds to the parts folder (the folder itself, the record
// of the options) until a job is submitted that will use it: taken back
// unless Keep() is called, so that a failed submission leaves the folder as
// the user had it, or no folder at all.
struct PartsFolderUndo {
  std::string folder, recorded;
  bool madeFolder = false, wroteRecord = false, hadRecord = false;
  std::string oldRecord;
  ~PartsFolderUndo() {
    std::error_code ignored;
    if (wroteRecord && !hadRecord) fs::remove(recorded, ignored);
    if (wroteRecord && hadRecord) {
      try {
        exporting::WriteFileSafely(recorded, oldRecord);
      } catch (...) {
        // A destructor must not throw; the user keeps the new record.
      }
    }
    // Only while empty: nothing put there meanwhile is removed.
    if (madeFolder) fs::remove(folder, ignored);
  }
  void Keep() { madeFolder = wroteRecord = false; }
};

}  // namespace

uint64_t SlurmParts(const Options& options, std::size_t points) {
  return options.parts.value_or(std::min<uint64_t>(points, kDefaultSlurmParts));
}

int RunSlurmSweep(const Options& options, const std::vector<GridPoint>& grid, const std::string& separator,
                  std::ostream& out, std::ostream& err) {
  std::error_code failure;
  // The jobs run elsewhere and later: every name absolute, the program the
  // one running now.
  const std::string grid_file = exporting::AbsoluteAsGiven(*options.gridFile);
  const std::string table = exporting::AbsoluteAsGiven(*options.tableFile);
  const std::string folder = fs::path(table).parent_path().string();
  const std::string parts = PartsFolder(table);
  std::string program = fs::read_symlink("/proc/self/exe", failure).string();
  if (failure || program.empty()) {
    err << "glimbo-cli: cannot find its own program file: " << failure.message() << '\n';
    return 1;
  }
  const uint64_t n = SlurmParts(options, grid.size());
  PartsFolderUndo undo;
  undo.folder = parts;
  undo.madeFolder = fs::create_directory(parts, failure);
  if (failure) {
    err << "glimbo-cli: cannot create the folder \"" << parts << "\": " << failure.message() << '\n';
    return 1;
  }

  // What every run of glimbo-cli in the jobs is given besides its part: the
  // texts as this run reads them, defaults included, with their separator,
  // so that the jobs read them alike whatever their locale.
  const stats::PanelModel panel = PanelFor(options);
  std::string common = " --decimal-separator " + Quoted(separator) + " --limit " + std::to_string(options.limit);
  const std::pair<const char*, stats::Field> texts[] = {
      {"--points", stats::Field::Edit3}, {"--bins", stats::Field::Edit11}, {"--ci", stats::Field::Edit18}};
  for (const auto& [flag, field] : texts) common += std::string(" ") + flag + " " + Quoted(panel.Text(field));
  // Parts made with other options must not be joined with these: the
  // options of the parts in the folder are kept beside them.
  const std::string recorded = PartsOptionsName(table);
  const std::string options_line = "glimbo-cli sweep" + common + "\n";
  undo.recorded = recorded;
  if (WholeFile(recorded) != options_line) {
    if (HoldsPartTables(parts)) {
      err << "glimbo-cli: " << parts << " holds parts made with other options (" << recorded
          << "); remove the folder or give the same options\n";
      return 2;
    }
    undo.hadRecord = fs::exists(fs::symlink_status(recorded, failure));
    if (undo.hadRecord) undo.oldRecord = WholeFile(recorded);
    try {
      exporting::WriteFileSafely(recorded, options_line);
      undo.wroteRecord = true;
    } catch (const stats::GlimboError& e) {
      err << "glimbo-cli: " << e.what() << '\n';
      return 1;
    }
  }

  std::vector<uint64_t> missing;
  for (uint64_t k = 0; k < n; ++k) {
    std::string why;
    ReadPartRows(PartTableName(table, k, n), grid, k, n, why);
    if (!why.empty()) missing.push_back(k);
  }

  const std::string of = "-of-" + std::to_string(n);

  std::string arrayId;
  if (!missing.empty()) {
    const std::string script = "#!/bin/sh\n# glimbo-cli sweep: part $SLURM_ARRAY_TASK_ID of " + std::to_string(n) +
                               "\nk=\"$SLURM_ARRAY_TASK_ID\"\nexec " + Quoted(program) + " sweep --grid " +
                               Quoted(grid_file) + " --table " + Quoted(parts + "/part-") + "\"$k\"" + Quoted(of + ".tsv") +
                               " --part \"$k/" + std::to_string(n) + "\"" + common + "\n";
    if (Submit({"--job-name=glimbo-sweep", "--array=" + IndexList(missing), "--chdir=" + folder,
                "--output=" + OutputPattern(parts) + "/part-%a" + of + ".log"},
               options, script, arrayId, err) != 0)
      return 1;
    undo.Keep();
    out << "parts\t" << arrayId << '\t' << IndexList(missing) << '\n';
  }
  const std::string joinScript = "#!/bin/sh\n# glimbo-cli sweep: the join of " + std::to_string(n) + " parts\nexec " +
                                 Quoted(program) + " sweep --grid " + Quoted(grid_file) + " --table " + Quoted(table) +
                                 " --join " + std::to_string(n) + common + "\n";
  std::vector<std::string> joinArgs = {"--job-name=glimbo-sweep-join", "--chdir=" + folder,
                                       "--output=" + OutputPattern(JoinLogName(table))};
  if (!arrayId.empty()) {
    joinArgs.push_back("--dependency=afterok:" + arrayId);
    // A failed part cancels the join at once rather than leaving it pending.
    joinArgs.push_back("--kill-on-invalid-dep=yes");
  }
  std::string joinId;
  if (Submit(joinArgs, options, joinScript, joinId, err) != 0) return 1;
  undo.Keep();
  out << "join\t" << joinId << '\n' << std::flush;
  if (!options.wait) return 0;
  return Wait(arrayId, joinId, n, table, err);
}

}  // namespace glimbo::cli
