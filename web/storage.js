// storage.js: the player's files in the browser, run before the game's main().
//
// /data is an in-memory folder, read from IndexedDB before main() starts. The game tells this
// page of every change from the one place that writes files (platform/AtomicFile.cpp, through
// platform/web/WebFileMirror.cpp): a file replaced whole, a record appended, a file moved aside.
// Only those files are stored, each change in one IndexedDB transaction, so nothing another
// change did not touch is ever deleted or overwritten. An appended record is stored as a piece
// of its own beside the file (key: the path, a NUL, its number), so a results save costs the
// same at any history size; the next whole write of the file drops the pieces.
//
// One writer per browser profile: the tab holds a Web Lock while it plays. A second tab finds it
// taken and offers to play there instead; taking over asks the first tab to store what it has
// and stop (it then says the game moved), and steals the lock from a tab that does not answer.
//
// Storage trouble (a refused or aborted transaction, a full store, a database closed or deleted
// under the page, a version change from another tab) is noticed: the page reopens the database,
// stores again whatever is unsaved (everything, if the database was lost) until it holds, and
// reports the trouble back to the game as a write error, which the game tells on screen.
//
// A page being hidden or left also keeps a copy of each file it has not stored yet in
// localStorage, written at once (some engines, WebKit among them, end a transaction begun as the
// page goes, committed or not, and a phone may end a hidden page without a word). The next start
// puts those files back over what IndexedDB holds and stores them; the copy is dropped as soon as
// everything in it is stored. It holds whole files only, so putting it back twice does no harm.
/* global Module, FS */
var tintorixStorage = (function () {
  'use strict';
  var DATA = '/data';
  // The database, its store and version are those of emscripten's IDBFS, which kept these files
  // before: a player's history is read from where it already is.
  var DB_NAME = '/data', STORE = 'FILE_DATA', VERSION = 21;
  var LOCK = 'tintorix-player-files', CHANNEL = 'tintorix-player-files';
  var PIECE = '\u0000';  // between a file's path and the number of an appended piece
  var FILE_MODE = 33188;  // a regular file, rw-r--r--
  var MOVED = 'the game is open in another tab';
  var UNSTORED = 'tintorix.unstored';  // localStorage: the copy of the files not yet stored
  var TAB = Math.random().toString(36).slice(2) + Date.now().toString(36);  // whose copy it is

  var state = {
    ok: false,          // this tab read the stored files and may write them
    owner: false,       // this tab holds the lock
    moved: false,       // another tab took over: this one stores nothing more
    readFailed: '',     // the stored files could not be read: nothing is written over them
    db: null,
    opening: false,
    pending: {},        // path -> {whole: bool, pieces: [Uint8Array]}: changes not yet stored
    inflight: null,     // the changes of the transaction under way
    timer: null,
    failures: 0,        // failed transactions in a row
    error: '',          // why the last transaction failed ('' once one succeeded)
    trouble: {},        // path -> why its changes are not stored yet
    nextPiece: {},      // path -> number of its next appended piece
    loaded: false,
    stores: 0,          // transactions that succeeded
    persisted: null,    // what navigator.storage.persist() answered
    reopened: 0,        // times the database was opened again after it went
    lastStoreMs: 0,     // how long the last transaction took, from its request to its commit
    changeMs: {},       // path -> how long the game's last call telling its change took (inside its frame)
    lastStoreSyncMs: 0, // the synchronous part of the last transaction's start (a task of its own)
    copied: '',         // the tab whose copy of unstored files this tab answers for ('' none)
    recovered: [],      // the files this start took back from such a copy
  };
  var release = null;   // ends this tab's hold of the lock
  var channel = null;

  function describe(e) {
    if (!e) return 'the write was aborted';
    return (e.name ? e.name + (e.message ? ': ' + e.message : '') : String(e));
  }
  function warn(text) { console.warn(text); }
  function wake() { if (typeof tintorixPage !== 'undefined') tintorixPage.wake(); }

  // --- the database
  function openDb(done) {
    var finished = false;
    var finish = function (err, db) { if (!finished) { finished = true; done(err, db); } };
    var lost = false;
    var request;
    var attempt = function (version) {
      try {
        request = version ? indexedDB.open(DB_NAME, version) : indexedDB.open(DB_NAME);
      } catch (e) {
        return finish(e);
      }
      request.onupgradeneeded = function (event) {
        var db = request.result;
        if (!db.objectStoreNames.contains(STORE)) {
          var store = db.createObjectStore(STORE);
          store.createIndex('timestamp', 'timestamp', {unique: false});
          // The files' store made anew under a page that had read it: it was deleted or cleared
          // (whatever version another opener left the empty database at).
          if (state.loaded) lost = true;
        }
      };
      request.onsuccess = function () {
        var db = request.result;
        if (!db.objectStoreNames.contains(STORE)) {
          db.close();
          return finish(new Error('the database has no file store'));
        }
        db.onversionchange = function () {
          // Another tab (or a cleared origin) needs the database: let go, open it again later.
          warn('the player\'s files database is wanted elsewhere (version change); reopening it');
          closeDb(db);
          schedule(250);
        };
        db.onclose = function () {
          warn('the browser closed the player\'s files database; reopening it');
          closeDb(db);
          schedule(250);
        };
        if (lost) requeueEverything();
        finish(null, db);
      };
      request.onerror = function (event) {
        var e = request.error;
        if (event && event.preventDefault) event.preventDefault();
        // Raised to a later version by another build: open whatever version it has now.
        if (version && e && e.name === 'VersionError') return attempt(0);
        finish(e);
      };
      request.onblocked = function () { warn('the player\'s files database waits for another tab to let go of it'); };
    };
    attempt(VERSION);
  }

  function closeDb(db) {
    try { db.close(); } catch (e) { /* already closed */ }
    if (state.db === db) {
      state.db = null;
      state.reopened++;
    }
  }

  // After the database was lost every file of the folder is stored again, not only the changed.
  function requeueEverything() {
    warn('the player\'s files database was lost; storing every file again');
    listFiles().forEach(function (path) { queue(path, true, null); });
  }

  function listFiles() {
    var out = [];
    try {
      FS.readdir(DATA).forEach(function (name) {
        if (name === '.' || name === '..' || name.charAt(0) === '.') return;  // temporaries
        var path = DATA + '/' + name;
        if (FS.isFile(FS.stat(path).mode)) out.push(path);
      });
    } catch (e) { /* no folder */ }
    return out;
  }

  function readMemory(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  }

  // --- the copy of what is not stored yet (localStorage: synchronous, so it outlives the page)
  function toText(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromText(text) {
    var raw = atob(text), bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }
  function unstoredPaths() {
    return Object.keys(state.pending).concat(Object.keys(state.inflight || {}).filter(function (path) {
      return !state.pending[path];
    }));
  }
  // Writes the copy of every file not stored yet, whole as it is in memory (null: deleted), or
  // drops the copy when everything is stored.
  function keepCopy() {
    if (!state.ok || state.moved || !state.owner) return;
    var paths = unstoredPaths();
    if (!paths.length) return dropCopy();
    var files = {};
    paths.forEach(function (path) {
      var bytes = readMemory(path);
      files[path] = bytes ? toText(bytes) : null;
    });
    try {
      localStorage.setItem(UNSTORED, JSON.stringify({version: 1, tab: TAB, files: files}));
      state.copied = TAB;
    } catch (e) {
      // No room (or no localStorage): an older copy must not outlive this one's failure.
      warn('the player\'s unstored files could not be copied (' + describe(e) + ')');
      dropCopy(true);
    }
  }
  function dropCopy(always) {
    if (!state.copied && !always) return;
    try {
      var copy = JSON.parse(localStorage.getItem(UNSTORED) || 'null');
      if (always || !copy || copy.tab === state.copied || copy.tab === TAB) localStorage.removeItem(UNSTORED);
    } catch (e) { /* no localStorage */ }
    state.copied = '';
  }
  // At the start, after the stored files are read: a copy left by a page that went before its
  // last changes were stored is put back in memory and stored; it is dropped once they are.
  function recoverCopy() {
    var copy = null;
    try { copy = JSON.parse(localStorage.getItem(UNSTORED) || 'null'); } catch (e) { return; }
    if (!copy || copy.version !== 1 || !copy.files) return;
    Object.keys(copy.files).forEach(function (path) {
      if (path.indexOf(DATA + '/') !== 0 || path.indexOf('/', DATA.length + 1) >= 0) return;
      try {
        if (copy.files[path] === null) {
          if (FS.analyzePath(path).exists) FS.unlink(path);
        } else {
          FS.writeFile(path, fromText(copy.files[path]), {canOwn: true});
        }
      } catch (e) {
        return warn('a copy of ' + path + ' could not be put back (' + describe(e) + ')');
      }
      state.recovered.push(path);
      queue(path, true, null);
    });
    if (state.recovered.length) console.info('the last changes of a page that went before storing them are back: ' + state.recovered.join(', '));
    state.copied = copy.tab || '';
  }

  // --- reading the stored files, once, before main()
  function load(done) {
    openDb(function (err, db) {
      if (err) return done(err);
      state.db = db;
      var files = {}, pieces = {};
      var tx;
      try {
        tx = db.transaction([STORE], 'readonly');
      } catch (e) {
        return done(e);
      }
      var cursorRequest = tx.objectStore(STORE).openCursor();
      cursorRequest.onsuccess = function () {
        var cursor = cursorRequest.result;
        if (!cursor) return;
        var key = String(cursor.key), value = cursor.value || {};
        var cut = key.indexOf(PIECE);
        if (cut >= 0) {
          var path = key.substring(0, cut);
          (pieces[path] = pieces[path] || []).push({n: parseInt(key.substring(cut + 1), 10), bytes: value.contents});
        } else if (value.contents && key.indexOf(DATA + '/') === 0) {
          files[key] = value.contents;
        }
        cursor.continue();
      };
      tx.oncomplete = function () {
        Object.keys(files).concat(Object.keys(pieces).filter(function (p) { return !files[p]; })).forEach(function (path) {
          var parts = [files[path] || new Uint8Array(0)];
          var list = (pieces[path] || []).sort(function (a, b) { return a.n - b.n; });
          list.forEach(function (piece) { if (piece.bytes) parts.push(piece.bytes); });
          state.nextPiece[path] = list.length ? list[list.length - 1].n + 1 : 0;
          var size = parts.reduce(function (sum, part) { return sum + part.length; }, 0);
          var whole = new Uint8Array(size), at = 0;
          parts.forEach(function (part) { whole.set(part, at); at += part.length; });
          FS.writeFile(path, whole, {canOwn: true});
        });
        state.loaded = true;
        done(null);
      };
      tx.onabort = tx.onerror = function () { done(tx.error || cursorRequest.error); };
    });
  }

  // --- changes from the game
  function queue(path, whole, bytes) {
    var op = state.pending[path] || (state.pending[path] = {whole: false, pieces: []});
    if (whole) {
      // A whole file is read from memory when stored: it holds the pieces before it.
      op.whole = true;
      op.pieces = [];
    } else if (!op.whole) {
      op.pieces.push(bytes);
    }
    schedule(0);
  }

  // What the game's write is told: '' when its change is stored or on its way, else why not.
  function status(path) {
    if (state.moved) return MOVED;
    if (state.readFailed) return 'the browser\'s stored files could not be read (' + state.readFailed + '), so nothing is saved';
    if (!state.ok) return '';
    if (state.error && (state.trouble[path] || state.pending[path] || state.inflight && state.inflight[path]))
      return 'the browser refuses to store it: ' + state.error;
    return '';
  }

  // kind: 0 replaced whole, 1 appended `bytes`, 2 moved to `to`, 3 only asks how it stands.
  function changed(kind, path, to, bytes) {
    if (path.indexOf(DATA + '/') !== 0) return '';
    var began = performance.now();
    var answer = tell(kind, path, to, bytes);
    if (kind !== 3) state.changeMs[path] = performance.now() - began;  // make bench
    return answer;
  }
  function tell(kind, path, to, bytes) {
    if (state.ok && !state.moved) {
      if (kind === 0) queue(path, true, null);
      else if (kind === 1) queue(path, false, bytes);
      else if (kind === 2) {
        queue(path, true, null);  // gone from memory: its stored copy and pieces are deleted
        queue(to, true, null);
      }
    }
    return status(kind === 2 ? to : path);
  }

  // --- storing
  function schedule(delay) {
    if (state.timer === null && !state.inflight) state.timer = setTimeout(store, delay);
  }

  // going: the page is being hidden or left (storeNow).
  function store(going) {
    state.timer = null;
    if (state.inflight || !state.ok || state.moved) return;
    var paths = Object.keys(state.pending);
    if (!paths.length) return;
    if (!state.db) {
      if (state.opening) return;
      state.opening = true;
      openDb(function (err, db) {
        state.opening = false;
        if (err) return failed(null, err);
        state.db = db;
        store();
      });
      return;
    }
    var syncBegan = performance.now();
    var batch = state.pending;
    state.pending = {};
    var next = {};
    var tx;
    try {
      tx = state.db.transaction([STORE], 'readwrite');
      var files = tx.objectStore(STORE);
      var now = new Date();
      Object.keys(batch).forEach(function (path) {
        var op = batch[path];
        var n = state.nextPiece[path] || 0;
        if (op.whole) {
          files.delete(IDBKeyRange.bound(path + PIECE, path + '\u0001', false, true));
          var contents = readMemory(path);
          if (contents) files.put({timestamp: now, mode: FILE_MODE, contents: contents}, path);
          else files.delete(path);
          n = 0;
        }
        op.pieces.forEach(function (bytes) {
          files.put({timestamp: now, mode: FILE_MODE, contents: bytes}, path + PIECE + ('0000000000' + n).slice(-10));
          n++;
        });
        next[path] = n;
      });
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) { /* it ended */ }
      return failed(batch, e);
    }
    // A page being left (pagehide) is gone before this task ends, and an uncommitted transaction
    // with it: then it is committed at once.
    if (going && tx.commit) tx.commit();
    state.inflight = batch;
    var began = performance.now();
    state.lastStoreSyncMs = began - syncBegan;  // make bench
    tx.oncomplete = function () {
      state.inflight = null;
      state.lastStoreMs = performance.now() - began;  // from the request to the commit (make bench)
      Object.keys(next).forEach(function (path) {
        state.nextPiece[path] = next[path];
        if (!state.pending[path]) delete state.trouble[path];
      });
      var wasFailing = state.error;
      state.failures = 0;
      state.error = '';
      state.stores++;
      if (wasFailing) console.info('the player\'s files are stored again');
      if (batch[DATA + '/results.txt']) askToKeep();
      if (Object.keys(state.pending).length) schedule(0);
      if (wasFailing) wake();
      if (state.copied) keepCopy();  // what is stored now leaves the copy
      flushed();
    };
    // A full store, a refused write: the transaction ends with abort (its requests' errors end there too).
    tx.onabort = function () { failed(batch, tx.error); };
    tx.onerror = function (event) { if (event && event.preventDefault) event.preventDefault(); };
  }

  function failed(batch, err) {
    state.inflight = null;
    if (batch) {
      // What came after the failed changes goes after them again.
      Object.keys(batch).forEach(function (path) {
        var older = batch[path], newer = state.pending[path];
        if (newer && newer.whole) return;
        if (older.whole) state.pending[path] = {whole: true, pieces: []};
        else state.pending[path] = {whole: false, pieces: older.pieces.concat(newer ? newer.pieces : [])};
      });
    }
    var why = describe(err);
    Object.keys(state.pending).forEach(function (path) { state.trouble[path] = why; });
    if (why !== state.error) warn('the player\'s files could not be stored (' + why + '); the game keeps them and tries again');
    state.error = why;
    state.failures++;
    // Anything but a full store may mean a closed or stale connection: open the database again.
    if (state.db && !(err && err.name === 'QuotaExceededError')) closeDb(state.db);
    wake();  // the game tells the player at its next frame
    state.timer = setTimeout(store, Math.min(250 * state.failures, 2000));
  }

  // --- keeping the storage: asked once per profile, after the first result is stored
  function askToKeep() {
    if (state.persisted !== null || !navigator.storage || !navigator.storage.persist) return;
    state.persisted = false;
    var asked = false;
    try { asked = localStorage.getItem('tintorix.persist-asked') === '1'; } catch (e) { /* no localStorage */ }
    navigator.storage.persisted().then(function (kept) {
      if (kept || asked) return kept;
      try { localStorage.setItem('tintorix.persist-asked', '1'); } catch (e) { /* no localStorage */ }
      return navigator.storage.persist();
    }).then(function (kept) {
      state.persisted = !!kept;
      console.info(kept ? 'the browser keeps this game\'s storage' : 'the browser may clear this game\'s storage under pressure');
    }, function () { /* not offered */ });
  }

  // --- the one writer per profile
  var waiters = [];
  function flushed() {
    if (Object.keys(state.pending).length || state.inflight) return;
    var list = waiters;
    waiters = [];
    list.forEach(function (f) { f(); });
  }
  // Runs `then(stored)` once every change so far is stored (or after `ms` if the store refuses:
  // stored is then false).
  function whenStored(ms, then) {
    var done = false;
    var once = function () {
      if (done) return;
      done = true;
      then(!Object.keys(state.pending).length && !state.inflight);
    };
    waiters.push(once);
    setTimeout(once, ms);
    if (state.timer !== null) { clearTimeout(state.timer); state.timer = null; }
    store();
    flushed();
  }

  function stopWriting(why, unsaved) {
    if (state.moved) return;
    state.moved = true;
    // What the store refused stays in this tab's memory alone: the card says so.
    // A path with trouble had a change refused that no later transaction has stored yet.
    unsaved = unsaved || Object.keys(state.pending).length > 0 || !!state.inflight ||
              Object.keys(state.trouble).length > 0;
    warn('this tab stopped saving: ' + why + (unsaved ? ' (its last changes could not be stored)' : ''));
    if (release) { release(); release = null; }
    state.owner = false;
    showCard(unsaved ? 'moved-unsaved' : 'moved');
    wake();
  }

  function holdLock() {
    return new Promise(function (resolve) {
      release = resolve;
      state.owner = true;
      if (!state.loaded) readStored();
    });
  }

  function requestLock(options) {
    return navigator.locks.request(LOCK, options, function (lock) {
      if (!lock) return undefined;  // taken: the card offers to play here
      return holdLock();
    }).catch(function (e) {
      if (e && e.name === 'AbortError' && state.owner) stopWriting('another tab took the game over');
    });
  }

  function start() {
    FS.mkdir(DATA);
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      warn('this browser offers no IndexedDB: the player\'s files last only until the page closes');
      return;
    }
    Module.addRunDependency('tintorix-storage');
    if (typeof BroadcastChannel !== 'undefined') {
      channel = new BroadcastChannel(CHANNEL);
      channel.onmessage = function (event) {
        if (!event.data || event.data.type !== 'take-over' || !state.owner) return;
        // Another tab will play: store what is unsaved, then let go.
        whenStored(3000, function (stored) { stopWriting('the game moved to another tab', !stored); });
      };
    }
    if (!navigator.locks) {
      warn('this browser has no Web Locks: two tabs of the game could overwrite each other\'s files');
      state.owner = true;
      readStored();
      return;
    }
    var takeOver = false;
    try { takeOver = sessionStorage.getItem('tintorix.take-over') === '1'; sessionStorage.removeItem('tintorix.take-over'); } catch (e) { /* none */ }
    if (takeOver) return playHere();
    requestLock({ifAvailable: true}).then(function () {
      if (!state.owner && !state.moved) showCard('elsewhere');
    });
  }

  // "Play here": the other tab is asked to store and stop; a tab that does not answer in time
  // (frozen, or an older build) has the lock stolen from it.
  function playHere() {
    hideCard();
    var granted = false;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var options = controller ? {signal: controller.signal} : {};
    navigator.locks.request(LOCK, options, function () {
      granted = true;
      return holdLock();
    }).catch(function (e) {
      if (e && e.name === 'AbortError' && state.owner) stopWriting('another tab took the game over');
    });
    if (channel) channel.postMessage({type: 'take-over'});
    setTimeout(function () {
      if (granted) return;
      if (controller) controller.abort();
      requestLock({steal: true});
    }, 4000);
  }

  function readStored() {
    load(function (err) {
      if (err) {
        state.readFailed = describe(err);
        warn('the player\'s stored files could not be read (' + state.readFailed + '); this tab plays without them and saves nothing');
      } else {
        state.ok = true;
        recoverCopy();
        if (!unstoredPaths().length) dropCopy();
      }
      Module.removeRunDependency('tintorix-storage');
    });
  }

  // --- the cards over the page: the game open in another tab, or moved to one
  var card = null;
  function showCard(kind) {
    hideCard();
    if (!document.getElementById('tintorix-card-style')) {
      var style = document.createElement('style');
      style.id = 'tintorix-card-style';
      style.textContent =
        '#tintorix-card{position:fixed;inset:0;z-index:10;display:flex;align-items:center;justify-content:center;' +
        'background:#f3f1ec;color:#2e3a40;font:16px/1.45 "DejaVu Sans",system-ui,sans-serif;padding:24px;' +
        'padding:max(24px,env(safe-area-inset-top)) max(24px,env(safe-area-inset-right)) ' +
        'max(24px,env(safe-area-inset-bottom)) max(24px,env(safe-area-inset-left));box-sizing:border-box;' +
        'user-select:text;-webkit-user-select:text;touch-action:manipulation}' +
        '#tintorix-card .box{max-width:22em;width:100%;background:#fff;border-radius:16px;padding:28px 24px;' +
        'box-shadow:0 2px 12px rgba(46,58,64,.15);text-align:center}' +
        '#tintorix-card h1{font-size:22px;margin:0 0 12px}' +
        '#tintorix-card p{margin:0 0 22px}' +
        '#tintorix-card button{font:600 17px "DejaVu Sans",system-ui,sans-serif;min-height:48px;min-width:12em;' +
        'padding:10px 22px;border:0;border-radius:24px;background:#2f6f8f;color:#fff;cursor:pointer}' +
        '#tintorix-card button:focus-visible{outline:3px solid #e0a030;outline-offset:3px}' +
        '@media (prefers-color-scheme: dark){#tintorix-card{background:#1d2428;color:#e6e9eb}' +
        '#tintorix-card .box{background:#2a3338;box-shadow:none}#tintorix-card button{background:#5aa7cc;color:#10181c}}';
      document.head.appendChild(style);
    }
    card = document.createElement('div');
    card.id = 'tintorix-card';
    card.setAttribute('role', 'dialog');
    card.setAttribute('aria-modal', 'true');
    card.setAttribute('data-kind', kind);
    var box = document.createElement('div');
    box.className = 'box';
    var title = document.createElement('h1');
    var text = document.createElement('p');
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Play here';
    if (kind === 'elsewhere') {
      title.textContent = 'Tintorix is open in another tab';
      text.textContent = 'Your results are kept by one tab at a time. Play here, and the other tab saves what it has and stops.';
      button.onclick = function () { playHere(); };
    } else {
      title.textContent = 'The game moved to another tab';
      text.textContent = kind === 'moved'
        ? 'Everything up to now is saved. This tab saves nothing more while the other one plays.'
        : 'Your last changes could not be saved (' + (state.error || 'the browser\'s storage refused them') +
          '), so the other tab does not have them. This tab saves nothing more while the other one plays.';
      button.onclick = function () {
        try { sessionStorage.setItem('tintorix.take-over', '1'); } catch (e) { /* none */ }
        location.reload();
      };
    }
    box.appendChild(title);
    box.appendChild(text);
    box.appendChild(button);
    card.appendChild(box);
    var loading = document.getElementById('loading');
    if (loading) loading.style.display = 'none';
    document.body.appendChild(card);
    button.focus();
  }
  function hideCard() {
    if (card) card.remove();
    card = null;
    var loading = document.getElementById('loading');
    if (loading) loading.style.display = '';
  }

  // A tab being closed or hidden stores its last changes at once, and keeps a copy of them until
  // they are stored.
  function storeNow() {
    if (state.timer !== null) {
      clearTimeout(state.timer);
      state.timer = null;
      store(true);
    }
    keepCopy();
  }
  addEventListener('pagehide', storeNow);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') storeNow();
  });

  // Waits until every change so far is stored (tests): resolves with how it stands.
  function settled() {
    return new Promise(function (resolve) {
      var check = function () {
        if (!Object.keys(state.pending).length && !state.inflight && !state.opening && state.timer === null) resolve(true);
        else setTimeout(check, 20);
      };
      check();
    });
  }

  return {start: start, changed: changed, status: status, state: state, storeNow: storeNow, settled: settled,
          playHere: playHere};
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(tintorixStorage.start);
