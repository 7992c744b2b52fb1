// The chart in the page: Set scale and Plot against the desktop canvas, copying.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, openPage, typeFields, readBox, click, setScale, assertDesktopPlot, waitAtRest, desktopCanvas, compareWithDesktop,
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
