// What the browser test files share: each file that imports this runs the
// page in a browser of its own (headless Chromium, or the engine that
// $ZARVELON_BROWSER names: browser.js), served from build-web/site/ on
// 127.0.0.1 by a server started before its tests and stopped after them, so
// that node's runner can run the files side by side. The desktop canvas to
// compare with is drawn by the Qt build's desktop_canvas for the same clicks.
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { launchBrowser, sendDownloadsTo } from "./browser.js";
import { serveSite } from "./site_server.js";
import { installProbe } from "./probe.js";
import { installDrivenClock, stepClock } from "./driven_clock.js";

export const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const SITE = process.env.ZARVELON_SITE ?? path.join(root, "build-web/site");
export const DESKTOP_CANVAS = process.env.ZARVELON_DESKTOP_CANVAS ?? path.join(root, "build/tests/desktop_canvas");
const WINDOW_TABLE = process.env.ZARVELON_WINDOW_TABLE ?? path.join(root, "build/tests/window_table");

export const WORKED_EXAMPLE = { txt1: "10", txt2: "30", txt5: "1", txt6: "2", txt7: "60", txt8: "1" };
export const FIELD_IDS = ["txt1", "txt2", "txt3", "txt4", "txt5", "txt6", "txt7", "txt8", "txt9"];
export const SOUGHT_PROMPT = "Введите искомую переменную\n(на английском языке маленькими буквами)";
export const QUESTION_TITLE = "Выбор неизвестной переменной";
export const ROUTE_PROMPT =
  "Введите через какую кординату произвести подсчет.(через длину полета-х или через высоту полета-у)";

export let server, origin, browser;

