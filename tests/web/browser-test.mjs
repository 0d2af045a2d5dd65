// The web build in Debian's chromium (headless, software GL), driven through playwright-core against
// two loopback servers it starts itself: the page's and the content's (another origin, as a CDN
// would be). Steps: launch (the logo plays through a <video> before any touch, silent) -> Home with
// its previews (compared with the native app's picture) -> the first card: the first touch starts
// the sound, the episode's <video> plays and its pictures reach the screen (one of them compared with
// the native headless app's at the same time) -> the close button -> the language popup -> Russian -> reload with the content server stopped -> Russian and the
// downloaded content still there -> Balloons -> a balloon popped; then a host that sends no isolation
// headers (the service worker adds them) -> Home -> the host stopped -> Home again, offline; last, a
// content server without the first episode: the player reports the missing media.
// Prints "N passed, N failed".
//   node tests/web/browser-test.mjs SITE_DIR EXPECTED_DIR
import { spawn, spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { root, serve, stopServers, launchBrowser } from "./support.mjs";

const site = resolve(process.argv[2] || join(root, "build/web/site"));
const expected = resolve(process.argv[3] || join(root, "tests/window/expected"));
const work = mkdtempSync(join(tmpdir(), "kiteplay-browser-"));
const results = [];

function stop(server) {
  return new Promise((done) => {
    if (server.child.exitCode !== null) return done();
    server.child.on("exit", done);
    server.child.kill("SIGTERM");
  });
}

function check(name, ok, detail = "") {
  results.push(ok);
  console.log(`${ok ? "ok" : "FAILED"}: ${name}${detail ? " (" + detail + ")" : ""}`);
}

// PSNR in dB of two pictures below the top 290 rows (the clouds drift), as the window test measures.
function psnr(a, b) {
  const run = spawnSync("ffmpeg", ["-hide_banner", "-nostdin", "-i", a, "-i", b, "-lavfi",
    "[0:v]crop=iw:ih-290:0:290[x];[1:v]crop=iw:ih-290:0:290[y];[x][y]psnr", "-f", "null", "-"], { encoding: "utf8" });
  const match = /average:([0-9.inf]+)/.exec(run.stderr || "");
  return match ? (match[1] === "inf" ? Infinity : Number(match[1])) : 0;
}

const log = [];
async function until(page, pattern, seconds, from = 0) {
  for (let waited = 0; waited < seconds * 1000; waited += 100) {
    if (log.slice(from).some((line) => pattern.test(line))) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

// The colour at a point of a screenshot (ffmpeg crops one pixel and prints it raw).
function pixel(png, x, y) {
  const run = spawnSync("ffmpeg", ["-hide_banner", "-nostdin", "-loglevel", "error", "-i", png, "-vf",
    `crop=1:1:${x}:${y}`, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"]);
  return [...run.stdout];
}

// The native headless app's picture of the first card's episode (the packed demo content, the
// simulated clock: the same picture every run), and the episode's time in it.
const nativeEpisodeTime = 1.0;
function nativeEpisode() {
  const app = join(root, "build/release/app/kiteplay");
  const dir = join(work, "native");
  const script = join(work, "native.txt");
  // The tap at 7.5 s; the player fades in for 0.5 s, then plays: 1.0 s into the episode at 9.0 s,
  // where Space pauses it and shows the controls.
  writeFileSync(script, "7.5 tap 300 532\n9.0 key space\n9.7 screenshot episode.png\n9.8 quit\n");
  const run = spawnSync(app, ["--headless", "--script", script, "--screenshots", dir, "--data-dir", join(dir, "data"),
    "--cache-dir", join(dir, "cache")], { encoding: "utf8", timeout: 60000 });
  const picture = join(dir, "episode.png");
  if (run.status !== 0 || !existsSync(picture)) { console.log("native episode picture: " + (run.stderr || run.error)); return ""; }
  return picture;
}
const native = nativeEpisode();

let browser;
try {
  const app = await serve(site);
  const content = await serve(site, ["--cors"]);
  const url = `http://127.0.0.1:${app.port}/?content=http://127.0.0.1:${content.port}/content`;
  // The browser's own autoplay rule holds: no sound before the first touch, as on a phone.
  browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1366, height: 1024 }, hasTouch: true, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.on("console", (message) => log.push(message.text()));
  const logoRequests = [];
  page.on("request", (request) => { if (/\/videos\/logo\.mp4$/.test(request.url())) logoRequests.push(request.resourceType()); });

  page.on("pageerror", (error) => log.push("page error: " + error.message));

  const started = Date.now();
  await page.goto(url);
  const isHome = await until(page, /Loaded scene "Home"/, 30);
  check("launch reaches Home", isHome, `${((Date.now() - started) / 1000).toFixed(2)} s`);
  check("the content came through fetch", log.some((l) => /DOWNLOAD COMPLETED/.test(l)));
  await page.waitForTimeout(1500);  // the cards fade in
  const home = join(work, "home.png");
  await page.screenshot({ path: home });
  const homeDb = psnr(home, join(expected, "home.png"));
  check("Home looks as the native app's", homeDb >= 24, `${homeDb.toFixed(1)} dB`);

  const audioState = () => page.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext || {}).state);
  check("no sound before the first touch", (await audioState()) !== "running", String(await audioState()));
  // (Read once Home is there: the page's scripts that a test runs count as a user's gesture.)
  const mutedStarts = await page.evaluate(() => window.Module.kpVideos ? window.Module.kpVideos.mutedStarts : 0);
  check("the logo played through a <video>, muted before any touch", logoRequests.includes("media") && mutedStarts === 1,
        `requests ${logoRequests.join(" ")}, muted starts ${mutedStarts}`);

  // The first card: its episode streams from the content server into a <video>, drawn by the engine.
  const beforeEpisode = log.length;
  await page.touchscreen.tap(300, 532);
  check("the first card selects its episode", await until(page, /Selected video url: .*videos\/English\/1\.mp4/, 10, beforeEpisode));
  await page.waitForTimeout(800);
  check("the first touch starts the sound", (await audioState()) === "running", String(await audioState()));
  const episodeState = () => page.evaluate(() => [...document.querySelectorAll("video")].map((v) =>
    ({src: v.currentSrc, time: v.currentTime, paused: v.paused, muted: v.muted, ready: v.readyState})));
  const first = await episodeState();
  await page.waitForTimeout(500);
  const later = await episodeState();
  const playing = later.find((v) => /videos\/English\/1\.mp4$/.test(v.src));
  const earlier = first.find((v) => /videos\/English\/1\.mp4$/.test(v.src));
  check("the episode's <video> plays, with sound", Boolean(playing && earlier && !playing.paused && !playing.muted &&
        playing.time > earlier.time + 0.2), JSON.stringify(later));
  // Paused by the app (Space: the controls show), so that a slow machine cannot reach the episode's
  // end meanwhile; then the element is held at two times: its pictures reach the screen, and the one
  // at 1.0 s looks as the native app's paused there, the engine's controls above it.
  await page.keyboard.press("Space");
  await page.waitForTimeout(500);
  const isPaused = (await episodeState()).some((v) => /English\/1\.mp4$/.test(v.src) && v.paused);
  check("Space pauses the episode through the app's controls", isPaused);
  const hold = (at, path) => page.evaluate((time) => new Promise((done) => {
    const v = [...document.querySelectorAll("video")].find((e) => /English\/1\.mp4$/.test(e.currentSrc));
    v.addEventListener("seeked", () => setTimeout(done, 700), {once: true});
    v.currentTime = time;
  }), at).then(() => page.screenshot({ path }));
  const later2 = join(work, "episode-2s.png");
  const held = join(work, "episode.png");
  await hold(2.0, later2);
  await hold(nativeEpisodeTime, held);
  const movingDb = psnr(held, later2);
  check("the episode's pictures reach the screen", movingDb < 40 && psnr(held, home) < 20, `1 s and 2 s ${movingDb.toFixed(1)} dB apart`);
  const episodeDb = native ? psnr(held, native) : 0;
  check("an episode's picture looks as the native app's", episodeDb >= 24, `${episodeDb.toFixed(1)} dB`);
  // The engine's controls above the video: the red close button.
  const closeRed = pixel(held, 1262, 88);
  check("the player's controls show above the video", closeRed[0] > 200 && closeRed[1] < 130 && closeRed[2] < 130,
        `close ${closeRed}`);
  await page.touchscreen.tap(1278, 88);  // the close button
  await page.waitForTimeout(1200);
  const closed = join(work, "closed.png");
  await page.screenshot({ path: closed });
  const closedDb = psnr(closed, home);
  check("the close button closes the player: Home, no <video> left", (await episodeState()).length === 0 && closedDb >= 24,
        `${closedDb.toFixed(1)} dB`);

  await page.touchscreen.tap(93, 108);  // the language button
  await page.waitForTimeout(800);
  const language = join(work, "language.png");
  await page.screenshot({ path: language });
  const languageDb = psnr(language, join(expected, "language.png"));
  check("the language popup looks as the native app's", languageDb >= 24, `${languageDb.toFixed(1)} dB`);
  await page.touchscreen.tap(873, 512);  // Russian
  await page.waitForTimeout(800);
  await page.touchscreen.tap(1023, 322);  // close
  await page.waitForTimeout(800);
  const russian = join(work, "russian.png");
  await page.screenshot({ path: russian });
  // The language button shows the Russian flag: white, blue and red down its middle (the British
  // one is red there, its upright cross).
  const isRussianFlag = (png) => {
    const [white, blue, red] = [pixel(png, 93, 100), pixel(png, 93, 120), pixel(png, 93, 150)];
    return white.every((c) => c > 200) && blue[2] > 120 && blue[0] < 80 && red[0] > 160 && red[2] < 90;
  };
  check("Russian is chosen", isRussianFlag(russian));
  await page.waitForTimeout(2500);  // the page's copy to IndexedDB

  await stop(content);
  const before = log.length;
  await page.reload();
  const isHomeAgain = await until(page, /Loaded scene "Home"/, 30, before);
  check("a reload with the content server stopped reaches Home", isHomeAgain);
  await page.waitForTimeout(1500);
  const again = join(work, "again.png");
  await page.screenshot({ path: again });
  check("the language survived the reload", isRussianFlag(again));
  const againDb = psnr(again, russian);
  check("the downloaded previews survived the reload", againDb >= 24, `${againDb.toFixed(1)} dB`);

  const beforeGame = log.length;
  await page.touchscreen.tap(215, 122);  // the balloons button
  check("Balloons opens", await until(page, /Loaded scene "Balloons"/, 20, beforeGame));
  await page.waitForTimeout(2500);
  const game = join(work, "balloons.png");
  await page.screenshot({ path: game });
  // The first round's leftmost balloon (green) floats low at the left; tap it and see it go: where it was, the
  // sky is left, as the sky a little above it.
  const isBalloon = (png) => {
    const [at, sky] = [pixel(png, 204, 690), pixel(png, 204, 420)];
    return Math.abs(at[0] - sky[0]) + Math.abs(at[1] - sky[1]) + Math.abs(at[2] - sky[2]) > 90;
  };
  check("a balloon is there", isBalloon(game));
  await page.touchscreen.tap(204, 690);
  await page.waitForTimeout(1500);
  const popped = join(work, "popped.png");
  await page.screenshot({ path: popped });
  check("a tapped balloon pops", !isBalloon(popped));
  check("no page errors", !log.some((l) => /page error/.test(l)), log.filter((l) => /page error/.test(l)).join("; "));
  await context.close();

  // A static host that sends no isolation headers: the service worker makes the page isolated, and
  // keeps the app shell, so that with the host gone the app starts again, offline.
  const plain = await serve(site, ["--plain"]);
  const fresh = await browser.newContext({ viewport: { width: 1366, height: 1024 }, hasTouch: true });
  const offline = await fresh.newPage();
  const fromPlain = log.length;
  offline.on("console", (message) => log.push(message.text()));
  await offline.goto(`http://127.0.0.1:${plain.port}/`);
  check("on a plain static host the page reaches Home", await until(offline, /Loaded scene "Home"/, 40, fromPlain));
  check("the service worker made the page cross-origin isolated", await offline.evaluate(() => window.crossOriginIsolated));
  await offline.waitForTimeout(2500);  // the page's copy to IndexedDB
  await stop(plain);
  const fromOffline = log.length;
  await offline.reload();
  check("with the host gone the app starts offline and reaches Home", await until(offline, /Loaded scene "Home"/, 40, fromOffline));
  await fresh.close();

  // An episode the content server does not have: the player reports it as the native one does.
  const broken = join(work, "broken-site");
  cpSync(site, broken, { recursive: true, dereference: true });
  rmSync(join(broken, "videos/English/1.mp4"));
  const brokenContent = await serve(broken, ["--cors"]);
  const third = await browser.newContext({ viewport: { width: 1366, height: 1024 }, hasTouch: true, deviceScaleFactor: 1 });
  const missing = await third.newPage();
  const fromMissing = log.length;
  missing.on("console", (message) => log.push(message.text()));
  await missing.goto(`http://127.0.0.1:${app.port}/?content=http://127.0.0.1:${brokenContent.port}/content`);
  await until(missing, /Loaded scene "Home"/, 30, fromMissing);
  await missing.waitForTimeout(1500);
  await missing.touchscreen.tap(300, 532);
  check("a missing episode is reported as natively, naming it", await until(missing,
    /cannot open media "http:\/\/127\.0\.0\.1:\d+\/(content\/\.\.\/)?videos\/English\/1\.mp4": /, 20, fromMissing),
    log.slice(fromMissing).filter((l) => /cannot open media/.test(l)).join("; "));
  await third.close();
} catch (error) {
  check("the run", false, error.message);
} finally {
  if (browser) await browser.close();
  stopServers();
  // The pictures stay for a look when a check failed (or when asked for).
  if (!process.env.KP_KEEP && results.every(Boolean)) rmSync(work, { recursive: true, force: true });
  else console.log("pictures in " + work);
}
const passed = results.filter(Boolean).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(results.every(Boolean) ? 0 : 1);
