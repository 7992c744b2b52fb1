// The page where the browser withholds offline use, install and the
// clipboard (plain http from another computer's address): one line says so,
// and the copy refusal gives that reason; nothing of it where they work.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { origin, readBox, waitAtRest } from "./page_helpers.js";
import { launchChromium } from "./chromium.js";
import { installProbe } from "./probe.js";

const NOTICE =
  "Без сети, установка и копирование графика работают только по адресу https:// или с этого же компьютера (localhost).";

describe("an address that is no secure context", () => {
  let browser;
  // classroom.test reaches this machine's server, as a school's computer's
  // name would, without leaving the machine.
  before(async () => {
    browser = await launchChromium(["--host-resolver-rules=MAP classroom.test 127.0.0.1"]);
  });
  after(() => browser?.close());

  async function open(host, viewport = null) {
    const page = await browser.newPage();
    if (viewport)
      await page.setViewport(viewport);
    await page.evaluateOnNewDocument(installProbe);
    const address = new URL(origin);
    address.hostname = host;
    await page.goto(address.href);
    await waitAtRest(page);
    return page;
  }

  const addresses = [
    { name: "another computer's name over http", host: "classroom.test", notice: NOTICE },
    { name: "127.0.0.1", host: "127.0.0.1", notice: null },
    { name: "localhost", host: "localhost", notice: null },
  ];
  for (const { name, host, notice } of addresses)
    test(`at ${name}: ${notice ? "one line says what works only at https:// or localhost" : "no notice"}`, async () => {
      const page = await open(host);
      const shown = await page.$eval("#insecure", (e) => ({
        text: e.checkVisibility() ? e.textContent : null,
        lines: Math.round(e.getBoundingClientRect().height / parseFloat(getComputedStyle(e).lineHeight)),
      }));
      assert.equal(shown.text, notice);
      if (notice)
        assert.equal(shown.lines, 1, "one line on a desktop screen");
      await page.close();
    });

  // The notice takes its place in the page: on a desktop screen the window
  // is scaled to the room beneath it, and nothing scrolls.
  const screens = [
    { name: "a desktop screen, 1280 × 800", viewport: { width: 1280, height: 800 }, desktop: true },
    { name: "a phone, 390 × 844", viewport: { width: 390, height: 844, isMobile: true, hasTouch: true }, desktop: false },
  ];
  for (const { name, viewport, desktop } of screens)
    test(`on ${name}: the notice in view${desktop ? ", the window filling the room beneath it, nothing scrolls" : ""}`,
      async () => {
        const page = await open("classroom.test", viewport);
        const shown = await page.evaluate(() => {
          const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
          const { scrollWidth, scrollHeight } = document.documentElement;
          return { notice: box("insecure"), window: box("Form1"), scrollWidth, scrollHeight };
        });
        assert.ok(shown.notice.height > 0 && shown.notice.top >= 0 && shown.notice.bottom <= viewport.height,
          `the notice in view: ${JSON.stringify(shown.notice)}`);
        if (desktop) {
          assert.ok(shown.scrollHeight <= viewport.height && shown.scrollWidth <= viewport.width,
            `nothing scrolls: ${shown.scrollWidth} × ${shown.scrollHeight}`);
          assert.ok(shown.window.top >= shown.notice.bottom, "the window beneath the notice");
          assert.ok(Math.abs(shown.window.bottom - viewport.height) <= 1, `the window down to the screen's bottom: ${shown.window.bottom}`);
        }
        await page.close();
      });

  test("the copy refusal there gives that reason, not the site's settings", async () => {
    const page = await open("classroom.test");
    await page.click("#chart", { button: "right" });
    await page.click("#copy-chart");
    await page.waitForSelector("#box[open]");
    const message = await readBox(page);
    assert.equal(message.title, "Копировать график");
    assert.equal(message.text, "Браузер не дал скопировать график в буфер обмена.\n" + NOTICE);
    await page.close();
  });
});
