// How the page loads: offline, the guide at its own address, a new build, from a file.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { SITE, WORKED_EXAMPLE, browser, newPage, typeFields, fieldTexts, click, waitAtRest, setScale } from "./page_helpers.js";
import { serveSite, serveWithoutCacheHeaders } from "./site_server.js";
import { installProbe } from "./probe.js";
import { emptyHttpCache, goOffline, skipIn } from "./browser.js";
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

});
