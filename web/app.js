// The page around the game: hands the canvas to the program, decodes the game's SVG pictures
// (the browser rasterises them at the screen's pixel ratio) and its font, passes the address's
// options on, and installs the service worker for offline play.
'use strict';

var Module = {
  canvas: document.getElementById('canvas'),
  print: function (line) { console.log(line); },
  printErr: function (line) { console.error(line); },
  onRuntimeInitialized: function () {
    mark('runtime');
    startGame().catch(function (error) {
      console.error('rabbit-road: the game could not start: ' + error);
    });
  },
};

// Milliseconds since navigation at each step of the start, for the figures.
window.rabbitRoad = { marks: {} };
function mark(name) {
  window.rabbitRoad.marks[name] = Math.round(performance.now());
}

function readText(path) {
  return new TextDecoder().decode(Module.FS.readFile(path));
}

// The sprite catalog's pictures, each decoded from the data package when the game first asks
// for it (an SVG takes the browser some milliseconds, so all of them at once would hold up the
// first frame), the rest in the background once the game runs.
var pictures = { loading: {}, files: [] };

function requestPicture(file) {
  if (pictures.loading[file]) return;
  pictures.loading[file] = true;
  var bytes;
  try {
    bytes = Module.FS.readFile('/data/art/' + file);
  } catch (e) {
    console.warn('rabbit-road: no picture file ' + file);
    Module.art[file] = null;
    return;
  }
  var image = new Image();
  image.onload = function () {
    Module.art[file] = image;
  };
  image.onerror = function () {
    console.warn('rabbit-road: cannot decode the picture ' + file);
    Module.art[file] = null;
  };
  image.src = URL.createObjectURL(new Blob([bytes], { type: 'image/svg+xml' }));
}

function listPictures() {
  var catalog = JSON.parse(readText('/data/art/sprites.json'));
  var files = {};
  Object.keys(catalog.sprites || {}).forEach(function (name) {
    files[catalog.sprites[name].file] = true;
  });
  pictures.files = Object.keys(files);
  Module.art = {};
  Module.requestPicture = requestPicture;
}

// One picture at a time between frames, so the game's own frames stay smooth.
function loadRemainingPictures() {
  var next = pictures.files.find(function (file) { return !pictures.loading[file]; });
  if (!next) return;
  requestPicture(next);
  setTimeout(loadRemainingPictures, 16);
}

function loadFont() {
  var bytes = Module.FS.readFile('/fonts/game.ttf');
  var font = new FontFace('RabbitRoadFont', bytes.buffer.slice(bytes.byteOffset,
                                                               bytes.byteOffset + bytes.length));
  return font.load().then(function (loaded) {
    document.fonts.add(loaded);
  }, function () {
    console.warn('rabbit-road: the game font does not load; text uses the page font');
  });
}

// ?autoplay&seed=3&level=50 becomes --autoplay --seed 3 --level 50.
function gameArguments() {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (['autoplay', 'seed', 'level'].indexOf(key) < 0) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
}

// The leaderboard's settings come from the page's server at each start, fetched while the
// program loads and never kept in a cache. Without them (offline, a server that has none, no
// answer within 3 s) the game plays without the leaderboard.
var leaderboardSettings = Promise.race([
  fetch('leaderboard.json', { cache: 'no-store' }).then(function (response) {
    return response.status === 200 ? response.text() : null;
  }).catch(function () { return null; }),
  new Promise(function (resolve) { setTimeout(resolve, 3000, null); }),
]);

function startGame() {
  listPictures();
  return Promise.all([loadFont(), leaderboardSettings]).then(function (loaded) {
    if (loaded[1] !== null) {
      Module.FS.mkdir('/settings');
      Module.FS.writeFile('/settings/leaderboard.json', loaded[1]);
    }
    mark('font');
    Module.callMain(gameArguments());
    mark('main');
    // For the page's tests: the level, the rabbit and the road, as the game sees them.
    window.rabbitRoad.state = function () {
      return JSON.parse(Module.UTF8ToString(Module._rr_web_game_state()));
    };
    document.getElementById('loading').classList.add('gone');
    setTimeout(loadRemainingPictures, 500);
  });
}

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch(function (error) {
    console.warn('rabbit-road: no offline play: ' + error);
  });
}
// Saves and best scores should outlive the browser's clean-ups of site data.
if (navigator.storage && navigator.storage.persist) {
  navigator.storage.persist().catch(function () {});
}
