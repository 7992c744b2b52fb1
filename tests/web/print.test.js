// The printed page in the page: one landscape sheet, however long its values.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, click, setScale } from "./page_helpers.js";
import { PRINTS, printed, onePage } from "./print_sheet.js";

// Where a word stands on the sheet (points from its left and top edges), or null.
const wordBox = (bbox, word) => {
  const m = new RegExp(`<word xMin="([\\d.]+)" yMin="([\\d.]+)" xMax="([\\d.]+)" yMax="([\\d.]+)">${word}</word>`).exec(bbox);
  return m && { left: Number(m[1]), top: Number(m[2]), right: Number(m[3]), bottom: Number(m[4]) };
};

// The desktop's page for the same scale and its one plot listed: its labels
// 0 and 20 on the x axis.
const DESKTOP_ZERO_LEFT = 50.7, DESKTOP_TWENTY_RIGHT = 794.4;

// Every field with its caption and unit, in the window's rows.
const FIELD_ROWS = [/V .*м\/с.* S .*м.* B .*градус/, /A .*градус.* t .*с.* m .*кг/, /h .*м.* F .*Н.* C .*градус/];

describe("the printed sheet", () => {
  test("the printed page is one landscape A4 page: heading, the fields as typed, the scale and the chart drawn again as vectors", PRINTS, async () => {
    const page = await openPage();
    await typeFields(page, { ...WORKED_EXAMPLE, txt9: " 1,5e1" });
    await setScale(page, ["20", "10", "2", "1"]);
    await click(page, "#Command4");
    // Today where the page is, read either side of printing (midnight may pass).
    const today = () => page.evaluate(() => new Date().toLocaleDateString("ru-RU"));
    const days = [await today()];
    const sheet = await printed(page);
    days.push(await today());
    await page.close();
    onePage(sheet);
    const { text } = sheet;
    assert.ok(text.includes("Зарвелон график траектории брошенного тела"), text);
    assert.ok(days.some((day) => /^\d\d\.\d\d\.\d{4}$/.test(day) && text.includes(day)), `the date, ${days}: ${text.slice(0, 200)}`);
    assert.ok(text.includes("V 10 м/с") && text.includes("C 1,5e1 градус") && text.includes("m 1 кг"), text);
    // The fields in three rows, as the window's columns read across.
    const rows = ["V 10 м/с S м B 60 градус", "A 30 градус t 1 с m 1 кг", "h м F 2 Н C 1,5e1 градус"];
    const at = rows.map((row) => sheet.lines.indexOf(row));
    assert.ok(at.every((line, i) => line >= 0 && (i === 0 || line > at[i - 1])), `${JSON.stringify(at)} in:\n${sheet.lines.join("\n")}`);
    assert.ok(text.includes("Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1."), text);
    assert.ok(!/вычисление|построение графика|задание масштаба/.test(text), "no buttons on paper");
    assert.ok(!text.includes("разрешением экрана"), text);
    // No picture of the screen: the path and axes are shapes, the labels text.
    assert.deepEqual(sheet.images, []);
    // The chart across the sheet inside its 10 mm margins (28.3 pt of 842),
    // as on the desktop's page: the labels at the ends of the x axis where
    // the desktop's stand (points from the sheet's left edge), a label's
    // leading space (for the sign) kept. The page's label face is the
    // browser's sans-serif, not the desktop's: its glyphs are up to about
    // a point narrower, hence 2 pt either way.
    const zero = wordBox(sheet.bbox, "0"), twenty = wordBox(sheet.bbox, "20");
    assert.ok(zero && Math.abs(zero.left - DESKTOP_ZERO_LEFT) < 2, `0 at ${JSON.stringify(zero)}`);
    assert.ok(twenty && Math.abs(twenty.right - DESKTOP_TWENTY_RIGHT) < 2, `20 at ${JSON.stringify(twenty)}`);
  });

  // However long the values, the sheet keeps its rows, units and chart on one
  // page; a value cut short says its full length, as on the desktop.
  for (const { name, fields, note } of [
    { name: "a 100 000-character V", fields: { txt1: "8".repeat(100000) }, note: "… (100 000 знаков)" },
    { name: "20 000 words in m", fields: { txt8: "слово ".repeat(20000) }, note: "… (120 000 знаков)" },
  ]) {
    test(`the printed page with ${name} stays one page with all nine fields, cut and its length said`, PRINTS, async () => {
      const page = await openPage();
      await typeFields(page, WORKED_EXAMPLE);
      await setScale(page);
      await click(page, "#Command4");
      // Set at once, as a paste would: typing 100 000 keys takes minutes.
      await page.evaluate((fields) => {
        for (const [id, text] of Object.entries(fields))
          document.getElementById(id).value = text;
      }, fields);
      const sheet = await printed(page);
      await page.close();
      onePage(sheet);
      const text = sheet.text.replaceAll("\u00a0", " ");
      for (const row of FIELD_ROWS)
        assert.match(text, row);
      assert.ok(text.includes(note), text.slice(0, 2000));
      assert.ok(text.includes("Масштаб: по оси x — 20"), text.slice(0, 2000));
      const twenty = wordBox(sheet.bbox, "20");
      assert.ok(twenty && Math.abs(twenty.right - DESKTOP_TWENTY_RIGHT) < 2, `the chart as wide as with short values: 20 at ${JSON.stringify(twenty)}`);
    });
  }
});