before(async () => {
  server = await serveSite(SITE);
  origin = server.origin;
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The page's downloads go to a temporary folder of their own while fn runs;
// fn gets the folder and downloaded(name), which waits up to 10 s for that
// file and gives its bytes, or null when it never came. WebKit makes the
// file under its own name before it writes it: a file is taken once it has
// bytes and two reads a moment apart find the same length.
export async function withDownloads(page, fn) {
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-downloads-"));
  try {
    const stopDownloads = await sendDownloadsTo(page, folder);
    const downloaded = async (name) => {
      let before = null;
      for (let i = 0; i < 100; i++) {
        const bytes = await readFile(path.join(folder, name)).catch(() => null);
        if (bytes?.length && bytes.length === before?.length)
          return bytes;
        before = bytes;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      return null;
    };
    try {
      return await fn({ folder, downloaded });
    } finally {
      await stopDownloads();
    }
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// A page in a browser context of its own (nothing cached, no service worker
// from another test), granting only the given permissions; closing it closes
// the context. Without permissions, a page of the shared context.
export async function newPage(permissions = null) {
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
// Its clock stands still until the test drives it (driven_clock.js). The
// preloads run before the page's own scripts, after the probe's.
export async function openPage(viewport = { width: 1280, height: 1024 }, permissions = null, preloads = []) {
  const page = await newPage(permissions);
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.problems = problems;
  for (const preload of [installProbe, installDrivenClock, ...preloads])
    await page.evaluateOnNewDocument(preload);
  await page.setViewport(viewport);
  await page.goto(origin);
  await waitAtRest(page);
  // And past the task after its first frame, which focuses the first field
  // where there is a keyboard: keys typed before it (WebKit may be at rest
  // first) would end in two fields.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
  return page;
}

// Until the page is at rest: the engine loaded and its canvas shown, no
// dialog open and no handler or message of the engine under way (as the
// port's state says, read from its module, the one instance the page has),
// and the modules that come once the engine is up there (the chart's pointer
// and menu, the printed page), as the page's own list has them.
export async function waitAtRest(page) {
  await page.waitForFunction(async () =>
    ZarvelonProbe.presents > 0 && !document.getElementById("box").open && !(await import("./port.js")).port.state.busy);
  await page.evaluate(async () => (await import(new URL("later.js", document.baseURI).href)).fetchWithTheEngine());
}

export async function typeFields(page, values) {
  for (const [id, text] of Object.entries(values))
    await page.type("#" + id, text);
}

export const fieldTexts = (page) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELD_IDS);

// What the open prompt or message box shows.
export const readBox = (page) =>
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
      buttons: ["box-ok", "box-guide", "box-cancel"].filter(visible).map((id) => document.getElementById(id).textContent),
    };
  });

// The dialogs a click opens, answered in turn: a string is typed and ОК
// pressed with Enter, "Escape" presses Escape, "Отмена" clicks that button,
// "ok" presses Enter on a message, { type } types and taps ОК, { type, then }
// types and then presses Escape or «Отмена». Returns what each dialog showed, once the
// handler has ended.
export async function click(page, selector, answers = [], start = () => page.click(selector)) {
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

export const setScale = (page, answers = ["20", "10", "2", "1"]) => click(page, "#Command6", answers);

// A fresh page plotting the worked example with the given txt5, its progress
// dialog open, shown at the first report; every report after it gives the
// page a frame. ended() waits (up to 20 s) for the plot's handler to end.
export async function startLongPlot(txt5) {
  const page = await openPage();
  await typeFields(page, { ...WORKED_EXAMPLE, txt5 });
  await setScale(page);
  await stepClock(page);
  const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
  await page.click("#Command4");
  await page.waitForSelector("#progress[open]", { timeout: 20000 });
  const ended = () => page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, { timeout: 20000 }, done);
  return { page, ended };
}

// The canvas compared in the page, so that no image crosses to Node: a
// SHA-256 digest of its pixels, and the count of black pixels in a rectangle.
export const canvasDigest = (page) =>
  page.evaluate(async () => {
    const chart = document.getElementById("chart");
    const pixels = chart.getContext("2d").getImageData(0, 0, chart.width, chart.height).data;
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", pixels));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
  });

export const blackPixels = (page, left, top, width, height) =>
  page.evaluate((left, top, width, height) => {
    const pixels = document.getElementById("chart").getContext("2d").getImageData(left, top, width, height).data;
    let black = 0;
    for (let k = 0; k < pixels.length; k += 4)
      black += pixels[k] === 0;
    return black;
  }, left, top, width, height);

// The window's table as the Qt build's window_table writes it: the page's
// window, its canvas, the finger-sized targets, the guide's controls, and
// each control's place, size, text and accessible name, in focus order.
export const windowTable = async () => JSON.parse((await promisify(execFile)(WINDOW_TABLE)).stdout);

// The desktop canvas after typing fields (by id) and clicking steps (as
// desktop_canvas takes them: "Command6=20;10;2;1", "Command4"), drawn by the
// Qt build, once a scene: its PNG in base64 and the boxes of its labels.
const desktopScenes = new Map();
export async function desktopCanvas(fields, steps) {
  const line = FIELD_IDS.map((id) => fields[id] ?? "").join(";");
  const key = JSON.stringify([line, steps]);
  if (desktopScenes.has(key))
    return desktopScenes.get(key);
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-web-"));
  try {
    const reference = path.join(folder, "desktop.png");
    const { stdout } = await promisify(execFile)(DESKTOP_CANVAS, [reference, line, ...steps], {
      env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
      maxBuffer: 64 << 20,
    });
    const scene = { png: (await readFile(reference)).toString("base64"), labels: JSON.parse(stdout) };
    desktopScenes.set(key, scene);
    return scene;
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// The desktop canvas for the worked example after Set scale 20, 10, 2, 1 and
// Plot, as a base64 PNG, drawn once by the Qt build.
export async function desktopPlot() {
  return (await desktopCanvas(WORKED_EXAMPLE, ["Command6=20;10;2;1", "Command4"])).png;
}

// The desktop's table of points after the same clicks (field texts, then
// each click as desktop_canvas takes it), saved as the given file's type.
export async function desktopTable(fields, clicks, name = "desktop.csv") {
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-web-"));
  try {
    const table = path.join(folder, name);
    await promisify(execFile)(DESKTOP_CANVAS, [table, FIELD_IDS.map((id) => fields[id] ?? "").join(";"), ...clicks], {
      env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
    });
    return await readFile(table);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// Debian's python3, which has openpyxl, whatever python3 comes first on the PATH.
export const PYTHON = process.env.ZARVELON_PYTHON ?? "/usr/bin/python3";

// Every cell of a workbook read by openpyxl against the CSV's values, and
// against another workbook's cells where one is given
// (tests/readers/table_cells.py): its problems, one a line, none when empty.
export async function workbookProblems(workbook, csv, other = null) {
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-web-"));
  try {
    const files = [["page.xlsx", workbook], ["table.csv", csv], ["other.xlsx", other]].filter(([, bytes]) => bytes);
    for (const [name, bytes] of files)
      await writeFile(path.join(folder, name), bytes);
    const run = await promisify(execFile)(PYTHON, [path.join(root, "tests/readers/table_cells.py"),
      ...files.map(([name]) => path.join(folder, name))]).catch((failure) => failure);
    return (run.stdout ?? "").trim() || (run.code ? `table_cells.py failed: ${run.stderr}` : "");
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// The page's canvas against the desktop's scene, pixel for pixel outside the
// labels: where a label starts both canvases put it, but its glyphs may
// differ in face and width, so its box is widened to the right and down.
export async function compareWithDesktop(page, scene) {
  return page.evaluate(async (png, labels) => {
    const chart = document.getElementById("chart");
    const width = chart.width, height = chart.height;
    const ours = chart.getContext("2d").getImageData(0, 0, width, height).data;
    const blob = await (await fetch("data:image/png;base64," + png)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const scratch = new OffscreenCanvas(width, height).getContext("2d");
    scratch.drawImage(bitmap, 0, 0);
    const theirs = scratch.getImageData(0, 0, width, height).data;
    const inLabel = new Uint8Array(width * height);
    for (const box of labels)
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
    return { compared, black, differing, firstDifferences, labelInkOurs, labelInkTheirs, labels: labels.length };
  }, scene.png, scene.labels);
}

// The page's canvas holds the desktop's line and point pixels, labels aside.
export async function assertDesktopPlot(page) {
  const result = await compareWithDesktop(page, await desktopCanvas(WORKED_EXAMPLE, ["Command6=20;10;2;1", "Command4"]));
  assert.deepEqual(result.firstDifferences, []);
  assert.equal(result.differing, 0);
  // Both axes and the path, not just white on white.
  assert.ok(result.black > 800, `${result.black} black pixels compared`);
  assert.ok(result.compared > 0.9 * 703 * 399);
  // Both ends included: 0 to 20 by 2 and 0 to 10 by 1.
  assert.equal(result.labels, 11 + 11, "a label at every tick of both axes");
  assert.ok(result.labelInkOurs > 0 && result.labelInkTheirs > 0, "both canvases drew the labels");
}
