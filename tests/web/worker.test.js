// The service worker across two builds of the site: a rebuilt site is never
// served stale or mixed, and a failed install leaves the old build working
// offline.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import {
  SITE, WORKED_EXAMPLE, browser, waitAtRest, typeFields, click, fieldTexts,
} from "./page_helpers.js";
import { serveSite, serveWithoutCacheHeaders } from "./site_server.js";
import { installProbe } from "./probe.js";
import { NEXT_BUILD_LINE, cacheName, copySite, nextBuild } from "./site_builds.js";

const MONTH_MS = 30 * 24 * 3600 * 1000;

// The page opened by its address (puppeteer's reload skips the worker), at
// rest, and a worker controlling it.
async function visit(page, origin) {
  await page.goto(origin);
  await waitAtRest(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

// Until the browser has checked for a new worker (update() is done once a
// new one has started to install) and no new one is installing, waiting to
// be asked to take over, or taking over.
const settle = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    while (registration.installing || registration.waiting || registration.active?.state === "activating")
      await new Promise((resolve) => setTimeout(resolve, 50));
  });

// Which build the page's first script, the guide's module and the guide's
// text (F1) came from.
async function shown(page) {
  await page.keyboard.press("F1");
  await page.waitForSelector("#guide[open]");
  const builds = await page.evaluate((line) => ({
    script: document.documentElement.dataset.build ?? "first",
    module: document.documentElement.dataset.guideBuild ?? "first",
    guide: document.getElementById("guide-text").textContent.startsWith(line) ? "next" : "first",
  }), NEXT_BUILD_LINE);
  await page.click("#guide-close");
  return builds;
}

const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).sort());

// Server gone, the browser's own cache empty, offline: what loads comes from the worker.
async function goOffline(page, server) {
  await server.stop();
  await (await page.createCDPSession()).send("Network.clearBrowserCache");
  await page.setOfflineMode(true);
}

// A copy of the built site, served, and a browser context of its own; fn
// gets them and a page that has visited the site once.
async function withSite({ age, serve = serveSite } = {}, fn) {
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-builds-"));
  await copySite(folder, age);
  const server = await serve(folder);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(installProbe);
    await visit(page, server.origin);
    await settle(page);
    await fn({ folder, server, context, page, first: await cacheName(folder) });
  } finally {
    await context.close();
    await server.stop();
    await rm(folder, { recursive: true, force: true });
  }
}

describe("the service worker across builds", () => {
  test("a site built twice, served without cache headers and its files a month old: the second visit after the " +
       "rebuild and every one after show the new build, offline too, and none mixes the two", async () => {
    await withSite({ age: MONTH_MS, serve: serveWithoutCacheHeaders }, async ({ folder, server, page }) => {
      assert.deepEqual(await shown(page), { script: "first", module: "first", guide: "first" });
      await nextBuild(folder);
      const seen = [];
      for (let i = 0; i < 2; i++) {
        await visit(page, server.origin);
        seen.push(await shown(page));
        await settle(page);
      }
      assert.deepEqual(seen.at(-1), { script: "next", module: "next", guide: "next" }, JSON.stringify(seen));
      for (const visited of seen)
        assert.ok(visited.script === visited.module && visited.module === visited.guide, `one build a visit: ${JSON.stringify(seen)}`);
      assert.deepEqual(await cacheNames(page), [await cacheName(folder)], "the old cache dropped");
      await goOffline(page, server);
      await visit(page, server.origin);
      assert.deepEqual(await shown(page), { script: "next", module: "next", guide: "next" });
    });
  });

  test("the new build's worker waits, both caches kept, until a page of the old build has all of its own; " +
       "then it takes over, and that page still shows the old build alone", async () => {
    await withSite({}, async ({ folder, server, context, page, first }) => {
      // A page of the site that runs none of the window's scripts keeps the old worker in use.
      const guideTab = await context.newPage();
      await guideTab.goto(server.origin + "guide.html");
      await page.close();
      await nextBuild(folder);
      const next = await cacheName(folder);
      const waiting = await guideTab.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        while (registration.installing)
          await new Promise((resolve) => setTimeout(resolve, 50));
        return { waiting: registration.waiting?.state, caches: (await caches.keys()).sort() };
      });
      assert.deepEqual(waiting, { waiting: "installed", caches: [first, next].sort() });

      // Served by the old worker; once its engine has loaded and it holds
      // all it fetches later (the guide's module and text among them), it
      // lets the new one take over.
      const old = await context.newPage();
      await old.evaluateOnNewDocument(installProbe);
      await visit(old, server.origin);
      await old.waitForFunction(async (next) => (await caches.keys()).join() === next, { timeout: 20000 }, next);
      assert.deepEqual(await shown(old), { script: "first", module: "first", guide: "first" });
      await visit(old, server.origin);
      assert.deepEqual(await shown(old), { script: "next", module: "next", guide: "next" });
    });
  });

  const failedInstalls = [
    {
      name: "a file of the new build missing",
      breakBuild: (folder) => rm(path.join(folder, "zarvelon-engine.wasm")),
    },
    {
      name: "a file still of the old build (its upload under way)",
      breakBuild: async (folder) => writeFile(path.join(folder, "window.js"), await readFile(path.join(SITE, "window.js"))),
    },
  ];
  for (const { name, breakBuild } of failedInstalls)
    test(`a failed install, ${name}: the old build stays, its cache alone, and works offline`, async () => {
      await withSite({}, async ({ folder, server, page, first }) => {
        await nextBuild(folder);
        await breakBuild(folder);
        await settle(page);
        assert.deepEqual(await cacheNames(page), [first], "no cache of the failed build");
        await goOffline(page, server);
        await visit(page, server.origin);
        await typeFields(page, WORKED_EXAMPLE);
        await click(page, "#Command1", ["s"]);
        assert.equal((await fieldTexts(page))[3], "9.16");
        assert.deepEqual(await shown(page), { script: "first", module: "first", guide: "first" });
      });
    });
});
