// The about window: not modal, above the page, centred the first time and
// shown again where it was left; "О-Кей!" or its close box hides it.
const box = document.getElementById('AboutBox');
let placed = false;
let filled = false;

export function showAboutBox(layout) {
  if (!filled) {
    document.getElementById('Memo1').value = layout.aboutLines.join('\n');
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
  if (wasHidden) document.getElementById('Memo1').focus();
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
