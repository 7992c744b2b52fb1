// The setup as a QR code that a phone's camera reads from the board, and a
// copy that says it was made.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, setScale, waitAtRest } from "./page_helpers.js";
import { ENGINE, skipIn } from "./browser.js";
import { readQrCode } from "./qr_reader.js";
import { CLIPBOARD, PROJECTOR, nextFrame, seenAt } from "./classroom_screens.js";

// The dark modules of the QR code shown, read from its picture, in modules.
const shownModules = (page) => page.evaluate(() => {
  const picture = document.getElementById("qr-code");
  const side = Number(picture.getAttribute("viewBox").split(" ")[2]);
  const dark = [...picture.querySelector("path").getAttribute("d").matchAll(/M(\d+) (\d+)/g)].map(([, x, y]) => [Number(x), Number(y)]);
  return { side, dark };
});

// The level of error correction the format bits beside the top left finder
// give: 0 M, 1 L, 2 H, 3 Q (ISO/IEC 18004, masked with 101010000010010).
function correctionLevel({ dark }, quiet) {
  const at = new Set(dark.map(([x, y]) => `${x - quiet},${y - quiet}`));
  return ((at.has("0,8") ? 2 : 0) | (at.has("1,8") ? 1 : 0)) ^ 2;
}

describe("the setup as a QR code", () => {
  test("«Показать QR-код» shows the link «Копировать ссылку» copies, which zbarimg reads from the screen; " +
       "Esc or a tap closes it", async () => {
    const page = await openPage(PROJECTOR, ENGINE === "chromium" ? CLIPBOARD : null);
    await typeFields(page, { ...WORKED_EXAMPLE, txt9: "-1,5" });
    await setScale(page, ["20", "10", "0,5", "1"]);
    await page.click("#chart", { button: "right" });
    await page.click("#copy-link");
    // The copied link; where the browser refuses the clipboard, the link its message gives.
    await page.waitForFunction(() => ZarvelonProbe.links.length === 1 || document.getElementById("box").open);
    const link = await page.evaluate(() => ZarvelonProbe.links[0] ?? document.getElementById("box-text").textContent.split("\n")[1]);
    if (await page.$eval("#box", (e) => e.open)) {
      await page.keyboard.press("Enter");
      await waitAtRest(page);
    }

    await page.click("#chart", { button: "right" });
    await page.click("#show-qr");
    await page.waitForSelector("#qr[open]");
    // WebKit's screenshot may show a frame from before the code (its
    // compositor lags under load): read until one holds it.
    let read = null;
    for (let shots = 0; read === null && shots < 20; shots++) {
      await nextFrame(page);
      read = await readQrCode(Buffer.from(await page.screenshot()));
    }
    assert.equal(read, link);
    assert.equal(await page.$eval("#qr-link", (e) => e.textContent), link, "the link written under it");
    const modules = await shownModules(page);
    const quiet = 4;
    assert.ok(modules.dark.every(([x, y]) => x >= quiet && y >= quiet && x < modules.side - quiet && y < modules.side - quiet),
      "a quiet zone of four modules");
    assert.notEqual(correctionLevel(modules, quiet), 1, "error correction M or better");
    const code = await seenAt(page, "#qr-code");
    assert.ok(Math.min(code.right - code.left, code.bottom - code.top) > 0.75 * PROJECTOR.height, JSON.stringify(code));

    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.getElementById("qr").open);
    await page.click("#chart", { button: "right" });
    await page.click("#show-qr");
    await page.waitForSelector("#qr[open]");
    await page.click("#qr-link");
    await page.waitForFunction(() => !document.getElementById("qr").open);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe("a copy says it was made", skipIn(["firefox", "webkit"], "no clipboard permissions to grant"), () => {
  const copies = [
    ["«Копировать ссылку»", "#copy-link", "Ссылка скопирована"],
    ["«Копировать график»", "#copy-chart", "График скопирован"],
  ];
  for (const [name, item, said] of copies)
    test(`${name}: «${said}» beside the item, said once, gone when it has faded, nothing moved`, async () => {
      const page = await openPage(undefined, CLIPBOARD);
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await page.evaluate(() => {
        // What a screen reader is told: each change of a live region's text.
        window.told = [];
        new MutationObserver((changes) => {
          for (const change of changes) {
            const region = change.target.nodeType === Node.ELEMENT_NODE ? change.target : change.target.parentElement;
            const live = region.closest("[aria-live], [role=status]");
            if (live && live.textContent)
              window.told.push(live.textContent);
          }
        }).observe(document.body, { subtree: true, childList: true, characterData: true });
        window.shifted = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries())
            window.shifted += entry.value;
        }).observe({ type: "layout-shift" });
      });
      await page.click("#chart", { button: "right" });
      const tapped = await seenAt(page, item);
      await page.click(item);
      await page.waitForFunction(() => document.getElementById("copy-note").textContent !== "");
      const note = await seenAt(page, "#copy-note");
      assert.equal(await page.$eval("#copy-note", (e) => e.textContent), said);
      assert.ok(Math.abs(note.left - tapped.left) < 30 && Math.abs(note.top - tapped.top) < 30,
        `beside the item: ${JSON.stringify({ note, tapped })}`);
      // Its fade run to its end, as the page's clock would after a few seconds.
      await page.evaluate(() => document.getAnimations().forEach((animation) => animation.finish()));
      await page.waitForFunction(() => document.getElementById("copy-note").textContent === "");
      await nextFrame(page);
      const { told, shifted, size } = await page.evaluate(() => ({
        told: window.told, shifted: window.shifted, size: document.getElementById("copy-note").getBoundingClientRect().width,
      }));
      assert.deepEqual(told, [said], "told once");
      assert.equal(shifted, 0, "no layout shift");
      assert.equal(size, 0, "gone");
      await page.close();
    });
});
