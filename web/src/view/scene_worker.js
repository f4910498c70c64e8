// The worker's half of the page's view: it asks the WebAssembly module for
// the frame the window's view would draw of the module's sample store (the
// view's own drawing code, recorded; view/scene_message.h) and hands it to
// the page as a message whose two streams are transferred, not copied.
//
// The module is the page's engine module, or glimbo-scene.mjs
// (view/wasm/CMakeLists.txt); either links view/SceneRecorder.cmake's
// glimbo_scene_recorded, whose C functions are used here. storePtr is the
// address of the module's SampleStore.
//
//   import { openSceneMessage, sceneMessage } from './view/scene_worker.js';
//   let m = openSceneMessage(Module, storePtr, { pixelRatio });   // once
//   postMessage(m.message, m.transfer);
//   ... after each "Пересчитать":
//   m = sceneMessage(Module, storePtr); postMessage(m.message, m.transfer);
//
// A frame that does not fit in memory comes back as { message: null,
// transfer: [] }, and the module has given back what it had taken.

function take(Module) {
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
    points = copy(Module._glimbo_scene_points(), Module._glimbo_scene_point_floats() >>> 0);
  } catch (e) {
    Module._glimbo_scene_release();
    if (e instanceof RangeError) return { message: null, transfer: [] };
    throw e;
  }
  Module._glimbo_scene_release();
  const message = {
    kind: 'glimbo-scene',
    header: JSON.parse(header),
    vertices,
    points,
  };
  return { message, transfer: [vertices.buffer, points.buffer] };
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
