// The page around the game: compiles the program while its files still download, hands it the
// canvas, fetches the game's SVG pictures (the browser rasterises them at the screen's pixel
// ratio) and its font, passes the address's options on, and once the first frame is shown
// fetches the rest and installs the service worker for offline play. WebGL opens when the
// program starts, not here: opened this early, it holds the page up while the browser sets up
// its drawing, just as the pictures arrive to be decoded (the first frame came 25 ms later).
'use strict';

// Milliseconds since navigation at each step of the start, for the figures.
window.rabbitRoad = { marks: {} };
function mark(name) {
  window.rabbitRoad.marks[name] = Math.round(performance.now());
}

// The browser compiles the program as its bytes arrive (index.html asked for them), while its
// script is still on its way.
function compileProgram() {
  return fetch('rabbit-road.wasm').then(function (response) {
    if (!response.ok) throw new Error('rabbit-road.wasm: HTTP ' + response.status);
    if (!WebAssembly.compileStreaming) {
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    }
    // A server that does not call it application/wasm: compiled from the bytes instead.
    var copy = response.clone();
    return WebAssembly.compileStreaming(response).catch(function () {
      return copy.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
  });
}
var program = compileProgram();

var font = new FontFace('RabbitRoadFont', 'url(fonts/game.woff2)').load().then(function (loaded) {
  document.fonts.add(loaded);
  mark('font');
}, function () {
  console.warn('rabbit-road: the game font does not load; text uses the page font');
});

// Each picture is fetched and decoded once, when the game first asks for it; the home screen's
// (those index.html preloads) are asked for now, so that they decode while the program
// compiles, and the game starts once they are in: its first frame has them. The rest follow in
// the background once the game is shown.
var FIRST_SCREEN = Array.prototype.map.call(
  document.querySelectorAll('link[rel="preload"][as="image"]'),
  function (link) { return link.getAttribute('href').replace(/^art\//, ''); });
var pictures = { loading: {}, files: [], decoded: {} };

// Settles when the picture is decoded, or known to be missing.
function requestPicture(file) {
  if (pictures.loading[file]) return pictures.loading[file];
  pictures.loading[file] = new Promise(function (settled) {
    var image = new Image();
    image.onload = function () {
      pictures.decoded[file] = image;
      settled();
    };
    image.onerror = function () {
      console.warn('rabbit-road: cannot load the picture ' + file);
      pictures.decoded[file] = null;
      settled();
    };
    image.src = 'art/' + file;
  });
  return pictures.loading[file];
}
var firstScreen = Promise.all(FIRST_SCREEN.map(requestPicture)).then(function () {
  mark('pictures');
});

// Sized in device pixels before WebGL opens on it, so that its drawing buffer is made once.
var canvas = document.getElementById('canvas');
var box = canvas.getBoundingClientRect();
canvas.width = Math.round(box.width * window.devicePixelRatio);
canvas.height = Math.round(box.height * window.devicePixelRatio);

// Every sound comes as Ogg Vorbis and as MP3: only the form this browser says it plays is
// fetched (Safari decodes Ogg only since 18.4). A sound that fails to decode all the same turns
// the game to the other form (onSoundForm).
function soundForm() {
  var probe = document.createElement('audio');
  var plays = function (type) { return probe.canPlayType && probe.canPlayType(type) !== ''; };
  return plays('audio/ogg; codecs="vorbis"') || !plays('audio/mpeg') ? 'ogg' : 'mp3';
}

var Module = {
  canvas: canvas,
  soundForm: soundForm(),
  onSoundForm: function (form) {
    Module.soundForm = form;
    if (workerRegistered) registerWorker();
  },
  art: pictures.decoded,
  requestPicture: requestPicture,
  print: function (line) { console.log(line); },
  printErr: function (line) { console.error(line); },
  instantiateWasm: function (imports, receiveInstance) {
    program.then(function (compiled) {
      return WebAssembly.instantiate(compiled, imports).then(function (instance) {
        receiveInstance(instance, compiled);
      });
    }).catch(function (error) {
      showProblem('The game did not load. Check the connection and reload the page.', error);
    });
    return {};
  },
  onRuntimeInitialized: function () {
    mark('runtime');
    Promise.all([font, firstScreen, leaderboardSettings]).then(startGame).catch(function (error) {
      showProblem('The game could not start. Reload the page to try again.', error);
    });
  },
  // The frame that shows the home screen lifts the cover; once it is on the screen, the rest.
  onFirstFrame: function () {
    document.getElementById('loading').classList.add('gone');
  },
  afterFirstFrame: afterFirstFrame,
};

// The cover stays, and tells the player what went wrong; the console has the details.
function showProblem(text, detail) {
  console.error('rabbit-road: ' + text + ' (' + detail + ')');
  var line = document.createElement('p');
  line.textContent = text;
  document.getElementById('loading').appendChild(line);
}

function readText(path) {
  return new TextDecoder().decode(Module.FS.readFile(path));
}

// A catalog that cannot be read leaves nothing to fetch ahead: the program says what is wrong
// with it, once, and plays without those pictures.
function listPictures() {
  var catalog = {};
  try {
    catalog = JSON.parse(readText('/data/art/sprites.json'));
  } catch (error) {
    console.warn('rabbit-road: no pictures are fetched ahead: ' + error);
  }
  var sprites = catalog && typeof catalog.sprites === 'object' && catalog.sprites ? catalog.sprites : {};
  var files = {};
  Object.keys(sprites).forEach(function (name) {
    if (sprites[name] && typeof sprites[name].file === 'string') files[sprites[name].file] = true;
  });
  pictures.files = Object.keys(files);
}

// One picture at a time between frames, so the game's own frames stay smooth.
function loadRemainingPictures() {
  var next = pictures.files.find(function (file) { return !pictures.loading[file]; });
  if (!next) return;
  requestPicture(next);
  setTimeout(loadRemainingPictures, 16);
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

// `loaded`: the font, the home screen's pictures and the leaderboard's settings (or null).
function startGame(loaded) {
  listPictures();
  var settings = loaded[2];
  if (settings !== null) {
    Module.FS.mkdir('/settings');
    Module.FS.writeFile('/settings/leaderboard.json', settings);
  }
  // The program has said why in the console (no WebGL, most likely).
  if (Module.callMain(gameArguments()) !== 0) {
    showProblem('This browser cannot show the game: it needs WebGL.', 'the program stopped at its start');
    return;
  }
  mark('main');
  // For the page's tests: the level, the rabbit and the road, as the game sees them.
  window.rabbitRoad.state = function () {
    return JSON.parse(Module.UTF8ToString(Module._rr_web_game_state()));
  };
}

// The first screen is up: offline play and the pictures it did not need can be seen to now.
// The worker keeps the sounds of the form the page plays, so it is registered once that form is
// known (`soundFormKnown`: the first sound has decoded, in the other form if this browser
// could not decode the one it said it plays). Registered before, a browser that fails to decode
// its Ogg installed the whole game twice, the MP3 install queued behind the Ogg one. A later
// change of form installs it anew.
var workerRegistered = false;
function registerWorker() {
  if (!('serviceWorker' in navigator)) return;
  workerRegistered = true;
  navigator.serviceWorker.register('sw.js?sounds=' + Module.soundForm).catch(function (error) {
    console.warn('rabbit-road: no offline play: ' + error);
  });
}

function afterFirstFrame(soundFormKnown) {
  soundFormKnown.then(registerWorker);
  // Saves and best scores should outlive the browser's clean-ups of site data.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function () {});
  }
  setTimeout(loadRemainingPictures, 300);
}
