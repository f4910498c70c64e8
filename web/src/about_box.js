// The about window: not modal, above the page, centred the first time and
// shown again where it was left; "О-Кей!" or its close box hides it.
import { fontOf } from './form.js';

const box = document.getElementById('AboutBox');
let placed = false;
let filled = false;
let shownBefore = false;

function place(element, box) {
  Object.assign(element.style, { left: `${box.x}px`, top: `${box.y}px`, width: `${box.w}px`, height: `${box.h}px` });
}

// On Panel1, places count from its outer corner, as in the window: its one
// pixel of frame is inside them.
const kPanelFrame = 1;
function placeOnPanel(element, box) {
  place(element, { ...box, x: box.x - kPanelFrame, y: box.y - kPanelFrame });
}

// Built from the about window's table (ui/about_table.h) the first time.
function build(layout) {
  const about = layout.about;
  document.getElementById('AboutBoxCaption').textContent = about.caption;
  const client = box.querySelector('.client');
  Object.assign(client.style, { width: `${about.w}px`, height: `${about.h}px`, font: fontOf(about.font) });
  place(document.getElementById('AboutPanel1'), about.panel);
  const picture = document.getElementById('ProgramIcon');
  picture.src = `assets/${about.pictureFile}`;
  placeOnPanel(picture, about.picture);
  placeOnPanel(document.getElementById('AboutBevel1'), about.bevel);
  about.labels.forEach((row) => {
    const label = document.getElementById(`About${row.name}`);
    label.textContent = row.caption;
    Object.assign(label.style, { left: `${row.x - kPanelFrame}px`, top: `${row.y - kPanelFrame}px`, font: fontOf(about.titleFont) });
  });
  const memo = document.getElementById('Memo1');
  placeOnPanel(memo, about.memo);
  memo.style.font = fontOf(about.font);
  memo.setAttribute('aria-label', about.caption);
  memo.value = layout.aboutLines.join('\n');
  const ok = document.getElementById('OKButton');
  place(ok, about.button);
  ok.textContent = about.buttonCaption;
  ok.style.font = fontOf(about.buttonFont);
}

export function showAboutBox(layout) {
  if (!filled) {
    build(layout);
    filled = true;
  }
  const wasHidden = box.hidden;
  box.hidden = false;
  if (!placed) {
    const { width, height } = box.getBoundingClientRect();
    box.style.left = `${Math.max(0, (innerWidth - width) / 2)}px`;
    box.style.top = `${Math.max(0, (innerHeight - height) / 2)}px`;
    placed = true;
  }
  // The first showing puts the focus in the text, as the window does.
  if (wasHidden) {
    const memo = document.getElementById('Memo1');
    memo.focus();
    if (!shownBefore) {
      memo.setSelectionRange(0, 0);  // the caret and the view at the text's start
      memo.scrollTop = 0;
      shownBefore = true;
    }
  }
}

function hide() { box.hidden = true; }
document.getElementById('OKButton').addEventListener('click', hide);
document.getElementById('AboutBoxClose').addEventListener('click', hide);

// Moved by its title bar.
const caption = document.getElementById('AboutBoxCaption');
caption.addEventListener('pointerdown', (event) => {
  if (event.target !== caption) return;
  const start = { x: event.clientX, y: event.clientY, left: box.offsetLeft, top: box.offsetTop };
  caption.setPointerCapture(event.pointerId);
  const move = (e) => {
    box.style.left = `${start.left + e.clientX - start.x}px`;
    box.style.top = `${start.top + e.clientY - start.y}px`;
  };
  caption.addEventListener('pointermove', move);
  caption.addEventListener('pointerup', () => caption.removeEventListener('pointermove', move), { once: true });
});
