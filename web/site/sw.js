"use strict";
// The service worker: every file of the site in a cache named by the build,
// served from there, so the page works without the network after one visit.
// A new build has a new name and fills its own cache, each file fetched past
// the browser's HTTP cache and held to its SHA-256 from the build; a file
// missing or of another build (an upload under way) fails the install, and
// the old build goes on as it was. The new one takes over when a page of the
// old one has all it needs of its own build (offline.js asks), or when no
// page of the old one is open; only then is the old cache dropped.
const CACHE = "zarvelon-@BUILD@";
// Each address with the SHA-256 of its file in this build.
const FILES = [@FILES@];

const hex = (digest) => Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");

// Read whole, so that a failure leaves no response open.
async function fetchOfThisBuild([name, sha256]) {
  const response = await fetch(new Request(name, { cache: "reload" }));
  const bytes = await response.arrayBuffer();
  if (!response.ok)
    throw new Error(`${name}: ${response.status}`);
  if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== sha256)
    throw new Error(`${name}: not of build ${CACHE}`);
  return [name, new Response(bytes, { status: response.status, statusText: response.statusText, headers: response.headers })];
}

// All files or none: a cache of this build is complete once it is there.
async function fillCache() {
  const responses = await Promise.all(FILES.map(fetchOfThisBuild));
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
  } catch (failure) {
    await caches.delete(CACHE);
    throw failure;
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(fillCache());
});

self.addEventListener("message", (event) => {
  if (event.data === "zarvelon-take-over")
    self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("zarvelon-") && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET")
    return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((cached) => cached ?? fetch(event.request)),
  );
});
