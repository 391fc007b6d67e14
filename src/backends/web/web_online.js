// The browser's side of the leaderboard: GET and POST through fetch (a time limit through
// AbortController, a cap on the answer's size), the game's key imported into WebCrypto and
// signing with it, the device's identifier, language and casing, the page's origin, and the
// country flags, fetched from the page's server only when a board shows one.
mergeInto(LibraryManager.library, {
  $rrOnline: {
    exchanges: {},  // id -> the exchange under way
    finished: [],   // answers waiting for the frame's poll
    keys: {},       // handle -> CryptoKey
    nextKey: 1,
    algorithm: { name: 'RSASSA-PKCS1-v1_5', hash: 'SHA-256' },

    // A malloc'd copy of the text, which the caller frees.
    text: function (value) {
      var length = lengthBytesUTF8(value) + 1;
      var pointer = _malloc(length);
      stringToUTF8(value, pointer, length);
      return pointer;
    },

    // Only the origin: the whole address of a submission is long and says nothing more.
    origin: function (url) {
      try {
        return new URL(url, location.href).origin;
      } catch (e) {
        return url;
      }
    },

    // Standard Base64 with padding, as the key's XML form writes its numbers; null otherwise.
    base64Bytes: function (text) {
      var compact = text.replace(/[ \t\r\n]/g, '');
      if (!/^[A-Za-z0-9+/]*={0,2}$/.test(compact) || compact.length % 4 !== 0) return null;
      var binary = atob(compact);
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      return bytes;
    },

    // A JWK number: big-endian without leading zero bytes, in URL-safe Base64 with no padding.
    jwkNumber: function (bytes) {
      var start = 0;
      while (start < bytes.length - 1 && bytes[start] === 0) ++start;
      var binary = '';
      for (var i = start; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
      return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    },

    // The XML key-value form as a JWK, or the reason it cannot be one (never quoting the key).
    xmlKeyToJwk: function (xml) {
      var document = new DOMParser().parseFromString(xml, 'application/xml');
      if (document.getElementsByTagName('parsererror').length > 0) {
        return { error: 'the key is not well-formed XML' };
      }
      var fields = [['Modulus', 'n'], ['Exponent', 'e'], ['P', 'p'], ['Q', 'q'], ['DP', 'dp'],
        ['DQ', 'dq'], ['InverseQ', 'qi'], ['D', 'd']];
      var children = Array.prototype.slice.call(document.documentElement.children);
      var jwk = { kty: 'RSA', alg: 'RS256' };
      for (var i = 0; i < fields.length; ++i) {
        var name = fields[i][0];
        var element = children.find(function (child) { return child.tagName === name; });
        if (!element) return { error: 'the key has no ' + name + ' element' };
        var bytes = rrOnline.base64Bytes(element.textContent);
        if (!bytes || bytes.length === 0) return { error: "the key's " + name + ' is not Base64' };
        jwk[fields[i][1]] = rrOnline.jwkNumber(bytes);
      }
      return { jwk: jwk };
    },

    // Imports the key and proves its numbers belong together: a probe signed with it must
    // verify with its public half.
    importKey: function (xml) {
      if (!window.isSecureContext || !window.crypto || !crypto.subtle) {
        return Promise.reject(new Error('this page is not a secure context, so the browser gives no WebCrypto'));
      }
      var mapped = rrOnline.xmlKeyToJwk(xml);
      if (mapped.error) return Promise.reject(new Error(mapped.error));
      var jwk = mapped.jwk;
      var probe = new TextEncoder().encode('rabbit-road key check');
      var refused = function (error) {
        throw new Error('the browser refused the key (' + (error && error.name || error) + ')');
      };
      return Promise.all([
        crypto.subtle.importKey('jwk', jwk, rrOnline.algorithm, false, ['sign']),
        crypto.subtle.importKey('jwk', { kty: 'RSA', alg: 'RS256', n: jwk.n, e: jwk.e },
          rrOnline.algorithm, false, ['verify']),
      ]).catch(refused).then(function (keys) {
        return crypto.subtle.sign(rrOnline.algorithm.name, keys[0], probe).catch(refused)
          .then(function (signature) {
            return crypto.subtle.verify(rrOnline.algorithm.name, keys[1], signature, probe);
          }).then(function (verified) {
            if (!verified) throw new Error("the key's numbers do not make one RSA key");
            return keys[0];
          });
      });
    },

    flagPicture: function (file) {
      var art = Module['art'];
      fetch(file).then(function (response) {
        if (!response.ok) throw new Error('HTTP status ' + response.status);
        return response.blob();
      }).then(function (blob) {
        var image = new Image();
        image.onload = function () { art[file] = image; };
        image.onerror = function () {
          console.warn('rabbit-road: cannot decode the flag ' + file);
          art[file] = null;
        };
        image.src = URL.createObjectURL(new Blob([blob], { type: 'image/svg+xml' }));
      }).catch(function (error) {
        console.warn('rabbit-road: the flag ' + file + ' did not load: ' + error.message);
        art[file] = null;
      });
    },
  },

  rr_web_fetch_begin__deps: ['$rrOnline'],
  rr_web_fetch_begin: function (id, urlPointer, post, bodyPointer, bodyLength, typePointer,
    timeoutMs, connectMs, maxBytes) {
    var url = UTF8ToString(urlPointer);
    var init = { cache: 'no-store', credentials: 'omit' };
    if (post) {
      // A copy: the program's memory may move before the fetch reads it.
      init.method = 'POST';
      init.body = HEAPU8.slice(bodyPointer, bodyPointer + bodyLength);
      var type = UTF8ToString(typePointer);
      if (type) init.headers = { 'Content-Type': type };
    }
    var controller = new AbortController();
    var exchange = { controller: controller, timer: 0, reason: '' };
    rrOnline.exchanges[id] = exchange;
    var finish = function (status, body, error) {
      // Aborted: its asker is gone and it never finishes.
      if (rrOnline.exchanges[id] !== exchange) return;
      delete rrOnline.exchanges[id];
      clearTimeout(exchange.timer);
      rrOnline.finished.push({ id: id, status: status, body: body, error: error });
    };
    var stopAfter = function (milliseconds, reason) {
      clearTimeout(exchange.timer);
      exchange.timer = setTimeout(function () {
        exchange.reason = reason;
        controller.abort();
      }, milliseconds);
    };
    // A request without a limit of its own still gives up when no answer begins in time.
    if (timeoutMs > 0) {
      stopAfter(timeoutMs, 'Operation timed out after ' + timeoutMs + ' milliseconds');
    } else {
      stopAfter(connectMs, 'Connection timed out after ' + connectMs + ' milliseconds');
    }
    var tooLarge = 'The answer is larger than ' + maxBytes + ' bytes';
    init.signal = controller.signal;
    fetch(url, init)
      .then(function (response) {
        if (!(timeoutMs > 0)) clearTimeout(exchange.timer);
        if (Number(response.headers.get('Content-Length')) > maxBytes) {
          exchange.reason = tooLarge;
          controller.abort();
          return finish(response.status, new Uint8Array(0), tooLarge);
        }
        var reader = response.body.getReader();
        var chunks = [];
        var total = 0;
        var pump = function () {
          return reader.read().then(function (part) {
            if (part.done) return;
            total += part.value.length;
            if (total > maxBytes) {
              exchange.reason = tooLarge;
              controller.abort();
              throw new Error(tooLarge);
            }
            chunks.push(part.value);
            return pump();
          });
        };
        return pump().then(function () {
          var body = new Uint8Array(total);
          var at = 0;
          chunks.forEach(function (chunk) {
            body.set(chunk, at);
            at += chunk.length;
          });
          var status = response.status;
          finish(status, body, status >= 400 ? 'HTTP status ' + status : '');
        }, function (error) {
          finish(response.status, new Uint8Array(0), exchange.reason || String(error.message));
        });
      })
      .catch(function (error) {
        finish(0, new Uint8Array(0), exchange.reason ||
          'Could not fetch from ' + rrOnline.origin(url) + ' (' + error.message + ')');
      });
  },

  rr_web_fetch_abort__deps: ['$rrOnline'],
  rr_web_fetch_abort: function (id) {
    var exchange = rrOnline.exchanges[id];
    rrOnline.finished = rrOnline.finished.filter(function (done) { return done.id !== id; });
    if (!exchange) return;
    delete rrOnline.exchanges[id];
    clearTimeout(exchange.timer);
    exchange.controller.abort();
  },

  // 1 with the next answer's parts (the body and the error text malloc'd), 0 when none waits.
  rr_web_fetch_take__deps: ['$rrOnline', 'malloc'],
  rr_web_fetch_take: function (outId, outStatus, outBody, outLength, outError) {
    var next = rrOnline.finished.shift();
    if (!next) return 0;
    HEAPF64[outId >> 3] = next.id;
    HEAP32[outStatus >> 2] = next.status;
    var body = _malloc(Math.max(1, next.body.length));
    HEAPU8.set(next.body, body);
    HEAP32[outBody >> 2] = body;
    HEAP32[outLength >> 2] = next.body.length;
    HEAP32[outError >> 2] = rrOnline.text(next.error);
    return 1;
  },

  // The outcome goes to rr_web_key_imported(request, key handle or 0, error text).
  rr_web_key_import__deps: ['$rrOnline', 'malloc', 'free'],
  rr_web_key_import: function (request, xmlPointer) {
    var xml = UTF8ToString(xmlPointer);
    var answer = function (handle, error) {
      var text = rrOnline.text(error);
      Module['_rr_web_key_imported'](request, handle, text);
      _free(text);
    };
    rrOnline.importKey(xml).then(function (key) {
      var handle = rrOnline.nextKey++;
      rrOnline.keys[handle] = key;
      answer(handle, '');
    }, function (error) {
      answer(0, error.message);
    });
  },

  rr_web_key_forget__deps: ['$rrOnline'],
  rr_web_key_forget: function (handle) {
    delete rrOnline.keys[handle];
  },

  // The signature goes to rr_web_signed(request, bytes, length), with no bytes on failure.
  rr_web_sign__deps: ['$rrOnline', 'malloc', 'free'],
  rr_web_sign: function (handle, request, message, length) {
    var key = rrOnline.keys[handle];
    var bytes = HEAPU8.slice(message, message + length);
    var answer = function (signature) {
      var pointer = _malloc(Math.max(1, signature.length));
      HEAPU8.set(signature, pointer);
      Module['_rr_web_signed'](request, pointer, signature.length);
      _free(pointer);
    };
    var signing = key ? crypto.subtle.sign(rrOnline.algorithm.name, key, bytes)
      : Promise.reject(new Error('no such key'));
    signing.then(function (signature) {
      answer(new Uint8Array(signature));
    }, function (error) {
      console.warn('rabbit-road: the browser did not sign: ' + error.message);
      answer(new Uint8Array(0));
    });
  },

  rr_web_random_uuid__deps: ['$rrOnline'],
  rr_web_random_uuid: function () {
    return rrOnline.text(crypto.randomUUID());
  },

  rr_web_language__deps: ['$rrOnline'],
  rr_web_language: function () {
    return rrOnline.text(navigator.language || '');
  },

  // The language's region, or the likeliest one for a language named alone ("de" -> "DE");
  // empty when neither gives one.
  rr_web_region__deps: ['$rrOnline'],
  rr_web_region: function () {
    var region = '';
    try {
      var locale = new Intl.Locale(navigator.language || 'und');
      region = locale.region || locale.maximize().region || '';
    } catch (e) {}
    return rrOnline.text(region);
  },

  rr_web_change_case__deps: ['$rrOnline'],
  rr_web_change_case: function (textPointer, upper) {
    var text = UTF8ToString(textPointer);
    var language = navigator.language || undefined;
    try {
      return rrOnline.text(upper ? text.toLocaleUpperCase(language) : text.toLocaleLowerCase(language));
    } catch (e) {
      return rrOnline.text(upper ? text.toUpperCase() : text.toLowerCase());
    }
  },

  rr_web_page_origin__deps: ['$rrOnline'],
  rr_web_page_origin: function () {
    return rrOnline.text(location.origin);
  },

  // Flags are no part of the data package: the page's picture loader hands them over here.
  rr_web_flags_listen__deps: ['$rrOnline'],
  rr_web_flags_listen: function (prefixPointer) {
    var prefix = UTF8ToString(prefixPointer);
    var pagePicture = Module['requestPicture'];
    var loading = {};
    Module['requestPicture'] = function (file) {
      if (file.indexOf(prefix) !== 0) return pagePicture(file);
      if (loading[file]) return;
      loading[file] = true;
      rrOnline.flagPicture(file);
    };
  },
});
