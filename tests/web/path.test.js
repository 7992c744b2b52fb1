// The path read point by point in the page: the tooltip's line for the
// nearest drawn point, the keys that walk along the plots with the chart
// focused, each step marked over the chart and said through a polite live
// region, and Esc, which takes the mark away before it leaves the chart alone.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, typeFields, setScale, click, canvasDigest } from "./page_helpers.js";
import { ENGINE } from "./browser.js";

// Two throws under a 12 × 4 scale; the second, steeper, crosses the first
// at x = 7.47, y = 2.
async function twoPlots(page) {
  await setScale(page, ["12", "4", "1", "1"]);
  await typeFields(page, { txt1: "10", txt2: "45", txt5: "1.5", txt8: "1" });
  await click(page, "#Command4");
  await page.$eval("#txt2", (e) => (e.value = "60"));
  await page.$eval("#txt5", (e) => (e.value = "1.8"));
  await click(page, "#Command4");
}

// The canvas pixel (x, y) of user coordinates under that scale (0 to 12
// across, 4 down to the plot's bottom edge −1), and its middle on the screen.
const pixelOf = (x, y) => ({ x: Math.floor((x * 703) / 12), y: Math.floor(((y - 4) * 399) / -5) });
const screenOf = (page, pixel) =>
  page.$eval("#chart", (e, p) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + ((p.x + 0.5) * r.width) / e.width, y: r.top + ((p.y + 0.5) * r.height) / e.height };
  }, pixel);

const tipText = (page) => page.$eval("#tip", (e) => (e.hidden ? "" : e.textContent));

// A key pressed on the chart, and what the walk then says: the live
// region's words once they have come, and the mark's middle on the screen.
async function walk(page, key) {
  const said = await page.$eval("#path-said", (e) => e.textContent);
  if (key.startsWith("Shift+")) {
    await page.keyboard.down("Shift");
    await page.keyboard.press(key.slice(6));
    await page.keyboard.up("Shift");
  } else {
    await page.keyboard.press(key);
  }
  await page.waitForFunction((before) => {
    const now = document.getElementById("path-said").textContent;
    return now !== "" && now !== before;
  }, {}, said);
  return page.evaluate(() => {
    const mark = document.getElementById("path-mark").getBoundingClientRect();
    return {
      words: document.getElementById("path-said").textContent,
      mark: document.getElementById("path-mark").hidden ? null : { x: (mark.left + mark.right) / 2, y: (mark.top + mark.bottom) / 2 },
    };
  });
}

// The words' point, x and y, on the screen: where its mark must stand.
async function expectedMark(page, words) {
  const [, x, y] = /x = (\S+) м; y = (\S+) м/.exec(words);
  return screenOf(page, pixelOf(Number(x), Number(y)));
}

