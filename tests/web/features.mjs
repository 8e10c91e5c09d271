// The page's own features in a real browser: the loading bar and its
// messages, play without the network and a new build taking over whole, the
// settings panel, and F12's pictures. Each part runs in a browser context of
// its own (its own storage, caches and service worker).
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createHash } from "node:crypto";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";
import { servePage, shipGoneRight, shipPosition, sleep, startGame } from "./page.mjs";

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

async function freshPage(browser, prepare = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1300, height: 1100 });
  page.on("pageerror", (e) => console.error("page error:", e.message));
  if (prepare) await prepare(page);
  return { context, page };
}

const started = (page, timeout = 60000) =>
  page.waitForFunction(() => window.soulrescue && (window.soulrescue.started || window.soulrescue.failure), { timeout });
const firstPicture = (page, timeout = 60000) =>
  page.waitForFunction(() => window.soulrescue.firstPictureMs !== null || window.soulrescue.failure, { timeout });
const loadingView = (page) =>
  page.evaluate(() => ({
    hidden: document.getElementById("loading").hidden,
    text: document.getElementById("loading-text").textContent,
    ...window.soulrescue.loading,
    failure: window.soulrescue.failure,
    firstPictureMs: window.soulrescue.firstPictureMs,
  }));

// Starts a one-player game with real keys and holds `key` until the ship has
// gone right; the start and the end seen.
async function flyRight(page, key) {
  await page.click("#canvas");
  const start = await startGame(page);
  if (!start) return { start, end: null };
  await page.keyboard.down(key);
  const end = await shipGoneRight(page, start);
  await page.keyboard.up(key);
  return { start, end };
}
const flewRight = ({ start, end }) => !!(start && end && end.x - start.x > 10);

// ---- the loading bar, its failures ----

async function loadingBar({ browser, pageDir, check, shots }) {
  const server = await servePage(pageDir);
  const sizes = ["soulrescue.wasm", "soulrescue.data"].map((f) => readFileSync(join(pageDir, f)).length);
  const total = sizes[0] + sizes[1];
  console.log(`sizes: soulrescue.wasm ${sizes[0]} bytes, soulrescue.data ${sizes[1]} bytes`);
  try {
    // Unhurried first: the time to the first picture. When the bar goes is
    // seen from outside the page.
    {
      const watch = (p) =>
        p.evaluateOnNewDocument(() => {
          document.addEventListener("DOMContentLoaded", () => {
            const box = document.getElementById("loading");
            new MutationObserver(() => {
              if (box.hidden && window.barGoneMs === undefined) window.barGoneMs = performance.now();
            }).observe(box, { attributes: true });
          });
        });
      const { context, page } = await freshPage(browser, watch);
      await page.goto(server.url, { waitUntil: "load" });
      await firstPicture(page);
      await sleep(200);
      const v = await loadingView(page);
      const gone = await page.evaluate(() => window.barGoneMs);
      console.log(`first picture ${v.firstPictureMs.toFixed(0)} ms after the page was asked for (headless, local server); the bar went at ${gone?.toFixed(0)} ms`);
      check(v.hidden && v.loaded === total && v.total === total && gone >= v.firstPictureMs, `the bar counted both files whole (${v.loaded} of ${v.total} bytes) and went at the first picture`);
      await context.close();
    }
    // A slow network: the bar is seen before the first picture (the rest of
    // the download takes seconds at this rate, however busy the machine).
    {
      const { context, page } = await freshPage(browser);
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 200 * 1024, uploadThroughput: 200 * 1024 });
      await page.goto(server.url, { waitUntil: "domcontentloaded" });
      await page.waitForFunction((t) => window.soulrescue.loading.loaded > t / 3, { timeout: 60000, polling: 50 }, total);
      const v = await loadingView(page);
      if (shots) await page.screenshot({ path: join(shots, "loading-bar.png"), clip: { x: 0, y: 0, width: 1300, height: 1000 } });
      const width = await page.evaluate(() => parseFloat(document.getElementById("loading-fill").style.width));
      console.log(`while loading: "${v.text}", bar ${width.toFixed(0)}%`);
      check(!v.hidden && v.firstPictureMs === null && /^Loading the game: [0-9,]+ of [0-9,]+ kB$/.test(v.text) && v.total === total && width > 0 && width < 100,
        `before the first picture the bar shows the bytes: "${v.text}"`);
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await firstPicture(page);
      check((await loadingView(page)).hidden, "the bar went at the first picture");
      await context.close();
    }
    // A file that fails, and a browser without WebAssembly: a message where the picture would be.
    const cases = [
      ["the data refused", (p) => p.setRequestInterception(true).then(() => p.on("request", (r) => (r.url().endsWith(".data") ? r.respond({ status: 404, body: "" }) : r.continue()))), /soulrescue\.data was refused \(404/],
      ["the program cut off", (p) => p.setRequestInterception(true).then(() => p.on("request", (r) => (r.url().endsWith(".wasm") ? r.abort("connectionreset") : r.continue()))), /soulrescue\.wasm did not arrive/],
      ["no WebAssembly", (p) => p.evaluateOnNewDocument(() => delete window.WebAssembly), /no WebAssembly/],
    ];
    for (const [what, prepare, message] of cases) {
      const { context, page } = await freshPage(browser, prepare);
      await page.goto(server.url, { waitUntil: "load" });
      await started(page);
      const v = await loadingView(page);
      if (shots && what === "the data refused") await page.screenshot({ path: join(shots, "loading-failed.png"), clip: { x: 0, y: 0, width: 1300, height: 1000 } });
      check(!v.hidden && message.test(v.text) && v.failure === v.text, `${what}: the message stands over the picture: "${v.text}"`);
      await context.close();
    }
  } finally {
    server.close();
  }
}

