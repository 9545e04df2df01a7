// Offline play: the site's files are cached on install; every request goes to the network first (so a
// new build shows at once when online) and falls back to the cache when there is no network.
'use strict';
const CACHE = 'zephra-@ZEPHRA_WEB_BUILD@';
const FILES = ['./', './index.html', './zephra.js', './zephra.wasm', './zephra.data', './manifest.webmanifest',
               './icon-192.png', './icon-512.png', './icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Older builds' caches go; only this build's files are kept.
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zephra-') && k !== CACHE)
                                                      .map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request)
                        .then((response) => {
                          if (response.ok) {
                            const copy = response.clone();
                            caches.open(CACHE).then((cache) => cache.put(request, copy));
                          }
                          return response;
                        })
                        .catch(() => caches.match(request, {ignoreSearch: true})
                                         .then((hit) => hit || Response.error())));
});
