// The chart in the page: Set scale and Plot against the desktop canvas, long plots, copying.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, openPage, typeFields, readBox, click, setScale, startLongPlot, blackPixels, assertDesktopPlot, waitAtRest,
  desktopCanvas, compareWithDesktop,
} from "./page_helpers.js";
import { skipIn } from "./browser.js";

// Scenes where the page's and the desktop's canvases could part: the path
// off the image on one side or another, each extent the larger, both
// reversed, ticks close together. black: the least count of black pixels
// outside the labels, the axes and the visible path together, measured on
// the desktop's canvas and set a little below it.
const SCENES = [
  { name: "tall: the path above y = the x extent", fields: { txt1: "20", txt2: "80", txt5: "1.4", txt8: "1" },
    scale: ["5", "20", "1", "2"], black: 1450 },
  { name: "wide: the x extent twenty times the y extent", fields: { txt1: "30", txt2: "10", txt5: "1.8", txt8: "1" },
    scale: ["100", "5", "10", "1"], black: 950 },
  { name: "a path leaving at the top and coming back", fields: { txt1: "20", txt2: "60", txt5: "3.5", txt8: "1" },
    scale: ["50", "10", "5", "1"], black: 1150 },
  { name: "both extents reversed", fields: { txt1: "10", txt2: "-150", txt5: "1", txt8: "1" },
    scale: ["-20", "-10", "-2", "-1"], black: 650 },
  { name: "the x extent reversed", fields: { txt1: "10", txt2: "150", txt5: "1", txt8: "1" },
    scale: ["-20", "10", "-2", "1"], black: 820 },
  { name: "many ticks", fields: WORKED_EXAMPLE, scale: ["20", "10", "0.5", "0.25"], black: 340 },
];

