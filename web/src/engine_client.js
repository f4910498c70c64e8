// The engine in its Web Worker, as the page sees it: one computation at a
// time, its progress, and a stop.
//
// On a cross-origin isolated page (the local server sends the two headers)
// a stop is a flag in memory shared with the worker, which the engine's
// progress listener reads: the run stops within a few tens of milliseconds
// and the store stays as it was. Without shared memory (a plain static
// host), a stop ends the worker at once; a fresh worker then rebuilds the
// store by running the last panel that was shown again, in the background,
// so the view can be drawn again as before. The same rebuilding gives back
// memory that a finished run no longer needs: a WebAssembly memory only
// grows, so a worker whose memory is far larger than its store is replaced.
// A fresh worker's view goes on from the GL context of the last one (the
// window's context carries its state from frame to frame): the context the
// shown panel's frame was drawn in, when it draws that panel again, else the
// one the last frame left.
const kGiveBackAbove = 128 * 1024 * 1024;

export class Engine {
  constructor({ onProgress, onScene, onFailure }) {
    this.onProgress = onProgress;
    this.onScene = onScene;
    this.onFailure = onFailure;
    this.shared = globalThis.crossOriginIsolated && typeof SharedArrayBuffer === 'function';
    this.nextId = 1;
    this.pending = new Map();
    this.published = null;  // the request whose results the page shows
    this.publishedContext = null;  // the view's GL context before its frame
    this.context = null;  // the view's GL context after the last frame
    this.start(null);
  }

  start(context) {
    const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    this.worker = worker;
    this.stopFlag = this.shared ? new Int32Array(new SharedArrayBuffer(4)) : null;
    let started = false;
    this.ready = new Promise((resolve, reject) => {
      worker.onerror = (event) => {
        event.preventDefault();
        if (worker !== this.worker) return;
        const why = event.message || 'worker failed';
        // A worker that never started is not started again (its files
        // are missing, or the engine cannot be compiled here): the page
        // says so. One that fails later is replaced.
        if (started) {
          this.crashed(why);
          return;
        }
        reject(new Error(why));
        this.failAll(why);
      };
      worker.onmessage = (event) => {
        if (worker !== this.worker) return;
        if (event.data.type === 'ready') {
          started = true;
          if (event.data.scene) this.onScene(event.data.scene);
          resolve();
        }
        this.receive(event.data);
      };
    });
    // Only the first worker draws the view's opening frame; a later one
    // rebuilds the store of the frame on show.
    worker.postMessage({ type: 'init', stopBuffer: this.stopFlag ? this.stopFlag.buffer : null,
                         firstFrame: !this.started, context });
    this.started = true;
    this.ready.catch(() => {});
  }

  // The worker failed: what it was asked fails with it, and a fresh worker
  // takes the next request, its view going on from the last frame shown.
  // The panel it failed on is not run again: it might fail again.
  crashed(why) {
    const entries = [...this.pending.values()];
    this.pending.clear();
    this.worker.terminate();
    this.start(this.context);
    for (const entry of entries) {
      if (entry.replay) continue;
      if (entry.run) entry.reject(new Error(why));
      else entry.resolve({ verdicts: null });
    }
  }

  receive(message) {
    if (message.heapBytes !== undefined) this.heapBytes = message.heapBytes;
    if (message.type === 'progress') {
      if (this.pending.has(message.id) && !this.pending.get(message.id).replay) this.onProgress(message.share);
      return;
    }
    if (message.type === 'scene') {
      if (message.context) this.context = message.context;
      if (message.scene) this.onScene(message.scene);
      return;
    }
    // A worker that fails after it answered (drawing the frame of the
    // fields it sent) is replaced as one that fails in a run.
    if (message.type === 'crashed') {
      this.crashed(message.message);
      return;
    }
    const entry = this.pending.get(message.id);
    if (!entry) return;
    this.pending.delete(message.id);
    if (message.type === 'done') {
      if (!message.answer.stopped) {
        if (!entry.replay) {
          this.published = entry.request;
          this.publishedContext = message.context;
        }
        // A run's memory at its peak holds the store, the one it replaced
        // and the view's frame of it: a few times the store. Far beyond
        // that, a smaller run followed a large one; a rebuild is the
        // smallest the store can be, so it never replaces its worker.
        if (!entry.replay && message.heapBytes > kGiveBackAbove + 4 * message.storeBytes) {
          // Replaced once the page has taken this answer.
          queueMicrotask(() => this.restart(true));
        }
      }
      entry.resolve(message.answer);
    } else {
      entry.resolve(message);
    }
  }

  failAll(why) {
    for (const entry of this.pending.values()) entry.reject(new Error(why));
    this.pending.clear();
  }

  send(message, extra = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, ...extra });
      this.worker.postMessage({ ...message, id });
    });
  }

  run(request) {
    return this.send({ type: 'run', request }, { request, run: true });
  }

  verdicts() {
    return this.send({ type: 'verdicts' }).then((message) => message.verdicts);
  }

  // A run is stopped; a pending verdict is given up.
  stop() {
    if (this.stopFlag) {
      Atomics.store(this.stopFlag, 0, 1);
      return;
    }
    for (const [id, entry] of this.pending) {
      if (entry.replay) continue;
      this.pending.delete(id);
      entry.resolve(entry.run ? { stopped: true } : { verdicts: null });
    }
    this.restart(true);
  }

  // A fresh worker; with `rebuild`, it first runs the panel the page shows
  // again, so that its store holds what the view draws.
  restart(rebuild) {
    this.worker.terminate();
    for (const entry of this.pending.values()) entry.resolve(entry.run ? { stopped: true } : { verdicts: null });
    this.pending.clear();
    const replay = rebuild && this.published;
    this.start(replay ? this.publishedContext : this.context);
    if (replay) this.send({ type: 'run', request: this.published }, { replay: true }).catch(() => {});
  }

  // Ends the worker and gives back all its memory.
  end() {
    this.worker.terminate();
    this.failAll('ended');
  }
}
