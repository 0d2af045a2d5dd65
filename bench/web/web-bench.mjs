// The web build's frame rate and the CPU a 1080p episode costs the page, against the native app's
// window drawn in memory (--window-drawing memory, under Xvfb), in one run, rounds alternating.
// The first card's episode is a generated 1080p30 H.264/AAC file in place of the demo's (served by a
// loopback content server to the page, read as a file natively). Frame rate: the page's animation
// frames counted over 5 s on Home, 5 s into the 1080p episode and 3 s into the second card's demo
// episode (1024x768). CPU: user + system time of every process
// (the browser: all its processes, by kind, and the page's own threads apart: its main thread and
// its workers, without the browser's decoding and composing; natively: the app) over the same 5 s
// of playback.
//   node bench/web/web-bench.mjs [ROUNDS]      (after scripts/setup web; default 2 rounds)
import { spawn, spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { root, serve, stopServers, launchBrowser } from "../../tests/web/support.mjs";

const rounds = Number(process.argv[2] || 2);
const work = mkdtempSync(join(tmpdir(), "kiteplay-web-bench-"));
const tick = 100;  // clock ticks a second (/proc stat times)


// Every process below `pid` (itself included) with its CPU seconds and kind.
function tree(pid) {
  const children = new Map();
  const info = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      const cpu = (Number(fields[11]) + Number(fields[12])) / tick;
      const command = readFileSync(`/proc/${name}/cmdline`, "utf8");
      const kind = (/--type=([a-z-]+)/.exec(command) || [, "browser"])[1];
      // The page's own threads (its main thread: the app's JavaScript and WebAssembly; its workers:
      // the app's threads) apart from the browser's in the same process (decoding, composing).
      let own = 0;
      if (kind === "renderer") {
        for (const task of readdirSync(`/proc/${name}/task`)) {
          try {
            const comm = readFileSync(`/proc/${name}/task/${task}/comm`, "utf8").trim();
            if (comm !== "CrRendererMain" && !comm.startsWith("DedicatedWorker")) continue;
            const ts = readFileSync(`/proc/${name}/task/${task}/stat`, "utf8");
            const tf = ts.slice(ts.lastIndexOf(")") + 2).split(" ");
            own += (Number(tf[11]) + Number(tf[12])) / tick;
          } catch { /* ended meanwhile */ }
        }
      }
      info.set(Number(name), { cpu, kind, own });
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  const out = [];
  const walk = (p) => { if (info.has(p)) out.push({ pid: p, ...info.get(p) }); for (const c of children.get(p) || []) walk(c); };
  walk(pid);
  return out;
}

function cpuByKind(before, after) {
  const was = new Map(before.map((p) => [p.pid, p]));
  const kinds = {};
  for (const p of after) {
    kinds[p.kind] = (kinds[p.kind] || 0) + p.cpu - (was.get(p.pid)?.cpu || 0);
    if (p.kind === "renderer") kinds.app = (kinds.app || 0) + p.own - (was.get(p.pid)?.own || 0);
  }
  return kinds;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const fps = (page, ms) => page.evaluate((span) => new Promise((done) => {
  let frames = 0;
  const start = performance.now();
  const step = (now) => { frames++; if (now - start < span) requestAnimationFrame(step); else done(frames * 1000 / (now - start)); };
  requestAnimationFrame(step);
}), ms);

// The 1080p episode, and the demo with it as the first English episode (for the page and natively).
const episode = join(work, "1080p.mp4");
spawnSync("ffmpeg", ["-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=20",
  "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
  "-c:a", "aac", "-movflags", "+faststart", "-shortest", episode], { stdio: "inherit" });
const site = join(work, "site");
cpSync(join(root, "build/web/site"), site, { recursive: true });
cpSync(episode, join(site, "videos/English/1.mp4"));
const demo = join(work, "demo");
cpSync(join(root, "build/release/demo/content"), join(demo, "content"), { recursive: true });
cpSync(join(root, "build/release/demo/videos"), join(demo, "videos"), { recursive: true });
cpSync(episode, join(demo, "videos/English/1.mp4"));

async function browserRound(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 1024 }, hasTouch: true, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const log = [];
  page.on("console", (message) => log.push(message.text()));
  await page.goto(url);
  for (let i = 0; i < 300 && !log.some((l) => /Loaded scene "Home"/.test(l)); i++) await sleep(100);
  await sleep(1500);
  const onHome = tree(process.pid);
  const home = await fps(page, 5000);
  const homeCpu = cpuByKind(onHome, tree(process.pid));
  await page.touchscreen.tap(300, 532);
  await sleep(1500);  // the fade, and the stream under way
  const before = tree(process.pid);
  const during = fps(page, 5000);
  const episodeFps = await during;
  const cpu = cpuByKind(before, tree(process.pid));
  const playing = await page.evaluate(() => [...document.querySelectorAll("video")].map((v) => `${v.videoWidth}x${v.videoHeight} at ${v.currentTime.toFixed(1)} s`));
  // Closed, and the second card's demo episode (1024x768, 4 s): 3 s of it.
  await page.touchscreen.tap(683, 512);
  await sleep(700);
  await page.touchscreen.tap(1278, 88);
  await sleep(1500);
  await page.touchscreen.tap(771, 532);
  await sleep(800);
  const demoFps = await fps(page, 3000);
  await context.close();
  return { home, episode: episodeFps, demo: demoFps, cpu, homeCpu, playing };
}

function nativeRound(display) {
  const dir = join(work, "native");
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  const script = join(work, "native.txt");
  writeFileSync(script, "7.5 tap 300 532\n14.5 quit\n");
  const app = spawn(join(root, "build/release/app/kiteplay"), ["--window-drawing", "memory", "--script", script,
    "--content", "file://" + join(demo, "content"), "--data-dir", join(dir, "data"), "--cache-dir", join(dir, "cache"),
    "--log", join(dir, "log.txt")], { env: { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: "dummy" }, stdio: "ignore" });
  app.on("error", (error) => console.log("native app: " + error.message));
  return new Promise((done) => {
    let before;
    setTimeout(() => { before = tree(app.pid); }, 9000);
    let result;
    setTimeout(() => {
      const after = tree(app.pid);
      const log = existsSync(join(dir, "log.txt")) ? readFileSync(join(dir, "log.txt"), "utf8") : "";
      result = { cpu: cpuByKind(before, after).browser || 0, isPlaying: /Selected video url: .*English\/1\.mp4/.test(log) };
    }, 14000);
    app.on("exit", (code) => {
      if (code) console.log("native app exited with " + code);
      done(result || { cpu: 0, isPlaying: false });
    });
  });
}

let browser;
const xvfb = spawn("Xvfb", [":97", "-screen", "0", "1366x1024x24", "-nolisten", "tcp"], { stdio: "ignore" });
try {
  await sleep(1000);
  const page = (await serve(site)).port;
  const content = (await serve(site, ["--cors"])).port;
  const url = `http://127.0.0.1:${page}/?content=http://127.0.0.1:${content}/content`;
  browser = await launchBrowser();
  const results = [];
  for (let r = 0; r < rounds; r++) {
    const web = await browserRound(browser, url);
    const native = await nativeRound(":97");
    const pageCpu = Object.entries(web.cpu).reduce((sum, [kind, cpu]) => sum + (kind === "app" ? 0 : cpu), 0);
    const appCpu = web.cpu.app || 0;
    console.log(`round ${r + 1}: Home ${web.home.toFixed(1)} fps, demo episode ${web.demo.toFixed(1)} fps, 1080p episode ${web.episode.toFixed(1)} fps (${web.playing.join(", ")}); ` +
      `CPU over 5 s: page ${pageCpu.toFixed(2)} s (${Object.entries(web.cpu).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(", ")}), ` +
      `native memory drawing ${native.cpu.toFixed(2)} s${native.isPlaying ? "" : " (the episode did not start)"}; ` +
      `(on Home: gpu-process ${(web.homeCpu["gpu-process"] || 0).toFixed(2)}, renderer ${(web.homeCpu.renderer || 0).toFixed(2)}); ` +
      `the page's own threads / native ${(appCpu / native.cpu).toFixed(2)}, renderer / native ${(web.cpu.renderer / native.cpu).toFixed(2)}, ` +
      `whole browser / native ${(pageCpu / native.cpu).toFixed(2)}`);
    results.push({ web, native, pageCpu, appCpu });
  }
  const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
  console.log(`median: Home ${median(results.map((x) => x.web.home)).toFixed(1)} fps, demo episode ${median(results.map((x) => x.web.demo)).toFixed(1)} fps, ` +
    `1080p episode ${median(results.map((x) => x.web.episode)).toFixed(1)} fps, ` +
    `CPU against native: the page's own threads ${median(results.map((x) => x.appCpu / x.native.cpu)).toFixed(2)}, ` +
    `its renderer process ${median(results.map((x) => x.web.cpu.renderer / x.native.cpu)).toFixed(2)}, ` +
    `the whole browser ${median(results.map((x) => x.pageCpu / x.native.cpu)).toFixed(2)}`);
} finally {
  if (browser) await browser.close();
  stopServers();
  xvfb.kill("SIGTERM");
  if (!process.env.KP_KEEP) rmSync(work, { recursive: true, force: true });
}
