// The page in headless Chromium, served from build-web/site/ on 127.0.0.1 by
// a server this file starts and stops. The desktop canvas to compare with is
// drawn by the Qt build's desktop_canvas for the same clicks.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { cp, mkdtemp, readdir, readFile, rm, utimes, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import puppeteer from "puppeteer-core";
import { serveSite } from "./site_server.js";
import { installProbe } from "./probe.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const SITE = process.env.ZARVELON_SITE ?? path.join(root, "build-web/site");
const DESKTOP_CANVAS = process.env.ZARVELON_DESKTOP_CANVAS ?? path.join(root, "build/tests/desktop_canvas");
const CHROMIUM = process.env.CHROMIUM ?? "/usr/bin/chromium";

const WORKED_EXAMPLE = { txt1: "10", txt2: "30", txt5: "1", txt6: "2", txt7: "60", txt8: "1" };
const FIELD_IDS = ["txt1", "txt2", "txt3", "txt4", "txt5", "txt6", "txt7", "txt8", "txt9"];
const SOUGHT_PROMPT = "Введите искомую переменную\n(на английском языке маленькими буквами)";
const QUESTION_TITLE = "Выбор неизвестной переменной";
const ROUTE_PROMPT =
  "Введите через какую кординату произвести подсчет.(через длину полета-х или через высоту полета-у)";

let server, origin, browser;

before(async () => {
  server = await serveSite(SITE);
  origin = server.origin;
  browser = await puppeteer.launch({ executablePath: CHROMIUM, args: ["--no-sandbox", "--disable-gpu"] });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// A page in a browser context of its own (nothing cached, no service worker
// from another test), granting only the given permissions; closing it closes
// the context. Without permissions, a page of the shared context.
async function newPage(permissions = null) {
  if (!permissions)
    return browser.newPage();
  const context = await browser.createBrowserContext();
  await context.overridePermissions(origin.replace(/\/$/, ""), permissions);
  const page = await context.newPage();
  const close = page.close.bind(page);
  page.close = async () => {
    await close();
    await context.close();
  };
  return page;
}

// A fresh page at the given viewport, its engine loaded and the canvas shown;
// with permissions, in a browser context of its own that grants only those.
async function openPage(viewport = { width: 1280, height: 1024 }, permissions = null) {
  const page = await newPage(permissions);
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.problems = problems;
  await page.evaluateOnNewDocument(installProbe);
  await page.setViewport(viewport);
  await page.goto(origin);
  await page.waitForFunction(() => ZarvelonProbe.presents > 0 && !Zarvelon.state.busy);
  return page;
}

async function typeFields(page, values) {
  for (const [id, text] of Object.entries(values))
    await page.type("#" + id, text);
}

const fieldTexts = (page) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELD_IDS);

// What the open prompt or message box shows.
const readBox = (page) =>
  page.evaluate(() => {
    const visible = (id) => {
      const e = document.getElementById(id);
      return !e.hidden && e.getBoundingClientRect().width > 0;
    };
    return {
      title: document.getElementById("box-title").textContent,
      text: document.getElementById("box-text").textContent,
      lines: Math.round(document.getElementById("box-text").getBoundingClientRect().height /
        parseFloat(getComputedStyle(document.getElementById("box-text")).lineHeight)),
      icon: visible("box-icon") ? document.getElementById("box-icon").className : null,
      input: visible("box-input"),
      buttons: ["box-ok", "box-cancel"].filter(visible).map((id) => document.getElementById(id).textContent),
    };
  });

// The dialogs a click opens, answered in turn: a string is typed and ОК
// pressed with Enter, "Escape" presses Escape, "Отмена" clicks that button,
// "ok" presses Enter on a message, { type } types and taps ОК, { type, then }
// types and then presses Escape or «Отмена». Returns what each dialog showed, once the
// handler has ended.
async function click(page, selector, answers = [], start = () => page.click(selector)) {
  const before = await page.evaluate(() => ({ done: ZarvelonProbe.handlersDone, boxes: ZarvelonProbe.boxesOpened }));
  await start();
  const seen = [];
  for (let i = 0; i < answers.length; i++) {
    await page.waitForFunction(
      (n) => ZarvelonProbe.boxesOpened > n && document.getElementById("box").open,
      {},
      before.boxes + i,
    );
    seen.push(await readBox(page));
    const answer = answers[i];
    if (answer === "Escape")
      await page.keyboard.press("Escape");
    else if (answer === "Отмена")
      await page.click("#box-cancel");
    else if (typeof answer === "object") {
      // Text typed, then a tap on ОК, or Escape or «Отмена» over the text.
      if (answer.type)
        await page.keyboard.type(answer.type);
      if (answer.then === "Escape")
        await page.keyboard.press("Escape");
      else if (answer.then === "Отмена")
        await page.click("#box-cancel");
      else
        await page.tap("#box-ok");
    }
    else {
      if (answer !== "ok")
        await page.keyboard.type(answer);
      await page.keyboard.press("Enter");
    }
  }
  await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, {}, before.done);
  const boxes = await page.evaluate(() => ZarvelonProbe.boxesOpened);
  assert.equal(boxes - before.boxes, answers.length, "no dialogs beyond those expected");
  return seen;
}

