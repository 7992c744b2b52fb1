// The page's start to interactive, beside its floor: a Set scale click made
// at DOMContentLoaded, timed from the start of the navigation to the moment
// its first box opens (a click before the engine is ready is carried out
// once it is). The floor is a static page with one canvas and one dialog,
// whose button opens the dialog: what any page with a chart and a dialog pays.
// Each figure cold (a fresh browser context: no cache, no service worker) and
// warm (the same context again, once the site's service worker controls it;
// the static page then from the browser's cache).
// Prints one line per figure as "name best median" in seconds, after one
// untimed warm-up of each; with TRACE=folder, also a performance trace of the
// last cold start of the page there (Chrome's trace format). More site
// folders are timed in turn with the first, as page_2, page_3, ...
//   node bench/web_start.mjs [runs] [site folder...]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../tests/web/site_server.js";
import { launchChromium } from "../tests/web/chromium.js";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const runs = Number(process.argv[2] ?? 5);
const sites = (process.argv.length > 3 ? process.argv.slice(3) : [path.join(root, "build-web/site")]).map((site) =>
  path.resolve(site));

const STATIC_PAGE = `<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Одна кнопка</title></head>
<body>
<canvas width="703" height="399"></canvas>
<button type="button" id="Command6">задание масштаба</button>
<dialog id="box"><form method="dialog"><p>Введите масштаб</p><input><button>ОК</button></form></dialog>
<script>document.getElementById("Command6").addEventListener("click", () => document.getElementById("box").showModal());</script>
</body></html>
`;

// In the page before its own scripts: the click at DOMContentLoaded, and the
// time its box opens.
function clickAtContentLoaded() {
  document.addEventListener("DOMContentLoaded", () => {
    const box = document.getElementById("box");
    const opened = () => {
      if (box.open && window.answeredAt === undefined)
        window.answeredAt = performance.now();
    };
    new MutationObserver(opened).observe(box, { attributes: true, attributeFilter: ["open"] });
    document.getElementById("Command6").click();
    opened();
  });
}

async function timedStart(context, origin, trace) {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 1024 });
  await page.evaluateOnNewDocument(clickAtContentLoaded);
  if (trace)
    await page.tracing.start({ path: trace, screenshots: false });
  await page.goto(origin);
  await page.waitForFunction(() => window.answeredAt !== undefined, { timeout: 20000 });
  if (trace)
    await page.tracing.stop();
  const answeredAt = await page.evaluate(() => window.answeredAt);
  await page.close();
  return answeredAt / 1000;
}

// A context that has visited once and whose service worker, if any, now
// controls the page.
async function warmedContext(browser, origin) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(origin);
  await page.evaluate(async () => {
    if (!("serviceWorker" in navigator) || !navigator.serviceWorker.getRegistration)
      return;
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration)
      await navigator.serviceWorker.ready;
  });
  await page.close();
  return context;
}

const figures = {};
const record = (name, value) => (figures[name] ??= []).push(value);

const staticFolder = fs.mkdtempSync(path.join(os.tmpdir(), "zarvelon-static-"));
fs.writeFileSync(path.join(staticFolder, "index.html"), STATIC_PAGE);
const servers = [];
let browser;
try {
  for (const folder of [staticFolder, ...sites])
    servers.push(await serveSite(folder));
  const [staticOrigin, ...siteOrigins] = servers.map((server) => server.origin);
  browser = await launchChromium();
  const pages = { static: staticOrigin };
  siteOrigins.forEach((origin, i) => (pages[i ? `page_${i + 1}` : "page"] = origin));
  const warm = {};
  for (const [name, origin] of Object.entries(pages))
    warm[name] = await warmedContext(browser, origin);
  // The warm-up: one of each, not counted.
  for (const [name, origin] of Object.entries(pages)) {
    const cold = await browser.createBrowserContext();
    await timedStart(cold, origin);
    await cold.close();
    await timedStart(warm[name], origin);
  }
  // Interleaved, so that a slow spell of the machine does not fall on one figure only.
  for (let i = 0; i < runs; i++)
    for (const [name, origin] of Object.entries(pages)) {
      const cold = await browser.createBrowserContext();
      const trace = process.env.TRACE && name === "page" && i === runs - 1 ? path.join(process.env.TRACE, "cold-start.json") : null;
      record(`${name}_interactive_cold`, await timedStart(cold, origin, trace));
      await cold.close();
      record(`${name}_interactive_warm`, await timedStart(warm[name], origin));
    }
  for (const [name, values] of Object.entries(figures)) {
    const sorted = [...values].sort((a, b) => a - b);
    console.log(`${name} ${sorted[0]} ${sorted[Math.floor((sorted.length - 1) / 2)]}`);
  }
} finally {
  await browser?.close();
  for (const server of servers)
    await server.stop();
  fs.rmSync(staticFolder, { recursive: true, force: true });
}
