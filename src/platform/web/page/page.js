// The page around the game: the canvas's size, fullscreen, the game's
// arguments from the address, and what a test reads (window.soulrescue).
//
// Query parameters (the test mode): seed=S, script=TEXT or script=PATH
// (a file under this page), hash-every=N, frames=N play a script unpaced
// exactly as the native --headless --input does; timedemo=TEXT|PATH replays
// one headless in the page and prints its speed; warp=easy:N or hard:N
// starts the first game at that level. sound=off plays without sound;
// volume=N (0 to 100) sets its volume. settings=TEXT is a settings file's
// text (keys, pads, sound), else the one kept in the browser's storage under
// "soulrescue.ini" (not for a script's replay); settings=none uses none.
//
// Loading: the page downloads the program and its data itself, showing the
// bytes over the picture until the game's first one (or why it cannot
// start), and keeps its files for play without the network (sw.js).
"use strict";

const canvas = document.getElementById("canvas");
const screenBox = document.getElementById("screen");
const statusText = document.getElementById("status");
const rateText = document.getElementById("rate");
const context = canvas.getContext("2d", { alpha: false });
const image = context.createImageData(320, 200);

const state = {
  hashes: [],      // "hash FRAME HEX" lines, as the native game prints them
  lines: [],       // everything else the game printed
  errors: [],
  done: false,
  exitStatus: null,
  failure: null,   // why the page could not start the game
  started: false,
  loading: { loaded: 0, total: 0, phase: "download", build: null },
  firstPictureMs: null, // since the page was asked for
  scale: 1,        // the canvas's scale (320 x 240 pixels a step)
  screenshots: [], // the names F12 saved
  steps: 0,        // steps taken (paced play)
  dropped: 0,      // steps dropped after stalls
  refreshes: 0,
  samples: [],     // [time ms, steps] at each refresh, the last minute
  busyMs: 0,       // time the game ran between its yields (its steps and the drawing)
  wokeAt: null,
  sound: {
    wanted: true,
    context: null,   // "running" once the browser lets the page play sound
    rate: 0,         // the audio context's sample rate
    offered: 0,      // stereo frames the game made
    played: 0,       // of those, the frames handed to the audio context
    nonSilent: 0,    // samples not zero among those played
    restarts: 0,     // sound re-timed: a gap or a skip
    skipped: 0,      // frames dropped, too late to play
    aheadMs: [],     // each frame's delay before it plays, the last 700 frames
    deviceMs: 0,     // the browser's own delay after that (its latencies)
  },
};
window.soulrescue = state;

// Steps a second over the last `seconds` of paced play.
state.stepsPerSecond = (seconds) => {
  const s = state.samples;
  if (s.length < 2) return 0;
  const last = s[s.length - 1];
  let i = s.length - 1;
  while (i > 0 && last[0] - s[i - 1][0] <= seconds * 1000) --i;
  const first = s[i];
  return last[0] > first[0] ? ((last[1] - first[1]) * 1000) / (last[0] - first[0]) : 0;
};

const loadingBox = document.getElementById("loading");
const loadingText = document.getElementById("loading-text");
const loadingFill = document.getElementById("loading-fill");

function fail(why) {
  state.failure = why;
  statusText.textContent = why;
  // Before the first picture the message stands where the picture would.
  if (state.firstPictureMs === null) {
    loadingBox.hidden = false;
    loadingBox.className = "failed";
    loadingText.textContent = why;
  }
}

// ---- size: 320 x 240 square pixels per scale, an integer number of device pixels ----

function fit() {
  const ratio = window.devicePixelRatio || 1;
  const full = document.fullscreenElement === screenBox;
  const width = (full ? window.innerWidth : Math.min(window.innerWidth, 1280)) * ratio;
  const height = (full ? window.innerHeight : window.innerHeight - 80) * ratio;
  const scale = Math.max(1, Math.min(Math.floor(width / 320), Math.floor(height / 240)));
  state.scale = scale;
  canvas.style.width = (320 * scale) / ratio + "px";
  canvas.style.height = (240 * scale) / ratio + "px";
}
window.addEventListener("resize", fit);
document.addEventListener("fullscreenchange", fit);
fit();

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (screenBox.requestFullscreen) screenBox.requestFullscreen().catch(() => {});
  canvas.focus();
}
document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);

