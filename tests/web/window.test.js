// The page's window on screens of several sizes.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, windowTable } from "./page_helpers.js";
import { ENGINE } from "./browser.js";

// A control's background while held down, without a click that would start
// its handler: Chromium forces :active through CDP; elsewhere the mouse
// button is held on it and let go in the window's margin, so that no click
// reaches the control.
async function pressedColourReader(page) {
  const colour = (id) => page.$eval("#" + id, (e) => getComputedStyle(e).backgroundColor);
  if (ENGINE !== "chromium")
    return async (id) => {
      const r = await page.$eval("#" + id, (e) => e.getBoundingClientRect().toJSON());
      await page.mouse.move(r.left + r.width / 2, r.top + r.height / 2);
      await page.mouse.down();
      const pressed = await colour(id);
      await page.mouse.move(2, 2);
      await page.mouse.up();
      return pressed;
    };
  const cdp = await page.createCDPSession();
  await cdp.send("DOM.enable");
  await cdp.send("CSS.enable");
  const { root } = await cdp.send("DOM.getDocument");
  return async (id) => {
    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#" + id });
    await cdp.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: ["active"] });
    const pressed = await colour(id);
    await cdp.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: [] });
    return pressed;
  };
}

// A screen just the window's size, border and title bar included
// (the window table's "form"), shows it at its own size.
const OWN_SIZE = { width: 744, height: 698 };

// The window's fonts and colours as the desktop shows them, written here once
// rather than read from the table the page is filled from: 9.75 pt labels and
// 12 pt fields and buttons at 96 px to the inch; cyan labels; each button's
// colour and, held down, the same at five sixths of its brightness; the
// chart's one-pixel grey frame.
const LABEL_PX = 13, CONTROL_PX = 16;
const CYAN = ["#80ffff", "#6bd4d4"], RED = ["#ff8080", "#d46b6b"];
const BUTTON_COLOURS = { Command1: CYAN, Command2: RED, Command3: CYAN, Command4: CYAN, Command5: CYAN, Command6: CYAN };
const CHART_FRAME = [1, "#606060"];

