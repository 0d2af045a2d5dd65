// What the browser checks share: loopback servers of the page (scripts/web/serve on a free port),
// chromium through playwright-core, the page's log, and pixels and PSNR of screenshots (ffmpeg).
import { spawn, spawnSync } from "node:child_process";
import { createServer } from "node:net";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const servers = [];

export function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
    probe.on("error", fail);
  });
}

export async function serve(dir, extra = []) {
  const port = await freePort();
  const child = spawn(join(root, "scripts/web/serve"), [dir, String(port), ...extra], { stdio: ["ignore", "pipe", "inherit"] });
  servers.push(child);
  await new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error("the server on port " + port + " did not start")), 10000);
    child.stdout.on("data", (data) => { if (String(data).includes("serving")) { clearTimeout(timer); done(); } });
    child.on("exit", (code) => fail(new Error("the server exited with " + code)));
  });
  return { port, child };
}

export function stopServers() {
  for (const child of servers) if (child.exitCode === null) child.kill("SIGTERM");
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
}

// A page whose console lines are kept; until() waits for a line after a mark.
export function watch(page) {
  const log = [];
  page.on("console", (message) => log.push(message.text()));
  page.on("pageerror", (error) => log.push("page error: " + error.message));
  const until = async (pattern, seconds, from = 0) => {
    for (let waited = 0; waited < seconds * 1000; waited += 100) {
      const line = log.slice(from).find((l) => pattern.test(l));
      if (line) return line;
      await page.waitForTimeout(100);
    }
    return null;
  };
  return { log, until };
}

export function checks() {
  const results = [];
  const check = (name, ok, detail = "") => {
    results.push(Boolean(ok));
    console.log(`${ok ? "ok" : "FAILED"}: ${name}${detail ? " (" + detail + ")" : ""}`);
  };
  const finish = () => {
    const passed = results.filter(Boolean).length;
    console.log(`${passed} passed, ${results.length - passed} failed`);
    return results.length > 0 && results.every(Boolean);
  };
  return { check, finish };
}

// PSNR in dB of two pictures below the top 290 rows (the clouds drift), as the window test measures.
export function psnr(a, b) {
  const run = spawnSync("ffmpeg", ["-hide_banner", "-nostdin", "-i", a, "-i", b, "-lavfi",
    "[0:v]crop=iw:ih-290:0:290[x];[1:v]crop=iw:ih-290:0:290[y];[x][y]psnr", "-f", "null", "-"], { encoding: "utf8" });
  const match = /average:([0-9.inf]+)/.exec(run.stderr || "");
  return match ? (match[1] === "inf" ? Infinity : Number(match[1])) : 0;
}

// The colour at a point of a screenshot.
export function pixel(png, x, y) {
  const run = spawnSync("ffmpeg", ["-hide_banner", "-nostdin", "-loglevel", "error", "-i", png, "-vf",
    `crop=1:1:${x}:${y}`, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"]);
  return [...run.stdout];
}

export function distance(a, b) {
  return Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
}

// PSNR in dB of a region of one picture against a region of the same size in another (the second
// region, when given, may sit elsewhere: the pictures may be of other sizes).
export function psnrRegion(a, b, [x, y, w, h], [bx, by] = [x, y]) {
  const run = spawnSync("ffmpeg", ["-hide_banner", "-nostdin", "-i", a, "-i", b, "-lavfi",
    `[0:v]crop=${w}:${h}:${x}:${y}[x];[1:v]crop=${w}:${h}:${bx}:${by}[y];[x][y]psnr`, "-f", "null", "-"], { encoding: "utf8" });
  const match = /average:([0-9.inf]+)/.exec(run.stderr || "");
  return match ? (match[1] === "inf" ? Infinity : Number(match[1])) : 0;
}
