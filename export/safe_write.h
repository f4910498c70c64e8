// Writing the user's files so that none is lost: the one rule that every file
// the program writes (a CSV table, a picture) goes through.
//
// - A regular file (new or existing) is written to a temporary file in its
//   own folder, flushed to the disk and renamed over the target only once it
//   is complete. The old file stays byte for byte until then, and on any
//   failure no temporary file is left. A replaced file keeps its permissions
//   (and its owner where the user may keep it).
// - A symbolic link is followed: the file it names is written, the link stays.
//   In a folder that everyone may write and whose sticky bit keeps each
//   entry to its owner (/tmp), an entry of another user (neither the one
//   writing nor the folder's owner) is neither followed nor written: not a
//   symbolic link, a FIFO or a regular file. These are the kernel's
//   protected_symlinks, protected_fifos and protected_regular rules, applied
//   whatever the system's settings, since the program resolves the links of
//   the last name itself to find the folder of the real file.
// - Where the folder forbids the temporary file (a read-only folder holding a
//   file the user may write), the existing file is written in place, as the
//   shell's "> file" would; the new content is made complete elsewhere first
//   and the old content is put back if the overwrite fails. The file is
//   locked (flock) for the whole overwrite, so two writers of the same file
//   take turns instead of mixing their content.
// - SIGINT, SIGTERM and SIGHUP (where they would end the process) remove a
//   temporary file still being written before they take their usual effect.
// - A target that is not a regular file (a FIFO, a device, a link to one) is
//   opened and written as it is, never replaced. A name of one of the
//   process's own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is
//   written through that descriptor, wherever it leads: a pipe, a socket, a
//   terminal, or a file the shell opened for it (">>" appends to it).
// - Every failure carries the system's reason (strerror of the errno that
//   failed), one wording per reason.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "stats/errors.h"

namespace glimbo::exporting {

// A file that could not be created or written. what() is
//   Cannot create file "<path>". <the system's reason>[: <detail>]
// with the path as the caller gave it; the detail says why the system's
// reason applies where the errno alone would mislead.
class FileWriteError : public stats::GlimboError {
public:
  FileWriteError(const std::string& path, int error, const std::string& detail = {});
  const std::string& Path() const { return path_; }
  int Error() const { return error_; }
  // strerror's text for the error in the user's language.
  std::string Reason() const;

private:
  std::string path_;
  int error_;
};

// The system's reason for an errno value, as strerror gives it.
std::string SystemReason(int error);

// Where the content goes, piece by piece; it buffers a bounded amount and
// throws FileWriteError when the system refuses a write.
class FileSink {
public:
  virtual ~FileSink() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  void Write(std::string_view text) { Write(text.data(), text.size()); }
};

// Writes what `produce` hands to the sink as the file at `path` (creating or
// replacing it by the rules above). Whatever `produce` throws (no memory, a
// failed computation) goes on to the caller after the temporary file is
// removed and the target is left as it was.
void WriteFileSafely(const std::string& path, const std::function<void(FileSink&)>& produce);

// The same for content that is already whole in memory.
void WriteFileSafely(const std::string& path, std::string_view content);

// A name the user gave, made absolute for a writer and its messages: the
// current folder put before a relative name, nothing else changed. ".." and
// symbolic links stay for the kernel to resolve as it would for the name as
// typed: cleaning "link/../x" to "x" lexically would name another file than
// the one the user asked for, and replace it. An empty or absolute name, or
// one whose current folder cannot be read, comes back as it is.
std::string AbsoluteAsGiven(const std::string& path);

}  // namespace glimbo::exporting
