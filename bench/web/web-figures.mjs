// The web build's figures beside the native app's, measured side by side in one run on this machine
// (never a test: the machine is shared, so each figure is a ratio of runs made in turn):
//   home      Home reached: the page in chromium against the native app in a window under Xvfb, both
//             from a fresh start with the content fetched from the same loopback server (both include
//             the 3 s logo); with the page's parts (runtime ready, first scene, first frame on screen)
//   soak      the page on Home for SOAK seconds (300): wasm memory and the JS heap, sampled
//   download  a 200 MB bundle through the page's fetch against `curl -o` from the same server: the
//             body read as the app's download reads it (each chunk into the app's memory, then into
//             its file system, room made for the whole file after the first chunk; the SHA-256 that
//             the app adds in WebAssembly is left out)
// Needs the web build's page (scripts/setup web; scripts/web/site build/web) and the native build.
//   node bench/web/web-figures.mjs [home|soak|download ...] [--rounds N] [--soak SECONDS]
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, openSync, writeSync, closeSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { root, serve, stopServers, launchBrowser, watch } from "../../tests/web/support.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? Number(args[i + 1]) : fallback; };
const rounds = option("--rounds", 3);
const soakSeconds = option("--soak", 300);
const parts = args.filter((a, i) => !a.startsWith("--") && !(i > 0 && args[i - 1].startsWith("--")));
const wanted = parts.length ? parts : ["home", "soak", "download"];
const site = join(root, "build/web/site");
const app = join(root, "build/release/app/kiteplay");
const work = mkdtempSync(join(tmpdir(), "kiteplay-web-figures-"));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const seconds = (ms) => (ms / 1000).toFixed(2) + " s";

function startXvfb() {
  let display = "";
  for (let n = 91; n < 160 && !display; ++n) if (!existsSync(`/tmp/.X${n}-lock`) && !existsSync(`/tmp/.X11-unix/X${n}`)) display = `:${n}`;
  const child = spawn("Xvfb", [display, "-screen", "0", "1366x1024x24", "-nolisten", "tcp"], { stdio: "ignore" });
  return { display, child };
}

// The native app from a fresh data and cache folder until its log says Home.
async function nativeHome(display, content, round) {
  const data = join(work, `native-${round}`);
  const logFile = join(data, "app.log");
  spawnSync("mkdir", ["-p", data]);
  const started = performance.now();
  const child = spawn(app, ["--data-dir", join(data, "data"), "--cache-dir", join(data, "cache"), "--content", content,
    "--size", "1366x1024", "--log", logFile], { stdio: "ignore", env: { ...process.env, DISPLAY: display, WAYLAND_DISPLAY: "" } });
  let ms = NaN;
  for (let waited = 0; waited < 60000; waited += 20) {
    if (existsSync(logFile) && readFileSync(logFile, "utf8").includes('Loaded scene "Home"')) { ms = performance.now() - started; break; }
    await sleep(20);
  }
  child.kill("SIGTERM");
  await new Promise((done) => (child.exitCode !== null ? done() : child.on("exit", done)));
  return ms;
}