// ---- sound: each presented frame's samples, 48 kHz 16-bit stereo ----

const SOUND_RATE = 48000;
// A frame's sound plays SOUND_DELAY after the frame fell due on the page's
// clock, however late the refresh that ran it (frames come one or two a
// refresh): within two of the game's frames (2/70 s). Queued sound that has
// drifted further than SOUND_SLACK from that is re-timed (a gap or a skip).
const SOUND_DELAY = 0.025;
const SOUND_SLACK = 0.003;
const SOUND_MARGIN = 0.003; // the least time ahead of the audio's own clock
const audio = { context: null, next: 0, offset: null, offsetAt: 0 };

// Browsers allow sound only after the player's first click or key.
function startAudio() {
  if (!state.sound.wanted || audio.context) {
    if (audio.context && audio.context.state === "suspended") audio.context.resume().catch(() => {});
    return;
  }
  const Context = window.AudioContext || window.webkitAudioContext;
  try {
    audio.context = new Context({ sampleRate: SOUND_RATE, latencyHint: "interactive" });
  } catch (e) {
    // A rate the device refuses: the browser resamples the game's 48 kHz buffers.
    audio.context = new Context({ latencyHint: "interactive" });
  }
  state.sound.rate = audio.context.sampleRate;
  const update = () => (state.sound.context = audio.context.state);
  audio.context.onstatechange = update;
  update();
  if (audio.context.state === "suspended") audio.context.resume().catch(() => {});
}
for (const type of ["pointerdown", "keydown"]) window.addEventListener(type, startAudio, true);

// The audio context's time at the page's time `ms`. Its clock moves a block
// at a time: the largest offset seen is the truest, let go slowly so that the
// two clocks may drift apart.
function contextTimeAt(ms) {
  const now = performance.now();
  const offset = audio.context.currentTime - now / 1000;
  // 1 ms a second.
  const decayed = audio.offset === null ? -Infinity : audio.offset - (now - audio.offsetAt) * 1e-6;
  audio.offset = Math.max(offset, decayed);
  audio.offsetAt = now;
  return ms / 1000 + audio.offset;
}

// Never waits: a frame that cannot be queued in time is dropped.
function playSound(pointer, frames, dueMs) {
  const s = state.sound;
  s.offered += frames;
  const context = audio.context;
  if (!context || context.state !== "running" || frames <= 0) return;
  // The audio clock moves in blocks (and a fake device's in large ones): the
  // page's clock carried over says better where it is now.
  const now = Math.max(context.currentTime, contextTimeAt(performance.now()));
  const wanted = contextTimeAt(dueMs) + SOUND_DELAY;
  if (Math.abs(audio.next - wanted) > SOUND_SLACK || audio.next < now + SOUND_MARGIN) {
    if (s.played > 0) s.restarts++;
    // Past the delay already: this frame is dropped, the next one is timed afresh.
    if (wanted < now + SOUND_MARGIN) {
      audio.next = 0;
      s.skipped += frames;
      return;
    }
    audio.next = wanted;
  }
  const ahead = audio.next - now;
  const buffer = context.createBuffer(2, frames, SOUND_RATE);
  const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  const samples = Module.HEAP16.subarray(pointer >> 1, (pointer >> 1) + 2 * frames);
  let loud = 0;
  for (let i = 0; i < frames; ++i) {
    const l = samples[2 * i], r = samples[2 * i + 1];
    if (l !== 0) loud++;
    if (r !== 0) loud++;
    left[i] = l / 32768;
    right[i] = r / 32768;
  }
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  source.start(audio.next);
  audio.next += frames / SOUND_RATE;
  s.played += frames;
  s.nonSilent += loud;
  s.aheadMs.push(ahead * 1000);
  s.deviceMs = ((context.baseLatency || 0) + (context.outputLatency || 0)) * 1000;
  if (s.aheadMs.length > 700) s.aheadMs.shift();
}

