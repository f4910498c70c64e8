// The page's 3D view: draws, in WebGL 2 (WebGL 1 where that is all there
// is), the frame the window's view draws of the same store. The frame comes
// from the worker (scene_worker.js) as the window's own drawing code recorded
// it (view/gl_recorder.h): its primitives with their colours, normals, line
// widths, point sizes and shade model, the viewport, the projection, the
// light and the material, the rotation step. Nothing of the scene is kept
// here; this file only does what GL 1.1's fixed-function pipeline does with
// such a frame.
//
// Interface (the page uses only this):
//   import { createSceneView } from './view/scene_view.js';
//   const view = createSceneView(canvas);   // <canvas id="view">, 782 x 555 CSS px
//   createSceneView(canvas, { pointSplat: false })   // points of size 1 drawn by GL too
//   view.setScene(message)   // a message of scene_worker.js, as received
//   view.rotate(on)          // "Вращать": one tick every 50 ms while on
//   view.reset()             // "Сброс": back to the saved orientation
//   view.turnOnce()          // one tick of that timer, as the window's: the frame of
//                            // the orientation the last tick left, then one
//                            // rotation step; skipped, turn and all, while a
//                            // frame is still drawn in parts
//   await view.toPNG()       // Blob, image/png, of the frame on show
//   view.toSVG()             // Blob, image/svg+xml: the frame on show as vectors
//   view.pixels()            // Uint8ClampedArray RGBA of the frame on show, top row
//                            // first, in CSS pixels (782 x 555; at a screen scale
//                            // above 1 each pixel the mean of its device pixels),
//                            // with .width and .height
//   view.devicePixels()      // the same in the canvas's device pixels
//   view.whenDrawn()         // Promise: the frame being drawn in parts is on show
//   view.drawing             // true while a frame is drawn in parts
//   view.turns               // rotation steps since the start or the last reset
//                            // (after a tick, one more than its frame shows)
//   view.webgl               // 2 or 1, the WebGL version in use; 0 without WebGL
//   view.onerror = (text) => {}   // no WebGL: the page says so and goes on
//
// The message (scene_worker.js): { kind: 'glimbo-scene', header, vertices,
// points, steady, transfer }; null (a frame that did not fit) leaves the view
// empty. steady, where there is one, is { header, vertices } of the view
// drawn again (the frames after the first: turns, "Сброс", a new scale).
// header is view/scene_message.cpp's JSON: clearColour, viewport
// [x, y, w, h] in device pixels for header.pixelRatio, outerSize, projection,
// modelView, savedModelView and turnStep (column-major 4 x 4), turnIntervalMs,
// lighting {position (eye), spotDirection, spotExponent, spotCutoff,
// attenuation, ambient, diffuse, specular, modelAmbient, localViewer,
// twoSide, material*, colourMaterial}, and batches [{primitive 'points' |
// 'lines' | 'triangles', first, count, partVertices, colour, normal, flat,
// lit, depthTest, lineWidth, pointSize, polygonEdges}]. vertices holds six
// floats a vertex (object coordinates, then those of the vertex it takes its
// lit colour from), points three.
//
// Like the window, a frame of more than one part is drawn a part at a time
// into a buffer of its own, the page's events handled between the parts, and
// shown only when whole; a new frame gives up the one being drawn.

import { createPointSplat } from './point_splat.js';

