// The page's tick labels at the chart's right and bottom edges, against the desktop's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openPage, setScale, desktopCanvas } from "./page_helpers.js";
import { skipIn } from "./browser.js";

// A label on the chart's right or bottom edge (x = the extent, or y at the
// bottom) is moved in so that its ink ends where the desktop's does, on the
// chart's last column or row: the last one each canvas inks beside the label's
// tick, in the label's rows below an x tick, in its columns right of a y tick.
// WebKit inks a glyph's edge a column past the right its measureText gives.
const edgeLabels = [
  { name: "the label at the right end of the x axis ends in the desktop's column", answers: ["20", "10", "2", "1"],
    text: "20", across: "column" },
  { name: "the label at the bottom end of the y axis ends in the desktop's row", answers: ["20", "-10", "2", "-1"],
    text: "-1", across: "row" },
];
for (const { name, answers, text, across } of edgeLabels)
  test(name, skipIn(["webkit"], "WebKit's measured ink is a column short of what it inks"), async () => {
    const page = await openPage();
    await setScale(page, answers);
    const desktop = await desktopCanvas({}, [`Command6=${answers.join(";")}`]);
    const label = desktop.labels.find((box) => box.text.trim() === text);
    assert.ok(label, JSON.stringify(desktop.labels));
    const ends = await page.evaluate(async (png, label, across) => {
      const chart = document.getElementById("chart");
      const { width, height } = chart;
      const blob = await (await fetch("data:image/png;base64," + png)).blob();
      const scratch = new OffscreenCanvas(width, height).getContext("2d");
      scratch.drawImage(await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" }), 0, 0);
      // Clear of the tick, which stands 4 pixels either side of the axis.
      const box = across === "column"
        ? { left: 0, top: label.top + 5, width, height: label.height - 5 }
        : { left: label.left + 6, top: 0, width: label.width - 6, height };
      const lastInked = (context) => {
        const pixels = context.getImageData(box.left, box.top, box.width, box.height).data;
        let last = -1;
        for (let k = 0; k < pixels.length; k += 4)
          if (pixels[k] !== 255)
            last = Math.max(last, across === "column" ? (k / 4) % box.width : Math.floor(k / 4 / box.width));
        return last + (across === "column" ? box.left : box.top);
      };
      return { page: lastInked(chart.getContext("2d")), desktop: lastInked(scratch), edge: across === "column" ? width : height };
    }, desktop.png, label, across);
    assert.ok(ends.desktop >= ends.edge - 3, JSON.stringify(ends));
    assert.equal(ends.page, ends.desktop, JSON.stringify(ends));
    await page.close();
  });
