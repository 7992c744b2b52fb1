// The page's printed page with a large record, in headless Chromium: the time
// to print the sheet into a PDF (the browser's print, which tells
// beforeprint and so has the sheet filled and the chart drawn again for
// paper), and the peak resident memory of the page's renderer process, each
// case in a browser of its own: a Set scale of 9 999 ticks a side (20 000
// labels), twelve of them never cleared (half the record's bound), and a
// plot of 400 000 points. Beside each, the same page without printing: what
// printing adds. Any build of the page compares (SITE=folder, as for
// scripts/bench-web). Usage: node bench/web_print.mjs REPEAT SITE
import fs from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { serveSite } from "../tests/web/site_server.js";
import { launchChromium } from "../tests/web/chromium.js";
import { openPage, setScale, timedPlot } from "./web_page_driver.mjs";

const [runs = 3, site = "build-web/site"] = [Number(process.argv[2] || 3), process.argv[3]];

const TICKS = ["9999", "9999", "1", "1"];
const CASES = {
  "9 999 ticks": async (page) => setScale(page, TICKS),
  "12 × 9 999 ticks": async (page) => {
    for (let i = 0; i < 12; i++)
      await setScale(page, TICKS);
  },
  "plot, 400 000 points": async (page) => {
    // The desktop benchmark's path across the chart, 400 s of it.
    await setScale(page, ["300", "300", "50", "50"]);
    await page.evaluate(() => {
      const fields = { txt1: "1", txt2: "45", txt5: "400", txt6: "9.8", txt7: "90", txt8: "1" };
      for (const [id, text] of Object.entries(fields))
        document.getElementById(id).value = text;
    });
    await timedPlot(page);
  },
};

// The peak resident memory of the browser's renderer processes, in MiB.
async function rendererPeakMiB(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  let peak = 0;
  for (const { id, type } of processInfo)
    if (type === "renderer") {
      const status = fs.readFileSync(`/proc/${id}/status`, "utf8");
      peak = Math.max(peak, Number(/^VmHWM:\s+(\d+) kB/m.exec(status)[1]) / 1024);
    }
  return peak;
}

async function run(origin, scene, printing) {
  const browser = await launchChromium();
  const folder = await mkdtemp(path.join(os.tmpdir(), "zarvelon-print-bench-"));
  try {
    const page = await openPage(browser, origin);
    await CASES[scene](page);
    let seconds = 0;
    if (printing) {
      await page.emulateMediaType("print");
      const start = performance.now();
      await page.pdf({ path: path.join(folder, "page.pdf"), preferCSSPageSize: true, printBackground: true, timeout: 600000 });
      seconds = (performance.now() - start) / 1000;
    }
    return { seconds, peak: await rendererPeakMiB(browser) };
  } finally {
    await browser.close();
    await rm(folder, { recursive: true, force: true });
  }
}

const server = await serveSite(site);
try {
  const figures = {};
  for (let i = 0; i <= runs; i++)
    for (const scene of Object.keys(CASES))
      for (const printing of [true, false]) {
        const figure = await run(server.origin, scene, printing);
        if (i > 0) // the first round a warm-up
          (figures[`${scene}|${printing}`] ??= []).push(figure);
      }
  const best = (values) => Math.min(...values);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
  console.log(`${"printed page".padEnd(24)} ${"print s".padStart(9)} ${"median".padStart(8)} ${"peak MiB".padStart(9)} ${"median".padStart(8)} ${"unprinted".padStart(10)} ${"median".padStart(8)}`);
  for (const scene of Object.keys(CASES)) {
    const printed = figures[`${scene}|true`], bare = figures[`${scene}|false`];
    const s = printed.map((f) => f.seconds), p = printed.map((f) => f.peak), b = bare.map((f) => f.peak);
    console.log(`${scene.padEnd(24)} ${best(s).toFixed(2).padStart(9)} ${median(s).toFixed(2).padStart(8)} ` +
      `${best(p).toFixed(1).padStart(9)} ${median(p).toFixed(1).padStart(8)} ${best(b).toFixed(1).padStart(10)} ${median(b).toFixed(1).padStart(8)}`);
  }
} finally {
  await server.stop();
}
