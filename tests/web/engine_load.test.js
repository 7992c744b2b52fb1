// The page before its engine is ready, and an engine or a module that cannot load.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, origin, newPage, openPage, typeFields, click, waitAtRest, setScale, canvasDigest,
} from "./page_helpers.js";
import { installProbe } from "./probe.js";
import { skipIn } from "./browser.js";

describe("the engine loading", () => {
  // The page loading, a file of it (by default the engine's .wasm) asked for
  // and held back: `held` is that request, to be let through with
  // held.continue().
  async function pageWithEngineHeld(file = ".wasm") {
    const page = await newPage([]);
    await page.evaluateOnNewDocument(installProbe);
    await page.setViewport({ width: 1280, height: 1024 });
    await page.setRequestInterception(true);
    const asked = new Promise((resolve) => {
      page.on("request", (request) => {
        if (request.url().endsWith(file))
          resolve(request);
        else
          request.continue();
      });
    });
    // Not until loaded: a file held back may hold the load event back too.
    await page.goto(origin, { waitUntil: "domcontentloaded" });
    return { page, held: await asked };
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
    // Idle time passes while the first prompt waits: an idle callback asked
    // for now runs after the warm-up's own, asked for as the engine was ready
    // and due sooner (a busy machine may give a page no idle time: each has
    // a time by which it runs).
    await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve, { timeout: 1000 })));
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
    await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve, { timeout: 1000 })));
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

});
