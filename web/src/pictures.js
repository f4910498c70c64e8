// The screenshot button's save dialog: the window's picture as BMP (the
// view with the panels over it, drawn from the layout table as the window
// shows them), or the view's frame alone as PNG or SVG.
import { fontOf } from './form.js';

const dialog = document.getElementById('SavePicture');
const nameField = document.getElementById('SavePictureName');
const typeList = document.getElementById('SavePictureType');
// The types a page writes: the window's picture and the view's two frames.
const kPageTypes = ['.bmp', '.png', '.svg'];

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// A 24-bit BMP, rows bottom-up and padded to four bytes, as the window's
// screenshot is written.
export function bmpOf(rgba, width, height) {
  const row = Math.ceil((width * 3) / 4) * 4;
  const size = 54 + row * height;
  const bytes = new Uint8Array(size);
  const data = new DataView(bytes.buffer);
  bytes[0] = 0x42; bytes[1] = 0x4d;
  data.setUint32(2, size, true);
  data.setUint32(10, 54, true);
  data.setUint32(14, 40, true);
  data.setInt32(18, width, true);
  data.setInt32(22, height, true);
  data.setUint16(26, 1, true);
  data.setUint16(28, 24, true);
  data.setUint32(34, row * height, true);
  data.setInt32(38, 3780, true);  // 96 dots per inch
  data.setInt32(42, 3780, true);
  for (let y = 0; y < height; ++y) {
    let out = 54 + (height - 1 - y) * row;
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      bytes[out++] = rgba[i + 2];
      bytes[out++] = rgba[i + 1];
      bytes[out++] = rgba[i];
    }
  }
  return new Blob([bytes], { type: 'image/bmp' });
}

const kFace = '#d4d0c8', kLight = '#ffffff', kDark = '#6a6864', kShadow = '#404040';

function bevel(g, x, y, w, h, sunken, width = 1) {
  for (let k = 0; k < width; ++k) {
    g.fillStyle = sunken ? kDark : kLight;
    g.fillRect(x + k, y + k, w - 2 * k, 1);
    g.fillRect(x + k, y + k, 1, h - 2 * k);
    g.fillStyle = sunken ? kLight : kDark;
    g.fillRect(x + k, y + h - 1 - k, w - 2 * k, 1);
    g.fillRect(x + w - 1 - k, y + k, 1, h - 2 * k);
  }
}

function loaded(image) {
  return image.complete ? Promise.resolve() : new Promise((resolve) => { image.onload = image.onerror = resolve; });
}

