// The page in a real browser: a seeded script replayed in the page presents
// the same pictures, frame by frame, as the native game headless; and real
// key presses, not the test mode, fly the ship on the canvas, and its firing
// reaches the page's audio; a game pad plays as in the window.
//
// node browser_test.mjs PAGE_DIR NATIVE_GAME DATA_DIR CHROMIUM SCRIPT FRAMES
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { levelShip, servePage, startBrowser, openPage, shipGoneRight, shipPosition, sleep, startGame, stepsTaken, waitSteps } from "./page.mjs";
import { pageFeatures } from "./features.mjs";

const [pageDir, game, dataDir, chromium, scriptFile, framesText] = process.argv.slice(2);
const frames = Number(framesText);
const script = readFileSync(scriptFile, "utf8");
let failures = 0;
// Stereo frames of sound a step makes (48 kHz at 70 steps a second).
const SOUND_FRAMES_PER_STEP = Math.floor(48000 / 70);

function check(ok, what) {
  console.log((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) failures++;
}

function nativeHashes() {
  const out = execFileSync(game, ["--headless", "--input", scriptFile, "--frames", String(frames), "--hash-every", "1", "--data", dataDir], {
    encoding: "utf8",
    maxBuffer: 64 << 20,
  });
  return out.split("\n").filter((l) => l.startsWith("hash "));
}

// The script's text in the address, or (`path`) a file below the page.
async function replayInPage(browser, url, path = null, length = frames) {
  const query = new URLSearchParams({ script: path ?? script, "hash-every": "1", frames: String(length) });
  const page = await openPage(browser, url + "?" + query.toString());
  await page.waitForFunction(() => window.soulrescue.done, { timeout: 240000, polling: 500 });
  const result = await page.evaluate(() => ({
    hashes: window.soulrescue.hashes,
    status: window.soulrescue.exitStatus,
    soundFrames: window.soulrescue.sound.offered,
    // The page's own check of its vector code against its plain code.
    vectors: Module.ccall("sr_vector_check", "string", [], []),
  }));
  await page.close();
  return result;
}

function compareHashes(native, web) {
  const n = Math.min(native.length, web.length);
  let first = -1;
  for (let i = 0; i < n && first < 0; ++i) if (native[i] !== web[i]) first = i;
  console.log(`frames compared: ${n} (native ${native.length}, page ${web.length}); first difference: ${first < 0 ? "none" : native[first] + " vs " + web[first]}`);
  check(native.length === frames + 1, `the native game presented frames 0 to ${frames}`);
  check(web.length === native.length, "the page presented as many frames");
  check(first < 0, "every frame's picture and palette hash the same in the page");
}

async function flyWithRealKeys(browser, url) {
  // The player's settings, here from the address: D is bound to right as well.
  const settings = new URLSearchParams({ settings: "[keys]\np1_right = RIGHT D\n" });
  const page = await openPage(browser, url + "?" + settings.toString());
  // Small enough that the page itself could scroll.
  await page.setViewport({ width: 900, height: 500 });
  await page.click("#canvas");
  const start = await startGame(page);
  check(start !== null, "the level came up and the ship is on the canvas");
  if (!start) return page.close();
  for (const key of ["ArrowDown", "Space", "PageDown"]) await page.keyboard.press(key);
  const sound = () => page.evaluate(() => {
    const s = window.soulrescue.sound;
    const ahead = [...s.aheadMs].sort((a, b) => a - b);
    return { ...s, aheadMs: undefined, aheadMin: ahead[0], aheadMedian: ahead[ahead.length >> 1], aheadMax: ahead[ahead.length - 1] };
  });
  const beforeFire = await sound();
  await page.keyboard.down("ArrowRight");
  await page.keyboard.down("ControlLeft");
  // Held until the ship has gone a way (a busy machine may stall the page).
  const end = await shipGoneRight(page, start);
  await page.keyboard.up("ArrowRight");
  await page.keyboard.up("ControlLeft");
  const afterFire = await sound();
  console.log(`sound: ${JSON.stringify(afterFire)}`);
  check(afterFire.context === "running" && afterFire.played > 0, "the click started the page's audio and the game's frames reach it");
  check(afterFire.nonSilent > beforeFire.nonSilent, `firing was heard: ${afterFire.nonSilent - beforeFire.nonSilent} samples not silent`);
  check(afterFire.aheadMax <= (2 / 70) * 1000, `each frame plays within two frames of being made (${afterFire.aheadMin?.toFixed(1)} to ${afterFire.aheadMax?.toFixed(1)} ms, median ${afterFire.aheadMedian?.toFixed(1)})`);
  // M mutes (a key of the page's, the game never sees it), M again speaks.
  await page.keyboard.press("KeyM");
  await new Promise((r) => setTimeout(r, 100));
  const muted = await sound();
  await page.keyboard.down("ControlLeft");
  await new Promise((r) => setTimeout(r, 500));
  await page.keyboard.up("ControlLeft");
  const mutedFire = await sound();
  check(mutedFire.played > muted.played && mutedFire.nonSilent === muted.nonSilent, "muted by M, firing reaches the audio as silence");
  await page.keyboard.press("KeyM");
  await page.keyboard.down("ControlLeft");
  await new Promise((r) => setTimeout(r, 500));
  await page.keyboard.up("ControlLeft");
  check((await sound()).nonSilent > mutedFire.nonSilent, "M again and the firing is heard again");
  // A stall of a second and a half (a busy tab) drops steps; the sound goes
  // on from its end, each frame timed from when its step fell due, not from
  // the dropped ones' times (those are past: every frame would be skipped).
  const beforeStall = await sound();
  const droppedBefore = await page.evaluate(() => window.soulrescue.dropped);
  await page.evaluate(() => {
    const t = performance.now();
    while (performance.now() - t < 1500);
  });
  await page.keyboard.down("ControlLeft");
  await sleep(700);
  await page.keyboard.up("ControlLeft");
  const afterStall = await page.evaluate(() => ({ ...window.soulrescue.sound, aheadMs: window.soulrescue.sound.aheadMs.slice(-30), dropped: window.soulrescue.dropped }));
  const lastAhead = Math.max(...afterStall.aheadMs);
  console.log(`after a stall: ${afterStall.dropped - droppedBefore} steps dropped, ${afterStall.played - beforeStall.played} frames played, ${afterStall.skipped - beforeStall.skipped} skipped, the last 30 ahead by ${lastAhead.toFixed(1)} ms at most`);
  check(afterStall.dropped - droppedBefore > 70, "the stall dropped steps");
  check(afterStall.played - beforeStall.played > 20 * SOUND_FRAMES_PER_STEP, "the sound went on after the stall");
  check(afterStall.nonSilent > beforeStall.nonSilent, "and the firing after it was heard");
  check(afterStall.aheadMs.length === 30 && lastAhead <= (2 / 70) * 1000, "each frame after the stall plays within two frames of being made");
  const beforeD = await shipPosition(page);
  await page.keyboard.down("KeyD");
  const afterD = await shipGoneRight(page, beforeD);
  await page.keyboard.up("KeyD");
  check(beforeD && afterD && afterD.x - beforeD.x > 10, `the settings of the address bound D to right: ${JSON.stringify(beforeD)} to ${JSON.stringify(afterD)}`);
  console.log(`ship before ${JSON.stringify(start)}, after ${JSON.stringify(end)}`);
  check(end !== null && end.x - start.x > 10, "holding the right arrow flew the ship right on the canvas");
  const scrolled = await page.evaluate(() => window.scrollY);
  check(scrolled === 0, "arrows, Space and Page Down did not scroll the page");
  const rate = await page.evaluate(() => window.soulrescue.stepsPerSecond(2));
  console.log(`steps per second over the last 2 s: ${rate.toFixed(2)}`);
  await page.close();
}

// A game pad the page sees through the Gamepad API, set by the test.
function fakePad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  window.testPad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0], buttons };
  window.setPad = (button, down) => {
    buttons[button].pressed = down;
    buttons[button].value = down ? 1 : 0;
    window.testPad.timestamp++;
  };
  navigator.getGamepads = () => [window.testPad, null, null, null];
}

