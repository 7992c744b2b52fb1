// Reading the chart in the page: its coordinate tip and its menu by the keyboard.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, setScale } from "./page_helpers.js";

describe("reading the chart", () => {
  // A pixel is 2.8 units across and 1/36 down: whole numbers for x, two decimals for y.
  test("the tip reads each axis to its own pixel's size", async () => {
    const page = await openPage();
    await setScale(page, ["2000", "10", "200", "1"]);
    const box = await page.$eval("#chart", (e) => {
      const r = e.getBoundingClientRect();
      return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
    });
    await page.mouse.move(box.x, box.y);
    await page.waitForSelector("#tip:not([hidden])");
    const tip = await page.$eval("#tip", (e) => e.textContent);
    assert.match(tip, /^x = \d+; y = \d\.\d\d?$/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("the chart's menu by the keyboard: Shift+F10 opens it on its first item, the arrows go round it, Escape " +
       "returns to the chart", async () => {
    const page = await openPage();
    await page.focus("#chart");
    await page.keyboard.down("Shift");
    await page.keyboard.press("F10");
    await page.keyboard.up("Shift");
    await page.waitForSelector("#menu:not([hidden])");
    const items = await page.$$eval("#menu [role=menuitem]", (all) => all.map((e) => e.id));
    const focused = () => page.evaluate(() => document.activeElement.id);
    assert.equal(await focused(), items[0]);
    const seen = [];
    for (const key of ["ArrowUp", "ArrowDown", "ArrowDown", "ArrowUp"]) {
      await page.keyboard.press(key);
      seen.push(await focused());
    }
    assert.deepEqual(seen, [items.at(-1), items[0], items[1], items[0]]);
    await page.keyboard.press("Escape");
    assert.equal(await page.$eval("#menu", (e) => e.hidden), true);
    assert.equal(await focused(), "chart");
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
