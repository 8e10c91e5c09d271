// The page around the game: the canvas's size, fullscreen, the game's
// arguments from the address, and what a test reads (window.soulrescue).
//
// Query parameters (the test mode): seed=S, script=TEXT or script=PATH
// (a file under this page), hash-every=N, frames=N play a script unpaced
// exactly as the native --headless --input does; timedemo=TEXT|PATH replays
// one headless in the page and prints its speed; warp=easy:N or hard:N
// starts the first game at that level.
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
  steps: 0,        // steps taken (paced play)
  dropped: 0,      // steps dropped after stalls
  refreshes: 0,
  samples: [],     // [time ms, steps] at each refresh, the last minute
  busyMs: 0,       // time the game ran between its yields (its steps and the drawing)
  wokeAt: null,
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

function fail(why) {
  state.failure = why;
  statusText.textContent = why;
}

// ---- size: 320 x 240 square pixels per scale, an integer number of device pixels ----

function fit() {
  const ratio = window.devicePixelRatio || 1;
  const full = document.fullscreenElement === screenBox;
  const width = (full ? window.innerWidth : Math.min(window.innerWidth, 1280)) * ratio;
  const height = (full ? window.innerHeight : window.innerHeight - 80) * ratio;
  const scale = Math.max(1, Math.min(Math.floor(width / 320), Math.floor(height / 240)));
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
  return { args, script, paced: script === null };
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
  statusText.textContent =
    status === 0
      ? "The game has ended: reload the page to play again."
      : "The game stopped (status " + status + "): " + (state.errors.slice(-1)[0] || "");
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
  },
  srToggleFullscreen: toggleFullscreen,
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
    try {
      const { args, script, paced } = await gameArguments();
      if (script !== null) Module.FS.writeFile("/script.txt", script);
      Module.srPaced = paced;
      statusText.textContent = paced ? "Click the picture to play." : "Replaying a script.";
      state.started = true;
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
