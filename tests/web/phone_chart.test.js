// The chart on a phone or a tablet: alone on the screen, read by a finger (its path too),
// and a finger's targets on every touch screen.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, click, setScale, waitAtRest, windowTable } from "./page_helpers.js";
import { PHONE, PHONE_SIDEWAYS, TABLET, DESKTOP, rect, middleOf } from "./phone_screens.js";

// The worked example with the scale 20 by 10 set and its path plotted.
async function plotted(page) {
  await typeFields(page, WORKED_EXAMPLE);
  await setScale(page);
  await click(page, "#Command4");
}

// A finger twice on the same place, quickly.
async function doubleTap(page, x, y) {
  await page.touchscreen.tap(x, y);
  await page.touchscreen.tap(x, y);
}

describe("the chart alone", () => {
  // Upright the chart turns along the screen's longer side; sideways it lies
  // across. Either way as large as the screen allows, its image unchanged.
  for (const [name, viewport, turned] of [["upright", PHONE, true], ["sideways", PHONE_SIDEWAYS, false]])
    test(`${name}, a double tap shows it filling the screen, the finger reads it there, and Esc returns`, async () => {
      const page = await openPage(viewport);
      await plotted(page);
      await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
      const at = await middleOf(page, "#chart");
      await doubleTap(page, at.x, at.y);
      await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
      const long = Math.max(viewport.width, viewport.height), short = Math.min(viewport.width, viewport.height);
      const along = Math.min(long, (short * 703) / 399);
      const shown = await rect(page, "#chart");
      const [width, height] = turned ? [shown.height, shown.width] : [shown.width, shown.height];
      assert.ok(Math.abs(width - along) < 1 && Math.abs(height - (along * 399) / 703) < 1, JSON.stringify(shown));
      assert.ok(shown.left >= -0.5 && shown.top >= -0.5 && shown.right <= viewport.width + 0.5 && shown.bottom <= viewport.height + 0.5);
      assert.deepEqual(await page.$eval("#chart", (e) => [e.width, e.height, getComputedStyle(e).imageRendering]), [703, 399, "pixelated"]);
      assert.equal(await page.$eval("#chart-alone", (e) => e.getAttribute("aria-pressed")), "true");

      // A quarter along its x axis, halfway up: x 20 / 4, y halfway; then a
      // quarter down from its top, which tells a chart turned the wrong way
      // round: wherever its x axis runs on the screen. A quarter of the
      // chart apart, and from the double tap that showed it, no two taps
      // make a double tap, however soon one follows another.
      for (const [down, y] of [[1 / 2, 4.5], [1 / 4, 7.24]]) {
        const at = turned
          ? { x: shown.right - shown.width * down, y: shown.top + shown.height / 4 }
          : { x: shown.left + shown.width / 4, y: shown.top + shown.height * down };
        await page.touchscreen.tap(at.x, at.y);
        await page.waitForSelector("#tip:not([hidden])");
        const read = /^x = (\S+); y = (\S+)$/.exec(await page.$eval("#tip", (e) => e.textContent));
        assert.ok(read && Math.abs(Number(read[1]) - 5) < 0.2 && Math.abs(Number(read[2]) - y) < 0.3, String(read));
      }

      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.documentElement.classList.contains("chart-alone"));
      assert.equal(await page.evaluate(() => document.fullscreenElement), null);
      // Its history entry gone with it: the next Back leaves the page.
      assert.equal(await page.evaluate(() => history.state?.chartAlone ?? null), null);
      assert.deepEqual(page.problems, []);
      await page.close();
    });

  test("the control on the chart shows it alone, full screen where the browser allows, and Back returns", async () => {
    const page = await openPage(PHONE);
    const startedAt = page.url();
    await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
    await page.tap("#chart-alone");
    await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
    const fullScreen = await page.evaluate(async () => {
      if (!document.fullscreenEnabled)
        return "not offered";
      while (!document.fullscreenElement)
        await new Promise((resolve) => setTimeout(resolve, 20));
      return document.fullscreenElement.tagName;
    });
    assert.ok(fullScreen === "HTML" || fullScreen === "not offered", fullScreen);
    const control = await rect(page, "#chart-alone");
    assert.ok(control.width >= 44 && control.height >= 44 && control.top >= 0 && control.right <= PHONE.width, JSON.stringify(control));
    await page.goBack();
    await page.waitForFunction(() => !document.documentElement.classList.contains("chart-alone") && !document.fullscreenElement);
    assert.equal(page.url(), startedAt);
    await waitAtRest(page);
    await page.close();
  });
});

