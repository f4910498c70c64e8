// Runs one job on several threads at once, each thread with the caller's
// floating-point environment (x87 control word and SSE control/status), so
// that every thread rounds as the caller does, and with a share of the
// processors the caller had, so that a job started inside a job (a sweep's
// grid point, the histogram inside it) never makes more threads than there
// are processors to run them.
#pragma once

#include <functional>

#include "stats/processors.h"

namespace glimbo::stats {

// Calls work() on the calling thread and on up to threads - 1 more; returns
// when all calls have returned. A thread the system refuses (out of threads
// or address space) is left out: work() must take its share of the job from
// a common pool, so that the calls that do run finish the job. What the
// calling thread's work() throws goes on to the caller once the other
// threads have returned; work() on the other threads must not throw.
// The threads are small (their stacks hold a few hundred kilobytes), as is
// every job they run: none keeps large arrays on the stack.
void RunOnWorkers(unsigned threads, const std::function<void()>& work);

// As RunOnWorkers, with only `first` of the helpers started at once: the
// others start one at a time as the job's own workers ask for them
// (StartAnotherWorker), for a job that learns as it runs how many threads
// it can keep busy. work() on a helper started late must find its share of
// the job done, or none left, without harm.
void RunOnWorkersAsNeeded(unsigned threads, unsigned first, const std::function<void()>& work);

// Inside RunOnWorkersAsNeeded, on any of its workers: starts one more
// helper of the job; false where all have started, the calling thread's
// work() has returned, or the system refuses the thread. False outside.
bool StartAnotherWorker();

// The threads a job started on the calling thread should run on: every
// usable processor, or inside RunOnWorkers this worker's share of the
// threads its caller had (at least 1), the shares adding up to them.
unsigned ThreadsAvailable();

// Inside RunOnWorkers, which worker this is: 0 on the calling thread, 1, 2,
// ... on the helpers in the order they were started; 0 outside.
unsigned WorkerIndex();

// Inside RunOnWorkers on the calling thread, how many threads run the job,
// itself included: worker k exists for every k below it (in
// RunOnWorkersAsNeeded, those started at once). 1 elsewhere.
unsigned WorkersStarted();

// Lets every thread allocate from the one arena of the program's start
// instead of an arena of its own, which reserves 64 MB of address space
// (on a cluster's address-space limit, room the samples need) for the few
// small blocks a worker allocates. Called once at the start of a program.
void ShareOneMallocArena();

}  // namespace glimbo::stats