// ---- offline, and a new build ----

function buildOf(dir) {
  return /const BUILD = "([0-9a-f]+)"/.exec(readFileSync(join(dir, "sw.js"), "utf8"))[1];
}

const cachesOf = (page) =>
  page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    }
    return out;
  });

async function untilCaches(page, want, ms = 20000) {
  let seen = null;
  for (let t = 0; t < ms; t += 200) {
    seen = await cachesOf(page);
    if (Object.keys(seen).join() === want) return seen;
    await sleep(200);
  }
  return seen;
}

async function offline({ browser, pageDir, check, native, script }) {
  const server = await servePage(pageDir);
  const build = buildOf(pageDir);
  const files = [...readFileSync(join(pageDir, "sw.js"), "utf8").matchAll(/\["([^"]+)", "[0-9a-f]{64}"\]/g)].map((m) => m[1]).sort();
  const { context, page } = await freshPage(browser);
  try {
    await page.goto(server.url, { waitUntil: "load" });
    await started(page);
    const kept = await untilCaches(page, "soulrescue-" + build);
    check(JSON.stringify(kept) === JSON.stringify({ ["soulrescue-" + build]: files }), `the first visit kept the build's ${files.length} files under soulrescue-${build}: ${JSON.stringify(Object.keys(kept))}`);
    const manifest = await page.evaluate(async () => {
      const m = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      return { name: m.name, display: m.display, theme: m.theme_color, icons: m.icons.map((i) => i.sizes) };
    });
    check(manifest.name === "Soul Rescue" && /fullscreen|standalone/.test(manifest.display) && manifest.theme && manifest.icons.includes("256x256"), `the page is installable: ${JSON.stringify(manifest)}`);
    server.offline();
    await page.reload({ waitUntil: "load" });
    await started(page);
    const v = await loadingView(page);
    check(!v.failure && v.build === build, `without the network the page came from the kept files (build ${v.build})`);
    const flight = await flyRight(page, "ArrowRight");
    check(flewRight(flight), `and plays: the ship flew right ${JSON.stringify(flight)}`);
    // A replay too, its pictures the native ones.
    const query = new URLSearchParams({ script, "hash-every": "1", frames: "200" });
    await page.goto(server.url + "?" + query.toString(), { waitUntil: "load" });
    await page.waitForFunction(() => window.soulrescue.done, { timeout: 120000, polling: 500 });
    const hashes = await page.evaluate(() => window.soulrescue.hashes);
    check(hashes.slice(0, 200).join() === native.slice(0, 200).join(), `offline, a replay's 200 frames hash as the native game's (${hashes.length} lines)`);
  } finally {
    await context.close();
    server.close();
  }
}

// A copy of the page with page.css changed: its digest and the build's
// version rewritten in sw.js; `wrongData` lists a digest of the data that is
// not the served file's (a build half copied to the server).
function deploy(dir, build, wrongData) {
  const css = readFileSync(join(dir, "page.css"), "utf8").replace(/\/\* build .*\*\/\n$/, "") + `/* build ${build} */\n`;
  writeFileSync(join(dir, "page.css"), css);
  let sw = readFileSync(join(dir, "sw.js"), "utf8").replace(/const BUILD = "[^"]+"/, `const BUILD = "${build}"`);
  sw = sw.replace(/\["page\.css", "[0-9a-f]{64}"\]/, `["page.css", "${sha256(css)}"]`);
  const data = wrongData ? "0".repeat(64) : sha256(readFileSync(join(dir, "soulrescue.data")));
  sw = sw.replace(/\["soulrescue\.data", "[0-9a-f]{64}"\]/, `["soulrescue.data", "${data}"]`);
  writeFileSync(join(dir, "sw.js"), sw);
  return css;
}

async function newBuild({ browser, pageDir, check }) {
  const dir = mkdtempSync(join(tmpdir(), "soulrescue-page-"));
  cpSync(pageDir, dir, { recursive: true });
  const server = await servePage(dir);
  const old = buildOf(dir);
  const { context, page } = await freshPage(browser);
  const update = () => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => "updated", (e) => "refused: " + e.message));
  try {
    await page.goto(server.url, { waitUntil: "load" });
    await started(page);
    await untilCaches(page, "soulrescue-" + old);
    // Half a build on the server: the new list, the old data.
    deploy(dir, "0000000000000001", true);
    const half = await update();
    await sleep(1000);
    let kept = await untilCaches(page, "soulrescue-" + old, 2000);
    await page.reload({ waitUntil: "load" });
    await started(page);
    const v = await loadingView(page);
    check(Object.keys(kept).join() === "soulrescue-" + old && v.build === old && !v.failure, `a build whose files do not match it is refused (${half}); the old one plays whole: ${JSON.stringify(Object.keys(kept))}, loaded ${v.build}`);
    // The whole build: it replaces the old files, all of them.
    const css = deploy(dir, "0000000000000002", false);
    await update();
    kept = await untilCaches(page, "soulrescue-0000000000000002");
    await page.reload({ waitUntil: "load" });
    await started(page);
    const w = await loadingView(page);
    const served = await page.evaluate(() => fetch("page.css").then((r) => r.text()));
    check(Object.keys(kept).join() === "soulrescue-0000000000000002" && w.build === "0000000000000002" && served === css, `the whole new build took over, the old cache gone: ${JSON.stringify(Object.keys(kept))}, loaded ${w.build}`);
  } finally {
    await context.close();
    server.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- the settings panel ----

async function settingsPanel({ browser, pageDir, check, shots }) {
  const server = await servePage(pageDir);
  const { context, page } = await freshPage(browser);
  const text = () => page.evaluate(() => document.getElementById("settings-text").value);
  const storedText = () => page.evaluate(() => localStorage.getItem("soulrescue.ini"));
  try {
    await page.goto(server.url, { waitUntil: "load" });
    await started(page);
    await page.click("#settings-button");
    const shown = await page.evaluate(() => ({
      open: !document.getElementById("settings").hidden,
      right: document.getElementById("settings-p1-right").textContent,
      fire2: document.getElementById("settings-p2-fire").textContent,
    }));
    check(shown.open && shown.right === "RIGHT" && shown.fire2 === "SPACE", `the panel opens with the keys in use: ${JSON.stringify(shown)}`);
    // Bound by pressing it.
    await page.click("#settings-p1-right");
    await page.keyboard.press("KeyD");
    await page.click("#settings-p2-fire");
    await page.keyboard.press("Enter");
    await page.$eval("#settings-volume", (e) => {
      e.value = "40";
      e.dispatchEvent(new Event("change"));
    });
    await page.$eval("#settings-sound", (e) => e.click());
    await page.$eval("#settings-deadzone", (e) => {
      e.value = "30";
      e.dispatchEvent(new Event("change"));
    });
    const written = await text();
    console.log("the panel wrote:\n" + written);
    const lines = ["[keys]", "p1_right = D", "p2_fire = ENTER", "[audio]", "volume = 40", "sound = false", "[pad]", "deadzone = 30"];
    check(lines.every((l) => written.split("\n").includes(l)) && (await storedText()) === written, "keys pressed, volume, sound and dead zone are in the text, kept in the browser");
    // The text edited by hand: the game's reader's warnings shown.
    await page.focus("#settings-text");
    await page.keyboard.press("End");
    await page.keyboard.type("\n[keys]\np1_up = NOSUCHKEY\n");
    const warned = await page.evaluate(() => document.getElementById("settings-warnings").textContent);
    check(/soulrescue\.ini:\d+: /.test(warned), `a line the game cannot use is warned about: ${warned.split("\n")[0]}`);
    await page.$eval("#settings-text", (e, t) => {
      e.value = t;
      e.dispatchEvent(new Event("input"));
    }, written);
    if (shots) await page.screenshot({ path: join(shots, "settings-panel.png") });
    // A binding left waiting when the panel closes takes no key afterwards.
    await page.click("#settings-p1-up");
    await page.click("#settings-close");
    await page.click("#canvas");
    await page.keyboard.press("KeyW");
    check((await storedText()) === written && (await page.evaluate(() => document.getElementById("settings").hidden)), "closed, the panel takes no key");
    // and the game has them all (this start plays with the keys it read).
    const closed = await flyRight(page, "ArrowRight");
    check(flewRight(closed), `with the panel closed the game's keys fly the ship: ${JSON.stringify(closed)}`);
    // The next start plays with them.
    await page.reload({ waitUntil: "load" });
    await started(page);
    const flight = await flyRight(page, "KeyD");
    check(flewRight(flight), `after a reload the key bound in the panel flies the ship: ${JSON.stringify(flight)}`);
    const offered = await page.evaluate(() => window.soulrescue.sound.offered);
    check(offered === 0, `and the sound the panel turned off makes none (${offered} frames)`);
    // The address's settings still win.
    await page.goto(server.url + "?settings=none", { waitUntil: "load" });
    await started(page);
    const fromAddress = await flyRight(page, "ArrowRight");
    check(flewRight(fromAddress), `settings=none in the address plays with the default keys whatever the browser keeps: ${JSON.stringify(fromAddress)}`);
  } finally {
    await context.close();
    server.close();
  }
}

// ---- F12 ----

// A PNG's size and pixels (8-bit RGB or RGBA, as browsers write them).
function decodePng(bytes) {
  const width = bytes.readUInt32BE(16), height = bytes.readUInt32BE(20), depth = bytes[24], type = bytes[25];
  if (depth !== 8 || (type !== 6 && type !== 2)) throw new Error(`PNG of depth ${depth}, type ${type}`);
  const channels = type === 6 ? 4 : 3;
  const idat = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString("latin1", at + 4, at + 8);
    if (kind === "IDAT") idat.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const cur = new Uint8Array(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      cur[i] = (row[i] + predictor) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < channels ? cur[x * channels + k] : 255;
    prev = cur;
  }
  return { width, height, pixels: out };
}

async function screenshots({ browser, pageDir, check }) {
  const server = await servePage(pageDir);
  const folder = mkdtempSync(join(tmpdir(), "soulrescue-downloads-"));
  const { context, page } = await freshPage(browser);
  try {
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder, browserContextId: context.id });
    await page.goto(server.url + "?sound=off", { waitUntil: "load" });
    await started(page);
    await firstPicture(page);
    await page.click("#canvas");
    // The title, then paused in a level (a few seconds in, when it takes P): a still picture.
    const picture = () => page.evaluate(() => Array.from(document.getElementById("canvas").getContext("2d").getImageData(0, 0, 320, 200).data).join());
    await page.keyboard.press("Digit1");
    await sleep(4000);
    let still = false;
    for (let i = 0; i < 10 && !still; ++i) {
      await page.keyboard.press("KeyP");
      await sleep(300);
      const a = await picture();
      await sleep(300);
      still = a === (await picture());
      if (!still) await page.keyboard.press("KeyP");
    }
    await page.keyboard.press("F12");
    let files = [];
    for (let i = 0; i < 100 && files.length < 2; ++i) {
      await sleep(100);
      files = readdirSync(folder).filter((f) => f.endsWith(".png")).sort();
    }
    const scale = await page.evaluate(() => window.soulrescue.scale);
    console.log(`F12 saved ${JSON.stringify(files)} at scale ${scale}`);
    const plainName = files.find((f) => /^soulrescue-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.png$/.test(f));
    const scaledName = plainName && plainName.replace(/\.png$/, `-${scale}x.png`);
    check(files.length === 2 && plainName && files.includes(scaledName), "F12 downloaded two PNGs named as the window's screenshots");
    if (files.length === 2 && plainName && files.includes(scaledName)) {
      const plain = decodePng(readFileSync(join(folder, plainName)));
      const scaled = decodePng(readFileSync(join(folder, scaledName)));
      check(plain.width === 320 && plain.height === 200 && scaled.width === 320 * scale && scaled.height === 240 * scale,
        `sizes ${plain.width} x ${plain.height} and ${scaled.width} x ${scaled.height}`);
      let same = true;
      for (let y = 0; y < scaled.height && same; ++y)
        for (let x = 0; x < scaled.width && same; ++x) {
          const sy = Math.floor(((2 * y + 1) * 200) / (2 * scaled.height)), sx = Math.floor(x / scale);
          for (let k = 0; k < 4; ++k) same &&= scaled.pixels[(y * scaled.width + x) * 4 + k] === plain.pixels[(sy * 320 + sx) * 4 + k];
        }
      const canvas = await page.evaluate(() => Array.from(document.getElementById("canvas").getContext("2d").getImageData(0, 0, 320, 200).data));
      const colours = new Set();
      for (let i = 0; i < plain.pixels.length; i += 4) colours.add(plain.pixels.subarray(i, i + 3).join());
      const canvasSame = canvas.every((v, i) => v === plain.pixels[i]);
      console.log(`scaled matches plain: ${same}, canvas matches plain: ${canvasSame}`);
      check(same && colours.size > 8 && canvas.every((v, i) => v === plain.pixels[i]), `the scaled picture is the plain one at the window's shape, and the plain one is the (paused) canvas (${colours.size} colours)`);
    }
  } finally {
    await context.close();
    server.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

export const parts = { loadingBar, offline, newBuild, settingsPanel, screenshots };

export async function pageFeatures(t) {
  for (const part of [loadingBar, offline, newBuild, settingsPanel, screenshots]) {
    try {
      await part(t);
    } catch (e) {
      t.check(false, `${part.name}: ${e.stack || e}`);
    }
  }
}
