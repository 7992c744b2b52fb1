// The chart drawn again at the screen's own pixels over the canvas: on a
// projector, alone on a phone, while a plot draws, past the record's bound.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, openPage, typeFields, click, setScale, canvasDigest, waitAtRest, windowTable,
} from "./page_helpers.js";
import { skipIn, tooNarrowFor } from "./browser.js";
import { stepClock } from "./driven_clock.js";
import { PROJECTOR, PHONE, nextFrame } from "./classroom_screens.js";

// The chart's pictures, read in the page: the canvas and the picture drawn
// again over it, each as rows of darkness (0 white, 255 black).
const pictures = (page) => page.evaluate(() => {
  const read = (canvas) => {
    const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const dark = new Uint8Array(canvas.width * canvas.height);
    for (let k = 0; k < dark.length; k++)
      dark[k] = 255 - Math.round((data[4 * k] + data[4 * k + 1] + data[4 * k + 2]) / 3);
    return { width: canvas.width, height: canvas.height, dark };
  };
  const canvas = read(document.getElementById("chart")), sharp = read(document.getElementById("chart-sharp"));
  // The x axis: the canvas's row darkest across; on it, a stretch clear of
  // ticks and labels, and the top label's ink.
  const rowDark = (p, y) => p.dark.subarray(y * p.width, (y + 1) * p.width).reduce((a, b) => a + b, 0);
  let axis = 0;
  for (let y = 0; y < canvas.height; y++)
    if (rowDark(canvas, y) > rowDark(canvas, axis))
      axis = y;
  const scale = sharp.width / canvas.width;
  // Dark pixels down one column of the sharp picture through the axis.
  const column = Math.round((canvas.width * 0.37) * scale);
  let thickness = 0;
  for (let y = Math.floor((axis - 4) * scale); y < Math.ceil((axis + 5) * scale); y++)
    thickness += sharp.dark[y * sharp.width + column] > 127;
  // The ink of the labels at the left edge, above the axis: its rows in each.
  const inkRows = (p, right, bottom) => {
    let rows = 0;
    for (let y = 0; y < bottom; y++) {
      let any = false;
      for (let x = Math.round(2 * p.width / canvas.width); x < right && !any; x++)
        any = p.dark[y * p.width + x] > 127;
      rows += any;
    }
    return rows;
  };
  // Drawn again, not the canvas stretched: pixels that differ from it scaled
  // without smoothing.
  const stretched = document.createElement("canvas");
  stretched.width = sharp.width;
  stretched.height = sharp.height;
  const context = stretched.getContext("2d");
  context.imageSmoothingEnabled = false;
  context.drawImage(document.getElementById("chart"), 0, 0, sharp.width, sharp.height);
  const nearest = read(stretched).dark;
  let differing = 0;
  for (let k = 0; k < nearest.length; k++)
    differing += Math.abs(nearest[k] - sharp.dark[k]) > 96;
  let ink = 0;
  for (const value of sharp.dark)
    ink += value > 127;
  return {
    canvas: [canvas.width, canvas.height], sharp: [sharp.width, sharp.height], scale, thickness, ink,
    labelRows: [inkRows(canvas, 12, axis - 2), inkRows(sharp, Math.round(12 * scale), Math.round((axis - 2) * scale))],
    differing,
  };
});

// The device pixels the chart covers, along its own width and height.
const shownPixels = (page) => page.evaluate(() => {
  const rect = document.getElementById("chart").getBoundingClientRect(), turned = rect.height > rect.width;
  return [Math.round((turned ? rect.height : rect.width) * devicePixelRatio),
    Math.round((turned ? rect.width : rect.height) * devicePixelRatio)];
});

const sharpShown = (page) => page.waitForFunction(() => !document.getElementById("chart-sharp").hidden);

