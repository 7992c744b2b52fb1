// The page in headless Chromium, served from a built site folder (default
// build-web/site/) on 127.0.0.1. Figures, each from the click, on an idle
// page, to its image on the canvas (see timedPlot):
//   page_plot_across, page_plot_leaving: Plot of 1e7 points (t = 10000 s), the
//     desktop benchmark's two flights, after one warm-up plot;
//   js_loop_across, js_loop_leaving: the same points written by hand in plain
//     JavaScript into an ImageData, put on a canvas;
//   js_kept_across, js_kept_leaving: the same loop keeping each point, as the
//     engine keeps its current position;
//   page_first_plot: the first Plot after the page has loaded (across);
//   page_set_scale_9999, page_set_scale_1: Set scale with 9 999 ticks and
//     with one tick per axis (what its dialogs cost alone), answered at once;
//   page_first_frame: from the start of loading to the first frame the engine
//     drew, with the cache off.
// Prints one line per figure as "name best median" in seconds.
//   node bench/web_page.mjs [runs] [site folder]
// It drives the page as a user does, by its buttons, and learns from the
// DOM and the probe only, so that any build of the page compares.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../tests/web/site_server.js";
import { launchChromium } from "../tests/web/chromium.js";
import { FLIGHTS, openPage, setScale, timedPlot, typeFlight } from "./web_page_driver.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const runs = Number(process.argv[2] ?? 5);
const site = path.resolve(process.argv[3] ?? path.join(root, "build-web/site"));

// runPlot's points as plain JavaScript would draw them: the same flight, the
// same single-precision coordinates and pixel mapping, into an ImageData put
// on a canvas of the chart's size. Defined once in the page, as a page's own
// script would be, so that its warm-up run leaves it compiled as the engine is.
// Its twin handWrittenKeepingPlot also keeps each point, as the engine's
// canvas keeps the current position (where a label would start): the plain
// loop needs no y once x is off the image, and the JIT leaves it uncomputed.
// The twin is made from the plain loop's own text, so the two differ in that
// one statement only.
async function installLoop(page) {
  await page.evaluate(() => {
    window.handWrittenPlot = (fields, extents, bottom) => {
      const V = +fields.txt1, A = +fields.txt2, t = +fields.txt5, F = +fields.txt6, B = +fields.txt7, m = +fields.txt8;
      const { width: W, height: H } = document.getElementById("chart"), radians = Math.PI / 180;
      const canvas = (window.handWrittenCanvas ??= Object.assign(document.createElement("canvas"), { width: W, height: H }));
      const context = canvas.getContext("2d");
      const image = new ImageData(W, H);
      const pixels = new Uint32Array(image.data.buffer);
      pixels.fill(0xffffffff);
      const vx = V * Math.cos(A * radians), vy = V * Math.sin(A * radians);
      const fx = F * Math.cos(B * radians), fy = F * Math.sin(B * radians), twoM = m * 2;
      const top = Math.fround(+extents[1]), right = Math.fround(+extents[0]);
      const factorX = W / right, factorY = H / (bottom - top);
      const current = new Float32Array(2);
      for (let tau = 0; tau <= t; tau += 0.001) {
        const tau2 = tau * tau;
        const x = Math.fround(tau * vx + (tau2 * fx) / twoM);
        const y = Math.fround(tau * vy + -4.9 * tau2 + (tau2 * fy) / twoM);
        /* the point kept */
        const px = x * factorX, py = (y - top) * factorY;
        if (px >= 0 && px < W && py >= 0 && py < H)
          pixels[(py | 0) * W + (px | 0)] = 0xff000000;
      }
      context.putImageData(image, 0, 0);
      window.lastHandWrittenPoint = current;
    };
    const plain = String(handWrittenPlot);
    const keeping = plain.replace("/* the point kept */", "current[0] = x; current[1] = y;");
    if (keeping === plain)
      throw new Error("the hand-written loop has lost the place where its twin keeps the point");
    window.handWrittenKeepingPlot = new Function(`return ${keeping};`)();
  });
}

const timedLoop = async (page, which, loop = "handWrittenPlot") =>
  (await page.bringToFront(), page).evaluate(async (loop, fields, extents, bottom) => {
    await new Promise((resolve) => requestIdleCallback(resolve, { timeout: 1000 }));
    const start = performance.now();
    window[loop](fields, extents, bottom);
    const took = (performance.now() - start) / 1000;
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return took;
  }, loop, FLIGHTS[which].fields, FLIGHTS[which].extents, FLIGHTS[which].bottom);

const figures = {};
const record = (name, value) => {
  if (process.env.BENCH_TRACE)
    console.error(name, value);
  (figures[name] ??= []).push(value);
};

const server = await serveSite(site);
let browser;
try {
  const origin = server.origin;
  browser = await launchChromium();

  for (let i = 0; i < runs; i++) {
    const page = await openPage(browser, origin, { cache: false });
    // performance.now() counts from the start of the navigation.
    record("page_first_frame", (await page.evaluate(() => ZarvelonProbe.firstFrameAt)) / 1000);
    await page.close();
  }

  for (let i = 0; i < runs; i++) {
    const page = await openPage(browser, origin);
    await typeFlight(page, "across");
    await setScale(page, [...FLIGHTS.across.extents, "7500", "7500"]);
    record("page_first_plot", await timedPlot(page));
    await page.close();
  }

  const pages = {};
  for (const which of Object.keys(FLIGHTS)) {
    pages[which] = await openPage(browser, origin);
    await typeFlight(pages[which], which);
    await setScale(pages[which], [...FLIGHTS[which].extents, "1", "1"]);
    await installLoop(pages[which]);
    // Warm-up: one run of each, not counted.
    await timedPlot(pages[which]);
    await timedLoop(pages[which], which);
    await timedLoop(pages[which], which, "handWrittenKeepingPlot");
  }
  const scalePage = await openPage(browser, origin);
  await setScale(scalePage, ["9999", "9999", "1", "1"]);
  await setScale(scalePage, ["1", "1", "1", "1"]);
  // Interleaved, so that a slow spell of the machine does not fall on one figure only.
  for (let i = 0; i < runs; i++)
    for (const which of Object.keys(FLIGHTS)) {
      record(`page_plot_${which}`, await timedPlot(pages[which]));
      record(`js_loop_${which}`, await timedLoop(pages[which], which));
      record(`js_kept_${which}`, await timedLoop(pages[which], which, "handWrittenKeepingPlot"));
      if (which === "across") {
        record("page_set_scale_9999", await setScale(scalePage, ["9999", "9999", "1", "1"]));
        record("page_set_scale_1", await setScale(scalePage, ["1", "1", "1", "1"]));
      }
    }

  for (const [name, values] of Object.entries(figures)) {
    const sorted = [...values].sort((a, b) => a - b);
    console.log(`${name} ${sorted[0]} ${sorted[Math.floor((sorted.length - 1) / 2)]}`);
  }
} finally {
  await browser?.close();
  await server.stop();
}