const VERTEX_SHADER = `
precision highp float;
attribute vec3 aPos;
attribute vec3 aLightAt;
// Wide lines: the segment's other end and which side of it this corner is.
attribute vec3 aOther;
attribute float aSide;
uniform mat4 uProjection;
uniform mat4 uModelView;
uniform vec3 uNormal;       // eye coordinates
uniform vec4 uColour;
uniform bool uLit;
uniform bool uColourMaterial;
uniform float uPointSize;
uniform float uHalfWidth;   // pixels; 0 for points, triangles and thin lines
uniform vec2 uViewportSize;
uniform vec4 uLightPosition;
uniform vec3 uSpotDirection;
uniform float uSpotExponent;
uniform float uSpotCutoff;
uniform vec3 uAttenuation;
uniform vec4 uLightAmbient, uLightDiffuse, uLightSpecular, uModelAmbient;
uniform bool uLocalViewer;
uniform vec4 uMaterialAmbient, uMaterialDiffuse, uMaterialSpecular, uMaterialEmission;
uniform float uShininess;
varying vec4 vColour;

// GL 1.1's lighting equation for light 0 at one vertex, front face (the
// drawing never asks for two-sided lighting: header.lighting.twoSide).
vec4 Lit(vec3 eye, vec3 n) {
  vec4 ambient = uColourMaterial ? uColour : uMaterialAmbient;
  vec4 diffuse = uColourMaterial ? uColour : uMaterialDiffuse;
  vec3 c = uMaterialEmission.rgb + uModelAmbient.rgb * ambient.rgb;
  vec3 toLight;
  float attenuation = 1.0;
  if (uLightPosition.w != 0.0) {
    vec3 d = uLightPosition.xyz / uLightPosition.w - eye;
    float distance = length(d);
    toLight = d / distance;
    attenuation = 1.0 / (uAttenuation.x + uAttenuation.y * distance + uAttenuation.z * distance * distance);
  } else {
    toLight = normalize(uLightPosition.xyz);
  }
  float spot = 1.0;
  if (uSpotCutoff != 180.0) {
    float along = dot(-toLight, normalize(uSpotDirection));
    spot = along >= cos(radians(uSpotCutoff)) ? pow(max(along, 0.0), uSpotExponent) : 0.0;
  }
  float nl = dot(n, toLight);
  vec3 term = uLightAmbient.rgb * ambient.rgb + max(nl, 0.0) * uLightDiffuse.rgb * diffuse.rgb;
  if (nl > 0.0) {
    vec3 h = normalize(toLight + (uLocalViewer ? normalize(-eye) : vec3(0.0, 0.0, 1.0)));
    float nh = max(dot(n, h), 0.0);
    float power = uShininess == 0.0 ? 1.0 : pow(nh, uShininess);
    term += power * uLightSpecular.rgb * uMaterialSpecular.rgb;
  }
  c += attenuation * spot * term;
  return clamp(vec4(c, diffuse.a), 0.0, 1.0);
}

void main() {
  vec4 eye = uModelView * vec4(aLightAt, 1.0);
  vColour = uLit ? Lit(eye.xyz / eye.w, uNormal) : uColour;
  vec4 clip = uProjection * (uModelView * vec4(aPos, 1.0));
  if (uHalfWidth > 0.0) {
    // An aliased wide line as GL rasterises it: a parallelogram reaching
    // half the width above and below an x-major line, left and right of a
    // y-major one.
    vec4 other = uProjection * (uModelView * vec4(aOther, 1.0));
    vec2 d = (other.xy / other.w - clip.xy / clip.w) * uViewportSize;
    vec2 offset = abs(d.x) >= abs(d.y) ? vec2(0.0, uHalfWidth) : vec2(uHalfWidth, 0.0);
    clip.xy += aSide * offset * 2.0 / uViewportSize * clip.w;
  }
  gl_Position = clip;
  gl_PointSize = uPointSize;
}`;

const FRAGMENT_SHADER = `
precision highp float;
varying vec4 vColour;
void main() { gl_FragColor = vColour; }`;

// The finished frame copied onto the canvas (WebGL 1 has no blit).
const COPY_VERTEX_SHADER = `
attribute vec2 aCorner;
varying vec2 vAt;
void main() { vAt = aCorner * 0.5 + 0.5; gl_Position = vec4(aCorner, 0.0, 1.0); }`;
const COPY_FRAGMENT_SHADER = `
precision mediump float;
uniform sampler2D uFrame;
varying vec2 vAt;
void main() { gl_FragColor = texture2D(uFrame, vAt); }`;

const IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];

// a * b in float, as GL multiplies a matrix onto the current one.
function multiply(a, b) {
  const out = new Float32Array(16);
  for (let column = 0; column < 4; ++column)
    for (let row = 0; row < 4; ++row) {
      let sum = 0;
      for (let k = 0; k < 4; ++k) sum = Math.fround(sum + Math.fround(a[k * 4 + row] * b[column * 4 + k]));
      out[column * 4 + row] = sum;
    }
  return out;
}

// GL transforms normals by the inverse transpose of the model-view matrix's
// upper 3 x 3 (no GL_NORMALIZE: the length stays as it comes).
function eyeNormal(m, n) {
  const a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  const A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  const det = a * A + b * B + c * C;
  if (det === 0) return [n[0], n[1], n[2]];
  // (M^-1)^T = cofactor matrix / det; rows of cofactors times n.
  return [(A * n[0] + B * n[1] + C * n[2]) / det, (D * n[0] + E * n[1] + F * n[2]) / det,
          (G * n[0] + H * n[1] + I * n[2]) / det];
}

