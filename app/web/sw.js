// The page's service worker. It keeps the app shell, so the app starts from the home-screen icon with
// no network (the content has its own copy in IndexedDB), and it gives every response of the page's
// own origin the headers that make the page cross-origin isolated (threads need SharedArrayBuffer),
// so the app runs on any static host, whatever headers that host sends.
"use strict";
const shellCache = "kiteplay-shell-2";
const shell = ["./", "index.html", "page.js", "kiteplay.js", "kiteplay.wasm", "kiteplay.data", "kiteplay.worker.js",
               "manifest.webmanifest", "icons/app-icon-192.png", "icons/app-icon-512.png", "icons/favicon-32.png",
               "videos/logo.mp4"];
const shellPaths = new Set(shell.map((file) => new URL(file, self.registration.scope).pathname));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(shellCache).then((cache) => cache.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key !== shellCache).map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  if (!response || response.type === "opaque" || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Content on another origin (a CDN) goes its own way: that host sends CORS and its resource policy.
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  if (request.mode === "navigate" || shellPaths.has(url.pathname)) {
    // The shell: fresh from the network when there is one (and kept), else the kept copy.
    event.respondWith(fetch(request)
      .then((response) => {
        // A byte range of a video (206) is no copy to keep; the whole file came with the install.
        if (response.status === 200) {
          const copy = response.clone();
          caches.open(shellCache).then((cache) => cache.put(request.mode === "navigate" ? "./" : request, copy));
        }
        return isolated(response);
      })
      .catch(() => caches.open(shellCache)
        .then((cache) => cache.match(request.mode === "navigate" ? "./" : request, {ignoreSearch: true}))
        .then((kept) => kept ? isolated(kept) : Response.error())));
    return;
  }
  // Content beside the page (catalogue, bundles, episodes with their byte ranges): the network.
  event.respondWith(fetch(request).then(isolated));
});
