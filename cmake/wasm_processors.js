// The processors the engine's threads may use, read once at start-up, in
// the main thread and in every worker: the thread pool's size and
// stats::UsableProcessors() both come from here (cmake/Emscripten.cmake).
Module.glimboProcessors = (function () {
  if (typeof process === 'object' && typeof require === 'function') {
    var os = require('os');
    // availableParallelism follows the affinity mask (taskset); cpus() does not.
    return os.availableParallelism ? os.availableParallelism() : os.cpus().length;
  }
  if (typeof navigator === 'object' && navigator.hardwareConcurrency) return navigator.hardwareConcurrency;
  return 1;
})();
