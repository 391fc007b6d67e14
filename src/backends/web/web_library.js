// The browser's side of the web backend: pictures and text rasterised by the browser into
// WebGL textures, WebAudio channels, localStorage, the page's safe area, and the figures the
// tests read. The page (web/app.js) decodes each picture once, when it is first asked for;
// sounds are fetched and decoded the same way, the first time they play.
mergeInto(LibraryManager.library, {
  $rrWeb: {
    canvas: null,
    // A canvas of its own for text, so measuring and drawing never wait on a picture.
    scratch: null,
    audio: null,
    // The sound system starts once the first frame is on the screen, or at the first gesture if
    // that comes sooner: making an audio context takes the browser tens of milliseconds that
    // the first screen should not wait for. Plays asked for before then wait for it.
    audioReady: null,
    audioStarted: null,
    buffers: {},
    // The first sound asked for, settled once it is decoded (in the other form, if need be) or
    // known to be missing: from then on the page knows which form of the sounds it plays.
    firstClip: null,
    channels: [],
    // The font size and lines of the last text laid out, for the page's tests.
    lastLayout: null,
    unlocked: false,
    suspendedByPage: false,
    storageRefused: false,

    scratchContext: function (width, height) {
      if (!rrWeb.scratch) rrWeb.scratch = document.createElement('canvas');
      rrWeb.scratch.width = width;
      rrWeb.scratch.height = height;
      return rrWeb.scratch.getContext('2d');
    },

    upload: function (source) {
      var texture = GLctx.createTexture();
      var id = GL.getNewId(GL.textures);
      texture.name = id;
      GL.textures[id] = texture;
      GLctx.bindTexture(GLctx.TEXTURE_2D, texture);
      GLctx.pixelStorei(0x9241 /* UNPACK_PREMULTIPLY_ALPHA_WEBGL */, true);
      GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, source);
      GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_MIN_FILTER, GLctx.LINEAR);
      GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_MAG_FILTER, GLctx.LINEAR);
      GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_WRAP_S, GLctx.CLAMP_TO_EDGE);
      GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_WRAP_T, GLctx.CLAMP_TO_EDGE);
      return id;
    },

    fontCss: function (pixels) {
      return pixels + 'px RabbitRoadFont, sans-serif';
    },

    // Lays out runs ({ color, text }) as the desktop's text painter lays them out and draws them
    // into the scratch canvas. `overflow` 0 shrinks one line until it fits, 1 keeps the size and
    // cuts the line with "…" before its last `uncutEnd` letters, 2 breaks it into lines at spaces
    // (shrunk only when they do not fit); `align` 0, 1, 2 puts each line left, centred or right in
    // the block. The block's box (the widest line by the lines' font height) is what a label lines
    // up; the canvas holds every glyph's ink whole around it, an accent above a capital or a tall
    // script's marks too. Gives the canvas's width and height, the box's left and top in it, and
    // the box's width and height.
    drawText: function (parts, fontPixels, maxWidth, maxHeight, overflow, align, uncutEnd) {
      var context = rrWeb.scratchContext(1, 1);
      var size = Math.max(1, Math.round(fontPixels));
      var lineHeight = 0;
      var ascent = 0;
      var setSize = function (pixels) {
        size = pixels;
        context.font = rrWeb.fontCss(size);
        var metrics = context.measureText('Hg');
        ascent = metrics.fontBoundingBoxAscent || size * 0.8;
        lineHeight = ascent + (metrics.fontBoundingBoxDescent || size * 0.2);
      };
      var widthOf = function (line) {
        var width = 0;
        line.forEach(function (part) { width += context.measureText(part.text).width; });
        return width;
      };
      // Letters, not UTF-16 units, so a cut never splits one.
      var letters = function (text) { return Array.from(text); };
      // The last `uncutEnd` letters stay whole after the "…" (a line that is all end is cut as
      // any other).
      var cut = function (line) {
        if (widthOf(line) <= maxWidth) return line;
        var all = [];
        line.forEach(function (part, index) {
          letters(part.text).forEach(function (letter) {
            all.push({ index: index, letter: letter });
          });
        });
        var head = uncutEnd < all.length ? all.length - uncutEnd : all.length;
        var join = function (kept, entries) {
          entries.forEach(function (entry) {
            var last = kept[kept.length - 1];
            var color = line[entry.index].color;
            if (last && last.color === color) {
              last.text += entry.letter;
            } else {
              kept.push({ color: color, text: entry.letter });
            }
          });
          return kept;
        };
        var keep = function (count) {
          var kept = join([], all.slice(0, count));
          while (kept.length) {
            var last = kept[kept.length - 1];
            last.text = last.text.replace(/ +$/, '');
            if (last.text.length) break;
            kept.pop();
          }
          if (!kept.length) kept.push({ color: line[0].color, text: '' });
          kept[kept.length - 1].text += '\u2026';
          return join(kept, all.slice(head));
        };
        var low = 0;
        var high = head;
        while (low < high) {
          var middle = Math.ceil((low + high) / 2);
          if (widthOf(keep(middle)) <= maxWidth) low = middle; else high = middle - 1;
        }
        return keep(low);
      };
      var breakLines = function () {
        var words = [];
        var spaceSeen = false;
        parts.forEach(function (part) {
          part.text.split(/( +)/).forEach(function (piece) {
            if (!piece.length) return;
            if (piece[0] === ' ') { spaceSeen = true; return; }
            if (spaceSeen || !words.length) {
              words.push({ parts: [], spaceBefore: spaceSeen && words.length > 0 });
            }
            words[words.length - 1].parts.push({ color: part.color, text: piece });
            spaceSeen = false;
          });
        });
        var append = function (line, word, withSpace) {
          var out = line.map(function (part) { return { color: part.color, text: part.text }; });
          word.parts.forEach(function (part, i) {
            var text = (i === 0 && withSpace ? ' ' : '') + part.text;
            var last = out[out.length - 1];
            if (last && last.color === part.color) last.text += text;
            else out.push({ color: part.color, text: text });
          });
          return out;
        };
        var lines = [[]];
        words.forEach(function (word) {
          var line = lines[lines.length - 1];
          if (!line.length) { lines[lines.length - 1] = append(line, word, false); return; }
          var longer = append(line, word, word.spaceBefore);
          if (widthOf(longer) <= maxWidth) lines[lines.length - 1] = longer;
          else lines.push(append([], word, false));
        });
        return lines;
      };
      var lines = [parts];
      setSize(size);
      if (overflow === 2) {
        for (;;) {
          lines = breakLines();
          var widest = 0;
          lines.forEach(function (line) { widest = Math.max(widest, widthOf(line)); });
          if ((widest <= maxWidth && lineHeight * lines.length <= maxHeight) || size <= 1) break;
          setSize(size - 1);
        }
      } else {
        var shrinkWidth = overflow === 0;
        while (size > 1 &&
               ((shrinkWidth && widthOf(parts) > maxWidth) || lineHeight > maxHeight)) {
          var width = widthOf(parts);
          var ratio = Math.min(shrinkWidth && width > 0 ? maxWidth / width : 1,
                               lineHeight > 0 ? maxHeight / lineHeight : 1);
          setSize(Math.max(1, Math.min(size - 1, Math.floor(size * ratio))));
        }
        if (overflow === 1) lines = [cut(parts)];
      }
      // Each line's advance and its ink's reach from the line's pen start and baseline.
      var laid = lines.map(function (line) {
        var pen = 0;
        var ink = { left: 0, right: 0, up: 0, down: 0 };
        line.forEach(function (part) {
          var metrics = context.measureText(part.text);
          ink.left = Math.max(ink.left, (metrics.actualBoundingBoxLeft || 0) - pen);
          ink.right = Math.max(ink.right, pen + (metrics.actualBoundingBoxRight || metrics.width));
          ink.up = Math.max(ink.up, metrics.actualBoundingBoxAscent || 0);
          ink.down = Math.max(ink.down, metrics.actualBoundingBoxDescent || 0);
          pen += metrics.width;
        });
        return { width: pen, ink: ink };
      });
      var boxWidth = Math.max(1, Math.ceil(Math.max.apply(null, laid.map(function (line) {
        return line.width;
      }))));
      var boxHeight = Math.max(1, Math.ceil(lineHeight * lines.length));
      laid.forEach(function (line, row) {
        var room = boxWidth - line.width;
        line.start = align === 1 ? room / 2 : align === 2 ? room : 0;
        line.baseline = ascent + row * lineHeight;
      });
      // How far the ink reaches past the box on one side, and a pixel more for the glyphs' soft
      // edges.
      var margin = function (past) {
        return Math.ceil(Math.max(0, Math.max.apply(null, laid.map(past)))) + 1;
      };
      var left = margin(function (line) { return line.ink.left - line.start; });
      var right = margin(function (line) { return line.start + line.ink.right - boxWidth; });
      var above = margin(function (line) { return line.ink.up - line.baseline; });
      var below = margin(function (line) { return line.baseline + line.ink.down - boxHeight; });
      var textureWidth = left + boxWidth + right;
      var textureHeight = above + boxHeight + below;
      context = rrWeb.scratchContext(textureWidth, textureHeight);
      context.clearRect(0, 0, textureWidth, textureHeight);
      context.font = rrWeb.fontCss(size);
      context.textBaseline = 'alphabetic';
      lines.forEach(function (line, row) {
        var pen = left + laid[row].start;
        line.forEach(function (part) {
          context.fillStyle = part.color;
          context.fillText(part.text, pen, above + laid[row].baseline);
          pen += context.measureText(part.text).width;
        });
      });
      rrWeb.lastLayout = { size: size, lines: lines };
      return [textureWidth, textureHeight, left, above, boxWidth, boxHeight];
    },

    // The audio context, made on the first call; null where the browser has no WebAudio.
    context: function () {
      if (!rrWeb.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (Context) {
          rrWeb.audio = new Context();
          if (rrWeb.suspendedByPage) rrWeb.audio.suspend();
        }
        rrWeb.audioStarted(rrWeb.audio);
      }
      return rrWeb.audio;
    },

    // Each sound is shipped twice, as Ogg Vorbis and as MP3. The page names the form the
    // browser says it plays (Module.soundForm); a clip that does not decode in it is fetched in
    // the other form, and so is every clip after it, with one line for all.
    soundForm: null,

    clipIn: function (clip, form) {
      return clip.replace(/\.(ogg|mp3)$/, '.' + form);
    },

    fetchAndDecode: function (context, file) {
      return fetch(file).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        return context.decodeAudioData(bytes).catch(function () {
          return Promise.reject({ undecodable: true });
        });
      });
    },

    // Fetches and decodes a clip once; later plays reuse the buffer. Settles with
    // { buffer, file }, the buffer null when no form of the clip could be had.
    buffer: function (context, clip) {
      var found = rrWeb.buffers[clip];
      if (found) return found;
      if (!rrWeb.soundForm) rrWeb.soundForm = Module['soundForm'] || 'ogg';
      var form = rrWeb.soundForm;
      var file = rrWeb.clipIn(clip, form);
      var promise = rrWeb.fetchAndDecode(context, file).catch(function (error) {
        if (!error || !error.undecodable) throw error;
        var other = form === 'ogg' ? 'mp3' : 'ogg';
        if (rrWeb.soundForm !== form) {
          file = rrWeb.clipIn(clip, rrWeb.soundForm);
          return rrWeb.fetchAndDecode(context, file);
        }
        console.warn('rabbit-road: this browser does not decode ' + file + '; its sounds play as ' +
                     other + ' from now on');
        rrWeb.soundForm = other;
        if (Module['onSoundForm']) Module['onSoundForm'](other);
        file = rrWeb.clipIn(clip, other);
        return rrWeb.fetchAndDecode(context, file);
      }).then(function (buffer) {
        return { buffer: buffer, file: file };
      }, function (error) {
        console.warn(error && error.undecodable ? 'rabbit-road: cannot decode the sound ' + file
                                                : 'rabbit-road: no sound file ' + file + ': ' + error);
        return { buffer: null, file: file };
      });
      rrWeb.buffers[clip] = promise;
      return promise;
    },

    channel: function (index) {
      while (rrWeb.channels.length <= index) {
        rrWeb.channels.push(
          { source: null, gain: null, volume: 1, ended: false, serial: 0, clip: '' });
      }
      return rrWeb.channels[index];
    },

    // Figures of frames already timed.
    timed: {},

    // A frame drawn in this animation frame is on the screen once the browser starts the next
    // one (it composites in between): the time then, and then `then`, if given, in a task of its
    // own that holds up no other timing.
    timeOnScreen: function (name, then) {
      rrWeb.timed[name] = true;
      requestAnimationFrame(function () {
        window.rabbitRoad[name] = performance.now();
        if (then) setTimeout(then, 0);
      });
    },

    // Settles once the form of the sounds is known: at once when no sound was asked for.
    soundFormKnown: function () {
      return rrWeb.firstClip ? rrWeb.firstClip.then(function () {}) : Promise.resolve();
    },

    // Every start and stop of a sound eases in or out over a few milliseconds: a wave cut
    // mid-swing clicks.
    rampSeconds: 0.005,

    stop: function (channel) {
      var source = channel.source;
      if (!source) return;
      source.onended = null;
      channel.source = null;
      var envelope = source.envelope;
      var context = envelope.context;
      var now = context.currentTime;
      envelope.gain.cancelScheduledValues(now);
      envelope.gain.setValueAtTime(envelope.gain.value, now);
      envelope.gain.linearRampToValueAtTime(0, now + rrWeb.rampSeconds);
      source.onended = function () {
        source.disconnect();
        envelope.disconnect();
      };
      try { source.stop(now + rrWeb.rampSeconds); } catch (e) {}
    },
  },

  rr_web_init__deps: ['$rrWeb'],
  rr_web_init: function () {
    rrWeb.canvas = Module['canvas'];
    rrWeb.audioReady = new Promise(function (started) {
      rrWeb.audioStarted = started;
    });
    // Phones start sound only from a user's gesture: the first one unlocks the audio context.
    // A finger's gesture is its lifting (touchend), not its landing.
    var unlock = function () {
      var context = rrWeb.context();
      if (!context || rrWeb.suspendedByPage) return;
      if (context.state === 'running') {
        rrWeb.unlocked = true;
        return;
      }
      context.resume().then(function () {
        rrWeb.unlocked = true;
      }, function () {
        // Not a gesture the browser counts: the next one tries again.
      });
    };
    ['touchend', 'mousedown', 'keydown'].forEach(function (name) {
      window.addEventListener(name, unlock, { capture: true, passive: true });
    });
    window.addEventListener('pagehide', function () {
      Module['_rr_web_page_hidden']();
    });
    window.rabbitRoad = window.rabbitRoad || {};
    window.rabbitRoad.frames = 0;
    window.rabbitRoad.scriptMs = [];
    window.rabbitRoad.audioState = function () {
      return rrWeb.audio ? rrWeb.audio.state : 'none';
    };
    // For the page's tests: `text` drawn as a label draws it (in a rectangle as wide as
    // `maxWidth`, with `overflow` and `align` as rr_web_text_texture takes them; one line of any
    // width by default; `uncutEnd` letters at its end kept by a cut), its six figures, its
    // pixels, and the font size and lines it was laid out in.
    window.rabbitRoad.drawText = function (text, fontPixels, maxWidth, overflow, align, uncutEnd) {
      var line = rrWeb.drawText([{ color: '#000000', text: text }], fontPixels,
                                maxWidth || 1e6, 1e6, overflow || 0, align || 0, uncutEnd || 0);
      return {
        size: line,
        canvas: rrWeb.scratch,
        fontPixels: rrWeb.lastLayout.size,
        lines: rrWeb.lastLayout.lines.map(function (parts) {
          return parts.map(function (part) { return part.text; }).join('');
        }),
      };
    };
    // The form the page's sounds are fetched in now.
    window.rabbitRoad.soundForm = function () {
      return rrWeb.soundForm || Module['soundForm'] || 'ogg';
    };
    // The files sounding now, one per channel.
    window.rabbitRoad.playingClips = function () {
      return rrWeb.channels.filter(function (channel) { return channel.source; })
        .map(function (channel) { return channel.clip; });
    };
  },

  rr_web_picture_texture__deps: ['$rrWeb'],
  rr_web_picture_texture: function (file, width, height) {
    var name = UTF8ToString(file);
    var art = Module['art'] || {};
    var image = art[name];
    if (image === null) return 0;
    if (image === undefined) {
      if (Module['requestPicture']) Module['requestPicture'](name);
      return -1;
    }
    // Where the browser has them, a bitmap of its own: the GPU takes it in about half the time
    // a canvas takes (the home screen's backdrop is a whole screen of pixels).
    if (typeof OffscreenCanvas === 'function') {
      var bitmapCanvas = new OffscreenCanvas(width, height);
      bitmapCanvas.getContext('2d').drawImage(image, 0, 0, width, height);
      var bitmap = bitmapCanvas.transferToImageBitmap();
      var id = rrWeb.upload(bitmap);
      bitmap.close();
      return id;
    }
    var context = rrWeb.scratchContext(width, height);
    context.clearRect(0, 0, width, height);
    context.drawImage(image, 0, 0, width, height);
    return rrWeb.upload(rrWeb.scratch);
  },

  // `runs` is colour (#RRGGBBAA), a unit separator, the text, a record separator, for each run.
  // Laid out and drawn by rrWeb.drawText; outSize gets its six figures.
  rr_web_text_texture__deps: ['$rrWeb'],
  rr_web_text_texture: function (runs, fontPixels, maxWidth, maxHeight, overflow, align,
                                 uncutEnd, outSize) {
    var parts = UTF8ToString(runs).split('\x1e').filter(function (part) { return part.length; })
      .map(function (part) {
        var split = part.indexOf('\x1f');
        return { color: part.slice(0, split), text: part.slice(split + 1) };
      });
    var line = rrWeb.drawText(parts, fontPixels, maxWidth, maxHeight, overflow, align, uncutEnd);
    for (var i = 0; i < 6; ++i) HEAP32[(outSize >> 2) + i] = line[i];
    return rrWeb.upload(rrWeb.scratch);
  },

  rr_web_picture_state: function (file) {
    var name = UTF8ToString(file);
    var image = (Module['art'] || {})[name];
    if (image === null) return -1;
    if (image !== undefined) return 1;
    if (Module['requestPicture']) Module['requestPicture'](name);
    return 0;
  },

  rr_web_delete_texture: function (id) {
    var texture = GL.textures[id];
    if (!texture) return;
    GLctx.deleteTexture(texture);
    GL.textures[id] = null;
  },

  // The safe area's insets in CSS pixels (top, right, bottom, left), from the page's probe
  // element whose padding is env(safe-area-inset-*).
  rr_web_safe_insets: function (out) {
    var probe = document.getElementById('safe-area');
    var values = [0, 0, 0, 0];
    if (probe) {
      var style = getComputedStyle(probe);
      values = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft]
        .map(function (value) { return parseFloat(value) || 0; });
    }
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = values[i];
  },

  rr_web_audio_play__deps: ['$rrWeb'],
  rr_web_audio_play: function (index, clipPointer, loop, volume) {
    var clip = UTF8ToString(clipPointer);
    var channel = rrWeb.channel(index);
    rrWeb.stop(channel);
    channel.ended = false;
    channel.volume = volume;
    var serial = ++channel.serial;
    var context = null;
    var fetched = rrWeb.audioReady.then(function (started) {
      context = started;
      return context ? rrWeb.buffer(context, clip) : null;
    });
    if (!rrWeb.firstClip) rrWeb.firstClip = fetched;
    fetched.then(function (decoded) {
      // A later play or stop on this channel has taken over while the clip was on its way.
      if (serial !== channel.serial) return;
      var buffer = decoded && decoded.buffer;
      if (!buffer) {
        channel.ended = !loop;
        return;
      }
      if (!channel.gain) {
        channel.gain = context.createGain();
        channel.gain.connect(context.destination);
      }
      channel.gain.gain.value = channel.volume;
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      // Each sound has an envelope of its own, so one fading out and the next fading in overlap.
      var envelope = context.createGain();
      envelope.gain.setValueAtTime(0, context.currentTime);
      envelope.gain.linearRampToValueAtTime(1, context.currentTime + rrWeb.rampSeconds);
      source.envelope = envelope;
      source.connect(envelope);
      envelope.connect(channel.gain);
      source.onended = function () {
        if (channel.source === source) {
          channel.source = null;
          channel.ended = true;
        }
      };
      channel.source = source;
      channel.clip = decoded.file;
      source.start();
    });
  },

  rr_web_audio_stop__deps: ['$rrWeb'],
  rr_web_audio_stop: function (index) {
    var channel = rrWeb.channel(index);
    ++channel.serial;
    rrWeb.stop(channel);
  },

  rr_web_audio_volume__deps: ['$rrWeb'],
  rr_web_audio_volume: function (index, volume) {
    var channel = rrWeb.channel(index);
    channel.volume = volume;
    if (channel.gain) {
      // Glided to, not jumped to: the fade steps once a frame.
      var now = channel.gain.context.currentTime;
      channel.gain.gain.cancelScheduledValues(now);
      channel.gain.gain.setValueAtTime(channel.gain.gain.value, now);
      channel.gain.gain.linearRampToValueAtTime(volume, now + rrWeb.rampSeconds);
    }
  },

  // True once per one-shot clip that has played to its end.
  rr_web_audio_take_ended__deps: ['$rrWeb'],
  rr_web_audio_take_ended: function (index) {
    var channel = rrWeb.channel(index);
    var ended = channel.ended;
    channel.ended = false;
    return ended ? 1 : 0;
  },

  // Music and sounds stop with game time while the page is out of sight.
  rr_web_audio_pause__deps: ['$rrWeb'],
  rr_web_audio_pause: function (paused) {
    rrWeb.suspendedByPage = !!paused;
    if (!rrWeb.audio) return;
    if (paused) {
      rrWeb.audio.suspend();
    } else if (rrWeb.unlocked) {
      rrWeb.audio.resume().catch(function () {});
    }
  },

  // Null when the key is absent or storage is refused (a private window may refuse it).
  rr_web_storage_get: function (keyPointer) {
    var value = null;
    try {
      value = window.localStorage.getItem(UTF8ToString(keyPointer));
    } catch (e) {
      console.warn('rabbit-road: storage cannot be read: ' + e);
    }
    if (value === null) return 0;
    var length = lengthBytesUTF8(value) + 1;
    var pointer = _malloc(length);
    stringToUTF8(value, pointer, length);
    return pointer;
  },

  // A full or refused storage is said once, when writes start failing, and once more when one
  // succeeds again: the game tries again now and then, and each try is no news.
  rr_web_storage_set__deps: ['$rrWeb'],
  rr_web_storage_set: function (keyPointer, valuePointer) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPointer), UTF8ToString(valuePointer));
    } catch (e) {
      if (!rrWeb.storageRefused) console.warn('rabbit-road: storage cannot be written: ' + e);
      rrWeb.storageRefused = true;
      return 0;
    }
    if (rrWeb.storageRefused) console.info('rabbit-road: storage can be written again');
    rrWeb.storageRefused = false;
    return 1;
  },

  // What the page's tests and figures read: frames run, the script time of recent frames,
  // when the first frame showing the scene's pictures reached the screen (the page is shown
  // from then on) and when the first with every picture did, the game clock and the last
  // frame's WebGL draw calls and the quads it copied from its kept layer.
  rr_web_report_frame__deps: ['$rrWeb'],
  rr_web_report_frame: function (scriptMs, gameTime, paused, scenePicturesPending,
                                 picturesPending, drawCalls, keptQuads) {
    var stats = window.rabbitRoad;
    if (scenePicturesPending === 0 && !rrWeb.timed['firstFrameMs']) {
      if (Module['onFirstFrame']) Module['onFirstFrame']();
      // What the first screen did not need starts once it is on the screen.
      rrWeb.timeOnScreen('firstFrameMs', function () {
        rrWeb.context();
        if (Module['afterFirstFrame']) Module['afterFirstFrame'](rrWeb.soundFormKnown());
      });
    }
    if (picturesPending === 0 && !rrWeb.timed['firstWholeFrameMs']) {
      rrWeb.timeOnScreen('firstWholeFrameMs');
    }
    stats.frames += 1;
    stats.gameTime = gameTime;
    stats.paused = !!paused;
    stats.drawCalls = drawCalls;
    stats.keptQuads = keptQuads;
    stats.scriptMs.push(scriptMs);
    if (stats.scriptMs.length > 600) stats.scriptMs.shift();
  },
});
