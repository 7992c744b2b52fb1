// The page's window on screens of several sizes, and its accessibility.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import {
  here, root, WORKED_EXAMPLE, SOUGHT_PROMPT, openPage, fieldTexts, click, assertDesktopPlot,
} from "./page_helpers.js";

// The window's table as the Qt build's window_table writes it: each control's
// place, size, text and accessible name, in focus order.
const WINDOW_TABLE = process.env.ZARVELON_WINDOW_TABLE ?? path.join(root, "build/tests/window_table");
const windowTable = async () => JSON.parse((await promisify(execFile)(WINDOW_TABLE)).stdout);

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
  test("at 1280 × 1024 it is drawn at its own size", async () => {
    const page = await openPage({ width: 1280, height: 1024 });
    const sizes = await page.evaluate(() => {
      const size = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.width, r.height];
      };
      return { client: size("client"), pic: size("pic"), command4: size("Command4"), txt1: size("txt1") };
    });
    assert.deepEqual(sizes, { client: [742, 667], pic: [705, 401], command4: [209, 41], txt1: [105, 33] });
    // Tab from the last field past the six buttons reaches the chart, and its focus shows plainly.
    await page.focus("#txt9");
    for (let i = 0; i < 7; i++)
      await page.keyboard.press("Tab");
    const focus = await page.evaluate(() => ({
      id: document.activeElement.id,
      ring: parseFloat(getComputedStyle(document.getElementById("pic")).outlineWidth),
      style: getComputedStyle(document.getElementById("pic")).outlineStyle,
    }));
    assert.equal(focus.id, "chart");
    assert.ok(focus.style !== "none" && focus.ring >= 2, JSON.stringify(focus));
    await page.close();
  });

  // The page's window is written from the window's table, as the desktop
  // window is laid out from it.
  test("at the desktop size every control is where the window's table puts it, in its colours, pressed ones too", async () => {
    const table = await windowTable();
    const page = await openPage({ width: 1280, height: 1024 });
    const rgb = (hex) => `rgb(${[1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)).join(", ")})`;
    const seen = await page.evaluate(() => {
      const client = document.getElementById("client");
      const origin = client.getBoundingClientRect();
      const controls = [...client.children].map((e) => {
        const r = e.getBoundingClientRect(), style = getComputedStyle(e);
        const canvas = e.querySelector("canvas");
        return {
          id: e.id,
          box: [r.left - origin.left, r.top - origin.top, r.width, r.height],
          background: style.backgroundColor,
          border: [style.borderTopWidth, style.borderTopColor],
          px: parseFloat(style.fontSize),
          weight: style.fontWeight,
          text: e.tagName === "INPUT" || canvas ? "" : e.textContent,
          name: (canvas ?? e).getAttribute("aria-label"),
          description: (canvas ?? e).getAttribute("aria-description"),
          canvas: canvas && [canvas.width, canvas.height, canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
        };
      });
      return { client: [origin.width, origin.height], controls };
    });
    assert.deepEqual(seen.client, table.client);
    assert.deepEqual(seen.controls.map((c) => c.id), table.controls.map((c) => c.id), "the controls in focus order, none else");
    const cdp = await page.createCDPSession();
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const { root: documentNode } = await cdp.send("DOM.getDocument");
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
        // Held down, without a click that would start its handler.
        const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: documentNode.nodeId, selector: "#" + want.id });
        await cdp.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: ["active"] });
        const held = await page.$eval("#" + want.id, (e) => getComputedStyle(e).backgroundColor);
        await cdp.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: [] });
        assert.equal(held, rgb(pressed), `${want.id}: pressed colour`);
      }
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // Upright and turned sideways: the second is wide enough for the window
  // but too low for it, so the layout follows the height as well.
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }])
    test(`at ${viewport.width} × ${viewport.height} by finger: targets of 44 px, no sideways scroll, the example, a plot and a coordinate`, async () => {
      const page = await openPage({ ...viewport, isMobile: true, hasTouch: true });
      // A phone keyboard neither capitalises nor corrects the prompt's letter.
      assert.deepEqual(await page.$eval("#box-input", (e) => [e.autocapitalize, e.getAttribute("autocorrect"), e.spellcheck]),
        ["none", "off", false]);
      const layout = await page.evaluate(() => {
        const ids = [...document.querySelectorAll(".field, .command")].map((e) => e.id);
        return {
          small: ids.map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return { id, width: r.width, height: r.height };
          }).filter((r) => r.width < 44 || r.height < 44),
          fieldFont: Math.min(...[...document.querySelectorAll(".field")].map((e) => parseFloat(getComputedStyle(e).fontSize))),
          scrollWidth: document.documentElement.scrollWidth,
          chart: document.getElementById("chart").getBoundingClientRect().width,
          smoothing: getComputedStyle(document.getElementById("chart")).imageRendering,
        };
      });
      assert.deepEqual(layout.small, [], "every field and button at least 44 × 44");
      assert.ok(layout.fieldFont >= 16, `field text ${layout.fieldFont} px`);
      assert.ok(layout.scrollWidth <= viewport.width, `no sideways scrolling: ${layout.scrollWidth}`);
      assert.ok(layout.chart > 0.9 * Math.min(viewport.width, ((viewport.height - 16) * 703) / 399) - 20, `chart ${layout.chart} px wide`);
      assert.equal(layout.smoothing, "pixelated");

      for (const [id, text] of Object.entries(WORKED_EXAMPLE)) {
        await page.tap("#" + id);
        await page.keyboard.type(text);
      }
      const tapOn = (selector) => async () => {
        await page.$eval(selector, (e) => e.scrollIntoView({ block: "center" }));
        await page.tap(selector);
      };
      const [prompt] = await click(page, "#Command1", [{ type: "s" }], tapOn("#Command1"));
      assert.equal(prompt.text, SOUGHT_PROMPT);
      assert.equal((await fieldTexts(page))[3], "9.16");
      // A dialog fits the screen, its button a finger's size.
      const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
      await tapOn("#Command3")();
      await page.waitForSelector("#box[open]");
      const box = await page.evaluate(() => {
        const r = (id) => document.getElementById(id).getBoundingClientRect();
        return { ok: r("box-ok").height, right: r("box").right, bottom: r("box").bottom };
      });
      assert.ok(box.ok >= 44, `the dialog's ОК is ${box.ok} px high`);
      assert.ok(box.right <= viewport.width && box.bottom <= viewport.height, JSON.stringify(box));
      await page.tap("#box-ok");
      await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, {}, done);
      await page.$eval("#txt4", (e) => (e.value = ""));

      await click(page, "#Command6", ["20", "10", "2", "1"].map((type) => ({ type })), tapOn("#Command6"));
      await click(page, "#Command4", [], tapOn("#Command4"));
      await assertDesktopPlot(page);

      // The middle of the chart: x 20 / 2, y from 10 down to the axis margin, halfway.
      await page.$eval("#chart", (e) => e.scrollIntoView({ block: "center" }));
      const chart = await page.$eval("#chart", (e) => {
        const r = e.getBoundingClientRect();
        return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
      });
      await page.touchscreen.tap(chart.x, chart.y);
      await page.waitForSelector("#tip:not([hidden])");
      const tip = await page.$eval("#tip", (e) => {
        const r = e.getBoundingClientRect();
        return { text: e.textContent, x: (r.left + r.right) / 2, bottom: r.bottom };
      });
      const read = /^x = (\S+); y = (\S+)$/.exec(tip.text);
      assert.ok(read, tip.text);
      assert.ok(Math.abs(Number(read[1]) - 10) < 0.1, tip.text);
      assert.ok(Math.abs(Number(read[2]) - 4.5) < 0.2, tip.text);
      assert.ok(Math.abs(tip.x - chart.x) < 40 && tip.bottom <= chart.y && tip.bottom > chart.y - 100, "at the finger, above it");
      assert.equal(await page.evaluate(() => scrollX), 0);

      // A finger held still opens the chart's menu, its items a finger's size.
      await page.touchscreen.touchStart(chart.x, chart.y);
      await page.waitForSelector("#menu:not([hidden])", { timeout: 3000 });
      await page.touchscreen.touchEnd();
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await page.$eval("#menu", (e) => e.hidden), false, "the menu stays when the finger lifts");
      const items = await page.$$eval("#menu [role=menuitem]", (all) => all.map((e) => [e.textContent, e.getBoundingClientRect().height]));
      assert.deepEqual(items.map(([text]) => text), ["Копировать график", "Сохранить график…", "Сохранить таблицу точек CSV", "Печать графика…"]);
      assert.ok(items.every(([, height]) => height >= 44), JSON.stringify(items));
      assert.deepEqual(page.problems, []);
      await page.close();
    });

  test("between phone and desktop, a window wide enough but a little low is scaled down whole", async () => {
    const page = await openPage({ width: 1024, height: 640 });
    const client = await page.$eval("#client", (e) => e.getBoundingClientRect().height);
    assert.ok(client < 640 && client > 500, `client area ${client} px high`);
    await page.close();
  });
});


describe("accessibility", () => {
  const AXE = path.join(here, "node_modules/axe-core/axe.min.js");
  const audit = async (page) => {
    const result = await page.evaluate(async () => {
      const found = await axe.run(document, {
        runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"] },
      });
      return found.violations.map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(" ")) }));
    });
    return result;
  };
  for (const viewport of [{ width: 390, height: 844, isMobile: true, hasTouch: true }, { width: 1280, height: 1024 }])
    test(`axe-core finds nothing at ${viewport.width} × ${viewport.height}, with the prompt closed and open`, async () => {
      const page = await openPage(viewport);
      await page.evaluate(await readFile(AXE, "utf8"));
      assert.deepEqual(await audit(page), []);
      const before = await page.evaluate(() => ZarvelonProbe.boxesOpened);
      await page.click("#Command1");
      await page.waitForFunction((n) => ZarvelonProbe.boxesOpened > n, {}, before);
      assert.deepEqual(await audit(page), []);
      await page.keyboard.press("Escape");
      await page.close();
    });
});
