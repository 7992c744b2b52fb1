// The page's window by finger, on a phone upright and sideways.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, SOUGHT_PROMPT, openPage, fieldTexts, click, assertDesktopPlot } from "./page_helpers.js";
import { tooNarrowFor } from "./browser.js";

describe("the window by finger", () => {
  // Upright and turned sideways: the second is wide enough for the window
  // but too low for it, so the layout follows the height as well.
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }])
    test(`at ${viewport.width} × ${viewport.height} by finger: targets of 44 px, no sideways scroll, the example, a plot and a coordinate`,
      tooNarrowFor(viewport), async () => {
      const page = await openPage({ ...viewport, isMobile: true, hasTouch: true });
      // A phone keyboard neither capitalises nor corrects the prompt's letter.
      assert.deepEqual(await page.$eval("#box-input", (e) => [e.autocapitalize, e.getAttribute("autocorrect"), e.spellcheck]),
        ["none", "off", false]);
      const layout = await page.evaluate(() => {
        const ids = [...document.querySelectorAll(".field, .command")].map((e) => e.id);
        return {
          small: ids.map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return { id, width: r.width, height: r.height };
          }).filter((r) => r.width < 44 || r.height < 44),
          fieldFont: Math.min(...[...document.querySelectorAll(".field")].map((e) => parseFloat(getComputedStyle(e).fontSize))),
          scrollWidth: document.documentElement.scrollWidth,
          chart: document.getElementById("chart").getBoundingClientRect().width,
          smoothing: getComputedStyle(document.getElementById("chart")).imageRendering,
        };
      });
      assert.deepEqual(layout.small, [], "every field and button at least 44 × 44");
      assert.ok(layout.fieldFont >= 16, `field text ${layout.fieldFont} px`);
      assert.ok(layout.scrollWidth <= viewport.width, `no sideways scrolling: ${layout.scrollWidth}`);
      assert.ok(layout.chart > 0.9 * Math.min(viewport.width, ((viewport.height - 16) * 703) / 399) - 20, `chart ${layout.chart} px wide`);
      assert.equal(layout.smoothing, "pixelated");

      for (const [id, text] of Object.entries(WORKED_EXAMPLE)) {
        await page.tap("#" + id);
        await page.keyboard.type(text);
      }
      const tapOn = (selector) => async () => {
        await page.$eval(selector, (e) => e.scrollIntoView({ block: "center" }));
        await page.tap(selector);
      };
      const [prompt] = await click(page, "#Command1", [{ type: "s" }], tapOn("#Command1"));
      assert.equal(prompt.text, SOUGHT_PROMPT);
      assert.equal((await fieldTexts(page))[3], "9.16");
      // A dialog fits the screen, its button a finger's size.
      const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
      await tapOn("#Command3")();
      await page.waitForSelector("#box[open]");
      const box = await page.evaluate(() => {
        const r = (id) => document.getElementById(id).getBoundingClientRect();
        return { ok: r("box-ok").height, right: r("box").right, bottom: r("box").bottom };
      });
      assert.ok(box.ok >= 44, `the dialog's ОК is ${box.ok} px high`);
      assert.ok(box.right <= viewport.width && box.bottom <= viewport.height, JSON.stringify(box));
      await page.tap("#box-ok");
      await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, {}, done);
      await page.$eval("#txt4", (e) => (e.value = ""));

      await click(page, "#Command6", ["20", "10", "2", "1"].map((type) => ({ type })), tapOn("#Command6"));
      await click(page, "#Command4", [], tapOn("#Command4"));
      await assertDesktopPlot(page);

      // The middle of the chart: x 20 / 2, y from 10 down to the axis margin, halfway.
      await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
      const chart = await page.$eval("#chart", (e) => {
        const r = e.getBoundingClientRect();
        return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
      });
      await page.touchscreen.tap(chart.x, chart.y);
      await page.waitForSelector("#tip:not([hidden])");
      const tip = await page.$eval("#tip", (e) => {
        const r = e.getBoundingClientRect();
        return { text: e.textContent, x: (r.left + r.right) / 2, bottom: r.bottom };
      });
      const read = /^x = (\S+); y = (\S+)$/.exec(tip.text);
      assert.ok(read, tip.text);
      assert.ok(Math.abs(Number(read[1]) - 10) < 0.1, tip.text);
      assert.ok(Math.abs(Number(read[2]) - 4.5) < 0.2, tip.text);
      assert.ok(Math.abs(tip.x - chart.x) < 40 && tip.bottom <= chart.y && tip.bottom > chart.y - 100, "at the finger, above it");
      assert.equal(await page.evaluate(() => scrollX), 0);

      // A finger held still opens the chart's menu, its items a finger's size.
      await page.touchscreen.touchStart(chart.x, chart.y);
      await page.waitForSelector("#menu:not([hidden])");
      await page.touchscreen.touchEnd();
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await page.$eval("#menu", (e) => e.hidden), false, "the menu stays when the finger lifts");
      const items = await page.$$eval("#menu [role=menuitem]", (all) => all.map((e) => [e.textContent, e.getBoundingClientRect().height]));
      assert.deepEqual(items.map(([text]) => text), ["Копировать график", "Копировать ссылку", "Показать QR-код", "Сохранить график…",
        "Сохранить таблицу точек CSV", "Сохранить таблицу точек XLSX", "Печать графика…"]);
      assert.ok(items.every(([, height]) => height >= 44), JSON.stringify(items));
      assert.deepEqual(page.problems, []);
      await page.close();
    });
});
