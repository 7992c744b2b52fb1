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

  async function open(host) {
    const page = await browser.newPage();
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
