// Calculate and a running handler in the page.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  WORKED_EXAMPLE, SOUGHT_PROMPT, QUESTION_TITLE, ROUTE_PROMPT, openPage, typeFields, fieldTexts, click,
} from "./page_helpers.js";

describe("Calculate", () => {
  test("the worked example, started with Enter in a field, writes 9.16 into S and nothing else", async () => {
    const page = await openPage();
    await typeFields(page, WORKED_EXAMPLE);
    const seen = await click(page, null, ["s"], () => page.keyboard.press("Enter"));
    assert.deepEqual(seen, [
      { title: QUESTION_TITLE, text: SOUGHT_PROMPT, lines: seen[0].lines, icon: null, input: true, buttons: ["ОК", "Отмена"] },
    ]);
    assert.ok(seen[0].lines >= 2, "the prompt's line feed starts a new line");
    assert.deepEqual(await fieldTexts(page), ["10", "30", "", "9.16", "1", "2", "60", "1", ""]);
    // A screen reader hears the result.
    assert.deepEqual(await page.$eval("#announce", (e) => [e.getAttribute("aria-live"), e.textContent]), ["polite", "S = 9.16"]);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // The prompt prints its y as the Cyrillic у: typed as shown, it is the same answer.
  for (const y of ["y", "у"])
    test(`a route question answered ${y} finds V through the height`, async () => {
      const page = await openPage();
      await typeFields(page, { txt2: "30", txt3: "0.966", txt5: "1", txt6: "2", txt7: "60", txt8: "1" });
      const seen = await click(page, "#Command1", ["v", y]);
      assert.equal(seen[1].title, QUESTION_TITLE);
      assert.equal(seen[1].text, ROUTE_PROMPT);
      assert.deepEqual(await fieldTexts(page), ["10", "30", "0.966", "", "1", "2", "60", "1", ""]);
      await page.close();
    });

  test("a wrong letter gets the error message with its icon and changes no field", async () => {
    const page = await openPage();
    await typeFields(page, WORKED_EXAMPLE);
    const seen = await click(page, "#Command1", ["V", "ok"]);
    assert.deepEqual(seen[1], {
      title: "Неправильный ввод",
      text: "Вы ввели неправильно. Прочтите справку и повторите ввод.",
      lines: seen[1].lines,
      icon: "icon error",
      input: false,
      buttons: ["ОК"],
    });
    assert.deepEqual(await fieldTexts(page), ["10", "30", "", "", "1", "2", "60", "1", ""]);
    await page.close();
  });

  test("help and about show their texts, line breaks kept, with the warning and question icons", async () => {
    const page = await openPage();
    const [help] = await click(page, "#Command2", ["ok"]);
    assert.equal(help.title, "Помощь");
    assert.equal(help.icon, "icon warning");
    assert.equal(help.text, "Перед началом работы советую ознакомиться с текстовым документом 'Инструкция'.");
    const [about] = await click(page, "#Command3", ["Escape"]);
    assert.equal(about.title, "О программе");
    assert.equal(about.icon, "icon question");
    assert.equal(about.text.split("\n").length, 7);
    assert.ok(about.text.startsWith(" Эта программа"));
    assert.ok(about.lines >= 7, "each of the seven lines on a line of its own");
    await page.close();
  });
});


describe("a running handler", () => {
  test("a second click while one runs starts nothing", async () => {
    const page = await openPage();
    const before = await page.evaluate(() => ZarvelonProbe.handlersStarted);
    await click(page, "#Command1", ["Escape"], async () => {
      await page.click("#Command1");
      await page.waitForSelector("#box[open]");
      // Under the modal prompt only a script can reach the buttons. A
      // handler they started would have begun before their click returned.
      await page.evaluate(() => ["Command3", "Command1", "Command6"].forEach((id) => document.getElementById(id).click()));
    });
    assert.equal(await page.evaluate(() => ZarvelonProbe.handlersStarted), before + 1);
    assert.equal(await page.evaluate(() => document.getElementById("box").open), false);
    await page.close();
  });
});
