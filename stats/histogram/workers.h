// Runs one job on several threads at once, each thread with the caller's
// floating-point environment (x87 control word and SSE control/status), so
// that every thread rounds as the caller does.
#pragma once

#include <functional>

namespace glimbo::stats {

// Calls work() on the calling thread and on up to threads - 1 more; returns
// when all calls have returned. A thread that cannot be started is left out:
// work() must take its share of the job from a common pool, so that the
// calls that do run finish the job.
void RunOnWorkers(unsigned threads, const std::function<void()>& work);

}  // namespace glimbo::stats
