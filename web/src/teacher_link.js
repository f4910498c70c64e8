// A teacher's link: the address's fragment carries the panel's inputs, so
// that each student of a class opens the page with parameters of their own,
// for example #Edit1=4345&Edit2=0,2323&Edit3=1000&ComboBox1=1&RadioButton2=1.
// Texts are taken as they are (a bad one shows in its field and gets the
// usual message at "Пересчитать"); names the panel does not have are left
// alone. "+" stays a plus sign: "1E+5" is a number text.

function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

export function panelFromLink(hash, inputNames, listNames) {
  const panel = { texts: {}, items: {}, histogram: null };
  const body = hash.startsWith('#') ? hash.slice(1) : hash;
  if (body === '') return panel;
  for (const pair of body.split('&')) {
    const at = pair.indexOf('=');
    const name = decoded(at < 0 ? pair : pair.slice(0, at));
    const value = at < 0 ? '' : decoded(pair.slice(at + 1));
    if (inputNames.includes(name)) {
      panel.texts[name] = value;
    } else if (listNames.includes(name)) {
      if (['-1', '0', '1'].includes(value)) panel.items[name] = Number(value);
    } else if (name === 'RadioButton1' || name === 'RadioButton2') {
      if (value !== '0') panel.histogram = name === 'RadioButton2';
    }
  }
  return panel;
}

export function linkOfPanel(href, texts, items, histogram) {
  const encode = (text) => encodeURIComponent(text).replace(/%2C/g, ',');
  const parts = Object.entries(texts).map(([name, text]) => `${name}=${encode(text)}`);
  for (const [name, index] of Object.entries(items)) if (index !== -1) parts.push(`${name}=${index}`);
  if (histogram) parts.push('RadioButton2=1');
  return `${href.split('#')[0]}#${parts.join('&')}`;
}