async function padAndFullscreen(browser, url) {
  const page = await openPage(browser, url, 60000, (p) => p.evaluateOnNewDocument(fakePad));
  // Start on the title: one player.
  await page.evaluate(() => window.setPad(9, true));
  await new Promise((r) => setTimeout(r, 200));
  await page.evaluate(() => window.setPad(9, false));
  const start = await levelShip(page);
  check(start !== null, "the pad's Start began a game");
  if (start) {
    await page.evaluate(() => (window.testPad.axes[0] = 0.9));
    const end = await shipGoneRight(page, start);
    await page.evaluate(() => (window.testPad.axes[0] = 0));
    console.log(`pad: ship before ${JSON.stringify(start)}, after ${JSON.stringify(end)}`);
    check(end !== null && end.x - start.x > 10, "the pad's stick flew the ship right");
    // Start in a level pauses: the stick then moves nothing until Start again.
    // (The level takes no P while it opens: a few seconds in, it does.) A
    // busy machine can stall the page with the stick held, and the ship that
    // flew on into something is out of sight until it comes back: the pause
    // waits for it.
    await waitSteps(page, 280);
    for (let i = 0; i < 100 && !(await shipPosition(page)); ++i) await sleep(100);
    // Held and let go over steps of the game's, so that it sees both.
    const tapStart = async () => {
      await page.evaluate(() => window.setPad(9, true));
      await waitSteps(page, 4);
      await page.evaluate(() => window.setPad(9, false));
      await waitSteps(page, 4);
    };
    await tapStart();
    const paused = await shipPosition(page);
    // Right, where the cave goes on: flying left the ship reaches the rock
    // within a fifth of a second, and a busy machine may look only after it
    // has crashed out of sight.
    await page.evaluate(() => (window.testPad.axes[0] = 0.9));
    await waitSteps(page, 35);
    const stillPaused = await shipPosition(page);
    await tapStart();
    // Held until the ship has gone a way (a busy machine may stall the page);
    // the furthest it was seen counts.
    let resumed = null;
    const wentOn = () => resumed && paused && resumed.x - paused.x > 10;
    const from = await stepsTaken(page);
    const began = Date.now();
    while (!wentOn() && Date.now() - began < 60000 && (await stepsTaken(page)) - from < 210) {
      await sleep(20);
      const seen = await shipPosition(page);
      if (seen && (!resumed || seen.x > resumed.x)) resumed = seen;
    }
    await page.evaluate(() => (window.testPad.axes[0] = 0));
    console.log(`pad: paused ${JSON.stringify(paused)}, stick held ${JSON.stringify(stillPaused)}, Start again ${JSON.stringify(resumed)}`);
    check(paused && stillPaused && stillPaused.x === paused.x, "the pad's Start paused the level");
    check(wentOn(), "Start again went on, flying right");
  }
  // The button shows it fullscreen (and hides itself); Alt+Enter goes back.
  const becomes = (id) =>
    page.waitForFunction((want) => (document.fullscreenElement?.id ?? null) === want, { timeout: 10000 }, id).then(
      () => true,
      () => false,
    );
  await page.click("#fullscreen");
  check(await becomes("screen"), "the Fullscreen button showed the game fullscreen");
  await page.keyboard.down("AltLeft");
  await page.keyboard.press("Enter");
  await page.keyboard.up("AltLeft");
  check(await becomes(null), "Alt+Enter left fullscreen");
  await page.close();
}

