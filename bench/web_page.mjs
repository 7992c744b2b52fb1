// The page in headless Chromium, served from build-web/site/ on 127.0.0.1:
// the Plot of 1e7 points (the desktop benchmark's t = 10000 s diagonal
// flight), from the click to the frame that shows it, and the time from
// the start of loading to the first frame the engine drew, with the cache
// off. Prints one line per figure as "name best median" in seconds.
//   node bench/web_page.mjs [runs]
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../tests/web/site_server.js";
import { installProbe } from "../tests/web/probe.js";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
// puppeteer-core as the browser tests pin it.
const puppeteer = createRequire(path.join(root, "tests/web/package.json"))("puppeteer-core");
const runs = Number(process.argv[2] ?? 5);

const server = await serveSite(path.join(root, "build-web/site"));
let browser;
try {
  const origin = server.origin;
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium", args: ["--no-sandbox", "--disable-gpu"] });

  const loads = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(installProbe);
    await page.setCacheEnabled(false);
    await page.setViewport({ width: 1280, height: 1024 });
    await page.goto(origin);
    await page.waitForFunction(() => ZarvelonProbe.firstFrameAt !== null);
    // performance.now() counts from the start of the navigation.
    loads.push((await page.evaluate(() => ZarvelonProbe.firstFrameAt)) / 1000);
    await page.close();
  }

  const page = await browser.newPage();
  await page.evaluateOnNewDocument(installProbe);
  await page.setViewport({ width: 1280, height: 1024 });
  await page.goto(origin);
  await page.waitForFunction(() => ZarvelonProbe.presents > 0 && !Zarvelon.state.busy);
  // The desktop benchmark's flight: along the chart's diagonal, every point on the canvas.
  await page.evaluate(() => {
    const values = { txt1: "1", txt2: "45", txt5: "10000", txt6: "9.8", txt7: "90", txt8: "1" };
    for (const [id, text] of Object.entries(values))
      document.getElementById(id).value = text;
  });
  // Set scale 7500 by 7500 (the desktop benchmark's extents), one tick per axis.
  const first = await page.evaluate(() => ZarvelonProbe.boxesOpened);
  const scaled = page.evaluate(() => Zarvelon.click(6));
  for (let k = 0; k < 4; k++) {
    await page.waitForFunction((n) => ZarvelonProbe.boxesOpened > n && document.getElementById("box").open, {}, first + k);
    await page.evaluate(() => {
      document.getElementById("box-input").value = "7500";
      document.getElementById("box-ok").click();
    });
  }
  await scaled;

  const plots = [];
  for (let i = 0; i < runs; i++)
    plots.push(await page.evaluate(async () => {
      const start = performance.now();
      await Zarvelon.click(4);
      await new Promise((resolve) => requestAnimationFrame(resolve));
      return (performance.now() - start) / 1000;
    }));

  const report = (name, values) => {
    const sorted = [...values].sort((a, b) => a - b);
    console.log(`${name} ${sorted[0]} ${sorted[Math.floor((sorted.length - 1) / 2)]}`);
  };
  report("page_plot_1e7", plots);
  report("page_first_frame", loads);
} finally {
  await browser?.close();
  await server.stop();
}
