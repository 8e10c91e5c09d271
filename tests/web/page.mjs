// What the browser tests share: the built page served on a free local port,
// and the system's Chromium driven by puppeteer-core (no browser download).
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".txt": "text/plain",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves the files below `root` on 127.0.0.1 at a port the system picks;
// `extra` maps more paths ("/name") to files. `offline()` stops it, as a
// network gone away (the connections that stay open too), `served` counts
// the requests of each path.
export async function servePage(root, extra = {}) {
  const served = new Map();
  const server = createServer((request, response) => {
    const asked = new URL(request.url, "http://x").pathname;
    served.set(asked, (served.get(asked) || 0) + 1);
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    if (extra[path]) {
      response.writeHead(200, { "Content-Type": "text/plain" });
      response.end(readFileSync(extra[path]));
      return;
    }
    const file = join(root, path === sep || path === "/" ? "index.html" : path);
    if (!file.startsWith(root + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = readFileSync(file);
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream", "Content-Length": body.length });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const close = () => {
    server.close();
    server.closeAllConnections();
  };
  return { url: `http://127.0.0.1:${server.address().port}/`, close, offline: close, served };
}

export async function startBrowser(executablePath) {
  const profile = mkdtempSync(join(tmpdir(), "soulrescue-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // Containers give /dev/shm a few MB, too little for the renderer.
    "--disable-dev-shm-usage",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, args, headless: true, userDataDir: profile });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page with a query and waits until the game has started;
// `prepare(page)` runs before the page loads.
export async function openPage(browser, url, timeoutMs = 60000, prepare = null) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1300, height: 1100 });
  if (prepare) await prepare(page);
  page.on("pageerror", (e) => console.error("page error:", e.message));
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.soulrescue && (window.soulrescue.started || window.soulrescue.failure), {
    timeout: timeoutMs,
  });
  const failure = await page.evaluate(() => window.soulrescue.failure);
  if (failure) throw new Error("the page did not start the game: " + failure);
  return page;
}

// Where player 1's ship is on the canvas: the middle of the pixels drawn in
// its colours (palette 120..124 and 126, those no other entry shares), below
// the status bar. null when none is there.
export async function shipPosition(page) {
  return page.evaluate(() => {
    const dac = Module.HEAPU8.subarray(Module._sr_web_dac(), Module._sr_web_dac() + 768);
    const widen = (v) => ((v & 63) << 2) | ((v & 63) >> 4);
    const rgb = (i) => (widen(dac[i * 3]) << 16) | (widen(dac[i * 3 + 1]) << 8) | widen(dac[i * 3 + 2]);
    const counts = new Map();
    for (let i = 0; i < 256; ++i) counts.set(rgb(i), (counts.get(rgb(i)) || 0) + 1);
    const ship = new Set([120, 121, 122, 123, 124, 126].map(rgb).filter((c) => counts.get(c) === 1));
    const canvas = document.getElementById("canvas");
    const pixels = canvas.getContext("2d").getImageData(0, 0, 320, 200).data;
    let sx = 0, sy = 0, n = 0;
    for (let y = 20; y < 200; ++y)
      for (let x = 0; x < 320; ++x) {
        const o = (y * 320 + x) * 4;
        if (ship.has((pixels[o] << 16) | (pixels[o + 1] << 8) | pixels[o + 2])) {
          sx += x;
          sy += y;
          ++n;
        }
      }
    return n < 8 ? null : { x: sx / n, y: sy / n, pixels: n };
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const stepsTaken = (page) => page.evaluate(() => window.soulrescue.steps);

// Waits until the game has taken `steps` more steps: its own clock, so a busy
// machine only makes the wait longer; `boundMs` of real time at most.
export async function waitSteps(page, steps, boundMs = 60000) {
  const from = await stepsTaken(page);
  const began = Date.now();
  while ((await stepsTaken(page)) - from < steps && Date.now() - began < boundMs) await sleep(20);
}

// The ship of a level just begun (null if none came within `steps` of the
// game's steps): looked for once the screen before it has gone (the title,
// the level's name) and the level has faded in, then half a second of the
// game's steps later.
export async function levelShip(page, steps = 1400, boundMs = 60000) {
  const from = await stepsTaken(page);
  const began = Date.now();
  let gone = false;
  while (Date.now() - began < boundMs && (await stepsTaken(page)) - from < steps) {
    const seen = await shipPosition(page);
    if (!seen) {
      gone = true;
    } else if (gone) {
      await waitSteps(page, 35);
      return (await shipPosition(page)) ?? seen;
    }
    await sleep(50);
  }
  return null;
}

// Starts a one-player game from the title with the 1 key, held for steps
// of the game's own; pressed again if no level came (a page that has just
// started may not be at the title yet). The level's ship, or null.
export async function startGame(page) {
  for (let tries = 0; tries < 3; ++tries) {
    await page.keyboard.down("Digit1");
    await waitSteps(page, 5);
    await page.keyboard.up("Digit1");
    const ship = await levelShip(page, 700);
    if (ship) return ship;
  }
  return null;
}

// Watches the ship while something holds it to the right: the furthest
// right it was seen, once that is more than `px` right of `start` or when
// the game has taken `steps` steps (three seconds of play) without that; null
// if it was not seen. (A busy machine may look only after it has flown on
// into something and out of sight.)
export async function shipGoneRight(page, start, px = 10, steps = 210, boundMs = 60000) {
  const from = await stepsTaken(page);
  const began = Date.now();
  let furthest = null;
  while (Date.now() - began < boundMs) {
    await sleep(20);
    const seen = await shipPosition(page);
    if (seen && (!furthest || seen.x > furthest.x)) furthest = seen;
    if (furthest && start && furthest.x - start.x > px) break;
    if ((await stepsTaken(page)) - from >= steps) break;
  }
  return furthest;
}
