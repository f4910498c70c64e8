// The page's service worker: every file of the page is kept on the first
// load, so that the page opens and computes without the network. The build
// writes the file list and the version (a digest of the files) below.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = `glimbo-${kVersion}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('glimbo-') && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Cache first: the files of one version never change. The address's
// fragment (a teacher's link) never reaches here; a query is ignored.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(event.request, { ignoreSearch: true });
    if (kept) return kept;
    try {
      return await fetch(event.request);
    } catch (failure) {
      if (event.request.mode === 'navigate') {
        const page = await cache.match('./');
        if (page) return page;
      }
      throw failure;
    }
  }));
});
