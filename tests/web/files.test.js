// Save, print and the guide in the page.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import {
  root, WORKED_EXAMPLE, openPage, typeFields, readBox, click, setScale, withDownloads, waitAtRest, desktopTable,
  workbookProblems,
} from "./page_helpers.js";
import { stepClock } from "./driven_clock.js";
import { ENGINE, skipIn } from "./browser.js";

describe("save, print and the guide", () => {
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
    const page = await openPage();
    // Its own engine comes with the first workbook save, none of it before.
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
    // A million points, written by the page's second engine in its worker.
    const page = await openPage();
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

  // WebKitGTK's WebDriver has no print command.
  const PRINTS = skipIn(["webkit"], "WebKitGTK's WebDriver has no print command");

  // The page printed as a user prints it (page.pdf tells beforeprint, as the
  // browser's Print does) into a PDF read back with poppler's tools.
  async function printed(page) {
    const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-print-"));
    try {
      // Printing to PDF lays the page out for print media in any engine;
      // Chromium is told so as well, as its print preview would be.
      if (ENGINE === "chromium")
        await page.emulateMediaType("print");
      const pdf = path.join(folder, "page.pdf");
      await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true, timeout: 120000 });
      const run = async (command, ...args) => (await promisify(execFile)(command, args, { maxBuffer: 1 << 28 })).stdout;
      // Less the invisible marks that isolate each value's direction.
      const layout = (await run("pdftotext", "-layout", pdf, "-")).replace(/[\u2068\u2069]/g, "");
      return {
        info: await run("pdfinfo", pdf),
        text: layout.replace(/\s+/g, " "),
        lines: layout.split("\n").map((line) => line.replace(/\s+/g, " ").trim()),
        bbox: await run("pdftotext", "-bbox", pdf, "-"),
        images: (await run("pdfimages", "-list", pdf)).split("\n").slice(2).filter(Boolean),
      };
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  }

  // Where a word stands on the sheet (points from its left and top edges), or null.
  const wordBox = (bbox, word) => {
    const m = new RegExp(`<word xMin="([\\d.]+)" yMin="([\\d.]+)" xMax="([\\d.]+)" yMax="([\\d.]+)">${word}</word>`).exec(bbox);
    return m && { left: Number(m[1]), top: Number(m[2]), right: Number(m[3]), bottom: Number(m[4]) };
  };

  // The desktop's page for the same scale and its one plot listed: its labels
  // 0 and 20 on the x axis.
  const DESKTOP_ZERO_LEFT = 50.7, DESKTOP_TWENTY_RIGHT = 794.4;

  const onePage = ({ info }) => {
    assert.match(info, /^Pages:\s+1$/m);
    const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts \(A4\)/m.exec(info);
    assert.ok(size && Number(size[1]) > Number(size[2]), `an A4 page on its side: ${info}`);
  };

  // Every field with its caption and unit, in the window's rows.
  const FIELD_ROWS = [/V .*м\/с.* S .*м.* B .*градус/, /A .*градус.* t .*с.* m .*кг/, /h .*м.* F .*Н.* C .*градус/];

  test("the printed page is one landscape A4 page: heading, the fields as typed, the scale and the chart drawn again as vectors", PRINTS, async () => {
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt9: " 1,5e1" });
    await setScale(page, ["20", "10", "2", "1"]);
    await click(page, "#Command4");
    // Today where the page is, read either side of printing (midnight may pass).
    const today = () => page.evaluate(() => new Date().toLocaleDateString("ru-RU"));
    const days = [await today()];
    const sheet = await printed(page);
    days.push(await today());
    await page.close();
    onePage(sheet);
    const { text } = sheet;
    assert.ok(text.includes("Зарвелон график траектории брошенного тела"), text);
    assert.ok(days.some((day) => /^\d\d\.\d\d\.\d{4}$/.test(day) && text.includes(day)), `the date, ${days}: ${text.slice(0, 200)}`);
    assert.ok(text.includes("V 10 м/с") && text.includes("C 1,5e1 градус") && text.includes("m 1 кг"), text);
    // The fields in three rows, as the window's columns read across.
    const rows = ["V 10 м/с S м B 60 градус", "A 30 градус t 1 с m 1 кг", "h м F 2 Н C 1,5e1 градус"];
    const at = rows.map((row) => sheet.lines.indexOf(row));
    assert.ok(at.every((line, i) => line >= 0 && (i === 0 || line > at[i - 1])), `${JSON.stringify(at)} in:\n${sheet.lines.join("\n")}`);
    assert.ok(text.includes("Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1."), text);
    assert.ok(!/вычисление|построение графика|задание масштаба/.test(text), "no buttons on paper");
    assert.ok(!text.includes("разрешением экрана"), text);
    // No picture of the screen: the path and axes are shapes, the labels text.
    assert.deepEqual(sheet.images, []);
    // The chart across the sheet inside its 10 mm margins (28.3 pt of 842),
    // as on the desktop's page: the labels at the ends of the x axis where
    // the desktop's stand (points from the sheet's left edge), a label's
    // leading space (for the sign) kept. The page's label face is the
    // browser's sans-serif, not the desktop's: its glyphs are up to about
    // a point narrower, hence 2 pt either way.
    const zero = wordBox(sheet.bbox, "0"), twenty = wordBox(sheet.bbox, "20");
    assert.ok(zero && Math.abs(zero.left - DESKTOP_ZERO_LEFT) < 2, `0 at ${JSON.stringify(zero)}`);
    assert.ok(twenty && Math.abs(twenty.right - DESKTOP_TWENTY_RIGHT) < 2, `20 at ${JSON.stringify(twenty)}`);
  });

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

  // However long the values, the sheet keeps its rows, units and chart on one
  // page; a value cut short says its full length, as on the desktop.
  for (const { name, fields, note } of [
    { name: "a 100 000-character V", fields: { txt1: "8".repeat(100000) }, note: "… (100 000 знаков)" },
    { name: "20 000 words in m", fields: { txt8: "слово ".repeat(20000) }, note: "… (120 000 знаков)" },
  ]) {
    test(`the printed page with ${name} stays one page with all nine fields, cut and its length said`, PRINTS, async () => {
      const page = await openPage();
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      // Set at once, as a paste would: typing 100 000 keys takes minutes.
      await page.evaluate((fields) => {
        for (const [id, text] of Object.entries(fields))
          document.getElementById(id).value = text;
      }, fields);
      const sheet = await printed(page);
      await page.close();
      onePage(sheet);
      const text = sheet.text.replaceAll("\u00a0", " ");
      for (const row of FIELD_ROWS)
        assert.match(text, row);
      assert.ok(text.includes(note), text.slice(0, 2000));
      assert.ok(text.includes("Масштаб: по оси x — 20"), text.slice(0, 2000));
      const twenty = wordBox(sheet.bbox, "20");
      assert.ok(twenty && Math.abs(twenty.right - DESKTOP_TWENTY_RIGHT) < 2, `the chart as wide as with short values: 20 at ${JSON.stringify(twenty)}`);
    });
  }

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
