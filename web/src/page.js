// The main window as a web page: its controls from the window's layout
// table, "Пересчитать" on the engine in a Web Worker, and the window's
// other commands.
import { layout } from './layout.js';
import { buildForm } from './form.js';
import { Engine } from './engine_client.js';
import { createSceneView } from './view/scene_view.js';
import { panelFromLink, linkOfPanel } from './teacher_link.js';
import { showAboutBox } from './about_box.js';
import { offerPictures } from './pictures.js';

const form = document.getElementById('Form1');
const controls = buildForm(layout, form);
const $ = (name) => controls.get(name);
const fieldNames = layout.edits.map((row) => row.name).sort((a, b) => fieldNumber(a) - fieldNumber(b));
const inputNames = layout.edits.filter((row) => row.input).map((row) => row.name);
const listNames = layout.lists.map((row) => row.name);
const uFields = ['Edit19', 'Edit20'];  // the U fields, X then Z, as the engine gives their verdicts
function fieldNumber(name) { return Number(name.replace(/\D/g, '')); }

// The decimal separator of every number text: the browser's language's, as
// the window takes its locale's.
export function decimalSeparator(language = navigator.language) {
  try {
    const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
    return part ? part.value : '.';
  } catch {
    return '.';
  }
}
const separator = decimalSeparator();

const view = createSceneView(document.getElementById('view'));
// Without WebGL the page says so once and goes on: the fields still work.
view.onerror = (text) => showError(text);
let rotating = false;
let busy = false;
let verdictRun = 0;

const progress = {
  dialog: document.getElementById('progress'),
  text: document.getElementById('progressText'),
  bar: document.getElementById('progressBar'),
  stop: document.getElementById('progressStop'),
  timer: 0,
};
progress.stop.textContent = layout.progress.stop;
progress.dialog.setAttribute('aria-label', layout.progress.spokenName);

const engine = new Engine({
  onProgress(share) { progress.bar.value = Math.round(share * 1000); },
  onScene(scene) {
    performance.mark('glimbo:scene');
    view.setScene(scene);
    performance.measure('glimbo:set-scene', 'glimbo:scene');
    view.whenDrawn().then(() => performance.measure('glimbo:scene-to-frame', 'glimbo:scene'));
    if (window.glimboPage && window.glimboPage.firstFrameAt === undefined)
      view.whenDrawn().then(() => { window.glimboPage.firstFrameAt = performance.now(); });
  },
});
engine.ready.catch((failure) => showError(`${failure.message}`));

function stopRun() {
  if (busy) engine.stop();
}
progress.stop.addEventListener('click', stopRun);
// Escape, as the window's progress dialog takes it, stops the run.
progress.dialog.addEventListener('cancel', (event) => { event.preventDefault(); stopRun(); });

// The error box of the window: modal, captioned with the program's title,
// the message with its full stop and one OK button, which Enter presses.
const errorBox = document.getElementById('ErrorBox');
document.getElementById('ErrorBoxCaption').textContent = layout.title;
let errorClosed = Promise.resolve();
function showError(text) {
  document.getElementById('ErrorBoxText').textContent = text;
  errorClosed = new Promise((resolve) => errorBox.addEventListener('close', resolve, { once: true }));
  errorBox.showModal();
  document.getElementById('ErrorBoxOK').focus();
  return errorClosed;
}

function setVerdict(name, text) {
  const field = $(name);
  if (text) {
    field.title = text;
    field.setAttribute('aria-description', text);
  } else {
    field.removeAttribute('title');
    field.removeAttribute('aria-description');
  }
}

function requestOfPanel() {
  return {
    texts: fieldNames.map((name) => $(name).value),
    items: listNames.map((name) => Number($(name).value)),
    histogram: $('RadioButton2').checked,
    separator,
  };
}

let verdictsComing = false;