const server = await servePage(pageDir, { "/tests/flight.script": scriptFile });
const { browser, close } = await startBrowser(chromium);
try {
  const native = nativeHashes();
  const web = await replayInPage(browser, server.url);
  check(web.status === 0, "the page's game ended normally");
  compareHashes(native, web.hashes);
  check(web.vectors === "wasm128: fire heat ok, fire draw ok, conversion ok, mixer ok", `the page runs WebAssembly's vectors and each kernel gives the plain code's bytes (${web.vectors})`);
  check(web.soundFrames > 0, `the replay made its sound on the way (${web.soundFrames} stereo frames) and the pictures stayed the native ones`);
  const byPath = await replayInPage(browser, server.url, "tests/flight.script", 200);
  // Frame 200 is the picture on the way out there: the frames before it compare.
  check(byPath.hashes.length === 201 && byPath.hashes.slice(0, 200).join() === native.slice(0, 200).join(), `a script named by its path below the page replays alike (${byPath.hashes.length} frames, status ${byPath.status})`);
  const refused = await openPage(browser, server.url + "?script=../secret.txt").then(
    () => null,
    (e) => e.message,
  );
  check(/path below the page/.test(refused ?? ""), "a script path that leaves the page is refused: " + refused);
  const silent = await openPage(browser, server.url + "?sound=off");
  await silent.click("#canvas");
  await new Promise((r) => setTimeout(r, 500));
  const off = await silent.evaluate(() => window.soulrescue.sound);
  check(!off.wanted && off.context === null && off.offered === 0, "sound=off: no audio context and no sound made");
  await silent.close();
  await flyWithRealKeys(browser, server.url);
  await padAndFullscreen(browser, server.url);
  await pageFeatures({ browser, pageDir, check, native, script, shots: process.env.SR_WEB_SHOTS || null });
} catch (e) {
  check(false, String(e.stack || e));
} finally {
  await close();
  server.close();
}
process.exit(failures === 0 ? 0 : 1);
