// Standard output as a stream that remembers why it failed: results lost on
// a full disk or a closed descriptor must make the tool fail with the
// system's reason, which std::cout alone does not keep.
#pragma once

#include <streambuf>
#include <vector>

namespace glimbo::cli {

class OutputBuffer : public std::streambuf {
public:
  explicit OutputBuffer(int fd);
  ~OutputBuffer() override;
  // 0, or the errno of the first write that failed; nothing is written after it.
  int Error() const { return error_; }

protected:
  int_type overflow(int_type c) override;
  int sync() override;

private:
  bool Drain();

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// Keeps descriptors 0, 1 and 2 taken (by /dev/null where the caller closed
// one), so that no file the tool opens lands on them; returns the errno for
// a standard output that was closed, else 0.
int ClaimStandardDescriptors();

}  // namespace glimbo::cli