function compile(gl, vertexSource, fragmentSource, attributes) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    gl.attachShader(program, shader);
  }
  attributes.forEach((name, index) => gl.bindAttribLocation(program, index, name));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  const uniforms = {};
  const count = gl.getProgramParameter(program, gl.ACTIVE_UNIFORMS);
  for (let k = 0; k < count; ++k) {
    const name = gl.getActiveUniform(program, k).name;
    uniforms[name] = gl.getUniformLocation(program, name);
  }
  return { program, uniforms };
}

// The pieces of a frame in drawing order: each batch split into parts of
// its partVertices (whole primitives).
function partsOf(batches) {
  const parts = [];
  batches.forEach((batch, index) => {
    const perPrimitive = batch.primitive === 'points' ? 1 : batch.primitive === 'lines' ? 2 : 3;
    const step = Math.max(perPrimitive, batch.partVertices - (batch.partVertices % perPrimitive));
    for (let first = 0; first < batch.count; first += step)
      parts.push({ index, first, count: Math.min(step, batch.count - first) });
  });
  return parts;
}

export function createSceneView(canvas, { pointSplat = true } = {}) {
  const attributes = { alpha: false, antialias: false, depth: true, stencil: false, preserveDrawingBuffer: true,
                       premultipliedAlpha: false };
  let gl = canvas.getContext('webgl2', attributes);
  let version = gl ? 2 : 0;
  if (!gl) {
    gl = canvas.getContext('webgl', attributes) || canvas.getContext('experimental-webgl', attributes);
    version = gl ? 1 : 0;
  }

  const view = {
    webgl: version,
    drawing: false,
    turns: 0,
    onerror: null,
  };

  let header = null;
  let orientation = null;       // the model-view matrix in force
  let vertexBuffer = null, pointBuffer = null, wideBuffer = null;
  let vertexData = null, pointData = null;
  let steady = null;            // the frames after the first, where they differ (redrawAgain)
  let pointsUploaded = 0;
  let wideLines = [];           // per batch: { first, count } in wideBuffer, or null
  let frameTarget = null;       // { framebuffer, texture, depth, width, height }
  let timer = null;
  let pending = null;           // the frame in parts: { parts, next, resolve[] }
  let drawnWaiters = [];

  if (!gl) {
    const fail = () => { if (view.onerror) view.onerror('WebGL is not available: the view stays empty.'); };
    Object.assign(view, {
      setScene() { fail(); }, rotate() {}, reset() {},
      toPNG: () => new Promise((resolve) => canvas.toBlob(resolve, 'image/png')),
      toSVG: () => new Blob([''], { type: 'image/svg+xml' }),
      pixels: () => Object.assign(new Uint8ClampedArray(0), { width: 0, height: 0 }),
      devicePixels: () => Object.assign(new Uint8ClampedArray(0), { width: 0, height: 0 }),
      whenDrawn: () => Promise.resolve(),
    });
    return view;
  }

  const scene = compile(gl, VERTEX_SHADER, FRAGMENT_SHADER, ['aPos', 'aLightAt', 'aOther', 'aSide']);
  const splat = pointSplat ? createPointSplat(gl) : null;
  const copy = compile(gl, COPY_VERTEX_SHADER, COPY_FRAGMENT_SHADER, ['aCorner']);
  const cornerBuffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, cornerBuffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);

  // The canvas's size in device pixels, from its CSS size and the screen's
  // scale, as the window's frame buffer has device pixels.
  function ratio() { return (typeof window !== 'undefined' && window.devicePixelRatio) || 1; }
  function fitCanvas() {
    const outer = header ? header.outerSize
                         : [canvas.clientWidth || canvas.width, canvas.clientHeight || canvas.height];
    const width = Math.round(outer[0] * ratio()), height = Math.round(outer[1] * ratio());
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
  }

  function target() {
    const width = canvas.width, height = canvas.height;
    if (frameTarget && frameTarget.width === width && frameTarget.height === height) return frameTarget;
    if (frameTarget) {
      gl.deleteFramebuffer(frameTarget.framebuffer);
      gl.deleteTexture(frameTarget.texture);
      gl.deleteRenderbuffer(frameTarget.depth);
    }
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    // A 24-bit depth as the window's: a 16-bit one resolves the near ties
    // of wire and filled bars otherwise.
    const depth = gl.createRenderbuffer();
    gl.bindRenderbuffer(gl.RENDERBUFFER, depth);
    const depthFormat = version === 2 ? gl.DEPTH24_STENCIL8 : gl.DEPTH_STENCIL;
    gl.renderbufferStorage(gl.RENDERBUFFER, depthFormat, width, height);
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_STENCIL_ATTACHMENT, gl.RENDERBUFFER, depth);
    frameTarget = { framebuffer, texture, depth, width, height };
    return frameTarget;
  }

  // The viewport of the message, for the canvas's own scale when the
  // message was made for another.
  function viewport() {
    const [x, y, w, h] = header.viewport;
    const k = ratio() / (header.pixelRatio || 1);
    return k === 1 ? [x, y, w, h] : [Math.round(x * k), Math.round(y * k), Math.round(w * k), Math.round(h * k)];
  }

  function setLighting(u) {
    const l = header.lighting;
    gl.uniform4fv(u.uLightPosition, l.position);
    gl.uniform3fv(u.uSpotDirection, l.spotDirection);
    gl.uniform1f(u.uSpotExponent, l.spotExponent);
    gl.uniform1f(u.uSpotCutoff, l.spotCutoff);
    gl.uniform3fv(u.uAttenuation, l.attenuation);
    gl.uniform4fv(u.uLightAmbient, l.ambient);
    gl.uniform4fv(u.uLightDiffuse, l.diffuse);
    gl.uniform4fv(u.uLightSpecular, l.specular);
    gl.uniform4fv(u.uModelAmbient, l.modelAmbient);
    gl.uniform1i(u.uLocalViewer, l.localViewer ? 1 : 0);
    gl.uniform4fv(u.uMaterialAmbient, l.materialAmbient);
    gl.uniform4fv(u.uMaterialDiffuse, l.materialDiffuse);
    gl.uniform4fv(u.uMaterialSpecular, l.materialSpecular);
    gl.uniform4fv(u.uMaterialEmission, l.materialEmission);
    gl.uniform1f(u.uShininess, l.materialShininess);
    gl.uniform1i(u.uColourMaterial, l.colourMaterial ? 1 : 0);
  }

  // Each wide line's segment as two triangles whose corners move apart in
  // the vertex shader.
  function buildWideLines() {
    const data = [];
    wideLines = header.batches.map((batch) => {
      if (batch.primitive !== 'lines' || batch.lineWidth <= 1) return null;
      const first = data.length / 10;
      for (let v = batch.first; v + 1 < batch.first + batch.count; v += 2) {
        const a = vertexData.subarray(6 * v, 6 * v + 6), b = vertexData.subarray(6 * v + 6, 6 * v + 12);
        const corner = (end, other, side) => data.push(end[0], end[1], end[2], end[3], end[4], end[5],
                                                       other[0], other[1], other[2], side);
        corner(a, b, -1); corner(a, b, 1); corner(b, a, -1);
        corner(a, b, 1); corner(b, a, 1); corner(b, a, -1);
      }
      return { first, count: data.length / 10 - first };
    });
    if (!wideBuffer) wideBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, wideBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(data), gl.STATIC_DRAW);
  }

  function beginFrame() {
    const t = target();
    gl.bindFramebuffer(gl.FRAMEBUFFER, t.framebuffer);
    gl.viewport(0, 0, t.width, t.height);
    gl.disable(gl.SCISSOR_TEST);
    const c = header.clearColour;
    gl.clearColor(c[0], c[1], c[2], c[3]);
    gl.clearDepth(1);
    gl.depthMask(true);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  }

  function drawPart(part, orientation) {
    const batch = header.batches[part.index];
    const t = target();
    gl.bindFramebuffer(gl.FRAMEBUFFER, t.framebuffer);
    const [x, y, w, h] = viewport();
    gl.viewport(x, y, w, h);
    gl.useProgram(scene.program);
    const u = scene.uniforms;
    gl.uniformMatrix4fv(u.uProjection, false, new Float32Array(header.projection));
    gl.uniformMatrix4fv(u.uModelView, false, orientation);
    gl.uniform3fv(u.uNormal, eyeNormal(orientation, batch.normal));
    gl.uniform4fv(u.uColour, batch.colour);
    gl.uniform1i(u.uLit, batch.lit ? 1 : 0);
    gl.uniform1f(u.uPointSize, batch.pointSize);
    gl.uniform2f(u.uViewportSize, w, h);
    setLighting(u);
    if (batch.depthTest) {
      gl.enable(gl.DEPTH_TEST);
      gl.depthFunc(gl.LESS);
    } else {
      gl.disable(gl.DEPTH_TEST);
    }
    for (let k = 2; k < 4; ++k) gl.disableVertexAttribArray(k);
    gl.vertexAttrib3f(2, 0, 0, 0);
    gl.vertexAttrib1f(3, 0);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    const wide = wideLines[part.index];
    if (splat && splat.fits(batch)) {
      // Points of size 1 as GL rasterises them, computed on the page's
      // thread (point_splat.js): a software GL takes several times longer.
      if (part.first === 0) splat.begin(t.width, t.height);
      splat.draw(pointData, batch.first + part.first, part.count,
                 { projection: header.projection, modelView: orientation, normal: eyeNormal(orientation, batch.normal),
                   colour: batch.colour, lit: batch.lit, lighting: header.lighting, viewport: [x, y, w, h] });
      if (part.first + part.count === batch.count) splat.finish(t.framebuffer);
    } else if (batch.primitive === 'points') {
      gl.uniform1f(u.uHalfWidth, 0);
      gl.bindBuffer(gl.ARRAY_BUFFER, pointBuffer);
      // The points reach GL as the frame draws them, a part at a time.
      const end = part.first + part.count + batch.first;
      if (end > pointsUploaded) {
        gl.bufferSubData(gl.ARRAY_BUFFER, 12 * pointsUploaded, pointData.subarray(3 * pointsUploaded, 3 * end));
        pointsUploaded = end;
      }
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 12, 0);
      gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 12, 0);
      gl.drawArrays(gl.POINTS, batch.first + part.first, part.count);
    } else if (wide) {
      gl.uniform1f(u.uHalfWidth, batch.lineWidth / 2);
      gl.bindBuffer(gl.ARRAY_BUFFER, wideBuffer);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 40, 0);
      gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 40, 12);
      gl.enableVertexAttribArray(2);
      gl.enableVertexAttribArray(3);
      gl.vertexAttribPointer(2, 3, gl.FLOAT, false, 40, 24);
      gl.vertexAttribPointer(3, 1, gl.FLOAT, false, 40, 36);
      // Three corners per line vertex.
      gl.drawArrays(gl.TRIANGLES, wide.first + 3 * part.first, 3 * part.count);
    } else {
      gl.uniform1f(u.uHalfWidth, 0);
      gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
      gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
      gl.drawArrays(batch.primitive === 'lines' ? gl.LINES : gl.TRIANGLES, batch.first + part.first, part.count);
    }
  }

  function present() {
    const t = target();
    if (version === 2) {
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, t.framebuffer);
      gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
      gl.blitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, gl.COLOR_BUFFER_BIT, gl.NEAREST);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    } else {
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.viewport(0, 0, t.width, t.height);
      gl.disable(gl.DEPTH_TEST);
      gl.useProgram(copy.program);
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, t.texture);
      gl.uniform1i(copy.uniforms.uFrame, 0);
      for (let k = 1; k < 4; ++k) gl.disableVertexAttribArray(k);
      gl.bindBuffer(gl.ARRAY_BUFFER, cornerBuffer);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 8, 0);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }
    view.drawing = false;
    const waiters = drawnWaiters;
    drawnWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  // The next turn of the page's event loop, sooner than a timer's 4 ms.
  const channel = typeof MessageChannel !== 'undefined' ? new MessageChannel() : null;
  let queued = null;
  if (channel) channel.port1.onmessage = () => { const run = queued; queued = null; if (run) run(); };
  function soon(run) {
    if (channel) { queued = run; channel.port2.postMessage(0); } else setTimeout(run, 0);
  }

  // WebGL runs the drawing in the browser's GPU process, behind the page:
  // at most two parts are on their way there at a time (WebGL 2's fences),
  // so that the parts never pile up in front of the page's own work and the
  // GPU always has the next one.
  const kPartsInFlight = 2;
  function roomForPart(frame) {
    while (frame.fences.length > 0) {
      const status = gl.getSyncParameter(frame.fences[0], gl.SYNC_STATUS);
      if (status !== gl.SIGNALED) break;
      gl.deleteSync(frame.fences.shift());
    }
    return frame.fences.length < kPartsInFlight;
  }

  function dropFences(frame) {
    frame.fences.forEach((fence) => gl.deleteSync(fence));
    frame.fences = [];
  }

  function drawNextPart(frame) {
    drawPart(frame.parts[frame.next++], frame.orientation);
    if (version === 2) {
      frame.fences.push(gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0));
      gl.flush();
    }
  }

  function continueFrame(frame) {
    if (pending !== frame) {   // given up for a newer frame
      dropFences(frame);
      return;
    }
    if (version === 2 && !roomForPart(frame)) {
      setTimeout(() => continueFrame(frame), 1);
      return;
    }
    drawNextPart(frame);
    if (frame.next < frame.parts.length) {
      soon(() => continueFrame(frame));
      return;
    }
    dropFences(frame);
    pending = null;
    present();
  }

  // The whole frame: at once when it is one part, else a part at a time.
  function redraw() {
    if (!header) return;
    fitCanvas();
    pending = null;
    const parts = partsOf(header.batches);
    beginFrame();
    if (parts.length <= header.batches.length) {
      parts.forEach((part) => drawPart(part, orientation));
      present();
      return;
    }
    view.drawing = true;
    // Each part in the orientation the frame began with, whatever turned
    // the view since (a tick turns it right after starting its frame).
    const frame = { parts, next: 0, fences: [], orientation };
    pending = frame;
    drawNextPart(frame);
    soon(() => continueFrame(frame));
  }

  view.setScene = function setScene(message) {
    if (!message) {
      // No frame (it did not fit in memory): the view is cleared, as the
      // window's after a failed drawing.
      if (!header) return;
      header = { ...header, batches: [] };
      steady = null;
      vertexData = new Float32Array(0);
      pointData = new Float32Array(0);
      wideLines = [];
      redraw();
      return;
    }
    header = typeof message.header === 'string' ? JSON.parse(message.header) : message.header;
    // The window keeps its orientation through a recalculation; the first
    // frame starts from the recorded one.
    if (!orientation) orientation = new Float32Array(header.modelView);
    steady = message.steady || null;
    pointData = message.points instanceof Float32Array ? message.points : new Float32Array(message.points || []);
    setVertices(message.vertices);
    if (!pointBuffer) pointBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, pointBuffer);
    // Room only: the points go in as the parts draw them.
    gl.bufferData(gl.ARRAY_BUFFER, pointData.byteLength, gl.STATIC_DRAW);
    pointsUploaded = 0;
    buildWideLines();
    redraw();
  };

  function setVertices(vertices) {
    vertexData = vertices instanceof Float32Array ? vertices : new Float32Array(vertices || []);
    if (!vertexBuffer) vertexBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, vertexData, gl.STATIC_DRAW);
  }

  // Every frame after a scene's first is the view drawn again, as the
  // window draws it at each tick and at "Сброс" (scene_worker.js: a first
  // chart's axes are flat from its second frame on). Its points are the
  // first frame's.
  function redrawAgain() {
    if (steady) {
      header = steady.header;
      setVertices(steady.vertices);
      steady = null;
      buildWideLines();
    }
    redraw();
  }

  // One tick of the rotation timer in the window's order (its Timer1Timer):
  // the frame shows the orientation the previous tick left, and the turn
  // comes after it, so that the n-th frame after "Вращать" is the window's
  // n-th. A tick that comes while the last frame is still drawn in parts is
  // skipped, turn and all, as there: the rotation waits for the frames.
  // multiply gives a new matrix, so a frame drawing in parts keeps its own.
  function tick() {
    if (!header || view.drawing) return;
    redrawAgain();
    orientation = multiply(orientation, header.turnStep);
    view.turns += 1;
  }

  view.turnOnce = tick;

  // A new screen scale (the page moved to another screen, or was zoomed):
  // the frame again at the canvas's new size in device pixels.
  function watchScale() {
    if (typeof window === 'undefined' || !window.matchMedia) return;
    window.matchMedia(`(resolution: ${ratio()}dppx)`).addEventListener('change', () => {
      redrawAgain();
      watchScale();
    }, { once: true });
  }
  watchScale();

  view.rotate = function rotate(on) {
    if (timer !== null) clearInterval(timer);
    timer = null;
    if (on) timer = setInterval(tick, header ? header.turnIntervalMs : 50);
  };

  view.reset = function reset() {
    if (!header) return;
    orientation = new Float32Array(header.savedModelView);
    view.turns = 0;
    redrawAgain();
  };

  view.whenDrawn = function whenDrawn() {
    if (!view.drawing) return Promise.resolve();
    return new Promise((resolve) => drawnWaiters.push(resolve));
  };

  view.devicePixels = function devicePixels() {
    const width = canvas.width, height = canvas.height;
    const rows = new Uint8Array(4 * width * height);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rows);
    // GL gives the bottom row first.
    const data = new Uint8ClampedArray(rows.length);
    for (let y = 0; y < height; ++y)
      data.set(rows.subarray(4 * width * (height - 1 - y), 4 * width * (height - y)), 4 * width * y);
    return Object.assign(data, { width, height });
  };

  view.pixels = function pixels() {
    const device = view.devicePixels();
    const [width, height] = header ? header.outerSize : [device.width, device.height];
    if (device.width === width && device.height === height) return device;
    const data = new Uint8ClampedArray(4 * width * height);
    const kx = device.width / width, ky = device.height / height;
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const x0 = Math.floor(x * kx), x1 = Math.max(x0 + 1, Math.floor((x + 1) * kx));
        const y0 = Math.floor(y * ky), y1 = Math.max(y0 + 1, Math.floor((y + 1) * ky));
        for (let c = 0; c < 4; ++c) {
          let sum = 0;
          for (let j = y0; j < y1; ++j) for (let i = x0; i < x1; ++i) sum += device[4 * (j * device.width + i) + c];
          data[4 * (y * width + x) + c] = sum / ((x1 - x0) * (y1 - y0));
        }
      }
    return Object.assign(data, { width, height });
  };

  view.toPNG = function toPNG() {
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  };

  view.toSVG = function toSVG() {
    return new Blob([sceneSVG(header, vertexData, pointData, orientation, canvas)], { type: 'image/svg+xml' });
  };

  return view;
}

