// A long table of points in the page: thinned, and its progress with Cancel, as CSV and as a workbook.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { WORKED_EXAMPLE, openPage, typeFields, readBox, click, setScale, withDownloads, waitAtRest } from "./page_helpers.js";
import { stepClock } from "./driven_clock.js";

describe("a long table", () => {
  test("a thinned table says so in a message once downloaded, its header the same", async () => {
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1001" }); // 1 001 001 points
    await setScale(page);
    await click(page, "#Command4");
    await withDownloads(page, async ({ downloaded }) => {
      const boxes = await page.evaluate(() => ZarvelonProbe.boxesOpened);
      await page.click("#chart", { button: "right" });
      await page.click("#save-table");
      const csv = await downloaded("траектория.csv");
      assert.ok(csv, "the file came");
      assert.ok(csv.subarray(0, 200).toString("utf8").startsWith('\ufeff№ графика;"Время τ, с";"x, м";"y, м";'));
      await page.waitForFunction((n) => ZarvelonProbe.boxesOpened > n && document.getElementById("box").open,
        { timeout: 20000 }, boxes);
      const box = await readBox(page);
      assert.equal(box.title, "Сохранение графика");
      assert.equal(box.text, "Точек больше, чем строк в таблице: в ней 1\u00a0000\u00a0000 строк из 1\u00a0001\u00a0001 " +
        "точек всех построений, взятых через равные промежутки; первая и последняя точки в таблице есть.");
      await page.keyboard.press("Enter");
      await waitAtRest(page);
    });
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a long workbook shows its progress; Cancel downloads nothing", async () => {
    // A million points, written by the page's second engine in its worker,
    // which here never tells the page it has ended: the save is still under
    // way when Cancel comes, however fast the machine.
    const page = await openPage(undefined, null, [() => {
      const Real = window.Worker;
      window.Worker = class extends Real {
        set onmessage(handler) {
          super.onmessage = (event) => ("progress" in event.data ? handler(event) : undefined);
        }
        get onmessage() {
          return super.onmessage;
        }
      };
    }]);
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1000" });
    await setScale(page);
    await click(page, "#Command4");
    await withDownloads(page, async ({ folder }) => {
      await stepClock(page);
      await page.click("#chart", { button: "right" });
      await page.click("#save-workbook");
      await page.waitForSelector("#progress[open]", { timeout: 20000 });
      assert.equal(await page.$eval("#progress-label", (e) => e.textContent), "Идёт запись таблицы точек…");
      await page.click("#progress-cancel");
      await page.waitForFunction(async () => !document.getElementById("progress").open &&
        !(await import("./port.js")).port.state.busy, { timeout: 20000 });
      assert.deepEqual(await page.evaluate(() => ZarvelonProbe.downloads), [], "no download begun");
      assert.deepEqual(await readdir(folder), [], "no file");
    });
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a long table shows its progress; Cancel downloads nothing", async () => {
    // 1e8 points, drawn whole with the clock standing: a table of 1 526
    // reports, each a frame once its progress shows.
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "100000" });
    await setScale(page);
    await click(page, "#Command4");
    await withDownloads(page, async ({ folder }) => {
      const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
      await stepClock(page);
      await page.click("#chart", { button: "right" });
      await page.click("#save-table");
      await page.waitForSelector("#progress[open]", { timeout: 20000 });
      assert.equal(await page.$eval("#progress-label", (e) => e.textContent), "Идёт запись таблицы точек…");
      await page.click("#progress-cancel");
      await page.waitForFunction(async () => !document.getElementById("progress").open &&
        !(await import("./port.js")).port.state.busy, { timeout: 20000 });
      assert.deepEqual(await page.evaluate(() => ZarvelonProbe.downloads), [], "no download begun");
      assert.deepEqual(await readdir(folder), [], "no file");
      assert.equal(await page.evaluate(() => ZarvelonProbe.handlersDone), done);
    });
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
