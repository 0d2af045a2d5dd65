// The web build's page on a tablet-like screen, in Debian's chromium through playwright-core against
// a loopback server it starts itself: the canvas in device pixels (ratio 2), following a rotation to
// portrait and back while the app runs (the engine sees each new size and lays Home out again, not
// stretched); then several fingers at once in Balloons (two fingers in one touch reach the engine as two
// touches); then a storage quota too small for a bundle.
// Prints "N passed, N failed".
//   node tests/web/browser-checks.mjs SITE_DIR EXPECTED_DIR
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { root, serve, stopServers, launchBrowser, watch, checks, psnr, psnrRegion, pixel, distance } from "./support.mjs";

const site = resolve(process.argv[2] || join(root, "build/web/site"));
const expected = resolve(process.argv[3] || join(root, "tests/window/expected"));
const work = mkdtempSync(join(tmpdir(), "kiteplay-browser-checks-"));
const { check, finish } = checks();

// Home's two top corners in device pixels of the 1366-wide picture: the language button (left edge)
// and the parents' lock (right edge); laid out again for another width they keep their place from
// their edge and their size.
const languageButton = [40, 62, 106, 106];
const lockButton = [1220, 62, 106, 106];

let browser;
try {
  const app = await serve(site);
  browser = await launchBrowser();
  // A 10-inch tablet: 683 by 512 CSS pixels at twice the pixels.
  const context = await browser.newContext({ viewport: { width: 683, height: 512 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const { log, until } = watch(page);
  const canvasSize = () => page.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height]; });

  await page.goto(`http://127.0.0.1:${app.port}/`);
  check("launch reaches Home", await until(/Loaded scene "Home"/, 40));
  await page.waitForTimeout(1500);  // the cards fade in
  check("the canvas has the device's pixels", String(await canvasSize()) === "1366,1024", String(await canvasSize()));
  const landscape = join(work, "landscape.png");
  await page.screenshot({ path: landscape });
  const landscapeDb = psnr(landscape, join(expected, "home.png"));
  check("Home at twice the pixels looks as the native app's", landscapeDb >= 24, `${landscapeDb.toFixed(1)} dB`);

  // Turned to portrait while running.
  let from = log.length;
  await page.setViewportSize({ width: 512, height: 683 });
  const portraitLine = await until(/Screen size \d+x\d+ pixels/, 10, from);
  check("the engine sees the portrait size", portraitLine && portraitLine.includes("1024x1366"), portraitLine || "no line");
  check("the canvas follows the rotation", String(await canvasSize()) === "1024,1366", String(await canvasSize()));
  await page.waitForTimeout(1500);
  const portrait = join(work, "portrait.png");
  await page.screenshot({ path: portrait });
  const leftDb = psnrRegion(landscape, portrait, languageButton);
  const rightDb = psnrRegion(landscape, portrait, lockButton, [lockButton[0] - (1366 - 1024), lockButton[1]]);
  check("portrait Home is laid out again, not stretched (the corner buttons as in landscape)", leftDb >= 30 && rightDb >= 30,
    `language ${leftDb.toFixed(1)} dB, lock ${rightDb.toFixed(1)} dB`);

  // And back to landscape.
  from = log.length;
  await page.setViewportSize({ width: 683, height: 512 });
  const backLine = await until(/Screen size \d+x\d+ pixels/, 10, from);
  check("the engine sees the landscape size again", backLine && backLine.includes("1366x1024"), backLine || "no line");
  await page.waitForTimeout(1500);
  const back = join(work, "back.png");
  await page.screenshot({ path: back });
  const backDb = psnr(back, join(expected, "home.png"));
  check("Home turned back looks as the native app's", backDb >= 24, `${backDb.toFixed(1)} dB`);

  // Several fingers at once, as on a tablet. The game's input follows one finger: a touch held on
  // empty sky lets a new finger take over, a touch held on a balloon makes the others wait. So one
  // touch of two fingers, one on the sky and one on the green balloon, pops it only when both
  // fingers reach the engine as two touches; one of two fingers on two balloons pops just the first.
  from = log.length;
  await page.touchscreen.tap(107, 61);  // the balloons button
  check("Balloons opens", await until(/Loaded scene "Balloons"/, 20, from));
  await page.waitForTimeout(2500);
  const green = [204, 690], purple = [586, 694], otherPurple = [971, 690], sky = [204, 420];
  const isBalloon = (png, [x, y]) => distance(pixel(png, x, y), pixel(png, x, 420)) > 90;
  const game = join(work, "balloons.png");
  await page.screenshot({ path: game });
  check("the balloons are there", [green, purple, otherPurple].every((b) => isBalloon(game, b)));
  const cdp = await context.newCDPSession(page);
  // One touch event of several fingers (CSS pixels are half the device pixels).
  const touch = async (...at) => {
    const points = at.map(([x, y], id) => ({ x: x / 2, y: y / 2, id, radiusX: 4, radiusY: 4, force: 1 }));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
    await page.waitForTimeout(150);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForTimeout(1500);
    const png = join(work, `touch-${at.length}-${Date.now()}.png`);
    await page.screenshot({ path: png });
    return png;
  };
  const afterSky = await touch(sky, green);
  check("two fingers reach the engine as two touches (one on the sky, one pops the green balloon)", !isBalloon(afterSky, green));
  const afterTwo = await touch(purple, otherPurple);
  check("two fingers on two balloons: the first pops, the second waits", !isBalloon(afterTwo, purple) && isBalloon(afterTwo, otherPurple),
    `first ${isBalloon(afterTwo, purple) ? "there" : "popped"}, second ${isBalloon(afterTwo, otherPurple) ? "there" : "popped"}`);
  check("no page errors", !log.some((l) => /page error/.test(l)), log.filter((l) => /page error/.test(l)).join("; "));
  await context.close();

  // A site whose storage quota leaves less than a bundle (the browser's estimate made small before
  // the page starts): the download is refused before a byte is asked for, with an error naming the
  // content, and no part file is left to be trusted later.
  const small = await browser.newContext({ viewport: { width: 1366, height: 1024 }, hasTouch: true });
  await small.addInitScript(() => {
    navigator.storage.estimate = () => Promise.resolve({ quota: 300000, usage: 120000 });
  });
  const tight = await small.newPage();
  const tightLog = watch(tight);
  await tight.goto(`http://127.0.0.1:${app.port}/`);
  const refusal = await tightLog.until(/DOWNLOAD ERROR/, 40);
  check("past the storage quota the download fails, naming the content and the space", refusal &&
    /Download of \S+ failed: Bundle '[^']+'/.test(refusal) && /Not enough free space/.test(refusal) && /180000/.test(refusal), refusal || "no error");
  await tight.waitForTimeout(2000);  // the other bundle's answer
  const files = await tight.evaluate(() => {
    const found = [];
    const walk = (dir) => {
      for (const name of window.Module.FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        if (window.Module.FS.isDir(window.Module.FS.stat(path).mode)) walk(path); else found.push(path);
      }
    };
    walk("/persist/cache");
    return found;
  });
  // Cache files are named by their SHA-256, whose start the bundle's address carries.
  const refused = (/bundles\/[a-z]+-([0-9a-f]{16})\.tar/.exec(refusal || "") || [])[1];
  check("no part of the refused bundle is kept (the small one beside it arrived whole)", refused &&
    !files.some((f) => f.includes(refused)) && !files.some((f) => /partial\//.test(f)), files.join(", ") || "no files");
  check("the page asked for persistent storage", tightLog.log.some((l) => /kiteplay: persistent storage (granted|not granted)/.test(l)));
  await small.close();
} catch (error) {
  check("the run", false, error.message);
} finally {
  if (browser) await browser.close();
  stopServers();
  if (!process.env.KP_KEEP) rmSync(work, { recursive: true, force: true });
  else console.log("pictures in " + work);
}
process.exit(finish() ? 0 : 1);
