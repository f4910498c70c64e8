# What every Emscripten build of the engine needs, for the command-line
# program run by Node.js and for a web page alike. Included by the top
# CMakeLists.txt when the toolchain is Emscripten's (emcmake cmake ...).
#
# Debian's Emscripten 3.1.6 runs its JavaScript optimiser with the system's
# Node.js, which finds its modules (acorn) only through NODE_PATH: set
# NODE_PATH=/usr/share/nodejs for the build (scripts/build-cross.sh does).
#
#   GLIMBO_WASM_THREADS  ON: the engine's helper threads as Emscripten's
#                        pthreads (Web Workers over a SharedArrayBuffer: Node.js,
#                        or a cross-origin isolated page); OFF: one thread.
#   GLIMBO_WASM_NODE     ON: every program is linked to run under Node.js
#                        (below); OFF for a web page's build.
option(GLIMBO_WASM_THREADS "WebAssembly: run the engine's helper threads as pthreads" ON)

# CTest runs the programs and tests with Node.js (the emulator emcmake
# names), without the flag Emscripten 3.1.6 adds to it: Node.js 18 and later
# have WebAssembly threads and refuse it.
list(REMOVE_ITEM CMAKE_CROSSCOMPILING_EMULATOR --experimental-wasm-threads)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE STRING
    "What runs this build's programs" FORCE)

# Debian's Emscripten 3.1.6 has a libc++ without std::bit_cast: the
# compiler's builtin under that name, in every C++ file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/std_bit_cast.h>")

# Debian 13's Emscripten compiler (clang 19) crashes (signal 11) while
# compiling Boost.Math's chi-square and Kolmogorov-Smirnov distributions at
# -O1 and above: its inliner, weighing a call into Boost's templates, folds
# a constant call (llvm::ConstantFoldCall from getInlineCost) and dies there.
# With -fno-inline-functions clang inlines only functions declared inline
# (libc++'s std::sort among them), so Boost's other templates are never
# weighed and the crash never comes; the sort in the same file keeps its
# speed (10^7 doubles: within 3 %). stats/CMakeLists.txt gives these
# options to the file that uses Boost.Math.
set(GLIMBO_WASM_BOOST_MATH_OPTIONS -fno-inline-functions)

# C++ exceptions are off by default in Emscripten; the engine reports bad
# input by throwing. Every object file and the link need the same choice.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
if(GLIMBO_WASM_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()
# printf's %Le writes a long double whole (binary128 there), not rounded to
# double, as Emscripten's smaller printf does by default.
add_link_options(-sPRINTF_LONG_DOUBLE=1)
# Memory grows as a sample store needs it (10^7 points and more), and a
# failed growth is std::bad_alloc, which the programs report, not an abort.
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sABORTING_MALLOC=0)
if(GLIMBO_WASM_THREADS)
  # Growth with threads is slower only for JavaScript that reads the heap,
  # which the engine does not do.
  add_link_options(-Wno-pthreads-mem-growth)
endif()

# The processors the engine may use (stats::UsableProcessors): under Node.js
# those of the process's affinity mask (os.availableParallelism, as taskset
# leaves it), in a browser navigator.hardwareConcurrency. The thread pool is
# started with as many workers: a pthread started beyond the pool would wait
# for the event loop that the joining thread blocks, so the engine never
# asks for more (stats/processors.cpp). A threaded page links
# --pre-js with this file too; without it the engine runs on one thread.
set(GLIMBO_WASM_PROCESSORS_JS ${CMAKE_CURRENT_LIST_DIR}/wasm_processors.js)

# Every program of this build is run as `node PROGRAM.js ARGS` (glimbo-cli
# and the tests): synchronous compilation (Node's fetch refuses the .wasm's
# file path), the real file system (NODERAWFS: the files named on the
# command line, with the system's errors), the process's exit status from
# main, and the thread pool above. A web page's build sets
# GLIMBO_WASM_NODE=OFF and links its own way.
option(GLIMBO_WASM_NODE "WebAssembly: link the programs to run under Node.js" ON)
if(GLIMBO_WASM_NODE)
  add_link_options(
    -sENVIRONMENT=node$<$<BOOL:${GLIMBO_WASM_THREADS}>:,worker>
    -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${GLIMBO_WASM_PROCESSORS_JS}")
  # The stacks the engine was written for (Linux gives 8 MB): Emscripten
  # 3.1.6 gave the main thread 5 MB and each pthread 2 MB, later releases
  # (Debian 13's) 64 KB for both, which glimbo-cli's stream mode ran past
  # while it kept its 64 KB block of states on the stack, silently
  # overwriting the C++ library's data beyond it. These sizes hold with every release; the stack's
  # end is marked and checked at exit, so a run that ever goes past it stops
  # with "Stack overflow!" instead of giving wrong bytes.
  add_link_options(-sTOTAL_STACK=5MB -sSTACK_OVERFLOW_CHECK=1)
  # Node.js reads and parses the whole .wasm file at every start: with
  # -g (RelWithDebInfo, as scripts/build-cross.sh builds) its DWARF is 10 of
  # its 11 MB and costs glimbo-cli about 15 ms a run. The programs keep the
  # functions' names (--profiling-funcs, 0.6 MB) for profiles and traces.
  add_link_options("$<$<CONFIG:RelWithDebInfo>:-g0;--profiling-funcs>")
  if(GLIMBO_WASM_THREADS)
    add_link_options(-sDEFAULT_PTHREAD_STACK_SIZE=2MB)
  endif()
  if(GLIMBO_WASM_THREADS)
    # A thread asked for beyond the pool is refused (EAGAIN) instead of
    # waiting for a worker that would load only once the event loop runs:
    # the engine's jobs then share out among the threads they have.
    add_link_options(-sPTHREAD_POOL_SIZE=Module.glimboProcessors -sPTHREAD_POOL_SIZE_STRICT=2)
  endif()
endif()
