// Runs inside the program's script, before main: the content packages and the browser's persistent
// storage are put in place in the program's file system.
//   /content  the generated content: the first package (what the first screens need) is read before
//             the program starts; the rest arrives in the background. A file of the rest that is
//             read before its package has arrived waits for it (a blocking request), so nothing fails.
//   /data     preferences and saved pictures, kept in the browser's IndexedDB and written back
//             shortly after every change.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['TOBBI_MINI_CONTENT'] = '/content';
  var packs = Module['contentPacks'] || {};

  function place(path, bytes) {
    var slash = path.lastIndexOf('/');
    FS.mkdirTree(path.substring(0, slash));
    FS.createDataFile(path.substring(0, slash), path.substring(slash + 1), bytes, true, true, true);
  }

  // The first package: fetched before main runs.
  if (packs.first) {
    addRunDependency('content-first');
    packs.first.then(function (pack) {
      pack.files.forEach(function (f) { place(f[0], pack.bytes.subarray(f[1], f[1] + f[2])); });
      removeRunDependency('content-first');
    }, function (err) {
      console.error('Tobbi Mini: the first content package did not load: ' + err);
      removeRunDependency('content-first');
    });
  }

  // The rest: every file is there from the start with its size; its bytes come from the package.
  if (packs.rest) {
    var rest = packs.rest;
    var bytesOf = function () {
      if (!rest.bytes) rest.bytes = rest.fetchNow();
      return rest.bytes;
    };
    rest.files.forEach(function (f) {
      var slash = f[0].lastIndexOf('/');
      FS.mkdirTree(f[0].substring(0, slash));
      var node = FS.createFile(f[0].substring(0, slash), f[0].substring(slash + 1), {}, true, false);
      node.contents = null;
      node.usedBytes = f[2];
      var load = function () {
        if (node.contents === null) node.contents = bytesOf().subarray(f[1], f[1] + f[2]);
      };
      var ops = {};
      Object.keys(node.stream_ops).forEach(function (key) {
        var op = node.stream_ops[key];
        ops[key] = function () { load(); return op.apply(null, arguments); };
      });
      node.stream_ops = ops;
    });
  }

  // Preferences and pictures: read back from IndexedDB before main, written back after changes.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data');
  FS.syncfs(true, function (err) {
    if (err) console.error('Tobbi Mini: stored preferences could not be read: ' + err);
    removeRunDependency('data');
  });

  var timer = null, syncing = false, again = false;
  Module['dataSyncs'] = 0;
  function sync() {
    timer = null;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('Tobbi Mini: preferences could not be stored: ' + err);
      else Module['dataSyncs']++;
      if (again) { again = false; syncSoon(); }
    });
  }
  function syncSoon() { if (!timer) timer = setTimeout(sync, 50); }
  function underData(path) { return typeof path === 'string' && (path === '/data' || path.indexOf('/data/') === 0); }
  // Files are written whole and renamed into place: a closed written file, a rename, a removal or a
  // new folder under /data is a change to store.
  var close = FS.close;
  FS.close = function (stream) {
    var changed = stream && underData(stream.path) && (stream.flags & 3) !== 0;
    var result = close.apply(FS, arguments);
    if (changed) syncSoon();
    return result;
  };
  ['rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
    var op = FS[name];
    FS[name] = function (path) {
      var result = op.apply(FS, arguments);
      if (underData(path)) syncSoon();
      return result;
    };
  });
  Module['syncData'] = sync;
});

// Browsers keep sound off until the first touch. SDL hands its audio context here to be resumed at
// the first touch, click or key press (the SDL sources expect this helper from a newer toolchain).
function autoResumeAudioContext(context, elements) {
  var targets = elements || [document, document.getElementById('canvas')];
  var resume = function () {
    if (context.state === 'suspended') context.resume();
    if (context.state === 'running' || context.state === 'closed') {
      ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend'].forEach(function (type) {
        targets.forEach(function (t) { if (t) t.removeEventListener(type, resume, true); });
      });
    }
  };
  ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend'].forEach(function (type) {
    targets.forEach(function (t) { if (t) t.addEventListener(type, resume, true); });
  });
}

// SDL's sound output calls its C callback through this helper of a newer toolchain.
function dynCall(signature, pointer, args) {
  return getWasmTableEntry(pointer).apply(null, args || []);
}
