// How the page's benchmarks drive the page, as a user does, by its buttons,
// learning from the DOM and the probe only, so that any build of the page
// compares: the desktop benchmark's flights, Set scale, opening a page,
// typing a flight and a timed Plot. Shared by web_page.mjs and web_compare.mjs.
import { installProbe } from "../tests/web/probe.js";

// The desktop benchmark's flights (bench/bench_window.cpp) and their extents.
export const FLIGHTS = {
  // bottom: the edge under the x axis that Set scale keeps for that y extent.
  across: { fields: { txt1: "1", txt2: "45", txt5: "10000", txt6: "9.8", txt7: "90", txt8: "1" }, extents: ["7500", "7500"], bottom: -100 },
  leaving: { fields: { txt1: "10", txt2: "45", txt5: "10000", txt6: "0", txt7: "0", txt8: "1" }, extents: ["11", "3"], bottom: -1 },
};

// Set scale with the given answers, each typed the moment its box opens.
// Returns the seconds from the click to its end, timed as the plots are.
export const setScale = (page, answers) => timedClick(page, "Command6", answers);

export async function openPage(browser, origin, { cache = true } = {}) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(installProbe);
  await page.setCacheEnabled(cache);
  await page.setViewport({ width: 1280, height: 1024 });
  await page.goto(origin);
  // Loaded: the canvas shown, the loading line gone.
  await page.waitForFunction(() => ZarvelonProbe.presents > 0 && !document.documentElement.classList.contains("loading"));
  if (await page.$eval("#status", (status) => status.classList.contains("failure")))
    throw new Error(`the page did not load: ${await page.$eval("#status", (status) => status.textContent)}`);
  return page;
}

export async function typeFlight(page, which) {
  await page.evaluate((values) => {
    for (const [id, text] of Object.entries(values))
      document.getElementById(id).value = text;
  }, FLIGHTS[which].fields);
}

// Each timed run starts once the page is idle, so that what the last click
// left for idle time (the printed page's picture) falls in no figure, and
// ends when its image is on the canvas; the frame that shows it is waited
// for untimed, as it comes at the same time for every figure, up to a
// frame's length later.
export const timedPlot = (page) => timedClick(page, "Command4");

// A click on a button, its boxes answered in turn, each once, as soon as it
// has opened; the seconds from the click to the end of its handler. The page
// is brought to the front first: a page behind another gets no frames.
async function timedClick(page, button, answers = []) {
  await page.bringToFront();
  return page.evaluate(async (button, answers) => {
    const box = document.getElementById("box");
    const first = ZarvelonProbe.boxesOpened;
    let answered = 0;
    await new Promise((resolve) => requestIdleCallback(resolve, { timeout: 1000 }));
    const done = ZarvelonProbe.handlerDone();
    const start = performance.now();
    document.getElementById(button).click();
    const answer = () => {
      if (answered < answers.length && box.open && ZarvelonProbe.boxesOpened > first + answered) {
        document.getElementById("box-input").value = answers[answered++];
        document.getElementById("box-ok").click();
      }
    };
    // Nothing polls for a click with no boxes, so that nothing else runs
    // while a plot is timed.
    const poll = answers.length ? setInterval(answer, 0) : 0;
    const watch = new MutationObserver(answer);
    watch.observe(box, { attributes: true, attributeFilter: ["open"] });
    answer();
    await done;
    const took = (performance.now() - start) / 1000;
    clearInterval(poll);
    watch.disconnect();
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return took;
  }, button, answers);
}
