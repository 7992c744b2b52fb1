// The page on the classroom's screens: on a projector what stands over the
// window grows with it; the next link pasted into an open tab.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, openPage, typeFields, fieldTexts, click, setScale, canvasDigest, waitAtRest, windowTable,
} from "./page_helpers.js";
import { skipIn, tooNarrowFor } from "./browser.js";
import { stepClock } from "./driven_clock.js";

// As wide as a projector, as high as MiniBrowser's window leaves of one.
const PROJECTOR = { width: 1920, height: 969 };
const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true };

const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
const chartState = (page) => page.$eval("#chart-state", (e) => e.textContent);

// How much larger an element is drawn than it is laid out, its box on the
// screen, and its text's size.
const seenAt = (page, selector) => page.$eval(selector, (e) => {
  const rect = e.getBoundingClientRect();
  return {
    scale: rect.width / e.offsetWidth, font: parseFloat(getComputedStyle(e).fontSize),
    left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
  };
});

describe("what stands over the window grows with it", () => {
  test("on a projector the prompts, a message, the progress, the menu, the tooltip and the guide are scaled as the " +
       "window is, and stay on the screen", async () => {
    const { form: [formWidth] } = await windowTable();
    const page = await openPage(PROJECTOR);
    // A scale for the tooltip to read, and a plot long enough for its progress.
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1e8" });
    await setScale(page);
    const fit = await page.$eval("#Form1", (e) => e.getBoundingClientRect().width) / formWidth;
    assert.ok(fit > 1.3, `the window scaled up ${fit}×`);
    const near = (a, b, what) => assert.ok(Math.abs(a - b) < 0.01 * b, `${what}: ${a}, not ${b}`);
    const onScreen = (seen, what) =>
      assert.ok(seen.left >= 0 && seen.top >= 0 && seen.right <= PROJECTOR.width && seen.bottom <= PROJECTOR.height,
        `${what} on the screen: ${JSON.stringify(seen)}`);
    const boxScaled = async (what) => {
      await page.waitForSelector("#box[open]");
      const seen = await seenAt(page, "#box");
      near(seen.scale, fit, what);
      onScreen(seen, what);
      return seen;
    };

    await page.click("#Command1");
    await boxScaled("the prompt");
    await page.keyboard.press("Escape");
    await waitAtRest(page);
    await click(page, "#Command3", ["ok"], async () => {
      await page.click("#Command3");
      await boxScaled("the message");
    });

    await page.click("#chart", { button: "right" });
    await page.waitForSelector("#menu:not([hidden])");
    const menu = await seenAt(page, "#copy-chart");
    near(menu.font, 13 * fit, "the menu's text");
    onScreen(await seenAt(page, "#menu"), "the menu");
    await page.keyboard.press("Escape");

    const chart = await seenAt(page, "#chart");
    await page.mouse.move(chart.left + 100, chart.top + 100);
    await page.waitForSelector("#tip:not([hidden])");
    near((await seenAt(page, "#tip")).font, 12 * fit, "the tooltip's text");
    await page.mouse.move(1, 1);

    await page.keyboard.press("F1");
    await page.waitForSelector("#guide[open]");
    const guide = await seenAt(page, "#guide");
    near(guide.scale, fit, "the guide");
    onScreen(guide, "the guide");
    await page.click("#guide-close");

    await stepClock(page);
    await page.click("#Command4");
    await page.waitForSelector("#progress[open]", { timeout: 20000 });
    const progress = await seenAt(page, "#progress");
    near(progress.scale, fit, "the progress");
    onScreen(progress, "the progress");
    await page.click("#progress-cancel");
    await waitAtRest(page);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  const TABLET = { width: 1280, height: 800, isMobile: true, hasTouch: true };
  for (const [name, viewport, skip] of [["a phone", PHONE, tooNarrowFor(PHONE)],
    ["a tablet", TABLET, skipIn(["firefox", "webkit"], "only Chromium is made to have a coarse pointer")]])
    test(`on ${name} they keep their own size, in a finger's text`, skip, async () => {
      const page = await openPage(viewport);
      await page.tap("#Command1");
      await page.waitForSelector("#box[open]");
      const box = await seenAt(page, "#box"), input = await seenAt(page, "#box-input");
      assert.equal(box.scale, 1);
      assert.equal(input.font, 16);
      assert.ok(box.left >= 0 && box.right <= viewport.width, JSON.stringify(box));
      await page.keyboard.press("Escape");
      await page.close();
    });
});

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
