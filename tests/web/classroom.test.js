// The page on the classroom's screens: on a projector what stands over the
// window grows with it; the chart drawn again at the screen's own pixels;
// the setup as a QR code that a phone's camera reads; a copy that says it
// was made; the next link pasted into an open tab.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, openPage, typeFields, fieldTexts, click, setScale, canvasDigest, waitAtRest, windowTable,
} from "./page_helpers.js";
import { ENGINE, skipIn, tooNarrowFor } from "./browser.js";
import { stepClock } from "./driven_clock.js";
import { readQrCode } from "./qr_reader.js";

const CLIPBOARD = ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"];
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

// The chart's pictures, read in the page: the canvas and the picture drawn
// again over it, each as rows of darkness (0 white, 255 black).
const pictures = (page) => page.evaluate(() => {
  const read = (canvas) => {
    const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const dark = new Uint8Array(canvas.width * canvas.height);
    for (let k = 0; k < dark.length; k++)
      dark[k] = 255 - Math.round((data[4 * k] + data[4 * k + 1] + data[4 * k + 2]) / 3);
    return { width: canvas.width, height: canvas.height, dark };
  };
  const canvas = read(document.getElementById("chart")), sharp = read(document.getElementById("chart-sharp"));
  // The x axis: the canvas's row darkest across; on it, a stretch clear of
  // ticks and labels, and the top label's ink.
  const rowDark = (p, y) => p.dark.subarray(y * p.width, (y + 1) * p.width).reduce((a, b) => a + b, 0);
  let axis = 0;
  for (let y = 0; y < canvas.height; y++)
    if (rowDark(canvas, y) > rowDark(canvas, axis))
      axis = y;
  const scale = sharp.width / canvas.width;
  // Dark pixels down one column of the sharp picture through the axis.
  const column = Math.round((canvas.width * 0.37) * scale);
  let thickness = 0;
  for (let y = Math.floor((axis - 4) * scale); y < Math.ceil((axis + 5) * scale); y++)
    thickness += sharp.dark[y * sharp.width + column] > 127;
  // The ink of the labels at the left edge, above the axis: its rows in each.
  const inkRows = (p, right, bottom) => {
    let rows = 0;
    for (let y = 0; y < bottom; y++) {
      let any = false;
      for (let x = Math.round(2 * p.width / canvas.width); x < right && !any; x++)
        any = p.dark[y * p.width + x] > 127;
      rows += any;
    }
    return rows;
  };
  // Drawn again, not the canvas stretched: pixels that differ from it scaled
  // without smoothing.
  const stretched = document.createElement("canvas");
  stretched.width = sharp.width;
  stretched.height = sharp.height;
  const context = stretched.getContext("2d");
  context.imageSmoothingEnabled = false;
  context.drawImage(document.getElementById("chart"), 0, 0, sharp.width, sharp.height);
  const nearest = read(stretched).dark;
  let differing = 0;
  for (let k = 0; k < nearest.length; k++)
    differing += Math.abs(nearest[k] - sharp.dark[k]) > 96;
  let ink = 0;
  for (const value of sharp.dark)
    ink += value > 127;
  return {
    canvas: [canvas.width, canvas.height], sharp: [sharp.width, sharp.height], scale, thickness, ink,
    labelRows: [inkRows(canvas, 12, axis - 2), inkRows(sharp, Math.round(12 * scale), Math.round((axis - 2) * scale))],
    differing,
  };
});

// The device pixels the chart covers, along its own width and height.
const shownPixels = (page) => page.evaluate(() => {
  const rect = document.getElementById("chart").getBoundingClientRect(), turned = rect.height > rect.width;
  return [Math.round((turned ? rect.height : rect.width) * devicePixelRatio),
    Math.round((turned ? rect.width : rect.height) * devicePixelRatio)];
});

const sharpShown = (page) => page.waitForFunction(() => !document.getElementById("chart-sharp").hidden);