// The page in a fresh browser context: navigation to Home, and its parts.
async function browserHome(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 1024 }, hasTouch: true });
  const page = await context.newPage();
  const { until } = watch(page);
  await page.addInitScript(() => {
    window.kpMarks = {};
    const mark = (name) => { if (!(name in window.kpMarks)) window.kpMarks[name] = performance.now(); };
    Object.defineProperty(window, "Module", {
      configurable: true,
      set(value) {
        const ready = value.onRuntimeInitialized;
        value.onRuntimeInitialized = function () { mark("runtime"); if (ready) ready.apply(this, arguments); };
        for (const name of ["print", "printErr"]) {
          const print = value[name];
          value[name] = (text) => { if (/Loaded scene/.test(text)) mark("scene " + (/"([^"]+)"/.exec(text) || [])[1]); if (print) print(text); };
        }
        delete window.Module;
        window.Module = value;
      },
    });
  });
  const cdp = await context.newCDPSession(page);
  const started = performance.now();
  await page.goto(url, { waitUntil: "commit" });
  // The first frame on screen: the centre of the page is no longer the page's background colour.
  let firstFrame = NaN;
  for (let i = 0; i < 200 && Number.isNaN(firstFrame); ++i) {
    // (The page may load once more as it starts: a screenshot then finds no page.)
    const shot = await cdp.send("Page.captureScreenshot", { format: "png", clip: { x: 683, y: 512, width: 1, height: 1, scale: 1 } }).catch(() => null);
    if (!shot) { await sleep(20); continue; }
    const rgb = decodePixel(Buffer.from(shot.data, "base64"));
    if (rgb && (Math.abs(rgb[0] - 0x1d) + Math.abs(rgb[1] - 0x2b) + Math.abs(rgb[2] - 0x4c) > 30)) firstFrame = performance.now() - started;
  }
  const isHome = await until(/Loaded scene "Home"/, 60);
  const home = isHome ? performance.now() - started : NaN;
  const marks = await page.evaluate(() => ({ ...window.kpMarks, navigationStart: 0 }));
  await context.close();
  return { home, firstFrame, marks };
}

