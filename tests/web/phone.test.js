// The page as a student holds it, on a phone or a tablet: the guide a tap
// away, the chart in view and alone on the screen, a finger's targets on
// every touch screen, and the page's own keys under its dialogs.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, click, setScale, readBox, waitAtRest, windowTable } from "./page_helpers.js";

const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true };
const PHONE_SIDEWAYS = { width: 844, height: 390, isMobile: true, hasTouch: true };
const TABLET = { width: 768, height: 1024, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1280, height: 1024 };

const rect = (page, selector) =>
  page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  });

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

const middleOf = async (page, selector) => {
  const r = await rect(page, selector);
  return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
};

describe("the guide by a tap", () => {
  test("on a phone the title bar's control opens it across the screen, in 16 px, and its find line finds", async () => {
    const { guide } = await windowTable();
    const page = await openPage(PHONE);
    assert.equal(await page.$eval("#guide-open", (e) => e.textContent), guide.titleButton);
    await page.tap("#guide-open");
    await page.waitForSelector("#guide[open]");
    await page.waitForFunction(() => document.querySelector("#guide-text .guide"));
    const shown = await page.evaluate(() => ({
      dialog: document.getElementById("guide").getBoundingClientRect().width,
      px: parseFloat(getComputedStyle(document.querySelector("#guide-text .guide")).fontSize),
      scrollWidth: document.getElementById("guide-text").scrollWidth,
      textWidth: document.getElementById("guide-text").clientWidth,
    }));
    assert.equal(shown.dialog, PHONE.width, "as wide as the screen");
    assert.ok(shown.px >= 16, `guide text ${shown.px} px`);
    assert.ok(shown.scrollWidth <= shown.textWidth, "its lines wrap: no sideways scrolling");
    const whole = await page.$eval("#guide-text .guide", (e) => e.textContent);

    // Typing finds the first match, in any case; Enter the next, Shift+Enter back.
    const match = () => page.evaluate(() => {
      const mark = document.querySelector("#guide-text mark");
      if (!mark)
        return null;
      const before = document.createRange();
      before.setStart(document.querySelector("#guide-text .guide"), 0);
      before.setEndBefore(mark);
      const box = mark.getBoundingClientRect(), view = document.getElementById("guide-text").getBoundingClientRect();
      return { text: mark.textContent, at: before.toString().length, inView: box.top >= view.top && box.bottom <= view.bottom };
    });
    await page.tap("#guide-find");
    await page.keyboard.type("МАСШТАБ");
    const first = await match();
    assert.equal(first.text.toLowerCase(), "масштаб");
    // Each letter typed searches on from the match the letters before it found.
    assert.equal(first.at, whole.toLocaleLowerCase("ru").indexOf("масштаб"), "the first in the guide");
    assert.ok(first.inView, "the match is scrolled into view");
    await page.keyboard.press("Enter");
    const second = await match();
    assert.ok(second.at > first.at && second.inView, JSON.stringify({ first, second }));
    await page.keyboard.down("Shift");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Shift");
    assert.equal((await match()).at, first.at);
    await page.keyboard.type("щщщ");
    assert.equal(await match(), null);
    assert.equal(await page.$eval("#guide-find-status", (e) => e.textContent), guide.notFound);
    // Marking a match loses nothing of the text.
    await page.$eval("#guide-find", (e) => {
      e.value = "";
      e.dispatchEvent(new Event("input"));
    });
    assert.equal(await page.$eval("#guide-text .guide", (e) => e.textContent), whole);
    await page.tap("#guide-close");
    assert.equal(await page.$eval("#guide", (e) => e.open), false);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // The text file centres its title with spaces for 80 columns, which a
  // phone's 38 wrapped apart.
  test("on a phone the guide's title lines stand centred, line by line, and the find line's hint fits it and names no key a phone has not",
    async () => {
      const { guide } = await windowTable();
      const page = await openPage(PHONE);
      await page.tap("#guide-open");
      await page.waitForFunction(() => document.querySelector("#guide-text .guide-heading p"));
      const lines = await page.evaluate(() => {
        const heading = document.querySelector("#guide-text .guide-heading").getBoundingClientRect();
        return [...document.querySelectorAll("#guide-text .guide-heading p")].flatMap((p) => {
          const range = document.createRange();
          range.selectNodeContents(p);
          return [...range.getClientRects()].map((r) => ({ text: p.textContent, left: r.left - heading.left, right: heading.right - r.right }));
        });
      });
      assert.ok(lines.length >= 4, JSON.stringify(lines));
      assert.equal(lines[0].text, "ЗАРВЕЛОН");
      for (const line of lines)
        assert.ok(Math.abs(line.left - line.right) <= 10 && line.left >= 0, `not centred: ${JSON.stringify(line)}`);

      const hint = () => page.evaluate(() => {
        const field = document.getElementById("guide-find"), shown = document.querySelector(".guide-touch-hint");
        const box = shown.getBoundingClientRect(), line = field.getBoundingClientRect();
        return {
          text: getComputedStyle(shown).display === "none" ? null : shown.textContent,
          fits: shown.scrollWidth <= shown.clientWidth && box.left >= line.left && box.right <= line.right,
          placeholder: getComputedStyle(field, "::placeholder").color,
        };
      });
      const empty = await hint();
      assert.deepEqual(empty, { text: guide.touchFindHint, fits: true, placeholder: "rgba(0, 0, 0, 0)" });
      assert.doesNotMatch(empty.text, /Shift|Esc|Enter/);
      await page.tap("#guide-find");
      await page.keyboard.type("м");
      assert.equal((await hint()).text, null, "gone once something is typed");
      await page.close();
    });

  test("Help's message offers «Открыть инструкцию» beside ОК, which opens the guide; About's does not", async () => {
    const { guide } = await windowTable();
    const page = await openPage(PHONE);
    const [about] = await click(page, "#Command3", ["ok"], () => page.tap("#Command3"));
    assert.deepEqual(about.buttons, ["ОК"]);
    const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
    await page.tap("#Command2");
    await page.waitForSelector("#box[open]");
    const help = await readBox(page);
    assert.equal(help.title, "Помощь");
    assert.equal(help.text, "Перед началом работы советую ознакомиться с текстовым документом 'Инструкция'.");
    assert.equal(help.icon, "icon warning");
    assert.deepEqual(help.buttons, ["ОК", guide.open]);
    await page.tap("#box-guide");
    await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, {}, done);
    await page.waitForSelector("#guide[open]");
    assert.equal(await page.$eval("#box", (e) => e.open), false);
    await page.close();
  });

  test("at the desktop, Ctrl+F in the guide goes to its find line, whose hint names its keys", async () => {
    const page = await openPage(DESKTOP);
    await page.keyboard.press("F1");
    await page.waitForSelector("#guide[open]");
    assert.deepEqual(await page.evaluate(() => [
      getComputedStyle(document.querySelector(".guide-touch-hint")).display,
      document.getElementById("guide-find").placeholder,
    ]), ["none", "Enter — следующее, Shift+Enter — предыдущее, Esc — закрыть поиск"]);
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyF");
    await page.keyboard.up("Control");
    assert.equal(await page.evaluate(() => document.activeElement.id), "guide-find");
    await page.close();
  });
});

describe("the column follows the window", () => {
  test("top to bottom: the nine fields, three buttons, the chart, then the buttons that draw on it", async () => {
    const page = await openPage(PHONE);
    const tops = await page.evaluate(() =>
      [...document.querySelectorAll("#client > .field, #client > .command, #client > #pic")].map((e) => [e.id, e.getBoundingClientRect().top]));
    const order = [...tops].sort((a, b) => a[1] - b[1]).map(([id]) => id);
    assert.deepEqual(order, [
      "txt1", "txt2", "txt3", "txt4", "txt5", "txt6", "txt7", "txt8", "txt9",
      "Command1", "Command2", "Command3", "pic", "Command6", "Command4", "Command5",
    ]);
    await page.close();
  });

  // Tapped with the chart half off the screen above it: the chart comes
  // into view whole once the handler is done.
  for (const [name, button, answers] of [
    ["Set scale", "#Command6", ["20", "10", "2", "1"]],
    ["Plot", "#Command4", []],
    ["Clear", "#Command5", []],
  ])
    test(`after ${name} the chart is in view whole`, async () => {
      const page = await openPage(PHONE_SIDEWAYS);
      await typeFields(page, WORKED_EXAMPLE);
      if (button !== "#Command6")
        await setScale(page);
      await page.$eval(button, (e) => e.scrollIntoView({ block: "end" }));
      const before = await rect(page, "#pic");
      assert.ok(before.top < 0, `the chart starts above the screen: ${before.top}`);
      await click(page, button, answers.map((type) => ({ type })), () => page.tap(button));
      const after = await rect(page, "#pic");
      assert.ok(after.top >= 0 && after.bottom <= PHONE_SIDEWAYS.height, JSON.stringify(after));
      await page.close();
    });

  // Its answer is written into a field above: the page stays where the finger left it.
  test("Calculate, with the chart below the screen, leaves the page where it is", async () => {
    const page = await openPage(PHONE_SIDEWAYS);
    await typeFields(page, WORKED_EXAMPLE);
    await page.$eval("#Command1", (e) => e.scrollIntoView({ block: "start" }));
    const before = await page.evaluate(() => scrollY);
    assert.ok((await rect(page, "#pic")).bottom > PHONE_SIDEWAYS.height, "the chart starts below the screen");
    await click(page, "#Command1", [{ type: "s" }], () => page.tap("#Command1"));
    assert.equal(await page.$eval("#txt4", (e) => e.value), "9.16");
    assert.equal(await page.evaluate(() => scrollY), before);
    await page.close();
  });
});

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
      // round: wherever its x axis runs on the screen.
      for (const [down, y] of [[1 / 2, 4.5], [1 / 4, 7.24]]) {
        const at = turned
          ? { x: shown.right - shown.width * down, y: shown.top + shown.height / 4 }
          : { x: shown.left + shown.width / 4, y: shown.top + shown.height * down };
        await page.touchscreen.tap(at.x, at.y);
        await page.waitForSelector("#tip:not([hidden])");
        const read = /^x = (\S+); y = (\S+)$/.exec(await page.$eval("#tip", (e) => e.textContent));
        assert.ok(read && Math.abs(Number(read[1]) - 5) < 0.2 && Math.abs(Number(read[2]) - y) < 0.3, String(read));
        await new Promise((resolve) => setTimeout(resolve, 400)); // no double tap with the one before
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
    await new Promise((resolve) => setTimeout(resolve, 1200)); // twice a long press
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
    await new Promise((resolve) => setTimeout(resolve, 400)); // no double tap with the one before
    await page.touchscreen.tap(chart.left + chart.width * 0.6, chart.top + chart.height * 0.15);
    await page.waitForFunction(() => /^x = \S+; y = \S+$/.test(document.getElementById("tip").textContent));
    assert.equal(await page.$eval("#path-mark", (e) => e.hidden), true);
    // Held still on the path, it still opens the chart's menu.
    await page.touchscreen.touchStart(finger.x, finger.y);
    await page.waitForSelector("#menu:not([hidden])", { timeout: 3000 });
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
        await page.waitForSelector("#menu:not([hidden])", { timeout: 3000 });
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
    await page.waitForSelector("#menu:not([hidden])", { timeout: 3000 });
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

describe("the focus at the start", () => {
  // A keyboard's user starts typing in V, as on the desktop; on a touch
  // screen with no fine pointer nothing takes the focus, so that a screen
  // reader starts at the top of the page.
  for (const [name, viewport, focused] of [["a phone", PHONE, null], ["a tablet", TABLET, null], ["a desktop", DESKTOP, "txt1"]])
    test(`on ${name}: ${focused ?? "none"}`, async () => {
      const page = await openPage(viewport);
      assert.equal(await page.evaluate(() => ZarvelonProbe.firstFocus?.id ?? null), focused);
      assert.equal(await page.evaluate(() => document.activeElement.id || null), focused);
      await page.close();
    });
});

describe("keys under a dialog", () => {
  // Under a prompt, a message or the guide, Ctrl+S, Ctrl+P and F1 are the
  // page's: the browser's Save, Print and Help do not open over them, and
  // the page does nothing with them either.
  const open = {
    prompt: (page) => page.click("#Command1"),
    message: (page) => page.click("#Command3"),
    guide: (page) => page.keyboard.press("F1"),
  };
  for (const [name, opening] of Object.entries(open))
    test(`under the ${name}, Ctrl+S, Ctrl+P and F1 do nothing`, async () => {
      const page = await openPage(DESKTOP);
      await opening(page);
      await page.waitForSelector("dialog[open]");
      await page.evaluate(() => {
        window.keysSeen = [];
        // After the page's own listeners, on the way out.
        window.addEventListener("keydown", (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
        window.print = () => window.keysSeen.push(["printed"]);
      });
      const which = await page.$eval("dialog[open]", (e) => e.id);
      for (const key of ["KeyS", "KeyP"]) {
        await page.keyboard.down("Control");
        await page.keyboard.press(key);
        await page.keyboard.up("Control");
      }
      await page.keyboard.press("F1");
      const seen = await page.evaluate(() => window.keysSeen.filter(([key]) => key !== "Control"));
      assert.deepEqual(seen, [["s", true], ["p", true], ["F1", true]]);
      assert.deepEqual(await page.$$eval("dialog[open]", (all) => all.map((e) => e.id)), [which], "no other dialog opened");
      await page.close();
    });
});
