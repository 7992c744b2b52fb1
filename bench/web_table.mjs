// The table of points of a million rows in the page, in headless Chromium,
// served from a built site folder (default build-web/site/) on 127.0.0.1:
// the desktop benchmark's plot (bench/bench_table.cpp: V = 10 at 45°, m = 1,
// t = 999.999 s, 1 000 000 points, every one a row), then «Сохранить таблицу точек CSV» and
// «Сохранить таблицу точек XLSX», each timed from the click to the
// download's Blob, after a warm-up save of each (the workbook's engine then
// fetched and held). Prints "page_table_csv best median" and
// "page_table_xlsx best median" in seconds.
//   node bench/web_table.mjs [runs] [site folder]
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../tests/web/site_server.js";
import { launchChromium } from "../tests/web/chromium.js";
import { openPage, setScale, timedPlot } from "./web_page_driver.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const runs = Number(process.argv[2] ?? 5);
const site = path.resolve(process.argv[3] ?? path.join(root, "build-web/site"));

const FIELDS = { txt1: "10", txt2: "45", txt5: "999.999", txt6: "0", txt7: "0", txt8: "1" };

// From the click on the menu's item, on an idle page, to the object URL of
// the download's Blob, of its type; the download itself is let go, an empty
// one in its place.
const timedSave = (page, item, type) =>
  page.evaluate(async (item, type) => {
    await new Promise((resolve) => requestIdleCallback(resolve, { timeout: 1000 }));
    const createObjectURL = URL.createObjectURL;
    const made = new Promise((resolve) => {
      URL.createObjectURL = (blob) => {
        if (blob.type !== type)
          return createObjectURL.call(URL, blob);
        resolve({ at: performance.now(), size: blob.size });
        URL.createObjectURL = createObjectURL;
        return createObjectURL.call(URL, new Blob([]));
      };
    });
    const start = performance.now();
    document.getElementById(item).click();
    const { at, size } = await made;
    if (size === 0)
      throw new Error("the download was empty");
    return (at - start) / 1000;
  }, item, type);

const server = await serveSite(site);
let browser;
try {
  browser = await launchChromium();
  const page = await openPage(browser, server.origin);
  await page.evaluate((fields) => {
    for (const [id, text] of Object.entries(fields))
      document.getElementById(id).value = text;
  }, FIELDS);
  await setScale(page, ["100", "100", "10", "10"]);
  await timedPlot(page);
  const saves = [
    ["save-table", "text/csv", "page_table_csv"],
    ["save-workbook", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "page_table_xlsx"],
  ];
  for (const [item, type, figure] of saves) {
    await timedSave(page, item, type); // warm-up
    const times = [];
    for (let i = 0; i < runs; i++)
      times.push(await timedSave(page, item, type));
    times.sort((a, b) => a - b);
    console.log(`${figure} ${times[0]} ${times[Math.floor((times.length - 1) / 2)]}`);
  }
} finally {
  await browser?.close();
  await server.stop();
}
