// The site kept for offline use: every file of it in the service worker's
// cache (sw.js), fetched once the page is up. A new build's worker, once
// installed, waits until this page holds all it needs of its own build (the
// engine, and every module it fetches later), so that no page mixes two
// builds; then it may take over.
import { holdAll } from "./later.js";

// Run once the engine has loaded.
export async function keepOffline() {
  const registration = await navigator.serviceWorker.register("sw.js");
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
