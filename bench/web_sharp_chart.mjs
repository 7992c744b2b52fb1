// The chart drawn again at the screen's own pixels (web/site/sharp-chart.js),
// in headless Chromium: the time of one redraw from the drawing record, for
// the chart alone on a 390 × 844 phone at 3 device pixels a CSS pixel (a
// 2061 × 1170 picture), for the window's chart on a projector at 1920 × 1080
// (scaled 1.55×) and in the phone's column; each for the worked example
// (Set scale and its plot), a Set scale of 9 999 ticks a side
// (20 000 labels) and twelve of them never cleared (half the record's bound).
// Usage: node bench/web_sharp_chart.mjs REPEAT SITE
import { serveSite } from "../tests/web/site_server.js";
import { launchChromium } from "../tests/web/chromium.js";
import { openPage, setScale, timedPlot } from "./web_page_driver.mjs";

const [runs = 5, site = "build-web/site"] = [Number(process.argv[2] || 5), process.argv[3]];

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PROJECTOR = { width: 1920, height: 1080 };
const VIEWS = {
  "phone, the chart alone": { viewport: PHONE, alone: true },
  "phone, the column": { viewport: PHONE, alone: false },
  "projector, the window": { viewport: PROJECTOR, alone: false },
};

const plot = (answers, fields) => async (page) => {
  await setScale(page, answers);
  await page.evaluate((values) => {
    for (const [id, text] of Object.entries(values))
      document.getElementById(id).value = text;
  }, fields);
  await timedPlot(page);
};
const RECORDS = {
  "worked example": plot(["20", "10", "2", "1"], { txt1: "10", txt2: "30", txt5: "1", txt6: "2", txt7: "60", txt8: "1" }),
  "9 999 ticks a side": (page) => setScale(page, ["9999", "9999", "1", "1"]),
  // As the printed page's benchmark: half the record's bound.
  "12 × 9 999 ticks a side": async (page) => {
    for (let i = 0; i < 12; i++)
      await setScale(page, ["9999", "9999", "1", "1"]);
  },
};

// The milliseconds of one redraw of the whole record at the size shown,
// until its pixels are there (the canvas draws when it is read, or
// painted), and the longest of its stretches, in which the page answers nothing.
const redrawMs = (page) => page.evaluate(async () => {
  const sharp = await import("./sharp-chart.js");
  const picture = document.getElementById("chart-sharp");
  let longest = 0, last = performance.now();
  const realTimeout = window.setTimeout;
  window.setTimeout = (work, ...rest) => realTimeout(() => {
    const start = performance.now();
    work();
    picture.getContext("2d").getImageData(0, 0, 1, 1);
    longest = Math.max(longest, performance.now() - start);
  }, ...rest);
  try {
    sharp.chartDrawn();
    const start = performance.now();
    const first = sharp.redraw();
    picture.getContext("2d").getImageData(0, 0, 1, 1);
    longest = performance.now() - start;
    await first;
    picture.getContext("2d").getImageData(0, 0, 1, 1);
    if (picture.hidden)
      throw new Error("no sharp picture drawn");
    return { ms: performance.now() - start, longest };
  } finally {
    window.setTimeout = realTimeout;
  }
});

const server = await serveSite(site);
const browser = await launchChromium();
try {
  const best = (values) => Math.min(...values);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
  console.log(`${"redraw from the record".padEnd(48)} ${"best ms".padStart(9)} ${"median".padStart(9)} ${"longest".padStart(9)} ${"picture".padStart(11)} ${"items".padStart(9)}`);
  for (const [record, make] of Object.entries(RECORDS))
    for (const [name, { viewport, alone }] of Object.entries(VIEWS)) {
      const page = await openPage(browser, server.origin);
      // A phone's viewport loads the page again.
      await page.setViewport(viewport);
      await page.waitForFunction(() => document.getElementById("chart-state").textContent !== "");
      await make(page);
      if (alone)
        await page.evaluate(() => document.getElementById("chart-alone").click());
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
      const times = [], stretches = [];
      for (let i = 0; i <= runs; i++) {
        const { ms, longest } = await redrawMs(page);
        if (i > 0) { // the first a warm-up
          times.push(ms);
          stretches.push(longest);
        }
      }
      const { size, items } = await page.evaluate(async () => ({
        size: `${document.getElementById("chart-sharp").width}×${document.getElementById("chart-sharp").height}`,
        items: (await import("./redraw.js")).drawingRecord().count,
      }));
      console.log(`${(record + ", " + name).padEnd(48)} ${best(times).toFixed(1).padStart(9)} ${median(times).toFixed(1).padStart(9)} ${median(stretches).toFixed(1).padStart(9)} ` +
        `${size.padStart(11)} ${String(items).padStart(9)}`);
      await page.close();
    }
} finally {
  await browser.close();
  await server.stop();
}
