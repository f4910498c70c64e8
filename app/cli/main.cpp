/*
 * Runs the command line over a buffered standard output, then settles the exit status from the
 * run's own result and from output errors. Standard descriptors are claimed before the buffer is
 * made on one of them.
 */
#include <cerrno>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/cli/glimbo_cli.h"
#include "app/cli/output_buffer.h"
#include "export/safe_write.h"
#include "stats/errors.h"
#include "stats/workers.h"

int main(int argc, char** argv) {
  glimbo::stats::ShareOneMallocArena();
  const int closedOutput = glimbo::cli::ClaimStandardDescriptors();
  glimbo::cli::OutputBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  // Stays 1 if memory runs out before Run returns.
  int status = 1;
  std::vector<std::string> args;
  try {
    args.assign(argv + 1, argv + argc);
    status = glimbo::cli::Run(args, out, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << glimbo::stats::ErrorBoxText(glimbo::stats::kOutOfMemory) << '\n';
  }
  // Buffered text may fail only when written out, so this precedes reading Error().
  out.flush();
  if (buffer.Error() == EPIPE && glimbo::cli::EndsAtAClosedReader(args)) return status;
  // Results that did not reach their reader are a failure, not a success.
  if (const int error = closedOutput != 0 ? closedOutput : buffer.Error()) {
    std::cerr << "glimbo-cli: Cannot write the results to standard output. "
              << glimbo::exporting::SystemReason(error) << '\n';
    // A failed run keeps its own status, such as 2.
    return status != 0 ? status : 1;
  }
  return status;
}
