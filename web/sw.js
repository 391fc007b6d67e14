// Keeps the game on the phone for offline play: the page, the program and its data are cached
// when the worker installs, and served from the cache first. The build writes the cache's
// version (a digest of the files) and the file list below.
'use strict';

// Each sound is built as Ogg and as MP3; the page says which form it plays (sw.js?sounds=mp3),
// and only that one is kept.
var SOUND_FORM = new URL(self.location.href).searchParams.get('sounds') === 'mp3' ? 'mp3' : 'ogg';
var CACHE = 'rabbit-road-@VERSION@-' + SOUND_FORM;
var FILES = [@FILES@].filter(function (file) {
  var sound = /^sounds\/.*\.(ogg|mp3)$/.exec(file);
  return !sound || sound[1] === SOUND_FORM;
});

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('rabbit-road-') === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  // Only the game's own files: the leaderboard and anything else go to the network as they are.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The leaderboard's settings and its service are the network's alone, never kept; offline
  // the page hears that there are no settings, and plays without the leaderboard.
  var path = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  if (path.indexOf('board/') === 0) return;
  if (path === 'leaderboard.json') {
    event.respondWith(fetch(request).catch(function () {
      return new Response(null, { status: 204 });
    }));
    return;
  }
  // The page with its options (?autoplay…) is the same page.
  var key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