// The one pixel of a 1x1 PNG screenshot (ffmpeg decodes it).
function decodePixel(png) {
  const file = join(work, "pixel.png");
  const fd = openSync(file, "w"); writeSync(fd, png); closeSync(fd);
  const run = spawnSync("ffmpeg", ["-hide_banner", "-nostdin", "-loglevel", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"]);
  return run.stdout && run.stdout.length >= 3 ? [...run.stdout.subarray(0, 3)] : null;
}

async function homeFigures(browser) {
  const server = await serve(site);
  const content = `http://127.0.0.1:${server.port}/content`;
  const xvfb = startXvfb();
  await sleep(1000);
  const natives = [], pages = [];
  for (let r = 0; r < rounds; ++r) {
    // In turn, so that both see the same load on the machine.
    natives.push(await nativeHome(xvfb.display, content, r));
    pages.push(await browserHome(browser, `http://127.0.0.1:${server.port}/`));
    const p = pages[pages.length - 1];
    console.log(`round ${r + 1}: native ${seconds(natives[r])}, browser ${seconds(p.home)} (first frame ${seconds(p.firstFrame)}; ` +
      Object.entries(p.marks).filter(([k]) => k !== "navigationStart").map(([k, v]) => `${k} ${seconds(v)}`).join(", ") + ")");
  }
  xvfb.child.kill("SIGTERM");
  const nativeMs = median(natives), browserMs = median(pages.map((p) => p.home));
  console.log(`home: browser ${seconds(browserMs)} / native ${seconds(nativeMs)} = ${(browserMs / nativeMs).toFixed(2)}x (target <= 1.1x; medians of ${rounds})`);
  console.log(`first frame after navigation: ${seconds(median(pages.map((p) => p.firstFrame)))} (target <= 1 s)`);
}

async function soakFigures(browser) {
  const server = await serve(site);
  const context = await browser.newContext({ viewport: { width: 1366, height: 1024 }, hasTouch: true });
  const page = await context.newPage();
  const { until } = watch(page);
  await page.goto(`http://127.0.0.1:${server.port}/`);
  await until(/Loaded scene "Home"/, 60);
  await page.waitForTimeout(10000);  // settled: the cards shown, the first frames' allocations made
  const cdp = await context.newCDPSession(page);
  const sample = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    const js = await cdp.send("Runtime.getHeapUsage");
    const wasm = await page.evaluate(() => window.Module.HEAP8.buffer.byteLength);
    return { js: js.usedSize, wasm };
  };
  const samples = [await sample()];
  const step = Math.max(5, Math.round(soakSeconds / 20));
  for (let t = step; t <= soakSeconds; t += step) {
    await page.waitForTimeout(step * 1000);
    samples.push(await sample());
  }
  const mb = (b) => (b / 1048576).toFixed(2) + " MB";
  const first = samples[0], last = samples[samples.length - 1];
  console.log(`soak ${soakSeconds} s on Home, ${samples.length} samples: wasm memory ${mb(first.wasm)} -> ${mb(last.wasm)} ` +
    `(growth ${mb(last.wasm - first.wasm)}), JS heap ${mb(first.js)} -> ${mb(last.js)} (growth ${mb(last.js - first.js)}; ` +
    `max ${mb(Math.max(...samples.map((s) => s.js)))})`);
  await context.close();
}

async function downloadFigures(browser) {
  const files = join(work, "files");
  spawnSync("mkdir", ["-p", files]);
  spawnSync("dd", ["if=/dev/urandom", `of=${join(files, "bundle.tar")}`, "bs=1M", "count=200"], { stdio: "ignore" });
  const server = await serve(site);
  const host = await serve(files, ["--cors"]);
  const url = `http://127.0.0.1:${host.port}/bundle.tar`;
  const context = await browser.newContext({ viewport: { width: 1366, height: 1024 } });
  const page = await context.newPage();
  const { until } = watch(page);
  await page.goto(`http://127.0.0.1:${server.port}/`);
  await until(/Loaded scene "Home"/, 60);
  const curls = [], fetches = [], raws = [];
  for (let r = 0; r < rounds; ++r) {
    const out = join(work, "curl.bin");
    const t0 = performance.now();
    spawnSync("curl", ["-s", "-o", out, url]);
    curls.push(performance.now() - t0);
    rmSync(out, { force: true });
    // The app's download loop: each chunk into the app's memory, then into its file system.
    fetches.push(await page.evaluate(async (address) => {
      const M = window.Module;
      const t = performance.now();
      const stream = M.FS.open("/tmp/bundle.part", "w");
      const response = await fetch(address, { cache: "no-store" });
      const reader = response.body.getReader();
      let isReserved = false;
      for (;;) {
        const chunk = await reader.read();
        if (chunk.done) break;
        const bytes = chunk.value;
        const at = M._malloc(bytes.length);
        new Uint8Array(M.HEAP8.buffer, at, bytes.length).set(bytes);
        M.FS.write(stream, M.HEAPU8, at, bytes.length);
        M._free(at);
        // Room for the whole file after the first write, as the app's download makes it.
        if (!isReserved) {
          isReserved = true;
          const room = new Uint8Array(Number(response.headers.get("Content-Length")));
          room.set(stream.node.contents.subarray(0, stream.node.usedBytes));
          stream.node.contents = room;
        }
      }
      M.FS.close(stream);
      M.FS.unlink("/tmp/bundle.part");
      return performance.now() - t;
    }, url));
    // The browser's own pace: the body read and dropped.
    raws.push(await page.evaluate(async (address) => {
      const t = performance.now();
      const reader = (await fetch(address, { cache: "no-store" })).body.getReader();
      while (!(await reader.read()).done) { /* dropped */ }
      return performance.now() - t;
    }, url));
    console.log(`round ${r + 1}: curl -o ${seconds(curls[r])}, fetch ${seconds(fetches[r])}, fetch read alone ${seconds(raws[r])}`);
  }
  const rate = (ms) => (200 / (ms / 1000)).toFixed(0) + " MB/s";
  const c = median(curls), f = median(fetches);
  console.log(`download 200 MB: fetch ${rate(f)} / curl -o ${rate(c)} = ${(c / f).toFixed(2)}x of curl's rate (target >= 0.8x; medians of ${rounds}); ` +
    `the browser's read alone ${rate(median(raws))} = ${(c / median(raws)).toFixed(2)}x`);
  await context.close();
}

let browser;
try {
  browser = await launchBrowser();
  for (const part of wanted) {
    if (part === "home") await homeFigures(browser);
    else if (part === "soak") await soakFigures(browser);
    else if (part === "download") await downloadFigures(browser);
    else console.error("unknown part: " + part);
  }
} finally {
  if (browser) await browser.close();
  stopServers();
  rmSync(work, { recursive: true, force: true });
}
