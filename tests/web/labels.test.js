// The page's tick labels on the canvas the user sees: laid into the engine's
// image together, before the image is shown, whether they stand apart or pile up.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openPage, setScale } from "./page_helpers.js";

// Set scale with the given answers; then, of the latest labels' boxes, how
// many hold grey on the shown canvas. Lines and points are pure black on
// white: grey is the edge of a glyph.
async function setScaleAndCountInkedLabels(page, answers) {
  await page.evaluate(() => {
    ZarvelonProbe.labelBoxes.length = 0;
  });
  await setScale(page, answers);
  return page.evaluate(() => {
    const chart = document.getElementById("chart");
    const width = chart.width, height = chart.height;
    const shown = chart.getContext("2d").getImageData(0, 0, width, height).data;
    const grey = (x, y) => {
      const k = (y * width + x) * 4;
      return shown[k] > 0 && shown[k] < 255;
    };
    let inked = 0;
    for (const label of ZarvelonProbe.labelBoxes) {
      let found = false;
      for (let y = Math.max(0, label.top); !found && y < Math.min(height, label.top + label.height); y++)
        for (let x = Math.max(0, label.left); !found && x < Math.min(width, label.left + label.width); x++)
          found = grey(x, y);
      inked += found;
    }
    return { labels: ZarvelonProbe.labelBoxes.length, inked };
  });
}

test("every label of a Set scale is inked on the canvas shown when it ends", async () => {
  const page = await openPage();
  const result = await setScaleAndCountInkedLabels(page, ["20", "10", "2", "1"]);
  assert.deepEqual(result, { labels: 11 + 11, inked: 11 + 11 });
  await page.close();
});

test("labels piled on one another, 9 999 a side, are inked on the canvas shown", async () => {
  const page = await openPage();
  const result = await setScaleAndCountInkedLabels(page, ["9999", "9999", "1", "1"]);
  // The probe keeps the latest thousand.
  assert.ok(result.labels > 0);
  assert.equal(result.inked, result.labels);
  await page.close();
});

// Each flush of labels held against the plainest way to ink them: every label
// by its own fillText, at its corner, into a fresh transparent canvas of the
// image's size, laid over the image as it was before the flush. Whatever the
// port does to ink labels faster must give these pixels exactly.
async function setScaleAgainstPlainFillText(page, answers) {
  await page.evaluate(async () => {
    const { port } = await import("./port.js");
    window.labelFlushes = { flushes: 0, labels: 0, differing: 0 };
    if (port.flushLabels.plain)
      return;
    const flushLabels = port.flushLabels;
    port.flushLabels = (heap, pointer, width, height, corners, count, texts, textBytes) => {
      const before = heap.slice(pointer, pointer + width * height * 4);
      const at = new Float64Array(heap.buffer, corners, count * 2).slice();
      const textOf = new TextDecoder().decode(heap.subarray(texts, texts + textBytes)).split("\0");
      flushLabels(heap, pointer, width, height, corners, count, texts, textBytes);
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext("2d", { willReadFrequently: true });
      const style = getComputedStyle(document.getElementById("chart"));
      context.font = style.font || `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const ascent = context.measureText("0").fontBoundingBoxAscent;
      for (let n = 0; n < count; n++)
        context.fillText(textOf[n], at[2 * n], at[2 * n + 1] + ascent);
      const ink = context.getImageData(0, 0, width, height).data;
      const after = heap.subarray(pointer, pointer + width * height * 4);
      let differing = 0;
      for (let k = 0; k < ink.length; k += 4)
        for (let c = 0; c < 3; c++) {
          const a = ink[k + 3];
          differing += after[k + c] !== Math.round((ink[k + c] * a + before[k + c] * (255 - a)) / 255);
        }
      window.labelFlushes.flushes++;
      window.labelFlushes.labels += count;
      window.labelFlushes.differing += differing;
    };
    port.flushLabels.plain = true;
  });
  await setScale(page, answers);
  return page.evaluate(() => window.labelFlushes);
}

test("labels are inked exactly as one fillText each would ink them", async () => {
  const page = await openPage();
  for (const [name, answers] of [
    ["9 999 ticks a side, piled on one another", ["9999", "9999", "1", "1"]],
    ["fractions of a unit", ["1", "0.7", "0.125", "0.05"]],
    ["long labels", ["123456.789", "0.000123", "12345.6789", "0.0000123"]],
    ["negative extents", ["-45", "-12.5", "-5", "-2.5"]],
    ["huge extents", ["3e30", "7e25", "4e29", "1e25"]],
  ]) {
    const result = await setScaleAgainstPlainFillText(page, answers);
    assert.ok(result.labels > 0, `${name}: labels placed`);
    assert.equal(result.differing, 0, `${name}: ${JSON.stringify(result)}`);
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});

// Filled as text, 20 000 labels cost the page most of a Set scale; laid from
// the font's glyphs they are not filled at all. Chromium inks text as the
// port's glyphs assume: should a check of them ever fail here, the labels are
// still right (above) but filled one by one again, and this says so. The
// chart drawn again at the screen's pixels over the canvas fills its labels
// as text, and is not counted.
test("in Chromium, a Set scale of 9 999 ticks a side fills no label as text", async () => {
  const page = await openPage();
  await page.evaluate(() => {
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    const calls = { count: 0 };
    CanvasRenderingContext2D.prototype.fillText = function (...args) {
      if (this.canvas.id !== "chart-sharp")
        calls.count++;
      return fillText.apply(this, args);
    };
    window.fillTextCalls = calls;
  });
  await setScale(page, ["9999", "9999", "1", "1"]);
  const count = await page.evaluate(() => window.fillTextCalls.count);
  // The font's glyphs are taken with a few hundred at most.
  assert.ok(count < 1000, `${count} fillText calls for 20 000 labels`);
  assert.deepEqual(page.problems, []);
  await page.close();
});