describe("the chart drawn again at the screen's own pixels", () => {
  const cases = [
    ["the window's chart on a projector", PROJECTOR, false],
    ["the chart alone on a phone at 3 device pixels a pixel, turned", { ...PHONE, deviceScaleFactor: 3 }, true],
  ];
  for (const [name, viewport, alone] of cases)
    test(`${name}: each line as wide as the canvas's at that scale, the labels in its font at that scale; ` +
         "the canvas stays as it was", {
      ...tooNarrowFor(viewport),
      ...(viewport.deviceScaleFactor ? skipIn(["webkit"], "MiniBrowser's pixel ratio is its screen's") : {}),
    }, async () => {
      const page = await openPage(viewport);
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      const canvas = await canvasDigest(page);
      if (alone) {
        await page.tap("#chart-alone");
        await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
        await nextFrame(page);
      }
      await sharpShown(page);
      const seen = await pictures(page);
      assert.deepEqual(seen.canvas, [703, 399]);
      assert.deepEqual(seen.sharp, await shownPixels(page), "at the screen's own pixels");
      assert.ok(seen.scale > (alone ? 2.5 : 1.3), `scaled ${seen.scale}×`);
      assert.ok(Math.abs(seen.thickness - seen.scale) <= 1, `the axis ${seen.thickness} px thick at ${seen.scale}×`);
      const [labelRows, sharpRows] = seen.labelRows, grown = sharpRows / labelRows;
      assert.ok(Math.abs(grown - seen.scale) < 0.15 * seen.scale,
        `the labels' ink ${sharpRows} rows high at ${seen.scale}×, the canvas's ${labelRows}`);
      assert.ok(seen.differing > 500, `drawn again, not the canvas stretched: ${seen.differing} pixels differ`);
      assert.equal(await canvasDigest(page), canvas, "the canvas as it was");
      assert.deepEqual(page.problems, []);
      await page.close();
    });

  test("while a plot draws the canvas shows, and after it the chart is drawn again", async () => {
    const page = await openPage(PROJECTOR);
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1e8" });
    await setScale(page);
    await sharpShown(page);
    const axes = (await pictures(page)).ink;
    await stepClock(page);
    await page.click("#Command4");
    await page.waitForSelector("#progress[open]", { timeout: 20000 });
    assert.equal(await page.$eval("#chart-sharp", (e) => e.hidden), true, "the canvas, drawn as the plot goes");
    await page.click("#progress-cancel");
    await waitAtRest(page);
    await sharpShown(page);
    const seen = await pictures(page);
    assert.ok(seen.differing > 500 && seen.ink > axes + 100, `drawn again with the plot: ${JSON.stringify({ axes, ...seen })}`);
    await page.close();
  });

  test("beyond the record's bound the chart alone shows the canvas smoothed, and says so", skipIn(["firefox", "webkit"],
    "some thirty Set scales of 9 999 ticks take too long there"), async () => {
    // The window at its own size, its chart one to one: nothing drawn again
    // as the record grows.
    const [width, height] = (await windowTable()).form;
    const page = await openPage({ width, height });
    for (let i = 0; await page.evaluate(async () => (await import("./redraw.js")).drawingRecord().complete); i++) {
      assert.ok(i < 40, "the record's bound reached");
      await setScale(page, ["9999", "9999", "1", "1"]);
    }
    await page.click("#chart-alone");
    await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
    await page.waitForFunction(() => document.getElementById("pic").classList.contains("smoothed"));
    const seen = await page.evaluate(() => ({
      sharp: document.getElementById("chart-sharp").hidden,
      rendering: getComputedStyle(document.getElementById("chart")).imageRendering,
      note: document.getElementById("chart-smoothed").textContent,
      noteShown: document.getElementById("chart-smoothed").getBoundingClientRect().height > 0,
    }));
    assert.deepEqual(seen, {
      sharp: true, rendering: "auto", noteShown: true,
      note: "График слишком подробен, чтобы нарисовать его заново для этого экрана, и показан сглаженным.",
    });
    await page.close();
  });
});
