// The printed page in the page: each plot since Clear, listed.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, click, setScale } from "./page_helpers.js";
import { PRINTS, printed, onePage } from "./print_sheet.js";

describe("the printed plots", () => {
  // Each plot since Clear on a line of its own, numbered as in the table, its
  // six inputs as typed for it, beside the fields as they are now; a long
  // list gives the last plots and how many came before them. Read from the
  // sheet's markup as the browser begins to print, in every engine; printed
  // where the engine prints, one page still.
  const REST = ", A = 30 градус, t = 1 с, F = 2 Н, B = 60 градус, m = 1 кг";
  for (const { name, laterV, listed } of [
    { name: "one plot", laterV: [], listed: ["График 1: V = 10 м/с" + REST] },
    { name: "two, the second typed with spaces and an exponent", laterV: [" 1,2e1 "],
      listed: ["График 1: V = 10 м/с" + REST, "График 2: V =  1,2e1  м/с" + REST] },
    { name: "eight: the last five, and how many before them", laterV: ["11", "12", "13", "14", "15", "16", "17"],
      listed: [13, 14, 15, 16, 17].map((v, i) => `График ${i + 4}: V = ${v} м/с` + REST).concat(["и ещё 3"]) },
  ]) {
    test(`the printed page lists each plot since Clear with its inputs as typed: ${name}`, async () => {
      const page = await openPage();
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      for (const v of laterV) {
        await page.$eval("#txt1", (field, v) => (field.value = v), v);
        await click(page, "#Command4");
      }
      await page.$eval("#txt1", (field) => (field.value = "99")); // typed since, not plotted
      await page.evaluate(() => dispatchEvent(new Event("beforeprint")));
      const sheet = await page.evaluate(() => ({
        v: document.getElementById("print-txt1").textContent,
        plots: [...document.querySelectorAll("#print-plots > p")].map((p) => p.textContent),
      }));
      assert.deepEqual({ v: sheet.v, plots: sheet.plots.map((line) => line.replace(/[\u2068\u2069]/g, "")) },
        { v: "\u206899\u2069", plots: listed });
      if (PRINTS.skip || laterV.length < 7) {
        await page.close();
        return;
      }
      const printedSheet = await printed(page);
      await page.close();
      onePage(printedSheet);
      // pdftotext runs a value into the unit after its isolating mark: the
      // lines compared without their spaces.
      const unspaced = (text) => text.replace(/\s/g, "");
      for (const line of listed)
        assert.ok(unspaced(printedSheet.text).includes(unspaced(line)), line + " not in: " + printedSheet.text.slice(0, 2000));
      assert.ok(printedSheet.text.includes("V 99 м/с"), printedSheet.text.slice(0, 2000));
    });
  }
});
