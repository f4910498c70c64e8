/*
 * Collects output in a 64 KiB block and writes it to the descriptor when the block fills, on a
 * flush or at destruction. The first failed write is remembered and stops further writing.
 */
#include "app/cli/output_buffer.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace glimbo::cli {

OutputBuffer::OutputBuffer(int fd) : fd_(fd), buffer_(1 << 16) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer() { Drain(); }

bool OutputBuffer::Drain() {
  const char* data = pbase();
  std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  while (size > 0 && error_ == 0) {
    const ssize_t done = ::write(fd_, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A write of zero bytes sets no errno, so EIO is recorded to end the loop.
      error_ = done < 0 ? errno : EIO;
      break;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int OutputBuffer::sync() { return Drain() ? 0 : -1; }

int ClaimStandardDescriptors() {
  int closedOutput = 0;
  // Ascending order matters: with 0 and 1 both closed, 0 is filled first, so the next open() gives
  // 1.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Writes to /dev/null succeed, so only this value tells the caller the results are lost.
    if (fd == 1) closedOutput = EBADF;
    // open() gives the lowest free descriptor, which is this one.
    const int filler = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (filler >= 0 && filler != fd) ::close(filler);
  }
  return closedOutput;
}

}  // namespace glimbo::cli
