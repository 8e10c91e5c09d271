// The page's speed in headless Chromium, against the native game in the same
// run: steps a second of paced play over 10 s (target: 70 within 1%), and
// the time of one frame's work in WebAssembly and natively, both replaying
// the same script as a timedemo (the page's without the browser's pacing)
// on the frame benchmark's heaviest level, hard 5 with two ships.
// Min and median of the repeats.
//
// node bench/web-speed.mjs PAGE_DIR NATIVE_GAME DATA_DIR [CHROMIUM] [REPEATS] [OTHER_PAGE_DIR]
// OTHER_PAGE_DIR: a second build of the page (e.g. without Asyncify) timed alike.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { servePage, startBrowser, openPage } from "../tests/web/page.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [pageDir, game, dataDir, chromium = "/usr/bin/chromium", repeatsText = "3", otherDir] = process.argv.slice(2);
const repeats = Number(repeatsText);
const scriptFile = join(here, "web-level.script");
const script = readFileSync(scriptFile, "utf8");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const summary = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)] };
};
const msPerFrame = (line) => {
  const m = /timedemo: (\d+) frames, ([0-9.]+) seconds/.exec(line);
  if (!m) throw new Error("no timedemo line in " + line);
  return (Number(m[2]) * 1000) / Number(m[1]);
};

function nativeTimedemo() {
  return msPerFrame(execFileSync(game, ["--timedemo", scriptFile, "--warp", "hard", "5", "--data", dataDir], { encoding: "utf8" }));
}

async function pageTimedemo(browser, url) {
  const page = await openPage(browser, url + "?" + new URLSearchParams({ timedemo: script, warp: "hard:5" }));
  await page.waitForFunction(() => window.soulrescue.done, { timeout: 300000, polling: 200 });
  const lines = await page.evaluate(() => window.soulrescue.lines);
  await page.close();
  return msPerFrame(lines.find((l) => l.startsWith("timedemo:")) || "");
}

async function pacedRate(browser, url) {
  const page = await openPage(browser, url);
  await page.click("#canvas");
  // Held past a frame: a tap within one frame is no key press to the game.
  await page.keyboard.down("Digit1");
  await new Promise((r) => setTimeout(r, 100));
  await page.keyboard.up("Digit1");
  await sleep(6000);  // into the level
  const read = () => page.evaluate(() => [performance.now(), soulrescue.steps, soulrescue.dropped, soulrescue.busyMs]);
  const before = await read();
  await sleep(10000);
  const after = await read();
  await page.close();
  const steps = after[1] - before[1];
  return { rate: (steps * 1000) / (after[0] - before[0]), dropped: after[2] - before[2], busy: (after[3] - before[3]) / steps };
}

const server = await servePage(pageDir);
const other = otherDir ? await servePage(otherDir) : null;
const { browser, close } = await startBrowser(chromium);
try {
  const rates = [], dropped = [], busy = [], wasm = [], native = [], otherWasm = [];
  for (let i = 0; i < repeats; ++i) {
    const r = await pacedRate(browser, server.url);
    rates.push(r.rate);
    dropped.push(r.dropped);
    busy.push(r.busy);
    // Interleaved, so both see the same load on the machine.
    native.push(nativeTimedemo());
    wasm.push(await pageTimedemo(browser, server.url));
    if (other) otherWasm.push(await pageTimedemo(browser, other.url));
  }
  const f = (x) => x.toFixed(3);
  const r = summary(rates), w = summary(wasm), n = summary(native);
  console.log(`paced steps per second over 10 s: min ${r.min.toFixed(2)}, median ${r.median.toFixed(2)} (dropped ${dropped.join(", ")})`);
  const b = summary(busy);
  console.log(`paced play, the game's time per step (with drawing the canvas): min ${f(b.min)} ms, median ${f(b.median)} ms`);
  console.log(`one frame, WebAssembly: min ${f(w.min)} ms, median ${f(w.median)} ms`);
  console.log(`one frame, native:      min ${f(n.min)} ms, median ${f(n.median)} ms`);
  console.log(`WebAssembly / native (medians): ${(w.median / n.median).toFixed(2)}`);
  if (other) {
    const o = summary(otherWasm);
    console.log(`one frame, other page:  min ${f(o.min)} ms, median ${f(o.median)} ms; this page / other (medians): ${(w.median / o.median).toFixed(2)}`);
  }
} finally {
  await close();
  server.close();
  other?.close();
}
