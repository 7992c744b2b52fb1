// The next link pasted into an open tab: its experiment set up as a page
// opened by it would, never inside a running handler.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, fieldTexts, click, setScale, canvasDigest } from "./page_helpers.js";
import { stepClock } from "./driven_clock.js";
import { nextFrame, chartState } from "./classroom_screens.js";

describe("the next link in an open tab", () => {
  const NEXT = "#V=5&A=45&h=&S=&t=2&F=&B=&m=1&C=&scale=30,20,5,1";
  const NEXT_FIELDS = ["5", "45", "", "", "2", "", "", "1", ""];
  const NEXT_STATE = "Масштаб: по оси x — 30, по оси y — 20. Цена деления: по оси x — 5, по оси y — 1. Траектория не построена.";

  // A page that has set up and plotted the worked example.
  async function plotted() {
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt9: "7" });
    await setScale(page);
    await click(page, "#Command4");
    return page;
  }
  const goTo = (page, fragment) => page.evaluate((fragment) => {
    location.hash = fragment;
  }, fragment);
  const applied = (page) => page.waitForFunction((fields) => document.getElementById("txt1").value === fields[0], {}, NEXT_FIELDS);

  test("sets its experiment up as a page opened by it would: the plots gone, its fields and its scale", async () => {
    const fresh = await openPage();
    await setScale(fresh, ["30", "20", "5", "1"]);
    const axes = await canvasDigest(fresh);
    await fresh.close();

    const page = await plotted();
    await goTo(page, NEXT);
    await applied(page);
    assert.deepEqual(await fieldTexts(page), NEXT_FIELDS);
    assert.equal(await chartState(page), NEXT_STATE);
    assert.equal(await canvasDigest(page), axes, "only the link's axes");
    // A scale with words after a number is passed over; %2d is a minus.
    await goTo(page, "#V=%2d5&scale=20,10,2%3Cb%3Ex%3C%2Fb%3E,1");
    await page.waitForFunction(() => document.getElementById("txt1").value === "-5");
    assert.equal(await chartState(page), "Масштаб не задан. Траектория не построена.");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("arriving under a prompt, it is set up once the prompt has closed", async () => {
    const page = await plotted();
    await page.click("#Command1");
    await page.waitForSelector("#box[open]");
    await goTo(page, NEXT);
    await nextFrame(page);
    assert.equal(await page.$eval("#txt1", (e) => e.value), "10", "nothing changed under the prompt");
    assert.equal(await page.$eval("#box", (e) => e.open), true);
    await page.keyboard.press("Escape");
    await applied(page);
    assert.deepEqual(await fieldTexts(page), NEXT_FIELDS);
    assert.equal(await chartState(page), NEXT_STATE);
    await page.close();
  });

  test("arriving during a long plot, it is set up once the plot has ended", async () => {
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1e8" });
    await setScale(page);
    await stepClock(page);
    await page.click("#Command4");
    await page.waitForSelector("#progress[open]", { timeout: 20000 });
    await goTo(page, NEXT);
    await nextFrame(page);
    assert.equal(await page.$eval("#txt1", (e) => e.value), "10", "nothing changed during the plot");
    await page.click("#progress-cancel");
    await applied(page);
    assert.deepEqual(await fieldTexts(page), NEXT_FIELDS);
    assert.equal(await chartState(page), NEXT_STATE, "the cancelled plot forgotten too");
    await page.close();
  });
});
