// The page's Web Worker: the engine (WebAssembly) with its sample store.
// The page sends panels to recalculate; the worker answers with the fields
// and, through the view's own part, the scene to draw.
import createGlimboEngine from './glimbo_engine.js';
import { continueScene, describeScene, firstScene, sceneContext } from './view/scene_worker.js';

let stopFlag = null;  // an Int32Array on memory shared with the page, if the page has it
let running = null;   // the id of the request being computed
// The handler is set at once, before the engine is ready: a message that
// came while the module compiles would otherwise be lost.
let engine = null;
const engineReady = createGlimboEngine({
  // Called by the engine a few times a second while it computes: the share
  // done goes to the page, and the answer tells whether to stop.
  glimboProgress(share) {
    postMessage({ type: 'progress', id: running, share });
    return stopFlag !== null && Atomics.load(stopFlag, 0) !== 0;
  },
}).then((module) => { engine = module; });

function heapBytes() { return engine.HEAPU8.length; }

// Messages are handled one at a time, in order, once the engine is ready.
let queue = engineReady;
onmessage = (event) => {
  queue = queue.then(() => handle(event.data)).catch((failure) => {
    postMessage({ type: 'crashed', id: event.data.id, message: String(failure && failure.message || failure) });
  });
};

function handle(message) {
  if (message.type === 'init') {
    stopFlag = message.stopBuffer ? new Int32Array(message.stopBuffer) : null;
    // A later worker's view goes on from its last worker's GL context.
    if (message.context) continueScene(engine, message.context);
    // The view as the window opens it: axes and cube, before any run.
    const scene = message.firstFrame ? firstScene(engine) : null;
    postMessage({ type: 'ready', heapBytes: heapBytes(), scene }, scene && scene.transfer ? scene.transfer : []);
  } else if (message.type === 'run') {
    running = message.id;
    if (stopFlag !== null) Atomics.store(stopFlag, 0, 0);
    // The run's parts, for a trace or a benchmark (glimbo:* measures).
    performance.mark('glimbo:run');
    let answer;
    try {
      answer = engine.recalculate(message.request);
    } catch (failure) {
      // The engine itself failed (not an error of the panel): the page
      // shows it and starts a fresh worker.
      postMessage({ type: 'crashed', id: message.id, message: String(failure && failure.message || failure) });
      return;
    }
    running = null;
    performance.measure('glimbo:engine', 'glimbo:run');
    // The fields first, with the GL context the new store's frame is drawn
    // in; the frame follows, with the context it leaves.
    postMessage({ type: 'done', id: message.id, answer, heapBytes: heapBytes(), storeBytes: engine.storeBytes(),
                  context: answer.stopped ? null : sceneContext(engine) });
    if (!answer.stopped) {
      performance.mark('glimbo:record');
      const scene = describeScene(engine);
      performance.measure('glimbo:record-scene', 'glimbo:record');
      postMessage({ type: 'scene', scene, context: sceneContext(engine) },
                  scene && scene.transfer ? scene.transfer : []);
    }
  } else if (message.type === 'verdicts') {
    running = message.id;
    if (stopFlag !== null) Atomics.store(stopFlag, 0, 0);
    const verdicts = engine.verdicts();
    running = null;
    postMessage({ type: 'verdicts', id: message.id, verdicts });
  }
}
