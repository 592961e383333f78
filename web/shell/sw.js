// The offline cache: after the first visit every file of the game is kept, so that it starts
// without a connection. A new build has a new cache name; the old one is dropped.
const CACHE = 'tobbi-mini-/*VERSION*/';
const FILES = /*FILES*/[];

self.addEventListener('install', (event) => {
  // The page has just fetched these. Content packages are named by their bytes: the browser's own
  // cache gives them without a second download. The rest are checked with the server (an unchanged
  // file costs no download), so a new build never caches an old program beside its new page.
  const requests = FILES.map((f) => new Request(f, { cache: f.startsWith('content/') ? 'force-cache' : 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tobbi-mini-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Cached files first; anything else (or a file missing from the cache) from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request))));
});
