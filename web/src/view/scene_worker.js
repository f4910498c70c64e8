// The worker's half of the page's view: it asks the WebAssembly module for
// the frame the window's view would draw of the module's sample store (the
// view's own drawing code, recorded; view/scene_message.h) and hands it to
// the page as a message whose two streams are transferred, not copied.
//
// The module is the page's engine module, or glimbo-scene.mjs
// (view/wasm/CMakeLists.txt). Either links glimbo_scene_recorded
// (include(view/SceneRecorder.cmake), then
// target_link_libraries(MODULE PRIVATE glimbo_scene_recorded)), whose C
// functions are used here; the engine module also exports
//   extern "C" EMSCRIPTEN_KEEPALIVE const SampleStore* glimbo_page_store();
// the address of the store its computations fill.
//
// In the worker, once the engine is ready, the window's first frame (unlit,
// before any run), then the frame after each "Пересчитать":
//   import { describeScene, firstScene } from './view/scene_worker.js';
//   const first = firstScene(engine);
//   const scene = describeScene(engine);
//   postMessage({ ..., scene }, scene ? scene.transfer : []);
// and in the page: view.setScene(scene). describeScene opens the view first
// itself where firstScene was not called.
//
// The window's GL context lasts as long as the window, and what one frame
// leaves (a chart's flat shading) holds for the next. The page's next worker
// (after a stop or to give memory back) goes on from its last worker's
// context:
//   const context = sceneContext(engine);   // in the old worker, bytes or null
//   continueScene(engine, context);          // in the new one, before its frames
//
// A frame that does not fit in memory comes back as null, and the module has
// given back what it had taken; so does a module without the recorder.
//
// Lower level, with a store address of one's own:
//   openSceneMessage(Module, storePtr, { pixelRatio })   the view opened
//   sceneMessage(Module, storePtr)                       the current view
//   resizedSceneMessage(Module, storePtr, pixelRatio)    after a new scale
// each giving { message, transfer }.

function take(Module, { withPoints = true } = {}) {
  const header = Module.UTF8ToString(Module._glimbo_scene_header());
  if (header === '') return { message: null, transfer: [] };
  const copy = (pointer, floats) => {
    // The module's memory can grow between calls: read HEAPF32 afresh.
    const out = new Float32Array(floats);
    if (floats > 0) out.set(Module.HEAPF32.subarray(pointer >>> 2, (pointer >>> 2) + floats));
    return out;
  };
  let vertices, points;
  try {
    vertices = copy(Module._glimbo_scene_vertices(), Module._glimbo_scene_vertex_floats() >>> 0);
    points = withPoints ? copy(Module._glimbo_scene_points(), Module._glimbo_scene_point_floats() >>> 0) : null;
  } catch (e) {
    Module._glimbo_scene_release();
    if (e instanceof RangeError) return { message: null, transfer: [] };
    throw e;
  }
  Module._glimbo_scene_release();
  const transfer = points ? [vertices.buffer, points.buffer] : [vertices.buffer];
  const message = { kind: 'glimbo-scene', header: JSON.parse(header), headerText: header, vertices, points, transfer };
  return { message, transfer };
}

// The window draws its view again at each tick of its rotation (and at
// "Сброс"), in the context its last frame left: a first chart's axes, drawn
// before its bars set flat shading, are smooth in its first frame and flat
// in every later one. The frame drawn again, without its points (the same
// as the first frame's), goes with the first as message.steady when it
// differs from it, for the page's view to draw from its second frame on.
function withSteadyFrame(Module, storePtr, first) {
  if (!first) return first;
  Module._glimbo_scene_draw(storePtr);
  const { message: again } = take(Module, { withPoints: false });
  if (again && again.headerText !== first.headerText) {
    first.steady = { header: again.header, vertices: again.vertices };
    first.transfer.push(...again.transfer);
  }
  return first;
}

// The view as the window creates it: viewing set up, the store's frame drawn
// unlit (the window's first frame), the light switched on.
export function openSceneMessage(Module, storePtr, { pixelRatio = 1 } = {}) {
  Module._glimbo_scene_open(storePtr, pixelRatio);
  return take(Module);
}

// The store's current view (bar chart or point cloud) as a recalculation
// draws it.
export function sceneMessage(Module, storePtr) {
  Module._glimbo_scene_draw(storePtr);
  return take(Module);
}

// Another frame-buffer scale (the page moved to another screen or was
// zoomed): the viewing set-up again and the current view.
export function resizedSceneMessage(Module, storePtr, pixelRatio) {
  Module._glimbo_scene_resize(storePtr, pixelRatio);
  return take(Module);
}

// The engine modules whose view is open.
const opened = new WeakSet();

// The frame of the engine module's store, ready to post; null when there is
// none. A worker has no screen scale: the frame is recorded at scale 1 and
// the page's view scales its viewport to the canvas.
function hasRecorder(engine) {
  return typeof engine._glimbo_page_store === 'function' && typeof engine._glimbo_scene_draw === 'function';
}

export function firstScene(engine) {
  if (!hasRecorder(engine)) return null;
  opened.add(engine);
  const store = engine._glimbo_page_store();
  return withSteadyFrame(engine, store, openSceneMessage(engine, store).message);
}

export function describeScene(engine) {
  if (!hasRecorder(engine)) return null;
  const store = engine._glimbo_page_store();
  if (!opened.has(engine)) {
    engine._glimbo_scene_open(store, 1);
    engine._glimbo_scene_release();
    opened.add(engine);
  }
  return withSteadyFrame(engine, store, sceneMessage(engine, store).message);
}

// The recorder's context as the last frame left it (a Uint8Array), or null
// before the view is open or without a recorder.
export function sceneContext(engine) {
  if (!hasRecorder(engine) || !opened.has(engine)) return null;
  const pointer = engine._glimbo_scene_context();
  const bytes = engine._glimbo_scene_context_bytes() >>> 0;
  return bytes === 0 ? null : engine.HEAPU8.slice(pointer, pointer + bytes);
}

// The view goes on from a context sceneContext gave, instead of opening
// afresh; false (the view opens at its next frame) where it is refused.
export function continueScene(engine, context) {
  if (!hasRecorder(engine) || !context) return false;
  const room = engine._glimbo_scene_context_room(context.length);
  if (room === 0) return false;
  // The module's memory may have grown: HEAPU8 read afresh.
  engine.HEAPU8.set(context, room);
  if (!engine._glimbo_scene_continue()) return false;
  opened.add(engine);
  return true;
}
