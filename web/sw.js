// sw.js: the service worker. It keeps every file the game needs in one cache named after the
// build, so the game plays with the network off; a new build's worker fills a new cache,
// takes over and drops the old one. The player's files live in IndexedDB, which it never touches.
//
// Nothing is downloaded twice: the page has just fetched its files when it registers this
// worker, so the install takes them from the browser's HTTP cache (a conditional request at
// most) and checks each against its digest; only a file that does not match (an older build's
// copy) is fetched again from the network. Level blocks and the home-screen icons are kept as
// they pass through, each checked the same way.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;  // path -> [group, the first 128 bits of its SHA-256]

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The response if its body is the build's file, else null.
async function checked(path, response) {
  if (!response || !response.ok) return null;
  if (!(self.crypto && crypto.subtle)) return response;
  const body = await response.clone().arrayBuffer();
  return hex(await crypto.subtle.digest('SHA-256', body)).slice(0, 32) === FILES[path][1] ? response : null;
}

async function fetchChecked(path) {
  // The page itself was fetched as "./" (the address a player opens), so that is the copy the
  // browser's cache holds.
  const url = path === 'index.html' ? './' : path;
  const cached = await checked(path, await fetch(url).catch(() => null));
  if (cached) return cached;
  const fresh = await checked(path, await fetch(url, {cache: 'reload'}));
  if (!fresh) throw new Error(path + ' is not the file of this build');
  return fresh;
}

function pathOf(url) {
  const scope = new URL(self.registration.scope);
  const u = new URL(url);
  if (u.origin !== scope.origin || !u.pathname.startsWith(scope.pathname)) return null;
  const path = u.pathname.slice(scope.pathname.length);
  return path === '' ? 'index.html' : path;
}

// The files every install keeps (the page at its address, its script and WebAssembly, the
// fonts) are read from this build's cache at the next visit without waiting for this worker to
// start, where the browser can route requests itself. The page with test parameters in its
// address, and every other file, still come through the fetch handler.
function addStartRoutes(event) {
  if (typeof event.addRoutes !== 'function' || typeof URLPattern !== 'function') return Promise.resolve();
  const scope = new URL(self.registration.scope);
  const paths = [''].concat(Object.keys(FILES).filter((path) => FILES[path][0] === 'start'));
  try {
    return Promise.resolve(event.addRoutes(paths.map((path) => ({
      condition: {urlPattern: new URLPattern({protocol: scope.protocol.slice(0, -1), hostname: scope.hostname,
        port: scope.port, pathname: scope.pathname + path, search: ''})},
      source: {cacheName: CACHE},
    })))).catch((e) => console.warn('no routes past the worker: ' + e));
  } catch (e) {
    console.warn('no routes past the worker: ' + e);
    return Promise.resolve();
  }
}

self.addEventListener('install', (event) => {
  const routed = addStartRoutes(event);
  event.waitUntil((async () => {
    await routed;
    const cache = await caches.open(CACHE);
    const start = Object.keys(FILES).filter((path) => FILES[path][0] === 'start');
    await Promise.all(start.map(async (path) => {
      const response = await fetchChecked(path);
      await cache.put(path, response.clone());
      // The page is asked for as "./" too: the same file, kept once more, not fetched again.
      if (path === 'index.html') await cache.put('./', response);
    }));
    // The page registers this worker only once its own files are loaded, so taking over at
    // once never mixes two builds' files in one page.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const keys = await caches.keys();
    await Promise.all(keys.filter((k) => k.startsWith('tintorix-') && k !== CACHE).map((k) => caches.delete(k)));
    await self.clients.claim();
    // What is not needed to play comes once the worker is in charge, without hurry.
    const cache = await caches.open(CACHE);
    for (const path of Object.keys(FILES).filter((p) => FILES[p][0] === 'later')) {
      if (!(await cache.match(path))) {
        const response = await checked(path, await fetch(path).catch(() => null));
        if (response) await cache.put(path, response);
      }
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const path = pathOf(request.url);
  if (path === null) return;
  // The cache first, by the file's own key (test parameters in the address do not make another
  // page; matching with ignoreSearch instead would compare every entry of the cache, hundreds of
  // level blocks, for each request), else the network; a file of this build that passes through
  // is kept.
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(path);
    if (hit) return hit;
    const response = await fetch(request);
    if (FILES[path] && response.ok) {
      const copy = await checked(path, response.clone());
      if (copy) await cache.put(path, copy);
    }
    return response;
  })());
});
