// A long plot in the page: its progress, a busy bar, «Отмена» and Escape.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { startLongPlot, blackPixels } from "./page_helpers.js";

describe("a long plot", () => {
  test("a long plot shows its progress, keeps the page painting and stops at «Отмена»", async () => {
    // 1e11 points, some six million reports, each a frame of the page's
    // once the progress shows: the plot is nowhere near its end when it is
    // cancelled, however fast the machine.
    const { page, ended } = await startLongPlot("1e8");
    const dialog = await page.evaluate(() => ({
      title: document.getElementById("progress-title").textContent,
      cancel: document.getElementById("progress-cancel").textContent,
    }));
    assert.deepEqual(dialog, { title: "Построение графика", cancel: "Отмена" });
    // Frames keep coming while the plot runs. A page that stopped painting
    // would never end the count: the wait for it is bounded here, in Node,
    // so that it fails rather than hangs.
    let timer;
    const frames = await Promise.race([
      page.evaluate(
        () => new Promise((resolve) => {
          let count = 0;
          const tick = () => {
            count++;
            if (count < 5)
              requestAnimationFrame(tick);
            else
              resolve(count);
          };
          requestAnimationFrame(tick);
        }),
      ),
      new Promise((resolve) => { timer = setTimeout(() => resolve("no 5 frames within 10 s"), 10000); }),
    ]);
    clearTimeout(timer);
    assert.equal(frames, 5);
    await page.click("#progress-cancel");
    await ended();
    const after = await page.evaluate(() => ({
      open: document.getElementById("progress").open,
      reached: document.getElementById("progress-bar").value / 1000,
    }));
    assert.equal(after.open, false);
    assert.ok(after.reached < 0.5, `stopped at ${after.reached} of the flight`);
    // The points up to the stop are on the canvas: the path leaves the origin.
    const blackAboveAxis = await blackPixels(page, 20, 300, 180, 55);
    assert.ok(blackAboveAxis > 20, "the path so far is drawn");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a plot too long for the bar to move shows a busy bar, and «Отмена» still stops it", async () => {
    const { page, ended } = await startLongPlot("1e300");
    // An indeterminate <progress> has no value and reports position -1.
    assert.equal(await page.evaluate(() => document.getElementById("progress-bar").position), -1);
    await page.click("#progress-cancel");
    await ended();
    assert.equal(await page.evaluate(() => document.getElementById("progress").open), false);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("Escape during a long plot stops it", async () => {
    const { page, ended } = await startLongPlot("1e8");
    await page.keyboard.press("Escape");
    await ended();
    const reached = await page.evaluate(() => document.getElementById("progress-bar").value / 1000);
    assert.ok(reached < 0.5, `stopped at ${reached} of the flight`);
    await page.close();
  });
});
