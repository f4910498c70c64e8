// glimbo-cli when an allocation fails: each run fails one allocation more
// than the last, from the first to past the end, and every one of them must
// end as "Out of memory." with exit 1 (or succeed, where the failure hit
// nothing that matters), with no file half-written or left behind.
// Its own executable: it replaces the global operator new, and the C
// allocator calls the float arrays (the sample store) take storage from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "cli_support.h"
#include "stats/float_array.h"
#include "tests/support/file_cases.h"

namespace {

// -1: no failure planned; n >= 0: the allocation n further on fails.
long gFailIn = -1;

void* Allocate(std::size_t size) {
  if (gFailIn >= 0 && gFailIn-- == 0) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Planned failures that hit a float array's storage.
long gArrayFailures = 0;

bool ArrayAllocationFails() {
  if (gFailIn >= 0 && gFailIn-- == 0) {
    ++gArrayFailures;
    return true;
  }
  return false;
}

// The float arrays' storage counts in the same plan as every other block.
const bool kArraysPlanned = [] {
  glimbo::stats::gFloatStorage = {
      .zeroed = [](std::size_t count, std::size_t size) {
        return ArrayAllocationFails() ? nullptr : std::calloc(count, size);
      },
      .fresh = [](std::size_t size) { return ArrayAllocationFails() ? nullptr : std::malloc(size); },
      .resized = [](void* block, std::size_t size) {
        return ArrayAllocationFails() ? nullptr : std::realloc(block, size);
      },
  };
  return true;
}();

}  // namespace

// Every form is replaced, so that each block is freed by the allocator that
// made it (GoogleTest's runner allocates with the nothrow forms, which the
// sanitizers would otherwise serve). A nothrow allocation counts like any
// other: it is memory running out all the same, only reported as a null
// pointer, and a library under the tool that asks that way (a sort's buffer)
// must cope with it too.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace glimbo::cli {
namespace {

using namespace glimbo::cli::testing;

// The planned failure reaches the nothrow forms too, as a null pointer.
TEST(CliMemoryPlan, NothrowAllocationFailsAsNullAndCounts) {
  gFailIn = 1;
  char* first = new (std::nothrow) char[16];
  char* second = new (std::nothrow) char[16];
  const long left = gFailIn;
  gFailIn = -1;
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(left, -1);
  delete[] first;
}

// A mode and a point count: a few points run on one thread, a histogram
// of many shares its counts out among every processor's threads.
struct MemoryRun {
  const char* mode;
  const char* points;
};

class CliMemory : public TempDir, public ::testing::WithParamInterface<MemoryRun> {};

TEST_P(CliMemory, EveryFailedAllocationIsOutOfMemory) {
  const fs::path samples = dir / "samples.csv", bins = dir / "bins.csv";
  const std::string mode = GetParam().mode;
  std::vector<std::string> args = {mode, "--decimal-separator", ",", "--points", GetParam().points,
                                   "--bins", "4", "--samples", samples.string()};
  if (mode == "histogram") args.insert(args.end(), {"--histograms", bins.string()});
  ASSERT_EQ(RunCli(args).status, 0);
  const std::string samplesText = ReadWhole(samples), binsText = ReadWhole(bins);

  long failures = 0;
  gArrayFailures = 0;
  for (long n = 0; n < 100000; ++n) {
    fs::remove(samples);
    fs::remove(bins);
    std::ostringstream out, err;
    gFailIn = n;
    const int status = glimbo::cli::Run(args, out, err);
    const bool failed = gFailIn < 0;
    gFailIn = -1;
    if (!failed) {
      EXPECT_EQ(status, 0) << err.str();
      break;
    }
    ++failures;
    // The string streams of this test may lose the failed piece themselves;
    // the tool's own answer is status 1 with the message, or a whole success.
    if (status != 0) {
      EXPECT_EQ(status, 1) << "allocation " << n << ": " << err.str();
      EXPECT_EQ(err.str(), "Out of memory.\n") << "allocation " << n;
    }
    for (const auto& [file, whole] : {std::pair{samples, samplesText}, std::pair{bins, binsText}}) {
      if (fs::exists(file)) {
        EXPECT_EQ(ReadWhole(file), whole) << "allocation " << n << " " << file;
      }
    }
    for (const std::string& name : glimbo::testing::Entries(dir)) {
      EXPECT_TRUE(name == "samples.csv" || name == "bins.csv") << "allocation " << n << " left " << name;
    }
  }
  EXPECT_GT(failures, 20);
  // The sample store's own storage was among the failures.
  EXPECT_GT(gArrayFailures, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, CliMemory,
                         ::testing::Values(MemoryRun{"scatter", "20"}, MemoryRun{"histogram", "20"},
                                           MemoryRun{"histogram", "140000"}),
                         [](const ::testing::TestParamInfo<MemoryRun>& info) {
                           return std::string(info.param.mode) + "_" + info.param.points;
                         });

}  // namespace
}  // namespace glimbo::cli
