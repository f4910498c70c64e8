// Runs one job on several threads at once, each thread with the caller's
// floating-point environment (x87 control word and SSE control/status), so
// that every thread rounds as the caller does.
#pragma once

#include <functional>

namespace glimbo::stats {

// Calls work() on the calling thread and on up to threads - 1 more; returns
// when all calls have returned. A thread that cannot be started is left out:
// work() must take its share of the job from a common pool, so that the
// calls that do run finish the job. What the calling thread's work() throws
// goes on to the caller once the other threads have returned; work() on the
// other threads must not throw.
void RunOnWorkers(unsigned threads, const std::function<void()>& work);

// The processors this process may run on: its affinity mask as taskset,
// numactl or a batch system's CPU binding (Slurm) leave it, and within a
// Slurm job no more than the job was given on this node (a cluster that
// binds no tasks leaves the mask whole); at least 1. Not the machine's
// count, which would put threads on processors that are not ours and make
// them wait for each other.
unsigned UsableProcessors();

}  // namespace glimbo::stats
