// A point cloud's frame as GL rasterises points of size 1, computed here
// instead of in WebGL: each point transformed, lit with GL 1.1's equation
// for light 0, depth-tested (GL_LESS: of equal depths the first drawn
// stays) into a colour and a depth of the frame's own, which one screen-
// sized triangle pair then writes into the frame through the depth test,
// so that the points hide and are hidden by the rest of the scene as when
// GL draws them. A software GL (SwiftShader, llvmpipe), as browsers without
// a graphics processor have, takes several times longer for a million
// points than this loop does.
//
//   const splat = createPointSplat(gl);      // null without WebGL 2
//   splat.fits(batch)                        // points of size 1, depth-tested
//   splat.begin(width, height)               // the frame's size, device pixels
//   splat.draw(points, first, count, { projection, modelView, normal, colour, lit,
//                                      lighting, viewport })
//   splat.finish(framebuffer)                // into the frame, through its depth

const VERTEX = `#version 300 es
in vec2 aCorner;
void main() { gl_Position = vec4(aCorner, 0.0, 1.0); }`;
const FRAGMENT = `#version 300 es
precision highp float;
uniform highp sampler2D uDepth;
uniform lowp sampler2D uColour;
out vec4 colour;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  float depth = texelFetch(uDepth, at, 0).r;
  if (depth >= 1.0) discard;
  gl_FragDepth = depth;
  colour = texelFetch(uColour, at, 0);
}`;

// Window coordinates are snapped to 1/16 of a pixel before a point is
// rasterised, as GL rasterisers do (SwiftShader's grid; the desktop's
// llvmpipe snaps finer, which moves a point a pixel now and then).
const kGrid = 16;

function program(gl) {
  const p = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, VERTEX], [gl.FRAGMENT_SHADER, FRAGMENT]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return null;
    gl.attachShader(p, shader);
  }
  gl.bindAttribLocation(p, 0, 'aCorner');
  gl.linkProgram(p);
  return gl.getProgramParameter(p, gl.LINK_STATUS) ? p : null;
}

function texture(gl) {
  const t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                               [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]])
    gl.texParameteri(gl.TEXTURE_2D, name, value);
  return t;
}