// The window's picture: the view's pixels, then every panel and control of
// the layout table with the texts the page shows now.
export async function windowPicture(layout, controls, view) {
  const { w, h } = layout.client;
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const g = canvas.getContext('2d');
  const frame = view.pixels();
  if (frame && frame.length === w * h * 4) {
    g.putImageData(new ImageData(new Uint8ClampedArray(frame.buffer || frame, frame.byteOffset || 0, w * h * 4), w, h), 0, 0);
  } else {
    g.fillStyle = '#000';
    g.fillRect(0, 0, w, h);
  }
  const origin = {};
  for (const panel of layout.panels) {
    const { x, y, w: pw, h: ph } = panel.box;
    origin[panel.name] = { x, y };
    g.fillStyle = panel.black ? '#000' : kFace;
    g.fillRect(x, y, pw, ph);
    const b = panel.bevelWidth;
    bevel(g, x, y, pw, ph, panel.outer === 'sunken', b);
    bevel(g, x + b, y + b, pw - 2 * b, ph - 2 * b, panel.inner === 'sunken', b);
  }
  const at = (host, box) => ({ x: origin[host].x + box.x, y: origin[host].y + box.y, w: box.w, h: box.h });
  g.textBaseline = 'top';
  for (const label of layout.labels) {
    const r = at(label.host, label.box);
    g.font = fontOf(label.font, layout.font);
    g.fillStyle = label.colour || '#000';
    g.fillText(label.caption, r.x, r.y + 1);
    if (label.font && label.font.underline) g.fillRect(r.x, r.y + r.h - 2, g.measureText(label.caption).width, 1);
  }
  const fieldBox = (r, text, font) => {
    g.fillStyle = '#fff';
    g.fillRect(r.x, r.y, r.w, r.h);
    bevel(g, r.x, r.y, r.w, r.h, true);
    g.fillStyle = kShadow;
    g.fillRect(r.x + 1, r.y + 1, r.w - 2, 1);
    g.fillRect(r.x + 1, r.y + 1, 1, r.h - 2);
    g.save();
    g.beginPath();
    g.rect(r.x + 2, r.y + 2, r.w - 4, r.h - 4);
    g.clip();
    g.font = font;
    g.fillStyle = '#000';
    g.textBaseline = 'middle';
    g.fillText(text, r.x + 4, r.y + r.h / 2 + 0.5);
    g.restore();
  };
  for (const edit of layout.edits) fieldBox(at(edit.host, edit.box), controls.get(edit.name).value, fontOf(layout.font));
  for (const list of layout.lists) {
    const r = at('Panel1', list.box);
    const select = controls.get(list.name);
    fieldBox(r, select.options[select.selectedIndex].text, fontOf(layout.font));
    const bx = r.x + r.w - 19, by = r.y + 2;
    g.fillStyle = kFace;
    g.fillRect(bx, by, 17, r.h - 4);
    bevel(g, bx, by, 17, r.h - 4, false);
    g.fillStyle = '#000';
    g.beginPath();
    g.moveTo(bx + 5, by + 7); g.lineTo(bx + 12, by + 7); g.lineTo(bx + 8.5, by + 11); g.fill();
  }
  g.textBaseline = 'middle';
  for (const option of layout.options) {
    const r = at('Panel1', option.box);
    g.font = fontOf(layout.optionFont);
    g.fillStyle = '#000';
    g.fillText(option.caption, r.x, r.y + r.h / 2);
    const cx = r.x + r.w - 8, cy = r.y + r.h / 2;
    g.fillStyle = '#fff';
    g.strokeStyle = kShadow;
    g.beginPath(); g.arc(cx, cy, 5.5, 0, 2 * Math.PI); g.fill(); g.stroke();
    if (controls.get(option.name).checked) {
      g.fillStyle = '#000';
      g.beginPath(); g.arc(cx, cy, 2, 0, 2 * Math.PI); g.fill();
    }
  }
  const buttonFace = (r) => {
    g.fillStyle = kFace;
    g.fillRect(r.x, r.y, r.w, r.h);
    bevel(g, r.x, r.y, r.w, r.h, false);
  };
  for (const button of layout.buttons) {
    const r = at('Panel1', button.box);
    buttonFace(r);
    g.font = fontOf(button.font, layout.font);
    const textWidth = g.measureText(button.caption).width;
    const element = controls.get(button.name);
    const glyph = element.querySelector('img');
    const total = textWidth + (glyph ? 22 : 0);
    let x = r.x + (r.w - total) / 2;
    if (glyph) {
      await loaded(glyph);
      g.drawImage(glyph, Math.round(x), Math.round(r.y + (r.h - 18) / 2), 18, 18);
      x += 22;
    }
    g.fillStyle = '#000';
    g.fillText(button.caption, x, r.y + r.h / 2);
  }
  for (const button of layout.glyphButtons) {
    const r = at('Panel1', button.box);
    buttonFace(r);
    const picture = controls.get(button.name).querySelector('img');
    await loaded(picture);
    const { w: iw, h: ih } = button.pictureSize;
    g.drawImage(picture, Math.round(r.x + (r.w - iw) / 2), Math.round(r.y + (r.h - ih) / 2), iw, ih);
  }
  return g.getImageData(0, 0, w, h).data;
}

export function offerPictures(layout, controls, view) {
  if (typeList.options.length === 0) {
    for (const type of layout.pictureTypes.filter((t) => kPageTypes.includes(t.suffix)))
      typeList.add(new Option(type.entry, type.suffix));
  }
  nameField.value = layout.pictureName;
  typeList.value = '.bmp';
  return new Promise((resolve) => {
    const onType = () => { nameField.value = nameField.value.replace(/(\.[^.]*)?$/, typeList.value); };
    typeList.addEventListener('change', onType);
    dialog.addEventListener('close', async () => {
      typeList.removeEventListener('change', onType);
      if (dialog.returnValue === 'save') {
        // A name's own ending chooses its type, whatever the list shows; a
        // bare name gets the list's.
        let name = nameField.value.trim() || layout.pictureName;
        let suffix = kPageTypes.find((s) => name.toLowerCase().endsWith(s));
        if (!suffix) {
          suffix = typeList.value;
          if (!name.includes('.')) name += suffix;
        }
        if (suffix === '.bmp') {
          const { w, h } = layout.client;
          download(bmpOf(await windowPicture(layout, controls, view), w, h), name);
        } else if (suffix === '.png') {
          download(await view.toPNG(), name);
        } else {
          download(await view.toSVG(), name);
        }
      }
      resolve();
    }, { once: true });
    dialog.returnValue = '';
    dialog.showModal();
    nameField.focus();
    nameField.select();
  });
}
