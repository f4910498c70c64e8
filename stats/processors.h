// How many processors this process may use: the one count every job that
// runs on several threads asks for.
#pragma once

#include <optional>
#include <string>

namespace glimbo::stats {

// The processors this process may run on: its affinity mask as taskset,
// numactl or a batch system's CPU binding (Slurm) leave it, no more than
// the CPU time its control group may take (a container's or a job's
// quota, rounded up), and within a Slurm job no more than the job was given
// on this node (a cluster that binds no tasks leaves the mask whole); at
// least 1. Not the machine's count, which would put threads on processors
// that are not ours and make them wait for each other.
unsigned UsableProcessors();

// The processors the CPU quota of the control group in `selfCgroup` (the
// text of /proc/self/cgroup) and of every group above it allows, under the
// hierarchy mounted at `root`, rounded up; nothing where no quota is set
// or none can be read. Both the unified hierarchy (cpu.max) and the first
// one's cpu controller (cpu.cfs_quota_us and cpu.cfs_period_us) are read.
std::optional<unsigned> CgroupProcessors(const std::string& selfCgroup, const std::string& root);

}  // namespace glimbo::stats