// ---- the game's arguments ----

const query = new URLSearchParams(window.location.search);

function wholeNumber(name) {
  const v = query.get(name);
  if (v === null) return null;
  if (!/^[0-9]{1,20}$/.test(v)) throw new Error(name + " must be a whole number, not '" + v.slice(0, 40) + "'");
  return v;
}

// A script is its text, or a file below this page (no "..", no other site).
async function scriptText(value) {
  if (/[\s]/.test(value)) return value;
  if (!/^[A-Za-z0-9_][A-Za-z0-9_.\/-]*$/.test(value) || value.split("/").includes(".."))
    throw new Error("script must be a script's text or a path below the page, not '" + value.slice(0, 40) + "'");
  const response = await fetch(value, { credentials: "same-origin" });
  if (!response.ok) throw new Error("cannot load the script " + value + ": " + response.status);
  return response.text();
}

async function gameArguments() {
  const args = ["--data", "/data"];
  const seed = wholeNumber("seed");
  const every = wholeNumber("hash-every");
  const frames = wholeNumber("frames");
  if (seed !== null) args.push("--seed", seed);
  if (every !== null) args.push("--hash-every", every);
  if (frames !== null) args.push("--frames", frames);
  const sound = query.get("sound");
  if (sound !== null && sound !== "on" && sound !== "off") throw new Error("sound must be on or off, not '" + sound.slice(0, 40) + "'");
  state.sound.wanted = sound !== "off" && !!(window.AudioContext || window.webkitAudioContext);
  if (sound === "off") args.push("--no-sound");
  const volume = wholeNumber("volume");
  if (volume !== null) {
    if (Number(volume) > 100) throw new Error("volume must be 0 to 100, not " + volume);
    args.push("--volume", volume);
  }
  let settings = query.get("settings");
  // A replay never depends on the player's own settings.
  const replay = query.has("script") || query.has("timedemo");
  if (settings === null && !replay) {
    try {
      settings = window.localStorage.getItem("soulrescue.ini");
    } catch (e) {
      settings = null; // storage refused (private mode, a sandboxed frame)
    }
  }
  if (settings !== null && settings !== "none") args.push("--config", "/soulrescue.ini");
  else args.push("--no-config");
  const warp = query.get("warp");
  if (warp !== null) {
    const m = /^(easy|hard):([0-9]{1,2})$/.exec(warp);
    if (!m) throw new Error("warp must be easy:N or hard:N, not '" + warp.slice(0, 40) + "'");
    args.push("--warp", m[1], m[2]);
  }
  let script = null;
  if (query.has("timedemo")) {
    script = await scriptText(query.get("timedemo"));
    args.push("--timedemo", "/script.txt");
  } else if (query.has("script")) {
    script = await scriptText(query.get("script"));
    args.push("--input", "/script.txt");
  }
  return { args, script, settings: settings === "none" ? null : settings, paced: script === null };
}

// ---- the program ----

// main, called so that its end is seen even after it has yielded to the
// browser (the runtime's own call loses the return of a resumed main).
function runMain(args) {
  const all = ["soulrescue", ...args];
  const argv = Module._malloc((all.length + 1) * 4);
  all.forEach((a, i) => Module.HEAPU32.set([Module.allocateUTF8(a)], argv / 4 + i));
  Module.HEAPU32.set([0], argv / 4 + all.length);
  return Module.ccall("main", "number", ["number", "number"], [all.length, argv], { async: true });
}

function ended(status) {
  state.exitStatus = status;
  state.done = true;
  const why = "The game stopped (status " + status + "): " + (state.errors.slice(-1)[0] || "");
  // One that stops before its first picture says why where the picture would be.
  if (status !== 0 && state.firstPictureMs === null) fail(why);
  else statusText.textContent = status === 0 ? "The game has ended: reload the page to play again." : why;
}