// --- The frame as SVG vectors --------------------------------------------
// As the window's SVG holds its frame: each primitive projected as GL
// projects it, in its lit colour, farthest first; lines as polylines of
// their width, triangles as polygons, points as small circles, on the
// clear colour, the view's size in points. The lighting is the shader's,
// evaluated here.

function transform(m, x, y, z) {
  return [m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]];
}

function litColour(header, batch, eye, normal) {
  const l = header.lighting;
  if (!batch.lit) return batch.colour;
  const ambient = l.colourMaterial ? batch.colour : l.materialAmbient;
  const diffuse = l.colourMaterial ? batch.colour : l.materialDiffuse;
  let toLight, attenuation = 1;
  if (l.position[3] !== 0) {
    const d = [0, 1, 2].map((k) => l.position[k] / l.position[3] - eye[k]);
    const distance = Math.hypot(d[0], d[1], d[2]);
    toLight = d.map((v) => v / distance);
    const [k0, k1, k2] = l.attenuation;
    attenuation = 1 / (k0 + k1 * distance + k2 * distance * distance);
  } else {
    const length = Math.hypot(l.position[0], l.position[1], l.position[2]);
    toLight = [0, 1, 2].map((k) => l.position[k] / length);
  }
  let spot = 1;
  if (l.spotCutoff !== 180) {
    const s = l.spotDirection, sl = Math.hypot(s[0], s[1], s[2]);
    const along = -(toLight[0] * s[0] + toLight[1] * s[1] + toLight[2] * s[2]) / sl;
    spot = along >= Math.cos((l.spotCutoff * Math.PI) / 180) ? Math.pow(Math.max(along, 0), l.spotExponent) : 0;
  }
  const nl = normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2];
  const out = [0, 1, 2].map((k) => {
    let term = l.ambient[k] * ambient[k] + Math.max(nl, 0) * l.diffuse[k] * diffuse[k];
    if (nl > 0) {
      const view = l.localViewer ? eye.map((v) => -v / Math.hypot(eye[0], eye[1], eye[2])) : [0, 0, 1];
      const h = [0, 1, 2].map((j) => toLight[j] + view[j]);
      const hl = Math.hypot(h[0], h[1], h[2]);
      const nh = Math.max(0, (normal[0] * h[0] + normal[1] * h[1] + normal[2] * h[2]) / hl);
      term += (l.materialShininess === 0 ? 1 : Math.pow(nh, l.materialShininess)) * l.specular[k] *
              l.materialSpecular[k];
    }
    const c = l.materialEmission[k] + l.modelAmbient[k] * ambient[k] + attenuation * spot * term;
    return Math.min(1, Math.max(0, c));
  });
  out.push(diffuse[3]);
  return out;
}

