// The page's offline copy. Every file of one version of the page is kept in a
// cache named after that version, and the page is served from it alone, so a
// visit never mixes files of two versions. A new version is fetched whole
// beside the old one and takes over only when the page running the old one
// says it has every file it needs; the old cache is then removed.
'use strict';

// Written by the build: a digest of the page's files, and their names.
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'tallowmere-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (file) { return new Request(file, {cache: 'reload'}); }));
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'replace') {
    self.skipWaiting();
  }
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('tallowmere-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function (kept) {
      return kept || fetch(event.request);
    });
  }));
});
