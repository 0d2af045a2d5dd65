// The page around the app: the service worker (sw.js: the app shell offline, and cross-origin
// isolation on any host: a page that is not isolated yet registers it and loads once more), the
// canvas at the viewport's size in device pixels, the app's flags (content next to the page unless
// ?content=URL names another location), and the settings and the content cache on IndexedDB, read
// before the app starts and written back while it runs and when the page is hidden.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const params = new URLSearchParams(location.search);
  const content = new URL(params.get("content") || "content", location.href).href.replace(/\/+$/, "");
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(window.innerWidth * ratio);
  const height = Math.round(window.innerHeight * ratio);
  canvas.width = width;
  canvas.height = height;
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  // One copy at a time, all of it or none (IDBFS writes it in one transaction): when IndexedDB
  // refuses it, past the storage quota, the copy saved before stays whole, and the next copy tries
  // again with everything changed since.
  let isSyncing = false;
  let isSyncAgain = false;
  let lastSaveError = "";
  function save() {
    if (isSyncing) { isSyncAgain = true; return; }
    isSyncing = true;
    Module.FS.syncfs(false, (error) => {
      isSyncing = false;
      const text = error ? String((error && error.name) || error) : "";
      if (text && text !== lastSaveError) {
        console.error("kiteplay: cannot save to IndexedDB (" + text + "); the copy saved before is kept");
      }
      lastSaveError = text;
      if (isSyncAgain) { isSyncAgain = false; save(); }
    });
  }

  // Asks the browser to keep the site's storage (the settings and the downloaded content) rather
  // than clear it when space runs short; it may say no, and the downloads still check the quota.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then((isPersisted) => {
      console.log("kiteplay: persistent storage " + (isPersisted ? "granted" : "not granted"));
    }, () => {});
  }

  function start() {
    const script = document.createElement("script");
    script.src = "kiteplay.js";
    document.body.appendChild(script);
  }
  const worker = "serviceWorker" in navigator && window.isSecureContext
    ? navigator.serviceWorker.register("sw.js").catch((error) => { console.error("kiteplay: no service worker: " + error); })
    : Promise.resolve();
  if (window.crossOriginIsolated) {
    start();
  } else if (!("serviceWorker" in navigator) || sessionStorage.getItem("kiteplay-isolating")) {
    console.error("kiteplay: this page is not cross-origin isolated (COOP/COEP), so it cannot start its threads");
    sessionStorage.removeItem("kiteplay-isolating");
    start();
  } else {
    // Once the worker controls the page, its answers carry the isolation headers.
    sessionStorage.setItem("kiteplay-isolating", "1");
    worker.then(() => navigator.serviceWorker.ready).then(() => location.reload());
  }
  if (window.crossOriginIsolated) sessionStorage.removeItem("kiteplay-isolating");

  window.Module = {
    canvas: canvas,
    arguments: ["--content", content, "--data-dir", "/persist/data", "--cache-dir", "/persist/cache",
                "--size", width + "x" + height],
    preRun: [function () {
      Module.ENV.SDL_VIDEODRIVER = "emscripten";
      Module.FS.mkdir("/persist");
      Module.FS.mount(Module.IDBFS, {}, "/persist");
      Module.addRunDependency("persist");
      Module.FS.syncfs(true, (error) => {
        if (error) console.error("kiteplay: cannot read IndexedDB: " + error);
        Module.removeRunDependency("persist");
      });
    }],
    kpSave: save,
    onRuntimeInitialized: function () {
      setInterval(save, 2000);
      // Hidden: the browser stops the animation frames (the app's clock and video stand still), and
      // the sound stops with them; shown again, both go on.
      document.addEventListener("visibilitychange", () => {
        const audio = Module.SDL2 && Module.SDL2.audioContext;
        if (document.visibilityState === "hidden") {
          save();
          if (audio && audio.state === "running") { audio.suspend(); Module.kpIsAudioHeld = true; }
        } else if (audio && Module.kpIsAudioHeld) {
          Module.kpIsAudioHeld = false;
          audio.resume();
        }
      });
      window.addEventListener("pagehide", save);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
})();
