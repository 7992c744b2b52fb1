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
