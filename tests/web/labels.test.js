// The page's tick labels on the canvas the user sees: laid into the engine's
// image together, before the image is shown, whether they stand apart or pile up.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serveSite } from "./site_server.js";
import { installProbe } from "./probe.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const SITE = process.env.ZARVELON_SITE ?? path.join(here, "../../build-web/site");
const CHROMIUM = process.env.CHROMIUM ?? "/usr/bin/chromium";

let server, browser, page;

before(async () => {
  server = await serveSite(SITE);
  browser = await puppeteer.launch({ executablePath: CHROMIUM, args: ["--no-sandbox", "--disable-gpu"] });
  page = await browser.newPage();
  await page.evaluateOnNewDocument(installProbe);
  await page.setViewport({ width: 1280, height: 1024 });
  await page.goto(server.origin);
  await page.waitForFunction(() => ZarvelonProbe.presents > 0 && !Zarvelon.state.busy);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Set scale with the given answers; then, of the latest labels' boxes, how
// many hold grey on the shown canvas. Lines and points are pure black on
// white: grey is the edge of a glyph.
function setScaleAndCountInkedLabels(answers) {
  return page.evaluate(async (answers) => {
    const box = document.getElementById("box");
    const first = ZarvelonProbe.boxesOpened;
    ZarvelonProbe.labelBoxes.length = 0;
    let answered = 0;
    const done = Zarvelon.click(6);
    const answer = () => {
      if (answered < answers.length && box.open && ZarvelonProbe.boxesOpened > first + answered) {
        document.getElementById("box-input").value = answers[answered++];
        document.getElementById("box-ok").click();
      }
    };
    const poll = setInterval(answer, 0);
    await done;
    clearInterval(poll);
    const chart = document.getElementById("chart");
    const width = chart.width, height = chart.height;
    const shown = chart.getContext("2d").getImageData(0, 0, width, height).data;
    const grey = (x, y) => {
      const k = (y * width + x) * 4;
      return shown[k] > 0 && shown[k] < 255;
    };
    let inked = 0;
    for (const label of ZarvelonProbe.labelBoxes) {
      let found = false;
      for (let y = Math.max(0, label.top); !found && y < Math.min(height, label.top + label.height); y++)
        for (let x = Math.max(0, label.left); !found && x < Math.min(width, label.left + label.width); x++)
          found = grey(x, y);
      inked += found;
    }
    return { labels: ZarvelonProbe.labelBoxes.length, inked };
  }, answers);
}

test("every label of a Set scale is inked on the canvas shown when it ends", async () => {
  const result = await setScaleAndCountInkedLabels(["20", "10", "2", "1"]);
  assert.deepEqual(result, { labels: 11 + 11, inked: 11 + 11 });
});

test("labels piled on one another, 9 999 a side, are inked on the canvas shown", async () => {
  const result = await setScaleAndCountInkedLabels(["9999", "9999", "1", "1"]);
  // The probe keeps the latest thousand.
  assert.ok(result.labels > 0);
  assert.equal(result.inked, result.labels);
});