describe("the window on the screen", () => {
  test("on a screen of its own size it is drawn at that size, and read top to bottom", async () => {
    const table = await windowTable();
    assert.deepEqual(table.form, [OWN_SIZE.width, OWN_SIZE.height]);
    const page = await openPage(OWN_SIZE);
    const sizes = await page.evaluate(() => {
      const size = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.width, r.height];
      };
      return { client: size("client"), pic: size("pic"), command4: size("Command4"), txt1: size("txt1") };
    });
    assert.deepEqual(sizes, { client: [742, 667], pic: [705, 401], command4: [209, 41], txt1: [105, 33] });
    // Started, it waits for the first field, as the desktop window does,
    // given once a frame has been shown (not from a frame's own callbacks,
    // which run before it is laid out).
    assert.equal(await page.evaluate(() => document.activeElement.id), "txt1");
    const focus = await page.evaluate(() => ZarvelonProbe.firstFocus);
    assert.ok(focus.id === "txt1" && !focus.inFrame && focus.afterFrames > 0, JSON.stringify(focus));
    // «Инструкция», in the title bar, stands above the first field: the
    // Tab before it.
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await page.evaluate(() => document.activeElement.id), "guide-open");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "txt1");
    // Tab from the last field: the three buttons above the chart, the chart
    // (its focus shown plainly) and its control, then the three beneath it
    // from the left, as they stand.
    await page.focus("#txt9");
    const order = [];
    let ring = null;
    for (let i = 0; i < 8; i++) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.id));
      if (order.at(-1) === "chart")
        ring = await page.evaluate(() => {
          const style = getComputedStyle(document.getElementById("pic"));
          return { width: parseFloat(style.outlineWidth), style: style.outlineStyle };
        });
    }
    assert.deepEqual(order, ["Command1", "Command2", "Command3", "chart", "chart-alone", "Command6", "Command4", "Command5"]);
    assert.ok(ring.style !== "none" && ring.width >= 2, JSON.stringify(ring));
    await page.close();
  });

  // The page's window is written from the window's table, as the desktop
  // window is laid out from it.
  test("at its own size every control is where the window's table puts it, in its colours, pressed ones too", async () => {
    const table = await windowTable();
    const page = await openPage(OWN_SIZE);
    const rgb = (hex) => `rgb(${[1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)).join(", ")})`;
    const seen = await page.evaluate(() => {
      const client = document.getElementById("client");
      const origin = client.getBoundingClientRect();
      const controls = [...client.children].map((e) => {
        const r = e.getBoundingClientRect(), style = getComputedStyle(e);
        const canvas = e.querySelector("canvas");
        return {
          id: e.id,
          // To a thousandth of a pixel: WebKit maps boxes through the
          // window's scale, 1 here, in single precision (24.000001 for 24).
          box: [r.left - origin.left, r.top - origin.top, r.width, r.height].map((v) => Math.round(v * 1000) / 1000),
          background: style.backgroundColor,
          border: [style.borderTopWidth, style.borderTopColor],
          px: parseFloat(style.fontSize),
          weight: style.fontWeight,
          text: e.tagName === "INPUT" || canvas ? "" : e.textContent,
          name: (canvas ?? e).getAttribute("aria-label"),
          // The chart's: what it is, after what it shows (the engine's words).
          description: canvas
            ? document.getElementById(canvas.getAttribute("aria-describedby").split(" ").at(-1)).textContent
            : e.getAttribute("aria-description"),
          canvas: canvas && [canvas.width, canvas.height, canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
        };
      });
      return { client: [origin.width, origin.height], controls };
    });
    assert.deepEqual(seen.client, table.client);
    assert.deepEqual(seen.controls.map((c) => c.id), table.controls.map((c) => c.id), "the controls in focus order, none else");
    const pressedColour = await pressedColourReader(page);
    for (const [i, want] of table.controls.entries()) {
      const got = seen.controls[i];
      assert.deepEqual(got.box, want.box, `${want.id}: place and size`);
      if (want.kind === "chart") {
        assert.deepEqual(got.border, [`${CHART_FRAME[0]}px`, rgb(CHART_FRAME[1])], `${want.id}: frame`);
        assert.deepEqual(got.canvas, [...table.canvas, ...table.canvas], `${want.id}: the canvas inside the frame`);
      } else {
        assert.equal(got.px, want.kind === "label" ? LABEL_PX : CONTROL_PX, `${want.id}: font size`);
        assert.equal(got.weight, "700", `${want.id}: bold`);
      }
      if (want.kind !== "field" && want.kind !== "chart")
        assert.equal(got.text, want.text, `${want.id}: text`);
      if (want.kind === "label")
        assert.equal(got.background, rgb(CYAN[0]), `${want.id}: colour`);
      if (want.name) {
        assert.equal(got.name, want.name, `${want.id}: accessible name`);
        assert.equal(got.description, want.description, `${want.id}: accessible description`);
      }
      if (want.kind === "button") {
        const [colour, pressed] = BUTTON_COLOURS[want.id];
        assert.equal(got.background, rgb(colour), `${want.id}: colour`);
        assert.equal(await pressedColour(want.id), rgb(pressed), `${want.id}: pressed colour`);
      }
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // Where the window fits the screen's width, it is shown whole as large as
  // the screen allows, from the first frame: down on a screen a little low,
  // up on a projector's; centred across, its chart unsmoothed.
  for (const [what, viewport] of [
    ["a little low: scaled down", { width: 1024, height: 640 }],
    ["a projector's, wide: scaled up to its height", { width: 1920, height: 969 }],
    ["upright: scaled up to its width", { width: 1000, height: 1600 }],
  ])
    test(`on a screen ${viewport.width} × ${viewport.height}, ${what} whole`, async () => {
      const [width, height] = (await windowTable()).form;
      const scale = Math.min(viewport.width / width, viewport.height / height);
      const page = await openPage(viewport);
      const seen = await page.evaluate(() => {
        const r = (id) => document.getElementById(id).getBoundingClientRect();
        return {
          form: [r("Form1").left, r("Form1").top, r("Form1").width, r("Form1").height],
          chart: r("chart").width,
          smoothing: getComputedStyle(document.getElementById("chart")).imageRendering,
          scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        };
      });
      const near = (a, b) => Math.abs(a - b) < 0.5;
      assert.ok(near(seen.form[2], width * scale) && near(seen.form[3], height * scale), JSON.stringify(seen));
      assert.ok(near(seen.form[0], (viewport.width - width * scale) / 2), `centred: ${seen.form[0]}`);
      assert.ok(seen.form[1] >= 0 && seen.form[1] + seen.form[3] <= viewport.height + 0.5, `within the screen: ${seen.form}`);
      assert.ok(near(seen.chart, 703 * scale), `chart ${seen.chart} px wide`);
      assert.equal(seen.smoothing, "pixelated");
      assert.deepEqual(seen.scroll, [viewport.width, viewport.height], "nothing to scroll");
      await page.close();
    });
});
