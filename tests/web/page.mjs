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
};

// Serves the files below `root` on 127.0.0.1 at a port the system picks;
// `extra` maps more paths ("/name") to files.
export async function servePage(root, extra = {}) {
  const server = createServer((request, response) => {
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
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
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
