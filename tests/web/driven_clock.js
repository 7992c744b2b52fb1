// The page's clock as a test drives it, so that a long task's progress shows
// when the test says, whatever the machine's speed: performance.now(), which
// the engine's progress policy reads (emscripten_get_now) as a task starts
// and at each of its reports. Installed before the page's own scripts with
// page.evaluateOnNewDocument(installDrivenClock); nothing of it ships with
// the page. It stands still, so no progress shows however slow the machine,
// until ZarvelonClock.step(ms): from then on each read comes ms after the
// one before. A step of SHOWS_AT_FIRST_REPORT shows the progress at the
// task's first report and refreshes it at every later one, each refresh
// giving the page a frame: a task of n reports lasts n frames on any machine,
// and the test's Cancel lands in one of them.
export const SHOWS_AT_FIRST_REPORT = 1000;

export function installDrivenClock() {
  let now = 0, step = 0;
  performance.now = () => (now += step);
  window.ZarvelonClock = {
    step(ms) {
      step = ms;
    },
  };
}

// From now on in this page, each read of its clock a step of ms after the one before.
export const stepClock = (page, ms = SHOWS_AT_FIRST_REPORT) => page.evaluate((ms) => ZarvelonClock.step(ms), ms);