function cssColour(c) {
  const hex = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255).toString(16).padStart(2, '0');
  return `#${hex(c[0])}${hex(c[1])}${hex(c[2])}`;
}

function sceneSVG(header, vertexData, pointData, orientation, canvas) {
  const width = canvas.width, height = canvas.height;
  const parts = [];
  const out = [`<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n`,
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}pt" height="${height}pt" ` +
      `viewBox="0 0 ${width} ${height}">\n`,
    '<title>OpenGL Glimbo</title>\n'];
  if (!header) return out.join('') + '</svg>\n';
  const k = ((typeof window !== 'undefined' && window.devicePixelRatio) || 1) / (header.pixelRatio || 1);
  const [vx, vy, vw, vh] = header.viewport.map((v) => v * k);
  const c = header.clearColour;
  out.push(`<polygon fill="${cssColour(c)}" points="0,0 ${width},0 ${width},${height} 0,${height}"/>\n<g>\n`);
  const mvp = multiply(new Float32Array(header.projection), orientation);
  const project = (x, y, z) => {
    const p = transform(mvp, x, y, z);
    return [vx + ((p[0] / p[3] + 1) / 2) * vw, height - (vy + ((p[1] / p[3] + 1) / 2) * vh), p[2] / p[3]];
  };
  const round = (v) => Math.round(v * 100) / 100;
  header.batches.forEach((batch, order) => {
    const normal = eyeNormal(orientation, batch.normal);
    const colourAt = (x, y, z) => {
      const e = transform(orientation, x, y, z);
      return cssColour(litColour(header, batch, [e[0] / e[3], e[1] / e[3], e[2] / e[3]], normal));
    };
    if (batch.primitive === 'points') {
      for (let v = batch.first; v < batch.first + batch.count; ++v) {
        const [x, y, z] = [pointData[3 * v], pointData[3 * v + 1], pointData[3 * v + 2]];
        const p = project(x, y, z);
        parts.push({ depth: batch.depthTest ? p[2] : -Infinity, order,
                     text: `<circle fill="${colourAt(x, y, z)}" cx="${round(p[0])}" cy="${round(p[1])}" ` +
                           `r="${0.75 * batch.pointSize}"/>` });
      }
      return;
    }
    const per = batch.primitive === 'lines' ? 2 : 3;
    for (let v = batch.first; v + per <= batch.first + batch.count; v += per) {
      const corners = [];
      let depth = 0;
      for (let j = 0; j < per; ++j) {
        const o = 6 * (v + j);
        const p = project(vertexData[o], vertexData[o + 1], vertexData[o + 2]);
        if (!p.every(Number.isFinite)) return;
        corners.push(p);
        depth += p[2] / per;
      }
      // Flat primitives take the last vertex's colour, smooth ones are
      // given their first's (SVG has no shading between corners).
      const o = 6 * (v + (batch.flat ? per - 1 : 0));
      const fill = colourAt(vertexData[o + 3], vertexData[o + 4], vertexData[o + 5]);
      const points = corners.map((p) => `${round(p[0])},${round(p[1])}`).join(' ');
      const text = per === 2
        ? `<polyline fill="none" stroke="${fill}" stroke-width="${batch.lineWidth}" stroke-linecap="butt" ` +
          `stroke-linejoin="miter" points="${points}"/>`
        : `<polygon fill="${fill}" shape-rendering="crispEdges" points="${points}"/>`;
      parts.push({ depth: batch.depthTest ? depth : -Infinity, order, text });
    }
  });
  // Farthest first, ties in drawing order; primitives drawn without the
  // depth test come after, in drawing order, as they cover what is there.
  const ordered = parts.map((p, i) => ({ ...p, i }));
  ordered.sort((a, b) => (b.depth - a.depth) || (a.i - b.i));
  for (const p of ordered) out.push(p.text, '\n');
  out.push('</g>\n</svg>\n');
  return out.join('');
}
