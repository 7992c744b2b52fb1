// Two or more built site folders side by side in one headless Chromium: Plot
// of 1e7 points for both flights of web_page.mjs in each, after one warm-up
// plot each, the pages taken in turn (the order reversed every round, three
// plots a visit), so that a slow spell of the machine falls on all of them
// alike. Prints, per flight and site, the best, the tenth percentile and the
// median in milliseconds, and each as a ratio to the first site's.
//   node bench/web_compare.mjs runs siteA siteB [...]
import path from "node:path";
import { serveSite } from "../tests/web/site_server.js";
import { launchChromium } from "../tests/web/chromium.js";
import { FLIGHTS, openPage, setScale, timedPlot, typeFlight } from "./web_page_driver.mjs";

const PLOTS_A_VISIT = 3;
const runs = Number(process.argv[2]);
const sites = process.argv.slice(3).map((site) => path.resolve(site));
if (!(runs > 0) || sites.length < 2) {
  console.error("usage: node bench/web_compare.mjs runs siteA siteB [...]");
  process.exit(2);
}

const servers = [];
let browser;
try {
  for (const site of sites)
    servers.push(await serveSite(site));
  browser = await launchChromium();
  const pages = [];
  for (const [s, server] of servers.entries())
    for (const which of Object.keys(FLIGHTS)) {
      const page = await openPage(browser, server.origin);
      await typeFlight(page, which);
      await setScale(page, [...FLIGHTS[which].extents, "1", "1"]);
      await timedPlot(page); // warm-up, not counted
      pages.push({ which, s, page, times: [] });
    }
  for (let i = 0; i < runs; i++)
    for (const p of i % 2 ? [...pages].reverse() : pages)
      for (let k = 0; k < PLOTS_A_VISIT; k++)
        p.times.push(await timedPlot(p.page));

  const figure = (times) => {
    const sorted = [...times].sort((a, b) => a - b);
    const at = (q) => sorted[Math.floor((sorted.length - 1) * q)] * 1e3;
    return [at(0), at(0.1), at(0.5)];
  };
  console.log(`Plot of 1e7 points, ${runs * PLOTS_A_VISIT} runs per site: best, p10, median (ms); ratio to site 0`);
  for (const which of Object.keys(FLIGHTS)) {
    const first = figure(pages.find((p) => p.which === which && p.s === 0).times);
    for (const p of pages.filter((p) => p.which === which)) {
      const f = figure(p.times);
      const ratios = f.map((v, j) => (v / first[j]).toFixed(2)).join(" ");
      console.log(`${which.padEnd(8)} ${p.s} ${f.map((v) => v.toFixed(1).padStart(7)).join(" ")}   ${ratios}   ${sites[p.s]}`);
    }
  }
} finally {
  await browser?.close();
  for (const server of servers)
    await server.stop();
}
