// pre.js: the page side of the game's browser platform, run before the game's main().
//
// - The game's files: the fonts and the level blocks the page's loader (index.html) fetched
//   beside the WebAssembly are written under /assets before main() starts; the other blocks of
//   the packs arrive in the background and are written at their place in the pack.
// - The player's files: /data is an IndexedDB-backed folder. It is loaded before main() starts
//   and written back after every frame that changed it, in one IndexedDB transaction, so the
//   stored copy is always the whole folder as it stood between two frames.
// - Waking: the game sleeps while its picture stands still; input and commands wake it.
// - The automation interface: window.tintorix.command(line) answers like the desktop's
//   --control - does, one promise per line.
/* global Module, FS, IDBFS */
var tintorixPage = (function () {
  'use strict';
  var dataDir = '/data';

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
      if (Module.onAbort) Module.onAbort('the game\'s files could not be loaded: ' + e);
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

  // --- the player's files
  var storage = {ok: false, syncing: false, again: false, timer: null, failures: 0, lastError: ''};

  function sync() {
    storage.timer = null;
    if (!storage.ok) return;
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    storage.again = false;
    FS.syncfs(false, function (err) {
      storage.syncing = false;
      if (err) {
        // A file renamed while the copy was taken, or a full store: copy again a little later.
        storage.failures++;
        storage.lastError = String(err && (err.message || err.errno || err));
        console.warn('saving the player\'s files failed (' + storage.lastError + '); trying again');
        if (storage.failures <= 20) storage.timer = setTimeout(sync, 250 * Math.min(storage.failures, 8));
        return;
      }
      storage.failures = 0;
      if (storage.again) scheduleSync();
    });
  }

  // After the frame that changed a file: the frame's writes are complete by then.
  function scheduleSync() {
    if (storage.timer === null) storage.timer = setTimeout(sync, 0);
  }

  function underData(path) {
    return typeof path === 'string' && (path === dataDir || path.indexOf(dataDir + '/') === 0);
  }

  // Every change under /data schedules a copy to IndexedDB.
  function watchFileSystem() {
    var wrap = function (name, pathOf) {
      var inner = FS[name];
      FS[name] = function () {
        var result = inner.apply(this, arguments);
        if (pathOf.apply(null, arguments)) scheduleSync();
        return result;
      };
    };
    var streamPath = function (stream) { return stream && underData(stream.path); };
    wrap('write', streamPath);
    wrap('ftruncate', function () { return true; });
    wrap('truncate', function (path) { return underData(path); });
    wrap('rename', function (from, to) { return underData(from) || underData(to); });
    wrap('unlink', function (path) { return underData(path); });
    wrap('rmdir', function (path) { return underData(path); });
    wrap('mkdir', function (path) { return underData(path); });
  }

  function mountStorage() {
    FS.mkdir(dataDir);
    if (typeof indexedDB === 'undefined') {
      console.warn('this browser offers no IndexedDB: the player\'s files last only until the page closes');
      return;
    }
    FS.mount(IDBFS, {}, dataDir);
    Module.addRunDependency('tintorix-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('the player\'s stored files could not be read (' + err + '); starting without them');
      else storage.ok = true;
      watchFileSystem();
      Module.removeRunDependency('tintorix-storage');
    });
  }

  // A tab being closed or hidden gets its last changes written at once.
  function flushNow() {
    if (storage.timer !== null) {
      clearTimeout(storage.timer);
      sync();
    }
  }
  addEventListener('pagehide', flushNow);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flushNow();
    wake();
  });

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
  var maxLineBytes = 64 * 1024;  // the game's own limit; a longer line never reaches its memory
  function command(line) {
    line = String(line);
    var trimmed = line.trim();
    if (trimmed === '' || trimmed.charAt(0) === '#') return Promise.resolve('');
    // Counted before any copy: the length in code units bounds the UTF-8 bytes from below.
    if (line.length > maxLineBytes || lengthBytesUTF8(line) > maxLineBytes)
      return Promise.resolve('error: the line is longer than ' + maxLineBytes + ' bytes');
    return new Promise(function (resolve) {
      // Answers come back in the order of the lines (the game answers each once).
      var send = function () {
        if (window.tintorix.stopped) return resolve('error: the game has stopped');
        // The bytes with their length, on the heap: a NUL inside the line is the game's to refuse.
        var size = lengthBytesUTF8(line);
        var bytes = _malloc(size + 1);
        stringToUTF8(line, bytes, size + 1);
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
  function readFile(path) {
    var bytes = FS.readFile(String(path));
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  window.tintorix = {
    command: command,
    readFile: readFile,
    // Resolves once the game has drawn its first frame.
    ready: new Promise(function (resolve) { commands.ready = resolve; }),
    storage: storage,
  };

  window.tintorix.levels = levels;

  return {
    placeFiles: placeFiles,
    fetchLaterLevels: fetchLaterLevels,
    mountStorage: mountStorage,
    audio: audio,
    commands: commands,
    flushNow: flushNow,
    listenForGestures: listenForGestures,
    wake: wake,
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(tintorixPage.placeFiles, tintorixPage.mountStorage);
