// On a projector what stands over the window grows with it; on a phone or
// a tablet it keeps its own size.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, openPage, typeFields, click, setScale, waitAtRest, windowTable,
} from "./page_helpers.js";
import { skipIn, tooNarrowFor } from "./browser.js";
import { stepClock } from "./driven_clock.js";
import { PROJECTOR, PHONE, seenAt } from "./classroom_screens.js";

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
