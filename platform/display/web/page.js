// The page's side of the web backend (web_backend.cpp calls these through Module.veltix): the
// canvas and its fit to the browser's window, the input queue, tones, the clipboard, and drive
// C: kept in the browser's IndexedDB. Loaded before the program's own script (--pre-js).
Module.veltix = (function () {
  const W = 640, H = 480;
  const queue = [];        // input events not yet taken by the program
  const kLongestQueue = 1024;
  let canvas = null, context = null, picture = null;
  let wake = null;         // ends an idle wait early when input arrives
  let audio = null, oscillator = null, bellTimer = 0;
  let ownText = '', pastedText = null;
  let wheelRest = 0;
  // The kinds of input event, as web_backend.cpp's EventType numbers them.
  const Kind = {keyDown: 1, keyUp: 2, move: 3, buttonDown: 4, buttonUp: 5, wheel: 6, blur: 7};
  // For tests and measurements: frames shown, and the last key or click with the first frame
  // shown after it.
  const stats = {frames: 0, firstFrameMs: 0, lastFrameMs: 0, inputMs: 0, answerMs: 0,
                 driveLoadedMs: 0};

  function push(event) {
    if (queue.length < kLongestQueue) queue.push(event);
    if (wake) wake();
  }

  // ----- the canvas ------------------------------------------------------------------------
  // The picture is scaled by the largest whole number of device pixels that fits, so every
  // screen pixel stays a sharp square; where not even 640 x 480 fits it shrinks smoothly.
  function fit() {
    if (!canvas) return;
    const stage = canvas.parentElement;
    const bar = document.getElementById('veltix-bar');
    const fullscreen = document.fullscreenElement === stage;
    const width = fullscreen ? window.innerWidth : stage.clientWidth;
    const height = window.innerHeight - (fullscreen || !bar ? 0 : bar.offsetHeight) - 2;
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.floor(Math.min(width * ratio / W, height * ratio / H));
    let cssWidth;
    if (scale >= 1) {
      cssWidth = W * scale / ratio;
      canvas.style.imageRendering = 'pixelated';
    } else {
      cssWidth = Math.max(64, Math.min(width, height * W / H));
      canvas.style.imageRendering = 'auto';
    }
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = (cssWidth * H / W) + 'px';
  }

  function watchFit() {
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
    // A new device pixel ratio (browser zoom, another monitor) shows as a failed media query.
    const watchRatio = () => {
      const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', () => { fit(); watchRatio(); }, {once: true});
    };
    watchRatio();
  }

  function screenPoint(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * W / box.width);
    const y = Math.floor((event.clientY - box.top) * H / box.height);
    return [Math.min(W - 1, Math.max(0, x)), Math.min(H - 1, Math.max(0, y))];
  }

  function fileStamp() {
    const t = new Date(), two = n => String(n).padStart(2, '0');
    return t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' + two(t.getHours()) +
           two(t.getMinutes()) + two(t.getSeconds());
  }

  function screenshot() {
    if (!canvas) return;
    canvas.toBlob(blob => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'veltix-' + fileStamp() + '.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  }

  // ----- input -------------------------------------------------------------------------------
  // Keys the browser turns into its copy and paste events are left to it; the program still
  // gets the key, and the clipboard event brings the text.
  function clipboardKey(e) {
    if (e.code === 'Insert') return e.ctrlKey || e.shiftKey;
    return e.ctrlKey && !e.altKey && (e.code === 'KeyC' || e.code === 'KeyV' || e.code === 'KeyX');
  }

  function keyFlags(e) {
    return (e.repeat ? 1 : 0) | (e.getModifierState('AltGraph') ? 2 : 0) |
           (e.getModifierState('NumLock') ? 4 : 0) | (e.getModifierState('CapsLock') ? 8 : 0) |
           (e.getModifierState('ScrollLock') ? 16 : 0);
  }

  function onKey(e, down) {
    if (e.code === 'PrintScreen') {
      if (down && !e.repeat) screenshot();
      e.preventDefault();
      return;
    }
    if (!clipboardKey(e)) e.preventDefault();
    const chars = [...e.key];
    if (down && !['Shift', 'Control', 'Alt', 'AltGraph', 'Meta'].includes(e.key))
      stats.inputMs = performance.now();
    const ch = down && chars.length === 1 ? e.key.codePointAt(0) : 0;
    push({type: down ? Kind.keyDown : Kind.keyUp, code: e.code, ch, flags: keyFlags(e)});
    wakeAudio();
  }

  // A button pressed on the canvas is let go wherever the pointer is then; a click elsewhere on
  // the page (its own buttons) is none of the program's business.
  const held = new Set();
  function onButton(e, down) {
    if (!canvas) return;
    if (down) {
      held.add(e.button);
    } else if (!held.delete(e.button)) {
      return;
    }
    const [x, y] = screenPoint(e);
    push({type: down ? Kind.buttonDown : Kind.buttonUp, x, y, button: e.button});
    if (down) {
      stats.inputMs = performance.now();
      canvas.focus();
      wakeAudio();
    }
    e.preventDefault();
  }

  function onWheel(e) {
    e.preventDefault();
    wheelRest += e.deltaMode === 0 ? e.deltaY / 100 : e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY;
    const notches = Math.trunc(wheelRest);
    if (notches === 0) return;
    wheelRest -= notches;
    push({type: Kind.wheel, delta: -notches});
  }

  function listen() {
    window.addEventListener('keydown', e => onKey(e, true));
    window.addEventListener('keyup', e => onKey(e, false));
    window.addEventListener('blur', () => {
      held.clear();
      push({type: Kind.blur});
    });
    window.addEventListener('mouseup', e => onButton(e, false));
    canvas.addEventListener('mousedown', e => onButton(e, true));
    canvas.addEventListener('mousemove', e => {
      const [x, y] = screenPoint(e);
      push({type: Kind.move, x, y});
    });
    canvas.addEventListener('wheel', onWheel, {passive: false});
    canvas.addEventListener('contextmenu', e => e.preventDefault());
    document.addEventListener('paste', e => {
      pastedText = e.clipboardData.getData('text/plain');
      e.preventDefault();
    });
    document.addEventListener('copy', e => {
      if (!ownText) return;
      e.clipboardData.setData('text/plain', ownText);
      e.preventDefault();
    });
    const button = (id, action) => {
      const element = document.getElementById(id);
      if (element) element.addEventListener('click', () => { action(); canvas.focus(); });
    };
    button('veltix-fullscreen', () => canvas.parentElement.requestFullscreen());
    button('veltix-screenshot', screenshot);
  }

  function takeEvent(fields, code, codeSize) {
    const e = queue.shift();
    if (!e) return 0;
    const at = fields >> 2;
    // In the order of web_backend.cpp's Field.
    const values = [e.type, e.ch || 0, e.x || 0, e.y || 0, e.button || 0, e.flags || 0,
                    e.delta || 0, 0];
    for (let i = 0; i < values.length; ++i) HEAP32[at + i] = values[i];
    stringToUTF8(e.code || '', code, codeSize);
    return 1;
  }

  // Resolves after ms, or as soon as input arrives when asked to; always through the browser's
  // event loop, so that the page draws and takes input meanwhile.
  function wait(ms, untilInput) {
    return new Promise(resolve => {
      let timer = 0;
      const done = () => {
        clearTimeout(timer);
        if (wake === done) wake = null;
        resolve();
      };
      timer = setTimeout(done, untilInput && queue.length ? 0 : ms);
      if (untilInput) wake = done;
    });
  }

  // ----- sound -------------------------------------------------------------------------------
  // A page may start sound only after the user touched it: the context made earlier starts then.
  function wakeAudio() {
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function tone(hz) {
    clearTimeout(bellTimer);
    if (oscillator) {
      oscillator.stop();
      oscillator = null;
    }
    if (hz <= 0) return;
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
    }
    const gain = audio.createGain();
    gain.gain.value = 0.06;
    gain.connect(audio.destination);
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = Math.min(hz, 20000);
    oscillator.connect(gain);
    oscillator.start();
  }

  function bell() {
    if (oscillator) return;
    tone(880);
    bellTimer = setTimeout(() => tone(0), 120);
  }

  // ----- clipboard ---------------------------------------------------------------------------
  function setClipboard(text) {
    ownText = text;
    pastedText = null;
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(() => {});
  }

  function clipboard() {
    const text = pastedText !== null ? pastedText : ownText;
    if (!text) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  }

  // ----- drive C: in IndexedDB ---------------------------------------------------------------
  // Written files are saved once a burst of writes is over, or every two seconds while one lasts.
  const files = {changedSince: 0, timer: 0, saving: false, again: false};
  const kBurstEndMs = 300, kLongestUnsavedMs = 2000;

  function saveFiles() {
    clearTimeout(files.timer);
    files.timer = 0;
    if (files.saving) {
      files.again = true;
      return;
    }
    files.saving = true;
    files.changedSince = 0;
    FS.syncfs(false, err => {
      files.saving = false;
      if (err) console.warn('veltix: drive C: not saved:', err);
      if (files.again) {
        files.again = false;
        saveFiles();
      }
    });
  }

  function filesChanged() {
    const now = performance.now();
    if (!files.changedSince) files.changedSince = now;
    clearTimeout(files.timer);
    const left = Math.max(0, Math.min(kBurstEndMs, files.changedSince + kLongestUnsavedMs - now));
    files.timer = setTimeout(saveFiles, left);
  }

  function watchWrites() {
    for (const name of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate',
                        'utime']) {
      const original = FS[name];
      if (typeof original !== 'function') continue;
      FS[name] = function () {
        const result = original.apply(this, arguments);
        filesChanged();
        return result;
      };
    }
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden' && (files.timer || files.saving)) saveFiles();
    });
  }

  function mountDriveC() {
    ENV.VELTIX_DRIVE_C = '/c';
    FS.mkdir('/c');
    FS.mount(IDBFS, {}, '/c');
    addRunDependency('veltix-drive-c');
    FS.syncfs(true, err => {
      if (err) console.warn('veltix: drive C: not loaded:', err);
      stats.driveLoadedMs = performance.now();
      watchWrites();
      removeRunDependency('veltix-drive-c');
    });
  }

  // A page's command line, where it has one: <meta name="veltix-arguments" content='["..."]'>.
  const given = document.querySelector('meta[name="veltix-arguments"]');
  if (given && !Module.arguments) Module.arguments = JSON.parse(given.content);
  Module.preRun = [].concat(Module.preRun || [], mountDriveC);
  Module.onExit = () => {
    saveFiles();
    const bar = document.getElementById('veltix-status');
    if (bar) bar.textContent = 'The program has ended; reload the page to start it again.';
    if (canvas) canvas.style.opacity = '0.5';
  };
  // The program's end travels out of its last wait as an ExitStatus exception: no error.
  const endIsNoError = e => {
    if ((e.reason || e.error) instanceof ExitStatus) e.preventDefault();
  };
  window.addEventListener('error', endIsNoError);
  window.addEventListener('unhandledrejection', endIsNoError);

  return {
    open() {
      canvas = document.getElementById('veltix-screen');
      if (!canvas) return 0;
      context = canvas.getContext('2d');
      picture = context.createImageData(W, H);
      if (!canvas.dataset.listening) {
        canvas.dataset.listening = '1';
        listen();
        watchFit();
      }
      fit();
      canvas.focus();
      return 1;
    },
    close() {
      tone(0);
    },
    present(rgba) {
      picture.data.set(HEAPU8.subarray(rgba, rgba + W * H * 4));
      context.putImageData(picture, 0, 0);
      stats.lastFrameMs = performance.now();
      if (!stats.frames++) stats.firstFrameMs = stats.lastFrameMs;
      if (stats.answerMs < stats.inputMs) stats.answerMs = stats.lastFrameMs;
    },
    takeEvent, wait, tone, bell, setClipboard, clipboard,
    stats,
    // Whether drive C: holds every write.
    filesSaved: () => !files.timer && !files.saving,
  };
})();
