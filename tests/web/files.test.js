// Save and the guide in the page.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readdir, readFile } from "node:fs/promises";
import path from "node:path";
import {
  root, WORKED_EXAMPLE, openPage, typeFields, readBox, click, setScale, withDownloads, waitAtRest, desktopTable, workbookProblems,
} from "./page_helpers.js";

describe("save and the guide", () => {
  test("Ctrl+S downloads «траектория.png», the canvas pixel for pixel", async () => {
    const page = await openPage();
    await withDownloads(page, async ({ downloaded }) => {
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      await page.focus("#txt1");
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyS");
      await page.keyboard.up("Control");
      const png = await downloaded("траектория.png");
      assert.ok(png, "the file came");
      const same = await page.evaluate(async (data) => {
        const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + data)).blob(),
          { colorSpaceConversion: "none", premultiplyAlpha: "none" });
        const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
        scratch.drawImage(bitmap, 0, 0);
        const saved = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const chart = document.getElementById("chart");
        const shown = chart.getContext("2d").getImageData(0, 0, chart.width, chart.height).data;
        return { size: [bitmap.width, bitmap.height], same: saved.length === shown.length && saved.every((v, i) => v === shown[i]) };
      }, png.toString("base64"));
      assert.deepEqual(same, { size: [703, 399], same: true });
    });
    await page.close();
  });

  test("the chart's menu downloads «траектория.csv», every plot's points, the desktop's bytes; without a plot it says there are none", async () => {
    const page = await openPage();
    await withDownloads(page, async ({ folder, downloaded }) => {
      const chooseTable = async () => {
        await page.click("#chart", { button: "right" });
        await page.click("#save-table");
      };
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      const boxes = await page.evaluate(() => ZarvelonProbe.boxesOpened);
      await chooseTable();
      await page.waitForFunction((n) => ZarvelonProbe.boxesOpened > n && document.getElementById("box").open, {}, boxes);
      const box = await readBox(page);
      assert.equal(box.title, "Сохранение графика");
      assert.match(box.text, /^Таблицу точек сохранить нельзя: график ещё не построен/);
      await page.keyboard.press("Enter");
      await waitAtRest(page);

      await click(page, "#Command4");
      await click(page, "#Command4");
      await chooseTable();
      const csv = await downloaded("траектория.csv");
      assert.ok(csv, "the file came");
      assert.deepEqual([...csv.subarray(0, 3)], [0xef, 0xbb, 0xbf], "UTF-8 with a byte order mark");
      const rows = csv.subarray(3).toString("utf8").split("\r\n").filter(Boolean);
      assert.equal(rows[0], '№ графика;"Время τ, с";"x, м";"y, м";"vx, м/с";"vy, м/с";"|v|, м/с"');
      // t = 1 twice: a thousand points each, τ = 0 to 0.999, with decimal commas.
      assert.equal(rows.length, 2001);
      assert.match(rows[1], /^1;"0,000";0;0;"8,66\d*";"5,0\d*";10$/);
      assert.match(rows[1000], /^1;"0,999";"9,1\d*";"0,9\d*";/);
      assert.match(rows[2000], /^2;"0,999";/);
      assert.deepEqual(await readdir(folder), ["траектория.csv"], "only the table, once");
      const desktop = await desktopTable(WORKED_EXAMPLE, ["Command6=20;10;2;1", "Command4", "Command4"]);
      assert.ok(csv.equals(desktop), "the desktop's table, byte for byte");
    });
    await page.close();
  });

  test("the chart's menu downloads «траектория.xlsx», every plot's points as numbers, the CSV's values and the " +
       "desktop's cells; without a plot it says there are none", async () => {
    // Its own engine comes with the first workbook save, none of it before.
    // The page's worker is held from registering: once installed it fetches
    // every module for the site kept offline, the workbook's too, whenever
    // the page is idle, which a check of what came before the save would race.
    const page = await openPage(undefined, null, [() => {
      if (navigator.serviceWorker)
        navigator.serviceWorker.register = () => new Promise(() => {});
    }]);
    const fetched = () => page.evaluate(() => performance.getEntriesByType("resource")
      .map((entry) => new URL(entry.name).pathname.split("/").pop()).filter((name) => name.includes("workbook")).sort());
    await page.evaluate(() => performance.setResourceTimingBufferSize(10000));
    assert.deepEqual(await fetched(), []);
    await withDownloads(page, async ({ folder, downloaded }) => {
      const chooseWorkbook = async () => {
        await page.click("#chart", { button: "right" });
        await page.click("#save-workbook");
      };
      const boxes = await page.evaluate(() => ZarvelonProbe.boxesOpened);
      await chooseWorkbook();
      await page.waitForFunction((n) => ZarvelonProbe.boxesOpened > n && document.getElementById("box").open, {}, boxes);
      assert.match((await readBox(page)).text, /^Таблицу точек сохранить нельзя: график ещё не построен/);
      await page.keyboard.press("Enter");
      await waitAtRest(page);

      // V = 10 at 30°, F = 2 at 60° for 3 s: y goes below zero.
      const fields = { ...WORKED_EXAMPLE, txt5: "3" };
      await typeFields(page, fields);
      await setScale(page);
      await click(page, "#Command4");
      await click(page, "#Command4");
      await chooseWorkbook();
      const workbook = await downloaded("траектория.xlsx");
      assert.ok(workbook, "the file came");
      assert.deepEqual(await fetched(), ["workbook.js", "zarvelon-workbook.js", "zarvelon-workbook.wasm"]);
      assert.deepEqual(await readdir(folder), ["траектория.xlsx"], "only the workbook, once");
      await waitAtRest(page);
      const clicks = ["Command6=20;10;2;1", "Command4", "Command4"];
      assert.equal(await workbookProblems(workbook, await desktopTable(fields, clicks),
        await desktopTable(fields, clicks, "desktop.xlsx")), "");
    });
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("F1 opens the guide made from the desktop's text, find works in it, Escape closes it", async () => {
    const page = await openPage();
    await page.focus("#txt2");
    await page.keyboard.press("F1");
    await page.waitForSelector("#guide[open]");
    const guide = await readFile(path.join(root, "docs/Инструкция.txt"), "utf8");
    // The whole text: its title lines centred by the page (not with spaces), the rest as it is.
    const shown = await page.$eval("#guide-text", (e) =>
      ({ title: [...e.querySelectorAll(".guide-heading p")].map((p) => p.textContent), text: e.querySelector("pre").textContent }));
    assert.ok(guide.endsWith(shown.text) && shown.text.startsWith("Содержание"), shown.text.slice(0, 80));
    assert.deepEqual(shown.title, guide.slice(0, -shown.text.length).split("\n").map((line) => line.trim()).filter(Boolean));
    assert.equal(await page.evaluate(() => window.find("Модель движения")), true);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.getElementById("guide").open);
    // Help's advice then holds: the window works on.
    await click(page, "#Command2", ["ok"]);
    await page.close();
  });
});
