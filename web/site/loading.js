// The page started: the window's parts wired at once, the engine loaded and
// made with the port, then what waits for it (a link's setup, a click made
// meanwhile, Plot's warm-up, the site kept for offline use: offline.js).
import { port } from "./port.js";
import createEngine from "./zarvelon-engine.js";
import { engine, engineMade, atRest, rested, say, sayLoading, sayLoadFailed } from "./engine.js";
import { wireWindow, engineSettled, describeChart } from "./buttons.js";
import { openSetupLink } from "./setup-link.js";
import { fetchWithTheEngine } from "./later.js";

// Safari has no requestIdleCallback.
const whenIdle = (work) =>
  window.requestIdleCallback ? requestIdleCallback(work, { timeout: 500 }) : setTimeout(work, 50);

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

// The engine's blank canvas on the page's, which is white beneath it until
// then: once the page is idle, and a click made meanwhile has been answered.
function showCanvas() {
  whenIdle(() => (atRest() ? engine._zarvelon_show_canvas() : showCanvas()));
}

function engineReady(made) {
  engineMade(made);
  rested();
  say("");
  openSetupLink();
  describeChart();
  document.documentElement.classList.remove("loading");
  engineSettled(true);
  showCanvas();
  // Once the page has had its answer shown.
  whenIdle(fetchWithTheEngine);
  warmUp();
  // Every file of the site kept for the next visit without the network,
  // fetched once the page is up rather than beside its own files.
  if ("serviceWorker" in navigator)
    whenIdle(() => import("./offline.js").then((offline) => offline.keepOffline()).catch(() => {}));
}

let failed = false;
function engineFailed() {
  if (failed || engine)
    return;
  failed = true;
  engineSettled(false);
  document.documentElement.classList.remove("loading");
  sayLoadFailed();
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

// The line that says the engine is loading, where it has not come by the
// end of this task: with its code compiled in time, as it mostly is, the
// window takes no other look meanwhile.
function sayLoadingLater() {
  setTimeout(() => {
    if (engine || failed)
      return;
    document.documentElement.classList.add("loading");
    sayLoading();
  });
}

async function loadEngine() {
  const code = engineCode();
  sayLoadingLater();
  // The engine's loader leaves a failed fetch of its .wasm unhandled.
  window.addEventListener("unhandledrejection", engineFailed);
  try {
    // The engine's imports reach the page through its `port` setting; its
    // code is the one compiled above, instantiated as soon as it is there,
    // so that a click made as the page is parsed finds the engine made.
    engineReady(await createEngine({
      port,
      onAbort: engineFailed,
      instantiateWasm(imports, receive) {
        code.then((compiled) => receive(new WebAssembly.Instance(compiled, imports), compiled)).catch(engineFailed);
        return {};
      },
    }));
  } catch (failure) {
    engineFailed();
  }
}

// The window is there: this module's script comes after it in the page.
// Opened from a file (where Firefox runs modules too) nothing loads, as
// window.js says.
wireWindow();
if (location.protocol !== "file:")
  loadEngine();