async function recalculate() {
  if (busy) return;
  busy = true;
  // The run's parts, for a trace or a benchmark (glimbo:* measures).
  performance.mark('glimbo:click');
  // Verdicts still sorting a large run's values give way to the new run
  // where a stop is heard at once (shared memory); elsewhere the run waits
  // for them, as ending the worker would cost a whole run again.
  if (verdictsComing && engine.shared) engine.stop();
  form.setAttribute('aria-busy', 'true');
  const wasRotating = rotating;
  setRotation(false);
  const request = requestOfPanel();
  progress.text.textContent = request.histogram ? layout.progress.histogram : layout.progress.scatter;
  progress.bar.value = 0;
  progress.timer = setTimeout(() => progress.dialog.showModal(), layout.progress.showAfterMs);
  let answer;
  try {
    answer = await engine.run(request);
  } catch (failure) {
    answer = { texts: null, error: `${failure.message}` };
  }
  clearTimeout(progress.timer);
  if (progress.dialog.open) progress.dialog.close();
  busy = false;
  form.setAttribute('aria-busy', 'false');
  if (answer.stopped) {
    setRotation(wasRotating);
    return;
  }
  if (answer.texts) answer.texts.forEach((text, k) => { $(fieldNames[k]).value = text; });
  performance.measure('glimbo:click-to-fields', 'glimbo:click');
  const run = ++verdictRun;
  verdictsComing = false;
  for (const name of uFields) setVerdict(name, '');
  if (request.histogram && !answer.error) {
    for (const name of uFields) setVerdict(name, layout.verdictComing);
    verdictsComing = true;
    engine.verdicts().then((verdicts) => {
      if (run !== verdictRun) return;
      verdictsComing = false;
      uFields.forEach((name, k) => setVerdict(name, verdicts ? verdicts[k] : ''));
    }).catch(() => {});
  }
  // A failed run leaves the rotation off, as in the window.
  if (answer.error) await showError(answer.error);
  else setRotation(wasRotating);
}

function setRotation(on) {
  rotating = on;
  view.rotate(on);
}

$('BitBtn2').addEventListener('click', recalculate);
$('BitBtn1').addEventListener('click', () => setRotation(!rotating));
$('Button1').addEventListener('click', () => view.reset());
$('BitBtn3').addEventListener('click', endProgram);
$('SpeedButton1').addEventListener('click', () => showAboutBox(layout));
$('SpeedButton2').addEventListener('click', () => {
  const wasRotating = rotating;
  setRotation(false);
  offerPictures(layout, controls, view).finally(() => setRotation(wasRotating));
});

// Enter in a field, a list or an option presses "Пересчитать"; a focused
// button takes Enter itself.
for (const name of [...fieldNames, ...listNames, 'RadioButton1', 'RadioButton2']) {
  $(name).addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    $(layout.defaultButton).click();
  });
}

// "Выход": a page cannot close a tab it did not open, so the program ends
// as far as a page can: the run is stopped, the worker and its memory are
// given back, the tab is closed where the browser allows it, and otherwise
// the page says that the program has ended and offers to start it again.
function endProgram() {
  setRotation(false);
  engine.end();
  window.close();
  form.hidden = true;
  document.getElementById('PageTools').hidden = true;
  document.getElementById('AboutBox').hidden = true;
  document.getElementById('Ended').hidden = false;
  document.getElementById('StartAgain').href = location.href;
  document.getElementById('StartAgain').focus();
}

// A teacher's link fills the panel's inputs: #Edit1=4345&Edit2=0,2323&...
function fillFromLink() {
  const panel = panelFromLink(location.hash, inputNames, listNames);
  for (const [name, text] of Object.entries(panel.texts)) $(name).value = text;
  for (const [name, index] of Object.entries(panel.items)) $(name).value = String(index);
  if (panel.histogram !== null) $(panel.histogram ? 'RadioButton2' : 'RadioButton1').checked = true;
}
fillFromLink();
window.addEventListener('hashchange', fillFromLink);

document.getElementById('CopyLink').addEventListener('click', async () => {
  const link = linkOfPanel(location.href, Object.fromEntries(inputNames.map((name) => [name, $(name).value])),
                           Object.fromEntries(listNames.map((name) => [name, Number($(name).value)])),
                           $('RadioButton2').checked);
  history.replaceState(null, '', link);
  const done = document.getElementById('CopyLinkDone');
  try {
    await navigator.clipboard.writeText(link);
    done.textContent = 'Ссылка скопирована.';
  } catch {
    done.textContent = link;
  }
});

$(layout.tabOrder[0]).focus();

if ('serviceWorker' in navigator && location.protocol !== 'file:')
  navigator.serviceWorker.register('sw.js').catch(() => {});

// For the page's tests and benchmarks.
window.glimboPage = { engine, view, controls, decimalSeparator: separator, firstFrameAt: undefined };