describe("the chart", () => {
  test("Set scale 20, 10, 2, 1 and Plot light the same line and point pixels as the desktop canvas", async () => {
    const page = await openPage();
    await typeFields(page, WORKED_EXAMPLE);
    await setScale(page);
    await click(page, "#Command4");
    await assertDesktopPlot(page);
    await page.close();
  });

  test("in scenes of every shape, Set scale and Plot light the same line and point pixels as the desktop canvas", async () => {
    const page = await openPage();
    for (const scene of SCENES) {
      await page.evaluate(() => {
        for (const field of document.querySelectorAll(".field"))
          field.value = "";
      });
      await typeFields(page, scene.fields);
      await setScale(page, scene.scale);
      await click(page, "#Command4");
      const desktop = await desktopCanvas(scene.fields, ["Command6=" + scene.scale.join(";"), "Command4"]);
      const result = await compareWithDesktop(page, desktop);
      assert.deepEqual(result.firstDifferences, [], scene.name);
      assert.ok(result.black > scene.black, `${scene.name}: ${result.black} black pixels compared`);
      assert.ok(result.compared > 0.6 * 703 * 399, `${scene.name}: ${result.compared} pixels compared`);
      await click(page, "#Command5");
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a long plot shows its progress, keeps the page painting and stops at «Отмена»", async () => {
    // 1e11 points: however fast the engine, the plot is nowhere near its end
    // (at a billion points a second, a hundred seconds) when it is
    // cancelled, and it cannot end on its own within the wait below.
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

  // A pixel is 2.8 units across and 1/36 down: whole numbers for x, two decimals for y.
  test("the tip reads each axis to its own pixel's size", async () => {
    const page = await openPage();
    await setScale(page, ["2000", "10", "200", "1"]);
    const box = await page.$eval("#chart", (e) => {
      const r = e.getBoundingClientRect();
      return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
    });
    await page.mouse.move(box.x, box.y);
    await page.waitForSelector("#tip:not([hidden])");
    const tip = await page.$eval("#tip", (e) => e.textContent);
    assert.match(tip, /^x = \d+; y = \d\.\d\d?$/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("the chart's menu by the keyboard: Shift+F10 opens it on its first item, the arrows go round it, Escape " +
       "returns to the chart", async () => {
    const page = await openPage();
    await page.focus("#chart");
    await page.keyboard.down("Shift");
    await page.keyboard.press("F10");
    await page.keyboard.up("Shift");
    await page.waitForSelector("#menu:not([hidden])");
    const items = await page.$$eval("#menu [role=menuitem]", (all) => all.map((e) => e.id));
    const focused = () => page.evaluate(() => document.activeElement.id);
    assert.equal(await focused(), items[0]);
    const seen = [];
    for (const key of ["ArrowUp", "ArrowDown", "ArrowDown", "ArrowUp"]) {
      await page.keyboard.press(key);
      seen.push(await focused());
    }
    assert.deepEqual(seen, [items.at(-1), items[0], items[1], items[0]]);
    await page.keyboard.press("Escape");
    assert.equal(await page.$eval("#menu", (e) => e.hidden), true);
    assert.equal(await focused(), "chart");
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});


// Only Chromium's CDP grants a test the clipboard's permissions. Firefox
// (over BiDi) and WebKit (over classic WebDriver) cannot grant them, and let
// a key press write an image without any: the clipboard cannot be read back,
// nor a refusal provoked, without the browser's own paste prompt.
describe("copying the chart", skipIn(["firefox", "webkit"], "no clipboard permissions to grant"), () => {
  const CLIPBOARD = ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"];
  const copyByKeys = async (page) => {
    await page.focus("#chart");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
  };
  const copyByMenu = async (page) => {
    await page.click("#chart", { button: "right" });
    await page.waitForSelector("#menu:not([hidden])");
    assert.equal(await page.$eval("#copy-chart", (e) => e.textContent), "Копировать график");
    await page.click("#copy-chart");
  };
  // A Russian layout: the key that is C on a Latin one reports «с».
  const copyByRussianKeys = async (page) => {
    await page.focus("#chart");
    await page.evaluate(() => document.getElementById("chart").dispatchEvent(
      new KeyboardEvent("keydown", { key: "с", code: "KeyC", ctrlKey: true, bubbles: true })));
  };
  for (const [name, copy] of [["Ctrl+C", copyByKeys], ["Ctrl+C on a Russian layout", copyByRussianKeys],
    ["the context menu", copyByMenu]])
    test(`${name} puts the drawing on the clipboard as a PNG, pixel for pixel`, async () => {
      const page = await openPage(undefined, CLIPBOARD);
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      // The clipboard is the browser's, shared by the tests: emptied first, so
      // an image from an earlier copy cannot pass for this one.
      await page.evaluate(() => navigator.clipboard.writeText(""));
      const copies = await page.evaluate(() => ZarvelonProbe.copies);
      await copy(page);
      await page.waitForFunction((n) => ZarvelonProbe.copies > n, {}, copies);
      const same = await page.evaluate(async () => {
        const items = await navigator.clipboard.read();
        const item = items.find((i) => i.types.includes("image/png"));
        if (!item)
          return JSON.stringify({ types: items.map((i) => i.types) });
        const bitmap = await createImageBitmap(await item.getType("image/png"));
        const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
        scratch.drawImage(bitmap, 0, 0);
        const copied = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const chart = document.getElementById("chart");
        const shown = chart.getContext("2d").getImageData(0, 0, chart.width, chart.height).data;
        return JSON.stringify({
          size: [bitmap.width, bitmap.height],
          same: copied.length === shown.length && copied.every((v, i) => v === shown[i]),
        });
      });
      assert.deepEqual(JSON.parse(same), { size: [703, 399], same: true });
      assert.equal(await page.evaluate(() => document.getElementById("box").open), false);
      await page.close();
    });

  test("where the browser refuses the clipboard, a message says so", async () => {
    const page = await openPage(undefined, []);
    await copyByKeys(page);
    await page.waitForSelector("#box[open]");
    const message = await readBox(page);
    assert.equal(message.title, "Копировать график");
    assert.equal(message.icon, "icon warning");
    assert.deepEqual(message.buttons, ["ОК"]);
    assert.ok(message.text.startsWith("Браузер не дал скопировать график в буфер обмена.\n"), message.text);
    await page.keyboard.press("Enter");
    await waitAtRest(page);
    await page.close();
  });
});
