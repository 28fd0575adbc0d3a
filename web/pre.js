// pre.js: the page side of the game's browser platform, run before the game's main().
//
// - The player's files are web/storage.js's.
// - Waking: the game sleeps while its picture stands still; input and commands wake it.
// - The automation interface: window.tintorix.command(line) answers like the desktop's
//   --control - does, one promise per line.
/* global Module, FS, tintorixStorage */
var tintorixPage = (function () {
  'use strict';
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
  function command(line) {
    line = String(line);
    var trimmed = line.trim();
    if (trimmed === '' || trimmed.charAt(0) === '#') return Promise.resolve('');
    return new Promise(function (resolve) {
      // Answers come back in the order of the lines (the game answers each once).
      var send = function () {
        commands.waiting.push(resolve);
        Module.ccall('tintorix_command', null, ['string'], [line]);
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
    storage: tintorixStorage.state,
    // Resolves once every change of the player's files so far is stored.
    stored: tintorixStorage.settled,
  };

  return {
    audio: audio,
    commands: commands,
    flushNow: tintorixStorage.storeNow,
    wake: wake,
  };
})();
