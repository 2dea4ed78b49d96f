// The site kept for offline use: every file the page loads is cached at the first visit and
// served from the cache from then on, also with no network. The build writes the version, a hash
// of the site's files, into this file, so an updated site is a new worker: it fetches the files
// again into a new cache and deletes the old one.
'use strict';
const VERSION = '@SITE_VERSION@';
const FILES = [@SITE_FILES@];
const CACHE = 'tavrix-sim-' + VERSION;
const PREFIX = 'tavrix-sim-';

self.addEventListener('install', (e) => {
  // no-cache: revalidated with the server, never an old copy from the browser's HTTP cache.
  e.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page, its query aside (?view=lcd is the same page), and its files from the cache; anything
// else from the network.
self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== location.origin) return;
  const page = req.mode === 'navigate';
  e.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(page ? new URL('./', location.href).href : req, {ignoreSearch: page}))
    .then((hit) => hit || fetch(req)));
});