var Module = {
  canvas,
  srPaced: true,
  // The file-error wait reads the terminal: the page has none.
  stdin: () => null,
  print: (line) => {
    if (line.startsWith("hash ")) state.hashes.push(line);
    else state.lines.push(line);
    if (line.startsWith("timedemo:")) statusText.textContent = line;
  },
  printErr: (line) => {
    state.errors.push(line);
    console.warn(line);
  },
  onAbort: (what) => fail("The game stopped: " + what),
  srWaitRefresh: (wakeUp) => {
    if (state.wokeAt !== null) state.busyMs += performance.now() - state.wokeAt;
    requestAnimationFrame(() => {
      state.wokeAt = performance.now();
      wakeUp();
    });
  },
  srDraw: (pointer) => {
    image.data.set(Module.HEAPU8.subarray(pointer, pointer + 320 * 200 * 4));
    context.putImageData(image, 0, 0);
    if (state.firstPictureMs === null) {
      state.firstPictureMs = performance.now();
      loadingBox.hidden = true;
    }
  },
  srToggleFullscreen: toggleFullscreen,
  srScreenshot: () => saveScreenshot().catch((e) => console.warn("screenshot: " + e.message)),
  srSoundOn: () => state.sound.wanted,
  srPlaySound: playSound,
  srReport: (steps, dropped, refreshes) => {
    state.steps = steps;
    state.dropped = dropped;
    state.refreshes = refreshes;
    const now = performance.now();
    state.samples.push([now, steps]);
    while (state.samples.length > 1 && now - state.samples[0][0] > 60000) state.samples.shift();
    if (refreshes % 60 === 0 && Module.srPaced) rateText.textContent = state.stepsPerSecond(2).toFixed(1) + " steps/s";
  },
  onRuntimeInitialized: async () => {
    showLoading("start", "Starting the game\u2026");
    try {
      const { args, script, settings, paced } = await gameArguments();
      if (script !== null) Module.FS.writeFile("/script.txt", script);
      if (settings !== null) Module.FS.writeFile("/soulrescue.ini", settings);
      Module.srPaced = paced;
      statusText.textContent = paced ? "Click the picture to play." : "Replaying a script.";
      state.started = true;
      document.dispatchEvent(new Event("soulrescue-started"));
      canvas.focus();
      ended(await runMain(args));
    } catch (e) {
      fail(String(e.message || e));
    }
  },
};
canvas.addEventListener("click", () => canvas.focus());
// The keys reach the game only while the picture has the focus.
canvas.addEventListener("focus", () => {
  if (state.started && !state.done && Module.srPaced) statusText.textContent = "Playing.";
});
canvas.addEventListener("blur", () => {
  if (state.started && !state.done && Module.srPaced) statusText.textContent = "Click the picture to play.";
});


// ---- F12: the picture as the game drew it and as the page shows it ----

// "soulrescue-YYYY-MM-DD-HH-MM-SS", local time, as the window's screenshots.
function screenshotName(when) {
  const two = (n) => String(n).padStart(2, "0");
  return `soulrescue-${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}-${two(when.getHours())}-${two(when.getMinutes())}-${two(when.getSeconds())}`;
}