describe("the path read point by point", () => {
  test("the tooltip adds the nearest drawn point of the latest plot there, and how many earlier plots pass there", async () => {
    const page = await openPage();
    await twoPlots(page);
    const rest = async (pixel) => {
      const at = await screenOf(page, pixel);
      await page.mouse.move(at.x, at.y);
      await page.waitForFunction(() => !document.getElementById("tip").hidden);
      return tipText(page);
    };
    // On the first plot at τ = 0.5 (x 3.536, y 2.311), where the second is not.
    const first = await rest(pixelOf(3.5355, 2.3105));
    assert.match(first, /^x = \S+; y = \S+\nГрафик 1: τ = 0\.500 с; x = 3\.536 м; y = 2\.311 м; \|v\| = 7\.397 м\/с$/);
    // Where they cross.
    const crossing = await rest({ x: 437, y: 159 });
    assert.match(crossing, /\nГрафик 2: τ = 1\.493 с; x = 7\.465 м; y = 2\.007 м; \|v\| = 7\.788 м\/с; здесь же проходят и более ранние графики: 1$/);
    // Far from both, the coordinates alone.
    const away = await rest(pixelOf(11, 3.5));
    assert.match(away, /^x = \S+; y = \S+$/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("with the chart focused the keys walk the path: each step marked over the chart and said politely", async () => {
    const page = await openPage();
    await twoPlots(page);
    const drawn = await canvasDigest(page);
    await page.focus("#chart");
    assert.equal(await page.$eval("#path-said", (e) => e.getAttribute("aria-live")), "polite");
    const steps = [];
    for (const key of ["Home", "ArrowRight", "ArrowRight", "Shift+ArrowRight", "ArrowUp", "ArrowDown", "PageUp", "End"]) {
      const step = await walk(page, key);
      steps.push(step.words);
      const mark = await expectedMark(page, step.words);
      assert.ok(step.mark && Math.abs(step.mark.x - mark.x) <= 2 && Math.abs(step.mark.y - mark.y) <= 2,
        `${key}: the mark at ${JSON.stringify(step.mark)}, its point at ${JSON.stringify(mark)}`);
      // The words the tooltip shows above the mark.
      assert.equal(await tipText(page), step.words, key);
    }
    assert.deepEqual(steps, [
      "График 2: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
      "График 2: τ = 0.001 с; x = 0.005 м; y = 0.009 м; |v| = 9.992 м/с",
      "График 2: τ = 0.002 с; x = 0.01 м; y = 0.017 м; |v| = 9.983 м/с",
      "График 2: τ = 0.102 с; x = 0.51 м; y = 0.832 м; |v| = 9.148 м/с",
      "График 2: τ = 0.884 с; x = 4.42 м; y = 3.827 м; |v| = 5 м/с",
      "График 2: τ = 1.768 с; x = 8.84 м; y = -0.005 м; |v| = 10.005 м/с",
      "График 1: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
      "График 1: τ = 1.500 с; x = 10.607 м; y = -0.418 м; |v| = 10.402 м/с",
    ]);
    // As the accessibility tree gives it to a screen reader.
    if (ENGINE === "chromium") {
      const tree = await page.accessibility.snapshot({ interestingOnly: false });
      const texts = [];
      const visit = (node) => {
        if (node.role === "StaticText" || node.role === "text")
          texts.push(node.name);
        node.children?.forEach(visit);
      };
      visit(tree);
      assert.ok(texts.includes(steps.at(-1)), "the last step's words are in the tree");
    }
    // The mark is not in the canvas's pixels.
    assert.equal(await canvasDigest(page), drawn);
    // Esc takes the mark and its words away; the chart keeps the focus.
    await page.keyboard.press("Escape");
    assert.deepEqual(await page.evaluate(() => [document.getElementById("path-mark").hidden, document.activeElement.id]),
      [true, "chart"]);
    assert.equal(await tipText(page), "");
    // The walk goes on from where it stood; leaving the chart takes the mark away.
    assert.equal((await walk(page, "ArrowLeft")).words, "График 1: τ = 1.498 с; x = 10.592 м; y = -0.403 м; |v| = 10.388 м/с");
    await page.keyboard.press("Tab");
    assert.equal(await page.$eval("#path-mark", (e) => e.hidden), true);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a Plot starts the walk afresh on the latest plot; Clear leaves nothing to walk", async () => {
    const page = await openPage();
    await twoPlots(page);
    await page.focus("#chart");
    await walk(page, "End");
    await page.$eval("#txt5", (e) => (e.value = "1"));
    await click(page, "#Command4");
    await page.focus("#chart");
    assert.equal((await walk(page, "ArrowRight")).words, "График 3: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с");
    await click(page, "#Command5");
    assert.equal(await page.$eval("#path-mark", (e) => e.hidden), true);
    await page.focus("#chart");
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.$eval("#path-mark", (e) => e.hidden), true, "nothing drawn to stand on");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("in the chart alone the keys walk the path too; the first Esc takes the mark away, the second returns", async () => {
    const page = await openPage();
    await twoPlots(page);
    await page.click("#chart-alone");
    await page.waitForFunction(() => document.documentElement.classList.contains("chart-alone"));
    assert.equal(await page.evaluate(() => document.activeElement.id), "chart");
    const step = await walk(page, "ArrowUp");
    assert.equal(step.words, "График 2: τ = 0.884 с; x = 4.42 м; y = 3.827 м; |v| = 5 м/с");
    // The chart alone is larger: the mark still stands on its point.
    const onItsPoint = async (mark) => {
      const expected = await expectedMark(page, step.words);
      const perPixel = (await page.$eval("#chart", (e) => e.getBoundingClientRect().width)) / 703;
      return mark && Math.abs(mark.x - expected.x) <= 2 * perPixel && Math.abs(mark.y - expected.y) <= 2 * perPixel;
    };
    assert.ok(await onItsPoint(step.mark), JSON.stringify(step.mark));
    const state = () => page.evaluate(() => {
      const mark = document.getElementById("path-mark").getBoundingClientRect();
      return {
        alone: document.documentElement.classList.contains("chart-alone"),
        mark: document.getElementById("path-mark").hidden ? null : { x: (mark.left + mark.right) / 2, y: (mark.top + mark.bottom) / 2 },
      };
    });
    // Full screen takes Esc for itself where the browser lets the page have
    // no keyboard lock: the first then leaves, and the mark stays on its
    // point in the window.
    const browserTakesEsc = await page.evaluate(() => document.fullscreenElement !== null && !navigator.keyboard?.lock);
    await page.keyboard.press("Escape");
    if (browserTakesEsc) {
      await page.waitForFunction(() => !document.documentElement.classList.contains("chart-alone"));
      await page.waitForFunction(() => !document.fullscreenElement);
      assert.ok(await onItsPoint((await state()).mark), "the mark follows the chart back into the window");
    } else {
      assert.deepEqual(await state(), { alone: true, mark: null });
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.documentElement.classList.contains("chart-alone"));
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
