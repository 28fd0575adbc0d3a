// pre.js: the page side of the game's browser platform, run before the game's main().
//
// - The game's files: the fonts and the level blocks the page's loader (index.html) fetched
//   beside the WebAssembly are written under /assets before main() starts; the other blocks of
//   the packs arrive in the background and are written at their place in the pack.
// - The player's files are web/storage.js's.
// - Waking: the game sleeps while its picture stands still; input and commands wake it.
// - The automation interface: window.tintorix.command(line) answers like the desktop's
//   --control - does, one promise per line.
/* global Module, FS, tintorixStorage */
var tintorixPage = (function () {
  'use strict';
  // --- the game's files
  var files = window.tintorixFiles;
  var levels = {pending: 0, written: 0, failed: 0, done: false};

  // Writes one block of a level pack at its offset: the pack keeps its own format, and levels
  // whose block has not arrived are simply not there yet.
  function writeBlock(block, data) {
    var path = '/assets/Levels/' + block.pack + '.bin';
    var stream = FS.open(path, FS.analyzePath(path).exists ? 'r+' : 'w');
    try {
      FS.write(stream, data, 0, data.length, block.offset);
    } finally {
      FS.close(stream);
    }
    levels.written++;
  }

  function placeFiles() {
    FS.mkdirTree('/assets/fonts');
    FS.mkdirTree('/assets/Levels');
    Module.addRunDependency('tintorix-files');
    var fonts = files.fonts.map(function (font) {
      return font.bytes.then(function (data) { FS.writeFile(font.path, data); });
    });
    var blocks = files.blocks.near.map(function (block) {
      return block.bytes.then(function (data) {
        if (data) writeBlock(block, data); else levels.failed++;
      });
    });
    Promise.all(fonts.concat(blocks)).then(function () {
      Module.removeRunDependency('tintorix-files');
    }, function (e) {
      // The connection, not the browser: the player is asked to check it and try again.
      if (Module.cutOff) Module.cutOff('the game\'s files could not be loaded: ' + e);
      else if (Module.onAbort) Module.onAbort('the game\'s files could not be loaded: ' + e);
    });
  }

  // The rest of the packs, one block at a time so that it never competes with the game; through
  // the service worker, which keeps each block for offline play.
  function fetchLaterLevels() {
    var queue = files.blocks.later.slice();
    levels.pending = queue.length;
    var next = function () {
      var block = queue.shift();
      if (!block) {
        levels.done = true;
        return;
      }
      files.bytes(block.path).then(function (data) {
        writeBlock(block, data);
        levels.pending--;
        next();
      }, function (e) {
        // Offline or the server gone: the next visit asks again.
        console.warn('level blocks left for a later visit: ' + e);
      });
    };
    next();
  }

  // The player's files: web/storage.js.
  document.addEventListener('visibilitychange', function () { wake(); });

  // --- waking the game's frame loop
  function wake() {
    if (Module.calledRun && Module._tintorix_wake) Module._tintorix_wake();
  }
  ['pointerdown', 'pointerup', 'pointermove', 'touchstart', 'touchend', 'keydown', 'keyup', 'resize',
   'orientationchange'].forEach(function (type) {
    addEventListener(type, wake, {capture: true, passive: true});
  });

  // --- the player's gestures answered in their own event
  // Registered once SDL has its handlers (the first frame), so that these run after SDL has
  // queued the event: on the window, in the bubbling phase, last of all.
  var gesturesHeard = false;
  function listenForGestures() {
    if (gesturesHeard) return;
    gesturesHeard = true;
    var turn = function () {
      if (Module.calledRun && Module._tintorix_input_turn) Module._tintorix_input_turn();
    };
    ['mousedown', 'mouseup', 'touchstart', 'touchend', 'keydown', 'keyup'].forEach(function (type) {
      addEventListener(type, turn, {passive: true});
    });
  }

  // --- sound: browsers allow audio to start only from a player's gesture
  var audio = {context: null, click: null};
  function startAudio() {
    if (audio.context) {
      if (audio.context.state === 'suspended') audio.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio.context = new Context();
    } catch (e) {
      console.warn('no sound: ' + e);
    }
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    addEventListener(type, startAudio, {capture: true, passive: true});
  });

  // --- the automation interface
  var commands = {waiting: [], ready: null};
  var maxLineBytes = 1024 * 1024;  // the game's own limit; a longer line never reaches its memory
  function command(line) {
    line = String(line);
    var trimmed = line.trim();
    if (trimmed === '' || trimmed.charAt(0) === '#') return Promise.resolve('');
    // The length in code units bounds the UTF-8 bytes from below: a far too long line is refused
    // before it is encoded at all.
    if (line.length > maxLineBytes) return Promise.resolve('error: the line is longer than ' + maxLineBytes + ' bytes');
    // Encoded once, by the browser's own encoder (a history code is a line of hundreds of KB).
    var encoded = new TextEncoder().encode(line);
    if (encoded.length > maxLineBytes) return Promise.resolve('error: the line is longer than ' + maxLineBytes + ' bytes');
    return new Promise(function (resolve) {
      // Answers come back in the order of the lines (the game answers each once).
      var send = function () {
        if (window.tintorix.stopped) return resolve('error: the game has stopped');
        // The bytes with their length, on the heap: a NUL inside the line is the game's to refuse.
        var size = encoded.length;
        var bytes = _malloc(size + 1);
        HEAPU8.set(encoded, bytes);
        HEAPU8[bytes + size] = 0;
        commands.waiting.push(resolve);
        try {
          Module._tintorix_command(bytes, size);
        } catch (e) {
          if (commands.waiting[commands.waiting.length - 1] === resolve) commands.waiting.pop();
          resolve('error: the game failed (' + String(e && e.message || e) + ')');
        } finally {
          _free(bytes);
        }
      };
      if (window.tintorix.firstFrameMs) send(); else window.tintorix.ready.then(send);
    });
  }
  // Writes a player's file as the game would (tests): stored like any change of the game's.
  function writeFile(path, text) {
    FS.writeFile(String(path), text);
    var why = tintorixStorage.changed(0, String(path), '', null);
    if (why) throw new Error(why);
    return true;
  }
  function readFile(path) {
    var bytes = FS.readFile(String(path));
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  window.tintorix = {
    command: command,
    readFile: readFile,
    writeFile: writeFile,
    // Resolves once the game has drawn its first frame.
    ready: new Promise(function (resolve) { commands.ready = resolve; }),
    storage: tintorixStorage.state,
    // Resolves once every change of the player's files so far is stored.
    stored: tintorixStorage.settled,
  };

  window.tintorix.levels = levels;

  // --- the clipboard
  // Writes text to the clipboard and tells done(true|false). Pages without the asynchronous
  // clipboard (plain http, old browsers), or where it refuses, copy through a selection.
  function copyText(text, done) {
    var byHand = function () {
      try {
        var area = document.createElement('textarea');
        area.value = text;
        area.setAttribute('readonly', '');
        area.style.position = 'fixed';
        area.style.opacity = '0';
        document.body.appendChild(area);
        area.select();
        var ok = document.execCommand('copy');
        document.body.removeChild(area);
        return ok;
      } catch (e) {
        return false;
      }
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { done(true); },
                                               function () { done(byHand()); });
    } else {
      done(byHand());
    }
  }

  return {
    placeFiles: placeFiles,
    fetchLaterLevels: fetchLaterLevels,
    audio: audio,
    commands: commands,
    flushNow: tintorixStorage.storeNow,
    listenForGestures: listenForGestures,
    wake: wake,
    copyText: copyText,
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(tintorixPage.placeFiles);
