// How the page loads: offline, a new build, from a file, before the engine is ready.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm, utimes, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import {
  SITE, WORKED_EXAMPLE, origin, browser, newPage, openPage, typeFields, fieldTexts, click, waitAtRest, setScale,
  canvasDigest,
} from "./page_helpers.js";
import { serveSite } from "./site_server.js";
import { installProbe } from "./probe.js";

describe("loading", () => {
  test("after one visit the service worker keeps the site: with the server gone and offline, the page loads and calculates", async () => {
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
      await (await page.createCDPSession()).send("Network.clearBrowserCache");
      await page.setOfflineMode(true);
      // Opened again by its address: puppeteer's reload skips the worker.
      await page.goto(own.origin);
      await waitAtRest(page);
      await typeFields(page, WORKED_EXAMPLE);
      await click(page, "#Command1", ["s"]);
      assert.equal((await fieldTexts(page))[3], "9.16");
      await page.keyboard.press("F1");
      await page.waitForSelector("#guide[open]");
      assert.ok((await page.$eval("#guide-text", (e) => e.textContent)).includes("Инструкция пользователя"));
    } finally {
      await context.close();
      await own.stop();
    }
  });

  test("a new build replaces the old one on the next visit and drops its cache", async () => {
    const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-site-"));
    const own = await serveSite(folder);
    const context = await browser.createBrowserContext();
    try {
      await cp(SITE, folder, { recursive: true });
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
      // The next build: another page and so another cache name.
      const worker = path.join(folder, "sw.js"), index = path.join(folder, "index.html");
      await writeFile(worker, (await readFile(worker, "utf8")).replace(/zarvelon-[0-9a-f]{16}/, "zarvelon-0123456789abcdef"));
      await writeFile(index, (await readFile(index, "utf8")).replace("</main>", "<p id=\"next-build\">next</p></main>"));
      // A later upload: the server's Last-Modified, in whole seconds, must differ.
      const later = new Date(Date.now() + 60000);
      for (const file of [worker, index])
        await utimes(file, later, later);
      await visit();
      await page.waitForFunction(async () => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === "zarvelon-0123456789abcdef";
      }, { timeout: 10000 });
      assert.notEqual(first, "zarvelon-0123456789abcdef");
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

  // The page loading, its engine's .wasm asked for and held back: `held`
  // is that request, to be let through with held.continue().
  async function pageWithEngineHeld() {
    const page = await newPage([]);
    await page.evaluateOnNewDocument(installProbe);
    await page.setViewport({ width: 1280, height: 1024 });
    await page.setRequestInterception(true);
    let held = null;
    page.on("request", (request) => {
      if (request.url().endsWith(".wasm"))
        held = request;
      else
        request.continue();
    });
    await page.goto(origin);
    for (let i = 0; i < 500 && !held; i++)
      await new Promise((resolve) => setTimeout(resolve, 20));
    assert.ok(held, "the engine's .wasm was asked for");
    return { page, held };
  }

  test("the first click before the engine is ready is carried out once it is, and only that one", async () => {
    const { page, held } = await pageWithEngineHeld();
    assert.equal(await page.$eval("#status", (e) => e.textContent), "Программа загружается…");
    await page.click("#Command3");
    await page.click("#Command2");
    assert.equal(await page.evaluate(() => document.getElementById("box").open), false);
    await held.continue();
    await page.waitForSelector("#box[open]");
    assert.equal(await page.$eval("#box-title", (e) => e.textContent), "О программе");
    assert.equal(await page.$eval("#status", (e) => e.textContent), "");
    await page.keyboard.press("Enter");
    await waitAtRest(page);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => document.getElementById("box").open), false, "no second handler");
    await page.close();
  });

  test("Plot's loop is warmed up once, when no handler is under way, and shows, draws and keeps nothing", async () => {
    // A Set scale clicked before the engine is ready holds the warm-up off
    // until it has ended, so that it runs over a scaled chart.
    const { page, held } = await pageWithEngineHeld();
    await typeFields(page, WORKED_EXAMPLE);
    await page.click("#Command6");
    await held.continue();
    await page.waitForSelector("#box[open]");
    // Idle time passes while the first prompt waits.
    await page.evaluate(() => new Promise((resolve) => setTimeout(() => requestIdleCallback(resolve), 300)));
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
    await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve)));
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

  // Tests learn from the DOM, the canvas and the files: an event the page
  // sends that nothing of its own listens to would be there for tests alone.
  test("every event the page sends is one it listens to itself", async () => {
    const page = await newPage([]);
    await page.evaluateOnNewDocument(() => {
      const seen = { sent: new Set(), heard: new Set() };
      window.pageEvents = seen;
      const dispatch = EventTarget.prototype.dispatchEvent, listen = EventTarget.prototype.addEventListener;
      EventTarget.prototype.dispatchEvent = function (event) {
        seen.sent.add(event.type);
        return dispatch.call(this, event);
      };
      EventTarget.prototype.addEventListener = function (type, ...rest) {
        seen.heard.add(type);
        return listen.call(this, type, ...rest);
      };
    });
    await page.evaluateOnNewDocument(installProbe);
    await page.setViewport({ width: 1280, height: 1024 });
    await page.goto(origin);
    await waitAtRest(page);
    await typeFields(page, WORKED_EXAMPLE);
    await click(page, "#Command1", ["s"]);
    await setScale(page);
    await click(page, "#Command4");
    await page.click("#chart", { button: "right" });
    await page.keyboard.press("Escape");
    const { sent, heard } = await page.evaluate(() => ({ sent: [...pageEvents.sent], heard: [...pageEvents.heard] }));
    assert.ok(sent.includes("input"), `a result in a field is sent as input: ${sent}`);
    assert.deepEqual(sent.filter((type) => !heard.includes(type)), []);
    await page.close();
  });

  test("the engine and the port are modules the page imports: the page adds no global name", async () => {
    const page = await openPage();
    await click(page, "#Command3", ["ok"]);
    const globals = () => Object.getOwnPropertyNames(globalThis);
    const ours = await page.evaluate(globals);
    // The baseline: a page of the same origin without scripts, the probe and
    // what puppeteer adds as it waits and clicks in it too.
    await page.goto(origin + "guide.html");
    await page.waitForFunction(() => document.readyState === "complete");
    await page.click("pre");
    const plain = new Set(await page.evaluate(globals));
    assert.ok(plain.has("ZarvelonProbe") && plain.has("document"));
    assert.deepEqual(ours.filter((name) => !plain.has(name)), []);
    await page.close();
  });

  test("an engine that cannot load is said in words", async () => {
    const page = await newPage([]);
    await page.setRequestInterception(true);
    page.on("request", (request) => (request.url().endsWith(".wasm") ? request.abort() : request.continue()));
    await page.goto(origin);
    await page.waitForFunction(() => document.getElementById("status").classList.contains("failure"));
    assert.ok((await page.$eval("#status", (e) => e.textContent)).startsWith("Программа не загрузилась"));
    await page.close();
  });
});