describe("the chart drawn again at the screen's own pixels", () => {
  const cases = [
    ["the window's chart on a projector", PROJECTOR, false],
    ["the chart alone on a phone at 3 device pixels a pixel, turned", { ...PHONE, deviceScaleFactor: 3 }, true],
  ];
  for (const [name, viewport, alone] of cases)
    test(`${name}: each line as wide as the canvas's at that scale, the labels in its font at that scale; ` +
         "the canvas stays as it was", {
      ...tooNarrowFor(viewport),
      ...(viewport.deviceScaleFactor ? skipIn(["webkit"], "MiniBrowser's pixel ratio is its screen's") : {}),
    }, async () => {
      const page = await openPage(viewport);
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      const canvas = await canvasDigest(page);
      if (alone) {
        await page.tap("#chart-alone");
        await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
        await nextFrame(page);
      }
      await sharpShown(page);
      const seen = await pictures(page);
      assert.deepEqual(seen.canvas, [703, 399]);
      assert.deepEqual(seen.sharp, await shownPixels(page), "at the screen's own pixels");
      assert.ok(seen.scale > (alone ? 2.5 : 1.3), `scaled ${seen.scale}×`);
      assert.ok(Math.abs(seen.thickness - seen.scale) <= 1, `the axis ${seen.thickness} px thick at ${seen.scale}×`);
      const [labelRows, sharpRows] = seen.labelRows, grown = sharpRows / labelRows;
      assert.ok(Math.abs(grown - seen.scale) < 0.15 * seen.scale,
        `the labels' ink ${sharpRows} rows high at ${seen.scale}×, the canvas's ${labelRows}`);
      assert.ok(seen.differing > 500, `drawn again, not the canvas stretched: ${seen.differing} pixels differ`);
      assert.equal(await canvasDigest(page), canvas, "the canvas as it was");
      assert.deepEqual(page.problems, []);
      await page.close();
    });

  test("while a plot draws the canvas shows, and after it the chart is drawn again", async () => {
    const page = await openPage(PROJECTOR);
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1e8" });
    await setScale(page);
    await sharpShown(page);
    const axes = (await pictures(page)).ink;
    await stepClock(page);
    await page.click("#Command4");
    await page.waitForSelector("#progress[open]", { timeout: 20000 });
    assert.equal(await page.$eval("#chart-sharp", (e) => e.hidden), true, "the canvas, drawn as the plot goes");
    await page.click("#progress-cancel");
    await waitAtRest(page);
    await sharpShown(page);
    const seen = await pictures(page);
    assert.ok(seen.differing > 500 && seen.ink > axes + 100, `drawn again with the plot: ${JSON.stringify({ axes, ...seen })}`);
    await page.close();
  });

  test("beyond the record's bound the chart alone shows the canvas smoothed, and says so", skipIn(["firefox", "webkit"],
    "some thirty Set scales of 9 999 ticks take too long there"), async () => {
    // The window at its own size, its chart one to one: nothing drawn again
    // as the record grows.
    const [width, height] = (await windowTable()).form;
    const page = await openPage({ width, height });
    for (let i = 0; await page.evaluate(async () => (await import("./redraw.js")).drawingRecord().complete); i++) {
      assert.ok(i < 40, "the record's bound reached");
      await setScale(page, ["9999", "9999", "1", "1"]);
    }
    await page.click("#chart-alone");
    await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
    await page.waitForFunction(() => document.getElementById("pic").classList.contains("smoothed"));
    const seen = await page.evaluate(() => ({
      sharp: document.getElementById("chart-sharp").hidden,
      rendering: getComputedStyle(document.getElementById("chart")).imageRendering,
      note: document.getElementById("chart-smoothed").textContent,
      noteShown: document.getElementById("chart-smoothed").getBoundingClientRect().height > 0,
    }));
    assert.deepEqual(seen, {
      sharp: true, rendering: "auto", noteShown: true,
      note: "График слишком подробен, чтобы нарисовать его заново для этого экрана, и показан сглаженным.",
    });
    await page.close();
  });
});

// The dark modules of the QR code shown, read from its picture, in modules.
const shownModules = (page) => page.evaluate(() => {
  const picture = document.getElementById("qr-code");
  const side = Number(picture.getAttribute("viewBox").split(" ")[2]);
  const dark = [...picture.querySelector("path").getAttribute("d").matchAll(/M(\d+) (\d+)/g)].map(([, x, y]) => [Number(x), Number(y)]);
  return { side, dark };
});

// The level of error correction the format bits beside the top left finder
// give: 0 M, 1 L, 2 H, 3 Q (ISO/IEC 18004, masked with 101010000010010).
function correctionLevel({ dark }, quiet) {
  const at = new Set(dark.map(([x, y]) => `${x - quiet},${y - quiet}`));
  return ((at.has("0,8") ? 2 : 0) | (at.has("1,8") ? 1 : 0)) ^ 2;
}