function pngOf(source) {
  return new Promise((resolve, reject) => source.toBlob((b) => (b ? resolve(b) : reject(new Error("no PNG"))), "image/png"));
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

async function saveScreenshot() {
  const name = screenshotName(new Date());
  const scale = state.scale;
  const plain = context.getImageData(0, 0, 320, 200);
  // 320 x 240 a scale step, each row the picture's row under its middle.
  const w = 320 * scale, h = 240 * scale;
  const scaled = new ImageData(w, h);
  const from = new Uint32Array(plain.data.buffer), to = new Uint32Array(scaled.data.buffer);
  for (let y = 0; y < h; ++y) {
    const row = Math.floor(((2 * y + 1) * 200) / (2 * h)) * 320;
    for (let x = 0; x < w; ++x) to[y * w + x] = from[row + Math.floor(x / scale)];
  }
  const big = document.createElement("canvas");
  big.width = w;
  big.height = h;
  big.getContext("2d").putImageData(scaled, 0, 0);
  const names = [name + ".png", `${name}-${scale}x.png`];
  download(await pngOf(canvas), names[0]);
  download(await pngOf(big), names[1]);
  state.screenshots.push(...names);
  statusText.textContent = `Saved ${names[0]} (320 x 200) and ${names[1]} (${w} x ${h}).`;
}

// ---- loading ----

function kilobytes(n) {
  return Math.round(n / 1024).toLocaleString("en");
}

function showLoading(phase, text) {
  const l = state.loading;
  l.phase = phase;
  if (state.failure) return;
  loadingBox.className = phase === "start" ? "starting" : "";
  loadingText.textContent = text;
  loadingFill.style.width = l.total > 0 ? (100 * l.loaded) / l.total + "%" : "0";
}

// The whole file, its bytes counted as they come; `known` adds its size once
// the response says it.
async function fetchCounted(name, known) {
  let response;
  try {
    response = await fetch(name, { credentials: "same-origin" });
  } catch (e) {
    throw new Error(`The game could not be loaded: ${name} did not arrive (${e.message}). Check the connection and reload the page.`);
  }
  if (!response.ok)
    throw new Error(`The game could not be loaded: ${name} was refused (${response.status} ${response.statusText}). Reload the page to try again.`);
  const size = Number(response.headers.get("Content-Length")) || 0;
  known(size);
  const parts = [];
  let got = 0;
  const reader = response.body.getReader();
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch (e) {
      throw new Error(`The game could not be loaded: ${name} broke off after ${kilobytes(got)} kB (${e.message}). Reload the page to try again.`);
    }
    if (chunk.done) break;
    parts.push(chunk.value);
    got += chunk.value.length;
    state.loading.loaded += chunk.value.length;
    showLoading("download", `Loading the game: ${kilobytes(state.loading.loaded)} of ${kilobytes(state.loading.total)} kB`);
  }
  if (size && got !== size)
    throw new Error(`The game could not be loaded: ${name} came short (${got} of ${size} bytes). Reload the page to try again.`);
  const bytes = new Uint8Array(got);
  let at = 0;
  for (const p of parts) bytes.set(p, at), (at += p.length);
  return { bytes, build: response.headers.get("X-Soulrescue-Build") };
}

// A new build that takes over while this page loads: start again, whole.
const controlledBefore = "serviceWorker" in navigator && !!navigator.serviceWorker.controller;

function keepOffline() {
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (!controlledBefore) return;
    if (state.loading.phase === "download") window.location.reload();
    else if (!state.failure) statusText.textContent = "A new version of the game is kept: reload the page to play it.";
  });
  navigator.serviceWorker.register("sw.js").catch((e) => console.warn("offline play unavailable: " + e.message));
}

async function load() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("This browser cannot run the game: it has no WebAssembly (or it is turned off). Try another browser, or a newer one.");
    return;
  }
  keepOffline();
  showLoading("download", "Loading the game\u2026");
  const known = (n) => {
    state.loading.total += n;
  };
  const [wasm, data] = await Promise.all([fetchCounted("soulrescue.wasm", known), fetchCounted("soulrescue.data", known)]);
  if (wasm.build !== data.build) {
    // Files of two builds: the new one is not whole yet, or has just taken over.
    throw new Error("The game's files are of two versions (the page was updated while it loaded). Reload the page.");
  }
  state.loading.build = wasm.build;
  showLoading("start", "Starting the game\u2026");
  Module.wasmBinary = wasm.bytes;
  Module.getPreloadedPackage = (name, size) => {
    if (data.bytes.length === size) return data.bytes.buffer;
    const why = `The game could not be loaded: soulrescue.data is ${data.bytes.length} bytes, not the ${size} of this build. Reload the page to try again.`;
    fail(why);
    throw new Error(why);
  };
  const program = document.createElement("script");
  program.src = "soulrescue.js";
  program.onerror = () => fail("The game could not be loaded: soulrescue.js was refused. Reload the page to try again.");
  document.body.appendChild(program);
}

load().catch((e) => fail(String(e.message || e)));