const setScale = (page, answers = ["20", "10", "2", "1"]) => click(page, "#Command6", answers);

const canvasPixels = (page) =>
  page.evaluate(() => {
    const chart = document.getElementById("chart");
    return Array.from(chart.getContext("2d").getImageData(0, 0, chart.width, chart.height).data);
  });

// The desktop canvas for the worked example after Set scale 20, 10, 2, 1 and
// Plot, as a base64 PNG, drawn once by the Qt build.
let desktopReference = null;
async function desktopPlot() {
  if (desktopReference)
    return desktopReference;
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-web-"));
  try {
    const reference = path.join(folder, "desktop.png");
    const fields = FIELD_IDS.map((id) => WORKED_EXAMPLE[id] ?? "").join(";");
    await promisify(execFile)(DESKTOP_CANVAS, [reference, fields, "Command6=20;10;2;1", "Command4"], {
      env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
    });
    desktopReference = (await readFile(reference)).toString("base64");
    return desktopReference;
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// The page's canvas holds the desktop's line and point pixels, labels aside.
async function assertDesktopPlot(page) {
  const png = await desktopPlot();
  const result = await page.evaluate(async (png) => {
    const chart = document.getElementById("chart");
    const width = chart.width, height = chart.height;
    const ours = chart.getContext("2d").getImageData(0, 0, width, height).data;
    const blob = await (await fetch("data:image/png;base64," + png)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const scratch = new OffscreenCanvas(width, height).getContext("2d");
    scratch.drawImage(bitmap, 0, 0);
    const theirs = scratch.getImageData(0, 0, width, height).data;
    // A label starts where both canvases put it; its glyphs may differ in
    // face and width, so its box is widened to the right and down.
    const inLabel = new Uint8Array(width * height);
    for (const box of ZarvelonProbe.labelBoxes)
      for (let y = box.top - 1; y < box.top + box.height + 3; y++)
        for (let x = box.left - 1; x < box.left + box.width * 1.5 + 4; x++)
          if (x >= 0 && y >= 0 && x < width && y < height)
            inLabel[y * width + x] = 1;
    let compared = 0, black = 0, differing = 0, labelInkOurs = 0, labelInkTheirs = 0;
    const firstDifferences = [];
    for (let i = 0; i < width * height; i++) {
      const k = i * 4;
      const ourWhite = ours[k] === 255 && ours[k + 1] === 255 && ours[k + 2] === 255;
      const theirWhite = theirs[k] === 255 && theirs[k + 1] === 255 && theirs[k + 2] === 255;
      if (inLabel[i]) {
        labelInkOurs += !ourWhite;
        labelInkTheirs += !theirWhite;
        continue;
      }
      compared++;
      const same = ours[k] === theirs[k] && ours[k + 1] === theirs[k + 1] && ours[k + 2] === theirs[k + 2];
      if (!same) {
        differing++;
        if (firstDifferences.length < 5)
          firstDifferences.push({ x: i % width, y: Math.floor(i / width), ours: [...ours.slice(k, k + 3)], theirs: [...theirs.slice(k, k + 3)] });
      } else if (ours[k] === 0 && ours[k + 1] === 0 && ours[k + 2] === 0) {
        black++;
      }
    }
    return { compared, black, differing, firstDifferences, labelInkOurs, labelInkTheirs, labels: ZarvelonProbe.labelBoxes.length };
  }, png);
  assert.deepEqual(result.firstDifferences, []);
  assert.equal(result.differing, 0);
  // Both axes and the path, not just white on white.
  assert.ok(result.black > 800, `${result.black} black pixels compared`);
  assert.ok(result.compared > 0.9 * 703 * 399);
  // Both ends included: 0 to 20 by 2 and 0 to 10 by 1.
  assert.equal(result.labels, 11 + 11, "a label at every tick of both axes");
  assert.ok(result.labelInkOurs > 0 && result.labelInkTheirs > 0, "both canvases drew the labels");
}

describe("Calculate", () => {
  test("the worked example, started with Enter in a field, writes 9.16 into S and nothing else", async () => {
    const page = await openPage();
    await typeFields(page, WORKED_EXAMPLE);
    const seen = await click(page, null, ["s"], () => page.keyboard.press("Enter"));
    assert.deepEqual(seen, [
      { title: QUESTION_TITLE, text: SOUGHT_PROMPT, lines: seen[0].lines, icon: null, input: true, buttons: ["ОК", "Отмена"] },
    ]);
    assert.ok(seen[0].lines >= 2, "the prompt's line feed starts a new line");
    assert.deepEqual(await fieldTexts(page), ["10", "30", "", "9.16", "1", "2", "60", "1", ""]);
    // A screen reader hears the result.
    assert.deepEqual(await page.$eval("#announce", (e) => [e.getAttribute("aria-live"), e.textContent]), ["polite", "S = 9.16"]);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a route question answered y finds V through the height", async () => {
    const page = await openPage();
    await typeFields(page, { txt2: "30", txt3: "0.966", txt5: "1", txt6: "2", txt7: "60", txt8: "1" });
    const seen = await click(page, "#Command1", ["v", "y"]);
    assert.equal(seen[1].title, QUESTION_TITLE);
    assert.equal(seen[1].text, ROUTE_PROMPT);
    assert.deepEqual(await fieldTexts(page), ["10", "30", "0.966", "", "1", "2", "60", "1", ""]);
    await page.close();
  });

  test("a wrong letter gets the error message with its icon and changes no field", async () => {
    const page = await openPage();
    await typeFields(page, WORKED_EXAMPLE);
    const seen = await click(page, "#Command1", ["V", "ok"]);
    assert.deepEqual(seen[1], {
      title: "Неправильный ввод",
      text: "Вы ввели неправильно. Прочтите справку и повторите ввод.",
      lines: seen[1].lines,
      icon: "icon error",
      input: false,
      buttons: ["ОК"],
    });
    assert.deepEqual(await fieldTexts(page), ["10", "30", "", "", "1", "2", "60", "1", ""]);
    await page.close();
  });

  test("help and about show their texts, line breaks kept, with the warning and question icons", async () => {
    const page = await openPage();
    const [help] = await click(page, "#Command2", ["ok"]);
    assert.equal(help.title, "Помощь");
    assert.equal(help.icon, "icon warning");
    assert.equal(help.text, "Перед началом работы советую ознакомиться с текстовым документом 'Инструкция'.");
    const [about] = await click(page, "#Command3", ["Escape"]);
    assert.equal(about.title, "О программе");
    assert.equal(about.icon, "icon question");
    assert.equal(about.text.split("\n").length, 7);
    assert.ok(about.text.startsWith(" Эта программа"));
    assert.ok(about.lines >= 7, "each of the seven lines on a line of its own");
    await page.close();
  });
});

describe("a cancelled prompt changes nothing", () => {
  const cases = [
    { name: "the sought quantity, by Escape", button: "#Command1", answers: ["Escape"] },
    { name: "the route, by «Отмена»", button: "#Command1", answers: ["v", "Отмена"] },
    { name: "the route, by ОК on an empty line", button: "#Command1", answers: ["v", ""] },
    { name: "the third scale question, by Escape", button: "#Command6", answers: ["5", "5", "Escape"] },
    { name: "the first scale question, by «Отмена»", button: "#Command6", answers: ["Отмена"] },
    // What was typed is not an answer.
    { name: "the sought quantity, by Escape over a typed letter", button: "#Command1", answers: [{ type: "s", then: "Escape" }] },
    { name: "the fourth scale question, by «Отмена» over a typed number", button: "#Command6",
      answers: ["5", "5", "1", { type: "1", then: "Отмена" }] },
  ];
  for (const { name, button, answers } of cases)
    test(name, async () => {
      const page = await openPage();
      await typeFields(page, { ...WORKED_EXAMPLE, txt4: "7" });
      await setScale(page);
      const fields = await fieldTexts(page), pixels = await canvasPixels(page);
      await click(page, button, answers);
      assert.deepEqual(await fieldTexts(page), fields);
      assert.ok((await canvasPixels(page)).every((v, i) => v === pixels[i]), "the canvas is as it was");
      // The extents are the earlier ones: a plot draws without asking.
      await click(page, "#Command4");
      await page.close();
    });
});

describe("the chart", () => {
  test("Set scale 20, 10, 2, 1 and Plot light the same line and point pixels as the desktop canvas", async () => {
    const page = await openPage();
    await typeFields(page, WORKED_EXAMPLE);
    await setScale(page);
    await click(page, "#Command4");
    await assertDesktopPlot(page);
    await page.close();
  });

  test("a long plot shows its progress, keeps the page painting and stops at «Отмена»", async () => {
    const page = await openPage();
    // 1e11 points: however fast the engine, the plot is nowhere near its end
    // (at a billion points a second, a hundred seconds) when it is
    // cancelled, and it cannot end on its own within the wait below.
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1e8" });
    await setScale(page);
    const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
    await page.click("#Command4");
    await page.waitForSelector("#progress[open]", { timeout: 20000 });
    const dialog = await page.evaluate(() => ({
      title: document.getElementById("progress-title").textContent,
      cancel: document.getElementById("progress-cancel").textContent,
    }));
    assert.deepEqual(dialog, { title: "Построение графика", cancel: "Отмена" });
    // Frames keep coming while the plot runs.
    const frames = await page.evaluate(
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
    );
    assert.equal(frames, 5);
    await page.click("#progress-cancel");
    await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, { timeout: 20000 }, done);
    const after = await page.evaluate(() => ({
      open: document.getElementById("progress").open,
      reached: document.getElementById("progress-bar").value / 1000,
    }));
    assert.equal(after.open, false);
    assert.ok(after.reached < 0.5, `stopped at ${after.reached} of the flight`);
    // The points up to the stop are on the canvas: the path leaves the origin.
    const pixels = await canvasPixels(page);
    let blackAboveAxis = 0;
    for (let y = 300; y < 355; y++)
      for (let x = 20; x < 200; x++)
        blackAboveAxis += pixels[(y * 703 + x) * 4] === 0;
    assert.ok(blackAboveAxis > 20, "the path so far is drawn");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a plot too long for the bar to move shows a busy bar, and «Отмена» still stops it", async () => {
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1e300" });
    await setScale(page);
    const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
    await page.click("#Command4");
    await page.waitForSelector("#progress[open]", { timeout: 20000 });
    // An indeterminate <progress> has no value and reports position -1.
    assert.equal(await page.evaluate(() => document.getElementById("progress-bar").position), -1);
    await page.click("#progress-cancel");
    await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, { timeout: 20000 }, done);
    assert.equal(await page.evaluate(() => document.getElementById("progress").open), false);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("copying the chart", () => {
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
    await page.waitForFunction(() => !document.getElementById("box").open && !Zarvelon.state.busy);
    await page.close();
  });
});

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

describe("save, print and the guide", () => {
  test("Ctrl+S downloads «траектория.png», the canvas pixel for pixel", async () => {
    const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-save-"));
    try {
      const page = await openPage();
      const cdp = await page.createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      await page.focus("#txt1");
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyS");
      await page.keyboard.up("Control");
      const file = path.join(folder, "траектория.png");
      let png = null;
      for (let i = 0; i < 100 && !png; i++) {
        png = await readFile(file).catch(() => null);
        if (!png)
          await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.ok(png, "the file came");
      const same = await page.evaluate(async (data) => {
        const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + data)).blob(),
          { colorSpaceConversion: "none", premultiplyAlpha: "none" });
        const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
        scratch.drawImage(bitmap, 0, 0);
        const saved = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const chart = document.getElementById("chart");
        const shown = chart.getContext("2d").getImageData(0, 0, chart.width, chart.height).data;
        return { size: [bitmap.width, bitmap.height], same: saved.length === shown.length && saved.every((v, i) => v === shown[i]) };
      }, png.toString("base64"));
      assert.deepEqual(same, { size: [703, 399], same: true });
      await page.close();
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });

  test("the chart's menu downloads «траектория.csv», the last plot's points; without a plot it says there are none", async () => {
    const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-table-"));
    try {
      const page = await openPage();
      const cdp = await page.createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      const chooseTable = async () => {
        await page.click("#chart", { button: "right" });
        await page.click("#save-table");
      };
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      const boxes = await page.evaluate(() => ZarvelonProbe.boxesOpened);
      await chooseTable();
      await page.waitForFunction((n) => ZarvelonProbe.boxesOpened > n && document.getElementById("box").open, {}, boxes);
      const box = await readBox(page);
      assert.equal(box.title, "Сохранение графика");
      assert.match(box.text, /^Таблицу точек сохранить нельзя: график ещё не построен/);
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => !document.getElementById("box").open && !Zarvelon.state.busy);

      await click(page, "#Command4");
      await chooseTable();
      const file = path.join(folder, "траектория.csv");
      let csv = null;
      for (let i = 0; i < 100 && !csv; i++) {
        csv = await readFile(file).catch(() => null);
        if (!csv)
          await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.ok(csv, "the file came");
      assert.deepEqual([...csv.subarray(0, 3)], [0xef, 0xbb, 0xbf], "UTF-8 with a byte order mark");
      const rows = csv.subarray(3).toString("utf8").split("\r\n").filter(Boolean);
      assert.equal(rows[0], "Время τ, с;x, м;y, м");
      // t = 1: a thousand points, τ = 0 to 0.999, in three columns with decimal commas.
      assert.equal(rows.length, 1001);
      assert.equal(rows[1], "0;0;0");
      assert.match(rows[1000], /^0,999\d*;9,1\d*;0,9\d*$/);
      assert.deepEqual(await readdir(folder), ["траектория.csv"], "only the table, once");
      await page.close();
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });

  test("the printed page is one landscape A4 page: heading, the fields as typed, the scale and the chart, no buttons", async () => {
    const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-print-"));
    try {
      const page = await openPage();
      await typeFields(page, { ...WORKED_EXAMPLE, txt9: " 1,5e1" });
      await setScale(page, ["20", "10", "2", "1"]);
      await click(page, "#Command4");
      // The picture for paper follows the chart once the page is idle.
      await page.waitForFunction(() => {
        const image = document.getElementById("print-chart-image");
        return image.complete && image.naturalWidth === 703;
      });
      await page.emulateMediaType("print");
      const pdf = path.join(folder, "page.pdf");
      await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
      await page.close();
      const run = async (command, ...args) => (await promisify(execFile)(command, args)).stdout;
      const info = await run("pdfinfo", pdf);
      assert.match(info, /^Pages:\s+1$/m);
      const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts \(A4\)/m.exec(info);
      assert.ok(size && Number(size[1]) > Number(size[2]), `an A4 page on its side: ${info}`);
      const text = (await run("pdftotext", "-layout", pdf, "-")).replace(/\s+/g, " ");
      assert.ok(text.includes("Зарвелон график траектории брошенного тела"), text);
      assert.ok(text.includes("V 10 м/с") && text.includes("C 1,5e1 градус") && text.includes("m 1 кг"), text);
      assert.ok(text.includes("Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1."), text);
      assert.ok(!/вычисление|построение графика|задание масштаба/.test(text), "no buttons on paper");
      const images = (await run("pdfimages", "-list", pdf)).split("\n").slice(2).filter(Boolean);
      assert.ok(images.some((line) => /^\s*\d+\s+\d+\s+image\s+703\s+399\s/.test(line)), images.join("\n"));
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });

  test("F1 opens the guide made from the desktop's text, find works in it, Escape closes it", async () => {
    const page = await openPage();
    await page.focus("#txt2");
    await page.keyboard.press("F1");
    await page.waitForSelector("#guide[open]");
    const guide = await readFile(path.join(root, "docs/Инструкция.txt"), "utf8");
    assert.equal(await page.$eval("#guide-text pre", (e) => e.textContent), guide);
    assert.equal(await page.evaluate(() => window.find("Модель движения")), true);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.getElementById("guide").open);
    // Help's advice then holds: the window works on.
    await click(page, "#Command2", ["ok"]);
    await page.close();
  });
});

describe("loading", () => {
  test("after one visit the service worker keeps the site: with the server gone and offline, the page loads and calculates", async () => {
    // A server of its own, stopped once the worker holds the site.
    const own = await serveSite(SITE);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.evaluateOnNewDocument(installProbe);
      await page.goto(own.origin);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller)
          await new Promise((resolve) => setTimeout(resolve, 50));
      });
      const names = await page.evaluate(() => caches.keys());
      assert.equal(names.length, 1);
      assert.match(names[0], /^zarvelon-[0-9a-f]{16}$/);
      await own.stop();
      // Nothing left in the browser's own cache: what loads comes from the worker.
      await (await page.createCDPSession()).send("Network.clearBrowserCache");
      await page.setOfflineMode(true);
      // Opened again by its address: puppeteer's reload skips the worker.
      await page.goto(own.origin);
      await page.waitForFunction(() => ZarvelonProbe.presents > 0 && !Zarvelon.state.busy);
      await typeFields(page, WORKED_EXAMPLE);
      await click(page, "#Command1", ["s"]);
      assert.equal((await fieldTexts(page))[3], "9.16");
      await page.keyboard.press("F1");
      await page.waitForSelector("#guide[open]");
      assert.ok((await page.$eval("#guide-text", (e) => e.textContent)).includes("Инструкция пользователя"));
    } finally {
      await context.close();
      await own.stop();
    }
  });

  test("a new build replaces the old one on the next visit and drops its cache", async () => {
    const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-site-"));
    const own = await serveSite(folder);
    const context = await browser.createBrowserContext();
    try {
      await cp(SITE, folder, { recursive: true });
      const page = await context.newPage();
      const visit = async () => {
        await page.goto(own.origin);
        await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          while (!navigator.serviceWorker.controller)
            await new Promise((resolve) => setTimeout(resolve, 50));
        });
      };
      await visit();
      const [first] = await page.evaluate(() => caches.keys());
      // The next build: another page and so another cache name.
      const worker = path.join(folder, "sw.js"), index = path.join(folder, "index.html");
      await writeFile(worker, (await readFile(worker, "utf8")).replace(/zarvelon-[0-9a-f]{16}/, "zarvelon-0123456789abcdef"));
      await writeFile(index, (await readFile(index, "utf8")).replace("</main>", "<p id=\"next-build\">next</p></main>"));
      // A later upload: the server's Last-Modified, in whole seconds, must differ.
      const later = new Date(Date.now() + 60000);
      for (const file of [worker, index])
        await utimes(file, later, later);
      await visit();
      await page.waitForFunction(async () => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === "zarvelon-0123456789abcdef";
      }, { timeout: 10000 });
      assert.notEqual(first, "zarvelon-0123456789abcdef");
      await page.goto(own.origin);
      assert.equal(await page.$eval("#next-build", (e) => e.textContent), "next");
    } finally {
      await context.close();
      await own.stop();
      await rm(folder, { recursive: true, force: true });
    }
  });

  test("opened from a file, the page says it must be served, and how", async () => {
    const page = await browser.newPage();
    await page.goto("file://" + path.join(SITE, "index.html"));
    const status = await page.$eval("#status", (e) => ({ text: e.textContent, failure: e.classList.contains("failure") }));
    assert.ok(status.failure);
    assert.ok(status.text.includes("веб-сервер") && status.text.includes("scripts/web"), status.text);
    await page.close();
  });

  test("a click before the engine is ready is carried out once it is", async () => {
    const page = await newPage([]);
    await page.evaluateOnNewDocument(installProbe);
    await page.setViewport({ width: 1280, height: 1024 });
    await page.setRequestInterception(true);
    let held = null;
    page.on("request", (request) => {
      if (request.url().endsWith(".wasm"))
        held = request;
      else
        request.continue();
    });
    await page.goto(origin);
    for (let i = 0; i < 500 && !held; i++)
      await new Promise((resolve) => setTimeout(resolve, 20));
    assert.ok(held, "the engine's .wasm was asked for");
    assert.equal(await page.$eval("#status", (e) => e.textContent), "Программа загружается…");
    await page.click("#Command3");
    assert.equal(await page.evaluate(() => document.getElementById("box").open), false);
    await held.continue();
    await page.waitForSelector("#box[open]");
    assert.equal(await page.$eval("#box-title", (e) => e.textContent), "О программе");
    assert.equal(await page.$eval("#status", (e) => e.textContent), "");
    await page.close();
  });

  test("an engine that cannot load is said in words", async () => {
    const page = await newPage([]);
    await page.setRequestInterception(true);
    page.on("request", (request) => (request.url().endsWith(".wasm") ? request.abort() : request.continue()));
    await page.goto(origin);
    await page.waitForFunction(() => document.getElementById("status").classList.contains("failure"));
    assert.ok((await page.$eval("#status", (e) => e.textContent)).startsWith("Программа не загрузилась"));
    await page.close();
  });
});

describe("a running handler", () => {
  test("a second click while one runs starts nothing", async () => {
    const page = await openPage();
    const before = await page.evaluate(() => ZarvelonProbe.handlersDone);
    await click(page, "#Command1", ["Escape"], async () => {
      await page.click("#Command1");
      await page.waitForSelector("#box[open]");
      // Under the modal prompt only a script can reach the buttons.
      await page.evaluate(() => ["Command3", "Command1", "Command6"].forEach((id) => document.getElementById(id).click()));
    });
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => ZarvelonProbe.handlersDone), before + 1);
    assert.equal(await page.evaluate(() => document.getElementById("box").open), false);
    await page.close();
  });

  test("Escape during a long plot stops it", async () => {
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt5: "1e8" });
    await setScale(page);
    const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
    await page.click("#Command4");
    await page.waitForSelector("#progress[open]", { timeout: 20000 });
    await page.keyboard.press("Escape");
    await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, { timeout: 20000 }, done);
    const reached = await page.evaluate(() => document.getElementById("progress-bar").value / 1000);
    assert.ok(reached < 0.5, `stopped at ${reached} of the flight`);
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
