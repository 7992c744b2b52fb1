// The page's start to interactive, beside its floor: a Set scale click made
// at DOMContentLoaded, timed from the start of the navigation to the moment
// its first box opens (a click before the engine is ready is carried out
// once it is). The floor is the page's static twin: the served index.html
// with every script and preload taken out, beside the same style sheets, timed
// to its first paint: what parsing, styling, laying out and painting this
// window costs with no script at all.
// Each figure with the CPU as it is (1x) and slowed four times (4x), as a
// mid-range phone runs the page; cold (a fresh browser context: no cache, no
// service worker) and warm (the same context again, once the site's service
// worker controls it; the twin then from the browser's cache).
// Prints one line per figure as "name best median" in seconds, after one
// untimed warm-up of each, and for each page as "name_script_bytes" the
// JavaScript it asked for before its answer, in bytes as served; with
// TRACE=folder, also performance traces of the last cold start at 4x of the
// page and of its twin there (Chrome's trace format, page-cold-start.json and
// twin-cold-start.json). More site folders are timed in turn with the first,
// as page_2, page_3, ...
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
const RATES = [1, 4];

// The page as served, less what runs or is fetched for a script.
const staticTwin = (html) =>
  html.replace(/<script\b[^>]*>[\s\S]*?<\/script>\s*/g, "")
    .replace(/<link\b[^>]*\brel="(module)?preload"[^>]*>\s*/g, "");

// In the page before its own scripts: the click at DOMContentLoaded, and the
// time its box opens.
function clickAtContentLoaded() {
  document.addEventListener("DOMContentLoaded", () => {
    const box = document.getElementById("box");
    const opened = () => {
      if (box.open && window.answeredAt === undefined) {
        window.answeredAt = performance.now();
        performance.mark("answered"); // for web_trace.mjs
      }
    };
    new MutationObserver(opened).observe(box, { attributes: true, attributeFilter: ["open"] });
    document.getElementById("Command6").click();
    opened();
  });
}

// The twin's first paint, once it has painted.
const firstPaint = (page) =>
  page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list, observer) => {
      const paint = list.getEntriesByName("first-paint")[0];
      if (paint) {
        observer.disconnect();
        resolve(paint.startTime);
      }
    }).observe({ type: "paint", buffered: true });
  }));

// Each page's JavaScript asked for before its answer, in bytes as served.
const scriptBytes = {};

async function timedStart(context, origin, { name, rate, trace }) {
  const twin = name === "twin";
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 1024 });
  await page.emulateCPUThrottling(rate);
  if (!twin)
    await page.evaluateOnNewDocument(clickAtContentLoaded);
  if (trace)
    await page.tracing.start({ path: trace, screenshots: false });
  await page.goto(origin);
  let at;
  if (twin) {
    at = await firstPaint(page);
  } else {
    await page.waitForFunction(() => window.answeredAt !== undefined, { timeout: 20000 });
    at = await page.evaluate(() => window.answeredAt);
    scriptBytes[name] = await page.evaluate(() => performance.getEntriesByType("resource")
      .filter((entry) => /\.js$/.test(new URL(entry.name).pathname) && entry.startTime < window.answeredAt)
      .reduce((sum, entry) => sum + entry.decodedBodySize, 0));
  }
  if (trace)
    await page.tracing.stop();
  await page.close();
  return at / 1000;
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

const servers = [];
const twinFolder = fs.mkdtempSync(path.join(os.tmpdir(), "zarvelon-twin-"));
let browser;
try {
  for (const folder of sites)
    servers.push(await serveSite(folder));
  const siteOrigins = servers.map((server) => server.origin);
  // The first site's twin, beside the same files.
  fs.cpSync(sites[0], twinFolder, { recursive: true });
  const served = await (await fetch(siteOrigins[0])).text();
  fs.writeFileSync(path.join(twinFolder, "index.html"), staticTwin(served));
  servers.push(await serveSite(twinFolder));
  const pages = { twin: servers.at(-1).origin };
  siteOrigins.forEach((origin, i) => (pages[i ? `page_${i + 1}` : "page"] = origin));
  browser = await launchChromium();
  const warm = {};
  for (const [name, origin] of Object.entries(pages))
    warm[name] = await warmedContext(browser, origin);
  const start = (name, rate, context, trace = null) =>
    timedStart(context, pages[name], { name, rate, trace });
  const cold = async (name, rate, trace) => {
    const context = await browser.createBrowserContext();
    try {
      return await start(name, rate, context, trace);
    } finally {
      await context.close();
    }
  };
  // The warm-up: one of each, not counted.
  for (const name of Object.keys(pages))
    for (const rate of RATES) {
      await cold(name, rate);
      await start(name, rate, warm[name]);
    }
  // Interleaved, so that a slow spell of the machine does not fall on one figure only.
  for (let i = 0; i < runs; i++)
    for (const rate of RATES)
      for (const name of Object.keys(pages)) {
        const trace = process.env.TRACE && (name === "page" || name === "twin") && rate === 4 && i === runs - 1
          ? path.join(process.env.TRACE, `${name}-cold-start.json`) : null;
        record(`${name}_cold_${rate}x`, await cold(name, rate, trace));
        record(`${name}_warm_${rate}x`, await start(name, rate, warm[name]));
      }
  for (const [name, values] of Object.entries(figures)) {
    const sorted = [...values].sort((a, b) => a - b);
    console.log(`${name} ${sorted[0]} ${sorted[Math.floor((sorted.length - 1) / 2)]}`);
  }
  for (const [name, bytes] of Object.entries(scriptBytes))
    console.log(`${name}_script_bytes ${bytes} ${bytes}`);
} finally {
  await browser?.close();
  for (const server of servers)
    await server.stop();
  fs.rmSync(twinFolder, { recursive: true, force: true });
}
