// A link that carries the setup, and the chart described in words, in the page.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  origin, WORKED_EXAMPLE, FIELD_IDS, openPage, newPage, typeFields, click, setScale, fieldTexts, canvasDigest, waitAtRest, readBox,
} from "./page_helpers.js";
import { installProbe } from "./probe.js";

const CLIPBOARD = ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"];

// A page opened at an address of this site with the given fragment.
async function openAt(fragment, permissions = null) {
  const page = await newPage(permissions);
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.problems = problems;
  await page.evaluateOnNewDocument(installProbe);
  await page.setViewport({ width: 1280, height: 1024 });
  await page.goto(origin + fragment);
  await waitAtRest(page);
  return page;
}

const chartState = (page) => page.$eval("#chart-state", (e) => e.textContent);

// The chart as the browser's accessibility tree gives it to a screen reader.
async function chartNode(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const find = (node) => (node.name === "График траектории" ? node : (node.children ?? []).map(find).find(Boolean));
  return find(tree);
}

describe("a link to the setup", () => {
  test("«Копировать ссылку» copies the fields and the scale; the link opens them with the same axes, nothing asked or plotted", async () => {
    const page = await openPage(undefined, CLIPBOARD);
    await typeFields(page, { ...WORKED_EXAMPLE, txt9: "1,5" });
    await setScale(page, ["20", "10", "0,5", "1"]);
    const axes = await canvasDigest(page);
    await click(page, "#Command4"); // the link carries no plot
    await page.click("#chart", { button: "right" });
    await page.click("#copy-link");
    await page.waitForFunction(() => ZarvelonProbe.links.length === 1);
    const link = await page.evaluate(() => ZarvelonProbe.links[0]);
    assert.equal(link, origin + "#V=10&A=30&h=&S=&t=1&F=2&B=60&m=1&C=1%2C5&scale=20,10,0%2C5,1");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    await page.waitForFunction(() => document.getElementById("copy-note").textContent === "Ссылка скопирована");
    await page.close();

    const opened = await openAt(link.slice(origin.length), CLIPBOARD);
    assert.deepEqual(await fieldTexts(opened), ["10", "30", "", "", "1", "2", "60", "1", "1,5"]);
    assert.equal(await canvasDigest(opened), axes, "the same axes, ticks and labels");
    assert.equal(await opened.evaluate(() => ZarvelonProbe.boxesOpened), 0, "no dialog");
    assert.equal(await chartState(opened),
      "Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 0,5, по оси y — 1. Траектория не построена.");
    // The printed page is filled as the browser begins to print.
    await opened.evaluate(() => dispatchEvent(new Event("beforeprint")));
    // Each answer isolated, as the printed page isolates what was typed.
    assert.equal(await opened.$eval("#print-scale", (e) => e.textContent),
      "Масштаб: по оси x — \u206820\u2069, по оси y — \u206810\u2069. Цена деления: по оси x — \u20680,5\u2069, по оси y — \u20681\u2069.");
    // Copied again there, the link is the same: the address's own fragment
    // gives way to the setup's, not followed by it.
    await opened.click("#chart", { button: "right" });
    await opened.click("#copy-link");
    await opened.waitForFunction(() => ZarvelonProbe.links.length === 1);
    assert.equal(await opened.evaluate(() => ZarvelonProbe.links[0]), link);
    assert.deepEqual(opened.problems, []);
    await opened.close();
  });

  test("where the browser refuses the clipboard, a message gives the link to copy by hand", async () => {
    const page = await openPage(undefined, []);
    await typeFields(page, { txt1: "10" });
    await page.click("#chart", { button: "right" });
    await page.click("#copy-link");
    await page.waitForSelector("#box[open]");
    const message = await readBox(page);
    assert.equal(message.title, "Копировать ссылку");
    assert.equal(message.icon, "icon warning");
    assert.equal(message.text, "Браузер не дал скопировать ссылку в буфер обмена. Выделите её здесь и скопируйте сами:\n" +
      origin + "#V=10&A=&h=&S=&t=&F=&B=&m=&C=");
    await page.keyboard.press("Enter");
    await waitAtRest(page);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("a malformed or hostile fragment is refused field by field, nothing run, the page as usual", async () => {
    const blank = await openPage();
    const empty = await canvasDigest(blank);
    await blank.close();
    const cases = [
      ["#V=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E&A=<b>45</b>&t=NaN&m=2&scale=NaN,10,2,1", ["", "", "", "", "", "", "", "2", ""]],
      ["#V=5&t=1&scale=20,10,2", ["5", "", "", "", "1", "", "", "", ""]],
      ["#V=5&V=6&scale=20,10,2,1,7", FIELD_IDS.map(() => "")],
      ["#" + "V=1&".repeat(2000), FIELD_IDS.map(() => "")],
      ["#%", FIELD_IDS.map(() => "")],
    ];
    for (const [fragment, fields] of cases) {
      const page = await openAt(fragment);
      const name = fragment.slice(0, 40);
      assert.deepEqual(await fieldTexts(page), fields, name);
      assert.equal(await canvasDigest(page), empty, `${name}: no axes`);
      assert.equal(await page.evaluate(() => ZarvelonProbe.boxesOpened), 0, `${name}: no dialog`);
      assert.equal(await chartState(page), "Масштаб не задан. Траектория не построена.", name);
      assert.deepEqual(page.problems, [], name);
      // The page works as usual after it.
      await setScale(page);
      assert.notEqual(await canvasDigest(page), empty, `${name}: Set scale draws`);
      await page.close();
    }
  });
});

describe("the chart described", () => {
  test("after every handler the accessibility tree gives the chart's scale and each plot since Clear, told politely", async () => {
    const page = await openPage();
    const usage = await page.$eval("#chart-usage", (e) => e.textContent);
    assert.equal((await chartNode(page)).description, "Масштаб не задан. Траектория не построена. " + usage);
    assert.equal(await page.$eval("#chart-state", (e) => e.getAttribute("aria-live")), "polite");
    await typeFields(page, WORKED_EXAMPLE);
    await setScale(page);
    await click(page, "#Command4");
    const plotted = "Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1. " +
      "Траектория 1: наивысшая точка x = 5.562, y = 1.549 при τ = 0.620 с; последняя точка x = 9.151, y = 0.969; вся в пределах графика.";
    assert.equal((await chartNode(page)).description, plotted + " " + usage);
    await click(page, "#Command5");
    assert.equal(await chartState(page), "Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1. Траектория не построена.");
    await page.close();
  });
});
