// Builds the main window's controls from its layout table (layout.js, which
// the build writes from the window's own tables): every control at its
// place and size, under its name as element id, in the window's tab order.

// The window's fonts name Windows families; the page ships Liberation,
// which has their metrics.
const kFamilies = { 'Arial': '"Glimbo Sans"', 'MS Sans Serif': '"Glimbo Sans"', 'Times New Roman': '"Glimbo Serif"' };

export function fontOf(spec, fallback) {
  const font = spec || fallback;
  const family = kFamilies[font.family] || `"${font.family}"`;
  return `${font.bold ? 'bold ' : ''}${font.pixels}px ${family}, sans-serif`;
}

function place(element, box) {
  Object.assign(element.style, { left: `${box.x}px`, top: `${box.y}px`, width: `${box.w}px`, height: `${box.h}px` });
}

function bevelStyle(panel) {
  // A sunken bevel has dark top and left edges, a raised one light.
  const edges = (bevel) => bevel === 'sunken' ? ['var(--dark)', 'var(--light)'] : ['var(--light)', 'var(--dark)'];
  const [outerTopLeft, outerBottomRight] = edges(panel.outer);
  const [innerTopLeft, innerBottomRight] = edges(panel.inner);
  const w = panel.bevelWidth;
  return {
    borderStyle: 'solid', borderWidth: `${w}px`,
    borderColor: `${outerTopLeft} ${outerBottomRight} ${outerBottomRight} ${outerTopLeft}`,
    boxShadow: `inset ${w}px ${w}px 0 ${innerTopLeft}, inset -${w}px -${w}px 0 ${innerBottomRight}`,
  };
}

// Returns the controls by name.
export function buildForm(layout, form) {
  const controls = new Map();
  const panels = new Map();
  form.style.font = fontOf(layout.font);
  for (const row of layout.panels) {
    const panel = document.createElement('div');
    panel.id = row.name;
    panel.className = `panel${row.black ? ' black' : ''}`;
    place(panel, row.box);
    Object.assign(panel.style, bevelStyle(row));
    panels.set(row.name, panel);
    controls.set(row.name, panel);
  }
  // Children are placed within the panel's outer rectangle, as Qt does.
  const host = (name) => panels.get(name);
  const inPanel = (element, box, panelName) => {
    const panel = layout.panels.find((p) => p.name === panelName);
    place(element, { ...box, x: box.x - panel.bevelWidth, y: box.y - panel.bevelWidth });
  };

  for (const row of layout.labels) {
    const label = document.createElement('div');
    label.id = row.name;
    label.className = 'control label';
    label.textContent = row.caption;
    inPanel(label, row.box, row.host);
    // A label is as wide as its text at least, never clipped.
    label.style.width = 'auto';
    label.style.minWidth = `${row.box.w}px`;
    label.style.font = fontOf(row.font, layout.font);
    if (row.font && row.font.underline) label.style.textDecoration = 'underline';
    label.style.color = row.colour || 'var(--text)';
    label.setAttribute('aria-hidden', 'true');
    host(row.host).append(label);
    controls.set(row.name, label);
  }

  const make = {};
  for (const row of layout.edits) {
    const edit = document.createElement('input');
    edit.id = row.name;
    edit.className = 'control';
    edit.type = 'text';
    edit.spellcheck = false;
    edit.autocomplete = 'off';
    edit.value = row.text;
    edit.readOnly = !row.input;
    if (row.spokenName) edit.setAttribute('aria-label', row.spokenName);
    if (row.hint) edit.title = row.hint;
    inPanel(edit, row.box, row.host);
    make[row.name] = { element: edit, host: row.host };
  }
  for (const row of layout.lists) {
    const list = document.createElement('select');
    list.id = row.name;
    list.className = 'control';
    // No item is selected at start: the list shows the text of the law that
    // no selection samples, as the window's editable list does.
    const none = new Option(row.noItemText, '-1', true, true);
    none.hidden = true;
    list.add(none);
    row.items.forEach((item, index) => list.add(new Option(item, String(index))));
    list.setAttribute('aria-label', row.spokenName);
    inPanel(list, row.box, 'Panel1');
    make[row.name] = { element: list, host: 'Panel1' };
  }
  for (const row of layout.options) {
    const option = document.createElement('input');
    option.type = 'radio';
    option.name = 'mode';
    option.id = row.name;
    option.className = 'control option';
    option.checked = row.checked;
    option.setAttribute('aria-label', row.caption.replace(/:$/, ''));
    inPanel(option, row.box, 'Panel1');
    const caption = document.createElement('label');
    caption.htmlFor = row.name;
    caption.className = 'control option-caption';
    caption.style.font = fontOf(layout.optionFont);
    const text = document.createElement('span');
    text.textContent = row.caption;
    caption.append(text);
    inPanel(caption, row.box, 'Panel1');
    make[row.name] = { element: option, host: 'Panel1', after: caption };
  }
  for (const row of layout.buttons) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = row.name;
    button.className = `control${row.name === layout.defaultButton ? ' default' : ''}`;
    button.style.font = fontOf(row.font, layout.font);
    if (row.glyph) {
      const glyph = new Image(18, 18);
      glyph.src = `assets/${row.glyph}`;
      glyph.alt = '';
      button.append(glyph);
    }
    button.append(document.createTextNode(row.caption));
    inPanel(button, row.box, 'Panel1');
    make[row.name] = { element: button, host: 'Panel1' };
  }
  for (const row of layout.glyphButtons) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = row.name;
    button.className = 'control glyph';
    button.setAttribute('aria-label', row.spokenName);
    if (row.hint) button.title = row.hint;
    const picture = new Image(row.pictureSize.w, row.pictureSize.h);
    picture.src = `assets/${row.picture}`;
    picture.alt = '';
    button.append(picture);
    // On the form itself, over the panel, after the panels: the window's
    // keyboard skips them, and here they come last in the tab order so
    // that the keyboard alone reaches them too.
    const panel = layout.panels.find((p) => p.name === 'Panel1').box;
    place(button, { ...row.box, x: panel.x + row.box.x, y: panel.y + row.box.y });
    make[row.name] = { element: button, host: null };
  }

  // The document's order is the tab order.
  for (const name of layout.tabOrder) {
    const entry = make[name];
    host(entry.host).append(entry.element);
    if (entry.after) host(entry.host).append(entry.after);
    controls.set(name, entry.element);
  }
  for (const name of Object.keys(make))
    if (!controls.has(name) && make[name].host) {
      host(make[name].host).append(make[name].element);
      controls.set(name, make[name].element);
    }
  for (const panel of panels.values()) form.append(panel);
  for (const row of layout.glyphButtons) {
    form.append(make[row.name].element);
    controls.set(row.name, make[row.name].element);
  }
  return controls;
}
