// The page as a student holds it, on a phone or a tablet: the guide a tap
// away, the chart in view, the focus at the start, and the page's own keys
// under its dialogs.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, click, setScale, readBox, windowTable } from "./page_helpers.js";
import { PHONE, PHONE_SIDEWAYS, TABLET, DESKTOP, rect } from "./phone_screens.js";

describe("the guide by a tap", () => {
  test("on a phone the title bar's control opens it across the screen, in 16 px, and its find line finds", async () => {
    const { guide } = await windowTable();
    const page = await openPage(PHONE);
    assert.equal(await page.$eval("#guide-open", (e) => e.textContent), guide.titleButton);
    await page.tap("#guide-open");
    await page.waitForSelector("#guide[open]");
    await page.waitForFunction(() => document.querySelector("#guide-text .guide"));
    const shown = await page.evaluate(() => ({
      dialog: document.getElementById("guide").getBoundingClientRect().width,
      px: parseFloat(getComputedStyle(document.querySelector("#guide-text .guide")).fontSize),
      scrollWidth: document.getElementById("guide-text").scrollWidth,
      textWidth: document.getElementById("guide-text").clientWidth,
    }));
    assert.equal(shown.dialog, PHONE.width, "as wide as the screen");
    assert.ok(shown.px >= 16, `guide text ${shown.px} px`);
    assert.ok(shown.scrollWidth <= shown.textWidth, "its lines wrap: no sideways scrolling");
    const whole = await page.$eval("#guide-text .guide", (e) => e.textContent);

    // Typing finds the first match, in any case; Enter the next, Shift+Enter back.
    const match = () => page.evaluate(() => {
      const mark = document.querySelector("#guide-text mark");
      if (!mark)
        return null;
      const before = document.createRange();
      before.setStart(document.querySelector("#guide-text .guide"), 0);
      before.setEndBefore(mark);
      const box = mark.getBoundingClientRect(), view = document.getElementById("guide-text").getBoundingClientRect();
      return { text: mark.textContent, at: before.toString().length, inView: box.top >= view.top && box.bottom <= view.bottom };
    });
    await page.tap("#guide-find");
    await page.keyboard.type("МАСШТАБ");
    const first = await match();
    assert.equal(first.text.toLowerCase(), "масштаб");
    // Each letter typed searches on from the match the letters before it found.
    assert.equal(first.at, whole.toLocaleLowerCase("ru").indexOf("масштаб"), "the first in the guide");
    assert.ok(first.inView, "the match is scrolled into view");
    await page.keyboard.press("Enter");
    const second = await match();
    assert.ok(second.at > first.at && second.inView, JSON.stringify({ first, second }));
    await page.keyboard.down("Shift");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Shift");
    assert.equal((await match()).at, first.at);
    await page.keyboard.type("щщщ");
    assert.equal(await match(), null);
    assert.equal(await page.$eval("#guide-find-status", (e) => e.textContent), guide.notFound);
    // Marking a match loses nothing of the text.
    await page.$eval("#guide-find", (e) => {
      e.value = "";
      e.dispatchEvent(new Event("input"));
    });
    assert.equal(await page.$eval("#guide-text .guide", (e) => e.textContent), whole);
    await page.tap("#guide-close");
    assert.equal(await page.$eval("#guide", (e) => e.open), false);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // The text file centres its title with spaces for 80 columns, which a
  // phone's 38 wrapped apart.
  test("on a phone the guide's title lines stand centred, line by line, and the find line's hint fits it and names no key a phone has not",
    async () => {
      const { guide } = await windowTable();
      const page = await openPage(PHONE);
      await page.tap("#guide-open");
      await page.waitForFunction(() => document.querySelector("#guide-text .guide-heading p"));
      const lines = await page.evaluate(() => {
        const heading = document.querySelector("#guide-text .guide-heading").getBoundingClientRect();
        return [...document.querySelectorAll("#guide-text .guide-heading p")].flatMap((p) => {
          const range = document.createRange();
          range.selectNodeContents(p);
          return [...range.getClientRects()].map((r) => ({ text: p.textContent, left: r.left - heading.left, right: heading.right - r.right }));
        });
      });
      assert.ok(lines.length >= 4, JSON.stringify(lines));
      assert.equal(lines[0].text, "ЗАРВЕЛОН");
      for (const line of lines)
        assert.ok(Math.abs(line.left - line.right) <= 10 && line.left >= 0, `not centred: ${JSON.stringify(line)}`);

      const hint = () => page.evaluate(() => {
        const field = document.getElementById("guide-find"), shown = document.querySelector(".guide-touch-hint");
        const box = shown.getBoundingClientRect(), line = field.getBoundingClientRect();
        return {
          text: getComputedStyle(shown).display === "none" ? null : shown.textContent,
          fits: shown.scrollWidth <= shown.clientWidth && box.left >= line.left && box.right <= line.right,
          placeholder: getComputedStyle(field, "::placeholder").color,
        };
      });
      const empty = await hint();
      assert.deepEqual(empty, { text: guide.touchFindHint, fits: true, placeholder: "rgba(0, 0, 0, 0)" });
      assert.doesNotMatch(empty.text, /Shift|Esc|Enter/);
      await page.tap("#guide-find");
      await page.keyboard.type("м");
      assert.equal((await hint()).text, null, "gone once something is typed");
      await page.close();
    });

  test("Help's message offers «Открыть инструкцию» beside ОК, which opens the guide; About's does not", async () => {
    const { guide } = await windowTable();
    const page = await openPage(PHONE);
    const [about] = await click(page, "#Command3", ["ok"], () => page.tap("#Command3"));
    assert.deepEqual(about.buttons, ["ОК"]);
    const done = await page.evaluate(() => ZarvelonProbe.handlersDone);
    await page.tap("#Command2");
    await page.waitForSelector("#box[open]");
    const help = await readBox(page);
    assert.equal(help.title, "Помощь");
    assert.equal(help.text, "Перед началом работы советую ознакомиться с текстовым документом 'Инструкция'.");
    assert.equal(help.icon, "icon warning");
    assert.deepEqual(help.buttons, ["ОК", guide.open]);
    await page.tap("#box-guide");
    await page.waitForFunction((n) => ZarvelonProbe.handlersDone > n, {}, done);
    await page.waitForSelector("#guide[open]");
    assert.equal(await page.$eval("#box", (e) => e.open), false);
    await page.close();
  });

  test("at the desktop, Ctrl+F in the guide goes to its find line, whose hint names its keys", async () => {
    const page = await openPage(DESKTOP);
    await page.keyboard.press("F1");
    await page.waitForSelector("#guide[open]");
    assert.deepEqual(await page.evaluate(() => [
      getComputedStyle(document.querySelector(".guide-touch-hint")).display,
      document.getElementById("guide-find").placeholder,
    ]), ["none", "Enter — следующее, Shift+Enter — предыдущее, Esc — закрыть поиск"]);
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyF");
    await page.keyboard.up("Control");
    assert.equal(await page.evaluate(() => document.activeElement.id), "guide-find");
    await page.close();
  });
});

describe("the column follows the window", () => {
  test("top to bottom: the nine fields, three buttons, the chart, then the buttons that draw on it", async () => {
    const page = await openPage(PHONE);
    const tops = await page.evaluate(() =>
      [...document.querySelectorAll("#client > .field, #client > .command, #client > #pic")].map((e) => [e.id, e.getBoundingClientRect().top]));
    const order = [...tops].sort((a, b) => a[1] - b[1]).map(([id]) => id);
    assert.deepEqual(order, [
      "txt1", "txt2", "txt3", "txt4", "txt5", "txt6", "txt7", "txt8", "txt9",
      "Command1", "Command2", "Command3", "pic", "Command6", "Command4", "Command5",
    ]);
    await page.close();
  });

  // Tapped with the chart half off the screen above it: the chart comes
  // into view whole once the handler is done.
  for (const [name, button, answers] of [
    ["Set scale", "#Command6", ["20", "10", "2", "1"]],
    ["Plot", "#Command4", []],
    ["Clear", "#Command5", []],
  ])
    test(`after ${name} the chart is in view whole`, async () => {
      const page = await openPage(PHONE_SIDEWAYS);
      await typeFields(page, WORKED_EXAMPLE);
      if (button !== "#Command6")
        await setScale(page);
      await page.$eval(button, (e) => e.scrollIntoView({ block: "end" }));
      const before = await rect(page, "#pic");
      assert.ok(before.top < 0, `the chart starts above the screen: ${before.top}`);
      await click(page, button, answers.map((type) => ({ type })), () => page.tap(button));
      const after = await rect(page, "#pic");
      assert.ok(after.top >= 0 && after.bottom <= PHONE_SIDEWAYS.height, JSON.stringify(after));
      await page.close();
    });

  // Its answer is written into a field above: the page stays where the finger left it.
  test("Calculate, with the chart below the screen, leaves the page where it is", async () => {
    const page = await openPage(PHONE_SIDEWAYS);
    await typeFields(page, WORKED_EXAMPLE);
    await page.$eval("#Command1", (e) => e.scrollIntoView({ block: "start" }));
    const before = await page.evaluate(() => scrollY);
    assert.ok((await rect(page, "#pic")).bottom > PHONE_SIDEWAYS.height, "the chart starts below the screen");
    await click(page, "#Command1", [{ type: "s" }], () => page.tap("#Command1"));
    assert.equal(await page.$eval("#txt4", (e) => e.value), "9.16");
    assert.equal(await page.evaluate(() => scrollY), before);
    await page.close();
  });
});

describe("the focus at the start", () => {
  // A keyboard's user starts typing in V, as on the desktop; on a touch
  // screen with no fine pointer nothing takes the focus, so that a screen
  // reader starts at the top of the page.
  for (const [name, viewport, focused] of [["a phone", PHONE, null], ["a tablet", TABLET, null], ["a desktop", DESKTOP, "txt1"]])
    test(`on ${name}: ${focused ?? "none"}`, async () => {
      const page = await openPage(viewport);
      assert.equal(await page.evaluate(() => ZarvelonProbe.firstFocus?.id ?? null), focused);
      assert.equal(await page.evaluate(() => document.activeElement.id || null), focused);
      await page.close();
    });
});

describe("keys under a dialog", () => {
  // Under a prompt, a message or the guide, Ctrl+S, Ctrl+P and F1 are the
  // page's: the browser's Save, Print and Help do not open over them, and
  // the page does nothing with them either.
  const open = {
    prompt: (page) => page.click("#Command1"),
    message: (page) => page.click("#Command3"),
    guide: (page) => page.keyboard.press("F1"),
  };
  for (const [name, opening] of Object.entries(open))
    test(`under the ${name}, Ctrl+S, Ctrl+P and F1 do nothing`, async () => {
      const page = await openPage(DESKTOP);
      await opening(page);
      await page.waitForSelector("dialog[open]");
      await page.evaluate(() => {
        window.keysSeen = [];
        // After the page's own listeners, on the way out.
        window.addEventListener("keydown", (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
        window.print = () => window.keysSeen.push(["printed"]);
      });
      const which = await page.$eval("dialog[open]", (e) => e.id);
      for (const key of ["KeyS", "KeyP"]) {
        await page.keyboard.down("Control");
        await page.keyboard.press(key);
        await page.keyboard.up("Control");
      }
      await page.keyboard.press("F1");
      const seen = await page.evaluate(() => window.keysSeen.filter(([key]) => key !== "Control"));
      assert.deepEqual(seen, [["s", true], ["p", true], ["F1", true]]);
      assert.deepEqual(await page.$$eval("dialog[open]", (all) => all.map((e) => e.id)), [which], "no other dialog opened");
      await page.close();
    });
});