describe("the setup as a QR code", () => {
  test("«Показать QR-код» shows the link «Копировать ссылку» copies, which zbarimg reads from the screen; " +
       "Esc or a tap closes it", async () => {
    const page = await openPage(PROJECTOR, ENGINE === "chromium" ? CLIPBOARD : null);
    await typeFields(page, { ...WORKED_EXAMPLE, txt9: "-1,5" });
    await setScale(page, ["20", "10", "0,5", "1"]);
    await page.click("#chart", { button: "right" });
    await page.click("#copy-link");
    // The copied link; where the browser refuses the clipboard, the link its message gives.
    await page.waitForFunction(() => ZarvelonProbe.links.length === 1 || document.getElementById("box").open);
    const link = await page.evaluate(() => ZarvelonProbe.links[0] ?? document.getElementById("box-text").textContent.split("\n")[1]);
    if (await page.$eval("#box", (e) => e.open)) {
      await page.keyboard.press("Enter");
      await waitAtRest(page);
    }

    await page.click("#chart", { button: "right" });
    await page.click("#show-qr");
    await page.waitForSelector("#qr[open]");
    await nextFrame(page);
    assert.equal(await readQrCode(Buffer.from(await page.screenshot())), link);
    assert.equal(await page.$eval("#qr-link", (e) => e.textContent), link, "the link written under it");
    const modules = await shownModules(page);
    const quiet = 4;
    assert.ok(modules.dark.every(([x, y]) => x >= quiet && y >= quiet && x < modules.side - quiet && y < modules.side - quiet),
      "a quiet zone of four modules");
    assert.notEqual(correctionLevel(modules, quiet), 1, "error correction M or better");
    const code = await seenAt(page, "#qr-code");
    assert.ok(Math.min(code.right - code.left, code.bottom - code.top) > 0.75 * PROJECTOR.height, JSON.stringify(code));

    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.getElementById("qr").open);
    await page.click("#chart", { button: "right" });
    await page.click("#show-qr");
    await page.waitForSelector("#qr[open]");
    await page.click("#qr-link");
    await page.waitForFunction(() => !document.getElementById("qr").open);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("a copy says it was made", skipIn(["firefox", "webkit"], "no clipboard permissions to grant"), () => {
  const copies = [
    ["«Копировать ссылку»", "#copy-link", "Ссылка скопирована"],
    ["«Копировать график»", "#copy-chart", "График скопирован"],
  ];
  for (const [name, item, said] of copies)
    test(`${name}: «${said}» beside the item, said once, gone when it has faded, nothing moved`, async () => {
      const page = await openPage(undefined, CLIPBOARD);
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await page.evaluate(() => {
        // What a screen reader is told: each change of a live region's text.
        window.told = [];
        new MutationObserver((changes) => {
          for (const change of changes) {
            const region = change.target.nodeType === Node.ELEMENT_NODE ? change.target : change.target.parentElement;
            const live = region.closest("[aria-live], [role=status]");
            if (live && live.textContent)
              window.told.push(live.textContent);
          }
        }).observe(document.body, { subtree: true, childList: true, characterData: true });
        window.shifted = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries())
            window.shifted += entry.value;
        }).observe({ type: "layout-shift" });
      });
      await page.click("#chart", { button: "right" });
      const tapped = await seenAt(page, item);
      await page.click(item);
      await page.waitForFunction(() => document.getElementById("copy-note").textContent !== "");
      const note = await seenAt(page, "#copy-note");
      assert.equal(await page.$eval("#copy-note", (e) => e.textContent), said);
      assert.ok(Math.abs(note.left - tapped.left) < 30 && Math.abs(note.top - tapped.top) < 30,
        `beside the item: ${JSON.stringify({ note, tapped })}`);
      // Its fade run to its end, as the page's clock would after a few seconds.
      await page.evaluate(() => document.getAnimations().forEach((animation) => animation.finish()));
      await page.waitForFunction(() => document.getElementById("copy-note").textContent === "");
      await nextFrame(page);
      const { told, shifted, size } = await page.evaluate(() => ({
        told: window.told, shifted: window.shifted, size: document.getElementById("copy-note").getBoundingClientRect().width,
      }));
      assert.deepEqual(told, [said], "told once");
      assert.equal(shifted, 0, "no layout shift");
      assert.equal(size, 0, "gone");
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
