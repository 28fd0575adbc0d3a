// sw.js: the service worker. It keeps every file the game needs in one cache named after the
// build, so the game plays with the network off; a new build's worker fills a new cache,
// takes over and drops the old one. The player's files live in IndexedDB, which it never touches.
//
// Nothing is downloaded twice: the page has just fetched its files when it registers this
// worker, so the install takes them from the browser's HTTP cache (a conditional request at
// most) and checks each against its digest; only a file that does not match (an older build's
// copy) is fetched again from the network. Level blocks and the home-screen icons are kept as
// they pass through, each checked the same way.
//
// A cache found short of the files the game starts with (the browser evicted or lost them) is
// made whole again at the next visit that reaches the server, so offline play comes back.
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

const START = Object.keys(FILES).filter((path) => FILES[path][0] === 'start');

async function keep(cache, path, response) {
  await cache.put(path, response.clone());
  // The page is asked for as "./" too: the same file, kept once more, not fetched again.
  if (path === 'index.html') await cache.put('./', response);
}

// The files the game starts with, those missing from the cache fetched and kept.
async function fillStart(cache, onlyMissing) {
  await Promise.all(START.map(async (path) => {
    if (onlyMissing && (await cache.match(path)) && (path !== 'index.html' || (await cache.match('./')))) return;
    await keep(cache, path, await fetchChecked(path));
  }));
}

let refilling = null;  // one refill at a time
function refill() {
  if (!refilling) {
    refilling = (async () => {
      await fillStart(await caches.open(CACHE), true);
    })().catch(() => { /* offline: the next visit tries again */ }).finally(() => { refilling = null; });
  }
  return refilling;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    await fillStart(await caches.open(CACHE), false);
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
  // Only the build's files are the worker's: anything else (the game's requests to its servers)
  // goes to the network as if there were no worker, and fails there plainly when offline.
  if (path === null || !FILES[path]) return;
  // The cache first, by the file's own key (test parameters in the address do not make another
  // page; matching with ignoreSearch instead would compare every entry of the cache, hundreds of
  // level blocks, for each request), else the network; a file of this build that passes through
  // is kept.
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(path);
    if (hit) return hit;
    const response = await fetch(request);
    if (request.mode === 'navigate' && path === 'index.html') {
      // The page itself is not in the cache, yet the server answers: the cache lost it.
      event.waitUntil(refill());
    } else if (response.ok) {
      // A copy that cannot be kept (the origin over its storage quota) costs only the offline
      // copy of that file: the page still gets its answer.
      try {
        const copy = await checked(path, response.clone());
        if (copy) await keep(cache, path, copy);
      } catch (error) {
        console.warn('tintorix: ' + path + ' is not kept for offline play: ' + error);
      }
    }
    return response;
  })());
});
