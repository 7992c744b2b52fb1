// The page started: the window's parts wired at once, the engine loaded and
// made with the port, then what waits for it (a link's setup, a click made
// meanwhile, Plot's warm-up); and the site kept for offline use by the
// service worker.
import { port } from "./port.js";
import { engine, engineMade, atRest, rested, say, sayLoadFailed } from "./engine.js";
import { wireWindow, engineSettled, describeChart } from "./buttons.js";
import { openSetupLink } from "./setup-link.js";
import { fetchWithTheEngine, holdAll } from "./later.js";

// Safari has no requestIdleCallback.
const whenIdle = (work) =>
  window.requestIdleCallback ? requestIdleCallback(work, { timeout: 500 }) : setTimeout(work, 50);

// Settled once the engine has loaded or failed to.
let settle;
const settled = new Promise((resolve) => (settle = resolve));

// Plot's loop run once while the page is idle, so that the first Plot is as
// fast as the next ones; it shows and keeps nothing. Put off while a handler
// is under way.
function warmUp() {
  whenIdle(() => {
    if (!atRest())
      return warmUp();
    engine._zarvelon_warm_up();
  });
}

function engineReady(made) {
  engineMade(made);
  rested();
  say("");
  openSetupLink();
  describeChart();
  document.documentElement.classList.remove("loading");
  settle();
  engineSettled(true);
  fetchWithTheEngine();
  warmUp();
  // Every file of the site kept for the next visit without the network,
  // fetched once the page is up rather than beside its own files.
  if ("serviceWorker" in navigator)
    whenIdle(() => keepOffline().catch(() => {}));
}

let failed = false;
function engineFailed() {
  if (failed || engine)
    return;
  failed = true;
  engineSettled(false);
  document.documentElement.classList.remove("loading");
  sayLoadFailed();
  settle();
}

// The engine's code, fetched and compiled from the page's head on (its
// script element holds the promise); a server that sends the .wasm as
// another type, or a browser without compileStreaming, gets it compiled here.
function engineCode() {
  return Promise.resolve(document.getElementById("engine-code").code ?? Promise.reject(new Error("not streamed")))
    .catch(() => fetch("zarvelon-engine.wasm", { credentials: "same-origin" }).then((response) => {
      if (!response.ok)
        throw new Error(response.statusText);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
}

async function loadEngine() {
  document.documentElement.classList.add("loading");
  say(@LOADING_JS@);
  const code = engineCode();
  // The engine's loader leaves a failed fetch of its .wasm unhandled.
  window.addEventListener("unhandledrejection", engineFailed);
  try {
    const { default: createEngine } = await import("./zarvelon-engine.js");
    // The engine's imports reach the page through its `port` setting; its
    // code is the one compiled above.
    engineReady(await createEngine({
      port,
      onAbort: engineFailed,
      instantiateWasm(imports, receive) {
        code.then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)))
          .catch(engineFailed);
        return {};
      },
    }));
  } catch (failure) {
    engineFailed();
  }
}

// A new build's worker, once installed, waits until this page holds all it
// needs of its own build (the engine, and all it fetches later), so that no
// page mixes two builds; then it may take over.
async function keepOffline() {
  const registration = await navigator.serviceWorker.register("sw.js");
  await settled;
  const takeOverOnceInstalled = (worker) => {
    if (worker?.state === "installed")
      holdAll().then(() => worker.postMessage("zarvelon-take-over"), () => {});
    else
      worker?.addEventListener("statechange", () => takeOverOnceInstalled(worker), { once: true });
  };
  takeOverOnceInstalled(registration.waiting);
  takeOverOnceInstalled(registration.installing);
  registration.addEventListener("updatefound", () => takeOverOnceInstalled(registration.installing));
  // A new build looked for now: the browser's own check after a visit may
  // be put off for as long as the page keeps its worker busy.
  registration.update().catch(() => {});
}

// The window is there: this module's script comes after it in the page.
// Opened from a file (where Firefox runs modules too) nothing loads, as
// window.js says.
wireWindow();
if (location.protocol !== "file:")
  loadEngine();