export function createPointSplat(gl) {
  if (typeof WebGL2RenderingContext === 'undefined' || !(gl instanceof WebGL2RenderingContext)) return null;
  const shader = program(gl);
  if (!shader) return null;
  const corners = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, corners);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const depthTexture = texture(gl), colourTexture = texture(gl);
  let width = 0, height = 0, depth = null, colour = null, drawn = false;

  const splat = {
    fits(batch) {
      return batch.primitive === 'points' && batch.pointSize === 1 && batch.depthTest;
    },

    begin(w, h) {
      if (w !== width || h !== height) {
        width = w;
        height = h;
        depth = new Float32Array(w * h);
        // RGBA bytes as one word each: little-endian, as every browser's
        // processor is.
        colour = new Uint32Array(w * h);
        gl.bindTexture(gl.TEXTURE_2D, depthTexture);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.R32F, w, h, 0, gl.RED, gl.FLOAT, null);
        gl.bindTexture(gl.TEXTURE_2D, colourTexture);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      }
      depth.fill(1);
      drawn = false;
    },

    draw(points, first, count, { projection: P, modelView: M, normal, colour: rgba, lit, lighting: l, viewport }) {
      const [vx, vy, vw, vh] = viewport;
      // P * M, column-major, and the lit colour's parts that every point
      // shares.
      const m = new Float64Array(16);
      for (let c = 0; c < 4; ++c)
        for (let r = 0; r < 4; ++r) {
          let s = 0;
          for (let k = 0; k < 4; ++k) s += P[k * 4 + r] * M[c * 4 + k];
          m[c * 4 + r] = s;
        }
      const ambient = l.colourMaterial ? rgba : l.materialAmbient;
      const diffuse = l.colourMaterial ? rgba : l.materialDiffuse;
      const clamp = (v) => (v <= 0 ? 0 : v >= 1 ? 1 : v);
      const byte = (v) => Math.round(clamp(v) * 255);
      const alpha = byte(lit ? diffuse[3] : rgba[3]) << 24;
      const [nx, ny, nz] = normal;
      const base = [0, 1, 2].map((k) => l.materialEmission[k] + l.modelAmbient[k] * ambient[k]);
      const la = [0, 1, 2].map((k) => l.ambient[k] * ambient[k]);
      const ld = [0, 1, 2].map((k) => l.diffuse[k] * diffuse[k]);
      const ls = [0, 1, 2].map((k) => l.specular[k] * l.materialSpecular[k]);
      const [px, py, pz, pw] = l.position;
      const positional = pw !== 0;
      const lx = positional ? px / pw : px, ly = positional ? py / pw : py, lz = positional ? pz / pw : pz;
      const ll = Math.hypot(lx, ly, lz);
      const [k0, k1, k2] = l.attenuation;
      const spotOn = l.spotCutoff !== 180;
      const sl = Math.hypot(l.spotDirection[0], l.spotDirection[1], l.spotDirection[2]);
      const sx = l.spotDirection[0] / sl, sy = l.spotDirection[1] / sl, sz = l.spotDirection[2] / sl;
      const spotCos = Math.cos((l.spotCutoff * Math.PI) / 180);
      const spotExponent = l.spotExponent, shininess = l.materialShininess, local = l.localViewer;
      const flat = (byte(rgba[2]) << 16) | (byte(rgba[1]) << 8) | byte(rgba[0]) | alpha;
      const [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = m;
      const [e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15] = M;
      const hx = vw / 2, hy = vh / 2;
      for (let i = 3 * first, end = 3 * (first + count); i < end; i += 3) {
        const x = points[i], y = points[i + 1], z = points[i + 2];
        const cw = m3 * x + m7 * y + m11 * z + m15;
        const cx = m0 * x + m4 * y + m8 * z + m12;
        const cy = m1 * x + m5 * y + m9 * z + m13;
        const cz = m2 * x + m6 * y + m10 * z + m14;
        // A point whose vertex is outside the view volume is clipped away.
        if (!(cx >= -cw && cx <= cw && cy >= -cw && cy <= cw && cz >= -cw && cz <= cw)) continue;
        // The pixel whose centre the point's square covers, its centre
        // snapped to the rasteriser's grid (edges on a centre go right).
        const col = Math.ceil(Math.round((vx + (cx / cw + 1) * hx) * kGrid) / kGrid) - 1;
        const row = Math.ceil(Math.round((vy + (cy / cw + 1) * hy) * kGrid) / kGrid) - 1;
        if (col < 0 || col >= width || row < 0 || row >= height) continue;
        const at = row * width + col;
        const zw = (cz / cw + 1) / 2;
        if (!(zw < depth[at])) continue;
        depth[at] = zw;
        if (!lit) {
          colour[at] = flat;
          continue;
        }
        const ew = e3 * x + e7 * y + e11 * z + e15;
        const ex = (e0 * x + e4 * y + e8 * z + e12) / ew;
        const ey = (e1 * x + e5 * y + e9 * z + e13) / ew;
        const ez = (e2 * x + e6 * y + e10 * z + e14) / ew;
        let tx, ty, tz, attenuation = 1;
        if (positional) {
          tx = lx - ex; ty = ly - ey; tz = lz - ez;
          const d = Math.sqrt(tx * tx + ty * ty + tz * tz);
          tx /= d; ty /= d; tz /= d;
          attenuation = 1 / (k0 + k1 * d + k2 * d * d);
        } else {
          tx = lx / ll; ty = ly / ll; tz = lz / ll;
        }
        let spot = 1;
        if (spotOn) {
          const along = -(tx * sx + ty * sy + tz * sz);
          spot = along >= spotCos ? Math.pow(along > 0 ? along : 0, spotExponent) : 0;
        }
        const nl = nx * tx + ny * ty + nz * tz;
        const d = nl > 0 ? nl : 0;
        let power = 0;
        if (nl > 0) {
          let vxe = 0, vye = 0, vze = 1;
          if (local) {
            const el = Math.sqrt(ex * ex + ey * ey + ez * ez);
            vxe = -ex / el; vye = -ey / el; vze = -ez / el;
          }
          const gx = tx + vxe, gy = ty + vye, gz = tz + vze;
          const gn = Math.sqrt(gx * gx + gy * gy + gz * gz);
          let nh = (nx * gx + ny * gy + nz * gz) / gn;
          if (!(nh > 0)) nh = 0;
          power = shininess === 0 ? 1 : Math.pow(nh, shininess);
        }
        const k = attenuation * spot;
        const r = byte(base[0] + k * (la[0] + d * ld[0] + power * ls[0]));
        const g = byte(base[1] + k * (la[1] + d * ld[1] + power * ls[1]));
        const b = byte(base[2] + k * (la[2] + d * ld[2] + power * ls[2]));
        colour[at] = (b << 16) | (g << 8) | r | alpha;
      }
      drawn = true;
    },

    // The points into the frame's framebuffer: where one of them is nearer
    // than what the frame holds, its colour and depth.
    finish(framebuffer) {
      if (!drawn) return;
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
      gl.viewport(0, 0, width, height);
      gl.useProgram(shader);
      gl.activeTexture(gl.TEXTURE1);
      gl.bindTexture(gl.TEXTURE_2D, depthTexture);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RED, gl.FLOAT, depth);
      gl.activeTexture(gl.TEXTURE2);
      gl.bindTexture(gl.TEXTURE_2D, colourTexture);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
                       new Uint8Array(colour.buffer));
      gl.uniform1i(gl.getUniformLocation(shader, 'uDepth'), 1);
      gl.uniform1i(gl.getUniformLocation(shader, 'uColour'), 2);
      gl.activeTexture(gl.TEXTURE0);
      gl.enable(gl.DEPTH_TEST);
      gl.depthFunc(gl.LESS);
      gl.depthMask(true);
      for (let k = 1; k < 4; ++k) gl.disableVertexAttribArray(k);
      gl.bindBuffer(gl.ARRAY_BUFFER, corners);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 8, 0);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      drawn = false;
    },
  };
  return splat;
}
