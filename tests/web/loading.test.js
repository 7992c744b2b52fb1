// How the page loads: offline, a new build, from a file, before the engine is ready.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import {
  SITE, WORKED_EXAMPLE, origin, browser, newPage, openPage, typeFields, fieldTexts, click, waitAtRest, setScale,
  canvasDigest,
} from "./page_helpers.js";
import { PredefinedNetworkConditions } from "puppeteer-core";
import { serveSite, serveWithoutCacheHeaders } from "./site_server.js";
import { installProbe } from "./probe.js";
import { emptyHttpCache, goOffline, skipIn, tooNarrowFor } from "./browser.js";
import { cacheName, copySite, rebuildWorker } from "./site_builds.js";

describe("loading", () => {
  // In WebKit the tests' scripts reach a page only in the HTML the network
  // sends (webkit.js): the page the worker serves here comes without them.
  test("after one visit the service worker keeps the site: with the server gone and offline, the page loads, " +
       "calculates and saves a workbook",
    skipIn(["webkit"], "no test script in a page the worker serves, under classic WebDriver"), async () => {
    // A server of its own, stopped once the worker holds the site.
    const own = await serveSite(SITE);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.evaluateOnNewDocument(installProbe);
      await page.goto(own.origin);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller)
          await new Promise((resolve) => setTimeout(resolve, 50));
      });
      const names = await page.evaluate(() => caches.keys());
      assert.equal(names.length, 1);
      assert.match(names[0], /^zarvelon-[0-9a-f]{16}$/);
      await own.stop();
      // Nothing left in the browser's own cache: what loads comes from the worker.
      await emptyHttpCache(page);
      await goOffline(page);
      // Opened again by its address: puppeteer's reload skips the worker.
      await page.goto(own.origin);
      await waitAtRest(page);
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), "the worker served the page");
      await typeFields(page, WORKED_EXAMPLE);
      await click(page, "#Command1", ["s"]);
      assert.equal((await fieldTexts(page))[3], "9.16");
      await page.keyboard.press("F1");
      await page.waitForSelector("#guide[open]");
      assert.ok((await page.$eval("#guide-text", (e) => e.textContent)).includes("Инструкция пользователя"));
      await page.keyboard.press("Escape");
      // The workbook's own engine, which the page fetches only at its first save, kept too.
      await setScale(page);
      await click(page, "#Command4");
      await page.click("#chart", { button: "right" });
      await page.click("#save-workbook");
      await page.waitForFunction(() => ZarvelonProbe.downloads.includes("траектория.xlsx"), { timeout: 20000 });
    } finally {
      await context.close();
      await own.stop();
    }
  });

  // As a link or a bookmark leads to it, from a static host that names no
  // charset (Python's http.server).
  test("the guide at its own address is a document of its own: read as UTF-8 whatever the host says, in Russian, with its title",
    async () => {
      const host = await serveWithoutCacheHeaders(SITE);
      try {
        const page = await newPage();
        await page.goto(host.origin + "guide.html");
        assert.deepEqual(await page.evaluate(() => [document.characterSet, document.documentElement.lang, document.title]),
          ["UTF-8", "ru", "Зарвелон — Инструкция"]);
        assert.ok((await page.$eval("main", (e) => e.textContent)).includes("Инструкция пользователя"));
        await page.close();
      } finally {
        await host.stop();
      }
    });

  test("a new build replaces the old one on the next visit and drops its cache", async () => {
    const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-site-"));
    const own = await serveSite(folder);
    const context = await browser.createBrowserContext();
    try {
      await copySite(folder);
      const page = await context.newPage();
      const visit = async () => {
        await page.goto(own.origin);
        await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          while (!navigator.serviceWorker.controller)
            await new Promise((resolve) => setTimeout(resolve, 50));
        });
      };
      await visit();
      const [first] = await page.evaluate(() => caches.keys());
      // The first visit's cache is there to be replaced, not missing.
      assert.match(first ?? "", /^zarvelon-[0-9a-f]{16}$/);
      // The next build: another page, and the build's worker step run for
      // it, so another cache name.
      const index = path.join(folder, "index.html");
      await writeFile(index, (await readFile(index, "utf8")).replace("</main>", "<p id=\"next-build\">next</p></main>"));
      await rebuildWorker(folder);
      const next = await cacheName(folder);
      await visit();
      await page.waitForFunction(async (next) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === next;
      }, { timeout: 10000 }, next);
      assert.notEqual(first, next);
      await page.goto(own.origin);
      assert.equal(await page.$eval("#next-build", (e) => e.textContent), "next");
    } finally {
      await context.close();
      await own.stop();
      await rm(folder, { recursive: true, force: true });
    }
  });

  test("opened from a file, the page says it must be served, and how", async () => {
    const page = await browser.newPage();
    await page.goto("file://" + path.join(SITE, "index.html"));
    const status = await page.$eval("#status", (e) => ({ text: e.textContent, failure: e.classList.contains("failure") }));
    assert.ok(status.failure);
    assert.ok(status.text.includes("веб-сервер") && status.text.includes("scripts/web"), status.text);
    await page.close();
  });

  // The page loading, a file of it (by default the engine's .wasm) asked for
  // and held back: `held` is that request, to be let through with
  // held.continue().
  async function pageWithEngineHeld(file = ".wasm") {
    const page = await newPage([]);
    await page.evaluateOnNewDocument(installProbe);
    await page.setViewport({ width: 1280, height: 1024 });
    await page.setRequestInterception(true);
    let held = null;
    page.on("request", (request) => {
      if (request.url().endsWith(file))
        held = request;
      else
        request.continue();
    });
    // Not until loaded: a file held back may hold the load event back too.
    await page.goto(origin, { waitUntil: "domcontentloaded" });
    for (let i = 0; i < 500 && !held; i++)
      await new Promise((resolve) => setTimeout(resolve, 20));
    assert.ok(held, `${file} was asked for`);
    return { page, held };
  }

  test("a right click on the chart before its menu's module has come opens the menu once it has",
    skipIn(["webkit"], "classic WebDriver cannot hold or refuse a request"), async () => {
    const { page, held } = await pageWithEngineHeld("/chart-menu.js");
    await page.click("#chart", { button: "right" });
    assert.equal(await page.$eval("#menu", (e) => e.hidden), true);
    await held.continue();
    await page.waitForSelector("#menu:not([hidden])");
    assert.equal(await page.evaluate(() => document.activeElement.id), "copy-chart");
    await page.close();
  });

  test("a click before the engine is ready is carried out once it is", skipIn(["webkit"], "classic WebDriver cannot hold or refuse a request"), async () => {
    const { page, held } = await pageWithEngineHeld();
    assert.equal(await page.$eval("#status", (e) => e.textContent), "Программа загружается…");
    await page.click("#Command3");
    assert.equal(await page.evaluate(() => document.getElementById("box").open), false);
    await held.continue();
    await page.waitForSelector("#box[open]");
    assert.equal(await page.$eval("#box-title", (e) => e.textContent), "О программе");
    assert.equal(await page.$eval("#status", (e) => e.textContent), "");
    await page.close();
  });

  test("a click made as soon as the page is parsed (at DOMContentLoaded) is carried out", async () => {
    const page = await newPage([]);
    await page.evaluateOnNewDocument(() =>
      document.addEventListener("DOMContentLoaded", () => document.getElementById("Command3").click()));
    await page.goto(origin);
    await page.waitForSelector("#box[open]");
    assert.equal(await page.$eval("#box-title", (e) => e.textContent), "О программе");
    await page.close();
  });

  test("Plot's loop is warmed up once, when no handler is under way, and shows, draws and keeps nothing", skipIn(["webkit"], "classic WebDriver cannot hold or refuse a request"), async () => {
    // A Set scale clicked before the engine is ready holds the warm-up off
    // until it has ended, so that it runs over a scaled chart.
    const { page, held } = await pageWithEngineHeld();
    await typeFields(page, WORKED_EXAMPLE);
    await page.click("#Command6");
    await held.continue();
    await page.waitForSelector("#box[open]");
    // Idle time passes while the first prompt waits (or a second, on a
    // machine too busy to leave the page any).
    const idle = () => page.evaluate(() => new Promise((resolve) => requestIdleCallback(() => resolve(), { timeout: 1000 })));
    await new Promise((resolve) => setTimeout(resolve, 300));
    await idle();
    assert.equal(await page.evaluate(() => ZarvelonProbe.warmUps), 0, "no warm-up while a handler is under way");
    let opened = 0;
    for (const answer of ["20", "10", "2", "1"]) {
      await page.waitForFunction((n) => ZarvelonProbe.boxesOpened > n && document.getElementById("box").open, {}, opened++);
      await page.keyboard.type(answer);
      await page.keyboard.press("Enter");
    }
    await page.waitForFunction(() => ZarvelonProbe.handlersDone > 0);
    await waitAtRest(page);
    const before = await page.evaluate(() => ({ presents: ZarvelonProbe.presents, focus: document.activeElement.id }));
    await page.waitForFunction(() => ZarvelonProbe.warmUps > 0);
    await idle();
    const after = await page.evaluate(() => ({ presents: ZarvelonProbe.presents, focus: document.activeElement.id }));
    assert.deepEqual(after, before, "the warm-up shows nothing and moves no focus");
    assert.equal(await page.evaluate(() => ZarvelonProbe.warmUps), 1);
    // Whatever it left in the backing image would show with the next Plot.
    await click(page, "#Command4");
    const warmedOverScale = await canvasDigest(page);
    const plain = await openPage();
    await typeFields(plain, WORKED_EXAMPLE);
    await setScale(plain);
    await click(plain, "#Command4");
    assert.equal(warmedOverScale, await canvasDigest(plain));
    await plain.close();
    await page.close();
  });

  test("the engine and the port are modules the page imports: the page adds no global name",
    skipIn(["webkit"], "no test script in a page the worker serves, under classic WebDriver"), async () => {
    const page = await openPage();
    await click(page, "#Command3", ["ok"]);
    const globals = () => Object.getOwnPropertyNames(globalThis);
    const ours = await page.evaluate(globals);
    // The baseline: a page of the same origin without scripts, the probe and
    // what puppeteer adds as it waits and clicks in it too.
    await page.goto(origin + "guide.html");
    await page.waitForFunction(() => document.readyState === "complete");
    await page.click("pre", { offset: { x: 1, y: 1 } });
    const plain = new Set(await page.evaluate(globals));
    assert.ok(plain.has("ZarvelonProbe") && plain.has("document"));
    assert.deepEqual(ours.filter((name) => !plain.has(name)), []);
    await page.close();
  });

  for (const [what, file] of [["an engine", ".wasm"], ["a module of the window's", "/buttons.js"]])
    test(`${what} that cannot load is said in words`, skipIn(["webkit"], "classic WebDriver cannot hold or refuse a request"), async () => {
      const page = await newPage([]);
      await page.setRequestInterception(true);
      page.on("request", (request) => (request.url().endsWith(file) ? request.abort() : request.continue()));
      await page.goto(origin);
      await page.waitForFunction(() => document.getElementById("status").classList.contains("failure"));
      assert.ok((await page.$eval("#status", (e) => e.textContent)).startsWith("Программа не загрузилась"));
      await page.close();
    });

  // The window stands where it stays from the first frame: what the layout
  // shifts add up to while the page loads on a slow machine (a quarter of
  // this one's speed) over a slow network (Lighthouse's mobile one), at a
  // desktop's size and a phone's. Lighthouse calls under 0.1 good; the
  // window asks under 0.02. Measured where the browser reports layout shifts.
  for (const viewport of [{ width: 1280, height: 1024 }, { width: 390, height: 844, isMobile: true, hasTouch: true }])
    test(`loading slowly at ${viewport.width} × ${viewport.height}, the page hardly shifts: layout shift under 0.02`,
      tooNarrowFor(viewport), async (t) => {
      const page = await newPage([]);
      try {
        await page.evaluateOnNewDocument(installProbe);
        await page.evaluateOnNewDocument(() => {
          window.layoutShifts = null;
          if (!PerformanceObserver.supportedEntryTypes?.includes("layout-shift"))
            return;
          window.layoutShifts = [];
          new PerformanceObserver((list) => {
            for (const shift of list.getEntries())
              if (!shift.hadRecentInput)
                window.layoutShifts.push(shift.value);
          }).observe({ type: "layout-shift", buffered: true });
        });
        await page.setViewport(viewport);
        await page.setCacheEnabled(false);
        try {
          await page.emulateCPUThrottling(4);
          await page.emulateNetworkConditions(PredefinedNetworkConditions["Slow 4G"]);
        } catch {
          return t.skip("this browser cannot be slowed down from here");
        }
        await page.goto(origin, { timeout: 60000 });
        await page.waitForFunction(() => ZarvelonProbe.presents > 0, { timeout: 60000 });
        await new Promise((resolve) => setTimeout(resolve, 500));
        const shifts = await page.evaluate(() => window.layoutShifts);
        if (shifts === null)
          return t.skip("this browser reports no layout shifts");
        const total = shifts.reduce((sum, value) => sum + value, 0);
        assert.ok(total < 0.02, `layout shifts ${shifts.join(" + ")} = ${total}`);
      } finally {
        await page.close();
      }
    });
});
