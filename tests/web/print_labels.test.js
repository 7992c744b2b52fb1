// The printed page in the page: a chart of many labels, and one past the record's bound.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, click, setScale, waitAtRest } from "./page_helpers.js";
import { stepClock } from "./driven_clock.js";
import { ENGINE } from "./browser.js";
import { PRINTS, printed, onePage } from "./print_sheet.js";

describe("the printed labels", () => {
  // Set scale's 20 000 labels would take Chrome some 16 s to print as text:
  // past a few thousand, the chart is drawn again on a canvas at 300 dpi.
  // Past the record's bound (about 20 such scales, never cleared), the page
  // prints the screen's own image, pixel for pixel, and says so.
  test("the printed page draws a chart of many labels at 300 dpi, and one past the record's bound as the screen image with the desktop's note", PRINTS, async () => {
    const page = await openPage();
    const scaleLine = "Масштаб: по оси x — 9999, по оси y — 9999. Цена деления: по оси x — 1, по оси y — 1.";
    await setScale(page, ["9999", "9999", "1", "1"]);
    let sheet = await printed(page);
    onePage(sheet);
    assert.ok(sheet.text.includes(scaleLine) && !sheet.text.includes("разрешением экрана"), sheet.text.slice(0, 1000));
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi
    const column = (line, n) => line.trim().split(/\s+/)[n];
    const imagesOf = ({ images }) => images.filter((line) => column(line, 2) === "image");
    assert.equal(imagesOf(sheet).length, 1, sheet.images.join("\n"));
    assert.ok(Number(column(imagesOf(sheet)[0], 12)) >= 300, sheet.images.join("\n"));

    if (ENGINE === "chromium")
      await page.emulateMediaType("screen"); // the window again, to click in
    // Each scale records some 1.3 MB; the note is looked for only near the bound.
    const pastTheBound = () => page.evaluate(() => {
      dispatchEvent(new Event("beforeprint"));
      return !document.getElementById("print-note").hidden;
    });
    // What the browser is asked to print, counted as it tells beforeprint.
    await page.evaluate(() => {
      window.printsAsked = 0;
      addEventListener("beforeprint", () => window.printsAsked++);
    });
    const printFromMenu = async () => {
      await page.click("#chart", { button: "right" });
      await page.click("#print-chart");
    };
    for (let i = 1; i < 30 && (i < 18 || !(await pastTheBound())); i++) {
      await setScale(page, ["9999", "9999", "1", "1"]);
      if (i !== 12)
        continue;
      // Now some forty reports to draw: the menu's print shows the engine's
      // progress at the first, and Cancel, pressed as soon as it shows,
      // prints nothing.
      await page.evaluate(() => (window.printsAsked = 0));
      await stepClock(page);
      await printFromMenu();
      const shown = await page.waitForFunction(() => {
        const cancel = document.getElementById("progress-cancel");
        if (!document.getElementById("progress").open)
          return false;
        const seen = [document.getElementById("progress-title").textContent, cancel.textContent];
        cancel.click();
        return seen;
      }, { timeout: 20000 });
      assert.deepEqual(await shown.jsonValue(), ["Печать графика", "Отмена"]);
      await waitAtRest(page);
      await page.waitForFunction(() => !document.getElementById("progress").open);
      assert.equal(await page.evaluate(() => window.printsAsked), 0, "nothing printed");
      await stepClock(page, 0);
    }
    sheet = await printed(page);
    onePage(sheet);
    assert.ok(sheet.text.includes("График слишком подробен, чтобы нарисовать его заново для печати, и напечатан с разрешением экрана."),
      sheet.text.slice(0, 1000));
    assert.equal(imagesOf(sheet).length, 1, sheet.images.join("\n"));
    assert.match(imagesOf(sheet)[0], /^\s*1\s+\d+\s+image\s+703\s+399\s/);
    // Cleared, the chart is quick to draw again: the menu prints at once.
    if (ENGINE === "chromium")
      await page.emulateMediaType("screen");
    await click(page, "#Command5");
    await page.evaluate(() => (window.printsAsked = 0));
    // Firefox's Print opens its dialog, which waits for a person and the
    // page with it: there it is stood in for by what it tells the page.
    if (ENGINE === "firefox")
      await page.evaluate(() => (window.print = () => dispatchEvent(new Event("beforeprint"))));
    await printFromMenu();
    await page.waitForFunction(() => window.printsAsked === 1);
    await page.close();
  });
});