describe("the chart alone at a desktop", () => {
  // The window there is scaled to the screen; the chart alone is not.
  test("with a mouse the control shows it filling the screen, and again returns; leaving full screen returns too", async () => {
    const page = await openPage(DESKTOP);
    const isAlone = () => page.evaluate(() => document.documentElement.classList.contains("chart-alone"));
    await page.click("#chart-alone");
    await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
    const shown = await rect(page, "#chart");
    const width = Math.min(DESKTOP.width, (DESKTOP.height * 703) / 399);
    assert.ok(Math.abs(shown.width - width) < 1 && Math.abs(shown.height - (width * 399) / 703) < 1, JSON.stringify(shown));
    assert.ok(shown.left >= -0.5 && shown.top >= -0.5 && shown.right <= DESKTOP.width + 0.5 && shown.bottom <= DESKTOP.height + 0.5);
    await page.click("#chart-alone");
    await page.waitForFunction(() => !document.documentElement.classList.contains("chart-alone"));

    // The browser's own Esc leaves full screen without a key for the page.
    await page.click("#chart-alone");
    const fullScreen = await page.evaluate(async () => {
      if (!document.fullscreenEnabled)
        return false;
      while (!document.fullscreenElement)
        await new Promise((resolve) => setTimeout(resolve, 20));
      await document.exitFullscreen();
      return true;
    });
    if (fullScreen)
      await page.waitForFunction(() => !document.documentElement.classList.contains("chart-alone"));
    else
      assert.equal(await isAlone(), true);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("a finger on the chart", () => {
  // Held still it opens the chart's menu (the targets' test below); moved
  // on, it only reads the chart along the way.
  test("moved on while held, it reads the chart and opens no menu", async () => {
    const page = await openPage(PHONE);
    await plotted(page);
    await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
    const at = await middleOf(page, "#chart");
    await page.touchscreen.touchStart(at.x, at.y);
    await page.touchscreen.touchMove(at.x + 30, at.y + 5);
    // Twice a long press, timed in the page: its timer, were it still set,
    // was set before this one and ends first.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1200)));
    const seen = await page.evaluate(() => ({ menu: !document.getElementById("menu").hidden,
      tip: !document.getElementById("tip").hidden }));
    await page.touchscreen.touchEnd();
    assert.deepEqual(seen, { menu: false, tip: true });
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("a finger on the path", () => {
  // The worked example at τ = 0.5: x 4.455, y 1.492 under the scale 20 by
  // 10 (its bottom edge −1): canvas pixel (156, 308).
  test("held near the path, it shows the path's nearest point above the finger and marks it; held still, the menu", async () => {
    const page = await openPage(PHONE);
    await plotted(page);
    await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
    const chart = await rect(page, "#chart");
    const onPath = { x: chart.left + (156.5 * chart.width) / 703, y: chart.top + (308.5 * chart.height) / 399 };
    // A finger's breadth off it, farther than a mouse's three pixels.
    const finger = { x: onPath.x + 4, y: onPath.y + 6 };
    await page.touchscreen.tap(finger.x, finger.y);
    await page.waitForSelector("#tip:not([hidden])");
    const seen = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      return { tip: document.getElementById("tip").textContent, tipBottom: box("tip").bottom,
        tipSides: [box("tip").left, box("tip").right],
        mark: document.getElementById("path-mark").hidden ? null : { x: (box("path-mark").left + box("path-mark").right) / 2,
          y: (box("path-mark").top + box("path-mark").bottom) / 2 } };
    });
    const read = /^x = \S+; y = \S+\nГрафик 1: τ = (\S+) с; x = (\S+) м; y = (\S+) м; \|v\| = \S+ м\/с$/.exec(seen.tip);
    assert.ok(read, seen.tip);
    assert.ok(Math.abs(Number(read[1]) - 0.5) < 0.02, seen.tip);
    assert.ok(seen.tipBottom < finger.y, "above the finger");
    assert.ok(seen.tipSides[0] >= 0 && seen.tipSides[1] <= PHONE.width, `on the screen: ${seen.tipSides}`);
    // Marked on the point the tip names.
    const named = { x: chart.left + ((Math.floor((Number(read[2]) * 703) / 20) + 0.5) * chart.width) / 703,
      y: chart.top + ((Math.floor(((Number(read[3]) - 10) * 399) / -11) + 0.5) * chart.height) / 399 };
    assert.ok(seen.mark && Math.hypot(seen.mark.x - named.x, seen.mark.y - named.y) < 1.5,
      `${JSON.stringify(seen.mark)} against ${JSON.stringify(named)}`);
    // Off the path the finger reads the coordinates alone, and the mark goes.
    // Far from the first tap: no double tap, however soon.
    await page.touchscreen.tap(chart.left + chart.width * 0.6, chart.top + chart.height * 0.15);
    await page.waitForFunction(() => /^x = \S+; y = \S+$/.test(document.getElementById("tip").textContent));
    assert.equal(await page.$eval("#path-mark", (e) => e.hidden), true);
    // Held still on the path, it still opens the chart's menu.
    await page.touchscreen.touchStart(finger.x, finger.y);
    await page.waitForSelector("#menu:not([hidden])");
    await page.touchscreen.touchEnd();
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("a finger's targets on every touch screen", () => {
  // Every control, the chart's menu items and the dialogs' buttons: 44 px
  // with 16 px text wherever there is touch, a tablet's window size too;
  // the menu's items at least 24 px with a mouse. The highlighted item
  // reads at 4.5:1 or more.
  const luminance = (rgb) => {
    const [r, g, b] = rgb.match(/\d+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  for (const [name, viewport, touch] of [["a tablet", TABLET, true], ["a phone", PHONE, true], ["a desktop with a mouse", DESKTOP, false]])
    test(`on ${name}`, async () => {
      const { finger, fingerText, menuItem } = await windowTable();
      const page = await openPage(viewport);
      if (touch) {
        const small = await page.evaluate((finger, fingerText) =>
          [...document.querySelectorAll(".field, .command, #guide-open, #chart-alone")].map((e) => {
            const r = e.getBoundingClientRect();
            return { id: e.id, width: r.width, height: r.height, px: parseFloat(getComputedStyle(e).fontSize) };
          }).filter((c) => c.width < finger || c.height < finger || (c.id !== "chart-alone" && c.px < fingerText)),
        finger, fingerText);
        assert.deepEqual(small, [], `every control at least ${finger} px with ${fingerText} px text`);
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= viewport.width, "no sideways scrolling");
      }
      await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
      const at = await middleOf(page, "#chart");
      if (touch) {
        await page.touchscreen.touchStart(at.x, at.y);
        await page.waitForSelector("#menu:not([hidden])");
        await page.touchscreen.touchEnd();
      } else {
        await page.mouse.click(at.x, at.y, { button: "right" });
        await page.waitForSelector("#menu:not([hidden])");
      }
      const items = await page.$$eval("#menu [role=menuitem]", (all) => all.map((e) => e.getBoundingClientRect().height));
      const least = touch ? finger : menuItem;
      assert.ok(items.every((height) => height >= least), `menu items ${items} px, at least ${least}`);
      // An item with the focus is highlighted.
      await page.focus("#menu [role=menuitem]");
      const [text, background] = await page.$eval("#menu [role=menuitem]", (e) =>
        [getComputedStyle(e).color, getComputedStyle(e).backgroundColor]);
      assert.ok(contrast(text, background) >= 4.5, `highlight ${text} on ${background}: ${contrast(text, background)}`);
      if (touch) {
        await page.keyboard.press("Escape");
        await page.tap("#Command3");
        await page.waitForSelector("#box[open]");
        const dialog = await page.evaluate(() => ({
          ok: document.getElementById("box-ok").getBoundingClientRect().height,
          px: parseFloat(getComputedStyle(document.getElementById("box-text")).fontSize),
        }));
        assert.ok(dialog.ok >= finger && dialog.px >= fingerText, JSON.stringify(dialog));
        await page.tap("#box-ok");
        await waitAtRest(page);
        await setScale(page); // the tooltip reads a scale
        await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
        await page.touchscreen.tap(at.x, at.y);
        await page.waitForSelector("#tip:not([hidden])");
        assert.ok(await page.$eval("#tip", (e) => parseFloat(getComputedStyle(e).fontSize)) >= fingerText, "the tooltip's text");
      }
      await page.close();
    });
});

describe("at the screen's edges", () => {
  test("a long press near a phone's right edge opens the chart's menu on the screen", async () => {
    const page = await openPage(PHONE);
    await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
    const chart = await rect(page, "#chart");
    await page.touchscreen.touchStart(chart.right - 2, chart.top + chart.height / 2);
    await page.waitForSelector("#menu:not([hidden])");
    await page.touchscreen.touchEnd();
    const menu = await rect(page, "#menu");
    assert.ok(menu.left >= 0 && menu.right <= PHONE.width && menu.bottom <= PHONE.height, JSON.stringify(menu));
    await page.close();
  });

  test("the finger's tip at the top of the chart alone stays on the screen, below the finger", async () => {
    const page = await openPage(PHONE_SIDEWAYS);
    await plotted(page);
    await page.tap("#chart-alone");
    await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
    const chart = await rect(page, "#chart");
    const at = { x: chart.left + chart.width / 2, y: chart.top + 2 };
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForSelector("#tip:not([hidden])");
    const tip = await rect(page, "#tip");
    assert.ok(tip.top > at.y && tip.bottom <= PHONE_SIDEWAYS.height, JSON.stringify(tip));
    await page.close();
  });
});
