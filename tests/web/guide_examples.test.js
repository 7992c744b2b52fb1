// The user's guide's worked examples, read out of docs/Инструкция.txt, each
// run through the desktop window and through the page: what the guide says
// a calculation gives is what both programs give.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { createInterface } from "node:readline";
import { FIELDS, fieldTexts, guideExamples } from "./guide_examples.js";
import { FIELD_IDS, QUESTION_TITLE, SOUGHT_PROMPT, fieldTexts as pageFields, openPage, readBox, root } from "./page_helpers.js";

const DESKTOP_CALCULATE = process.env.ZARVELON_DESKTOP_CALCULATE ?? path.join(root, "build/tests/desktop_calculate");
const examples = guideExamples(await readFile(path.join(root, "docs/Инструкция.txt"), "utf8"));

// What a calculation showed (its dialogs, each { title, text, input }) and
// the fields after it, held to what the guide says.
function assertAsGuideSays(example, { dialogs, fields }) {
  const typed = fieldTexts(example);
  const [sought, ...rest] = dialogs;
  assert.deepEqual([sought?.title, sought?.text, sought?.input], [QUESTION_TITLE, SOUGHT_PROMPT, true], "the first question");
  const questions = rest.filter((d) => d.input);
  assert.equal(questions.length, example.answers.length - 1, "a route question for the letters that take one, only");
  const messages = rest.filter((d) => !d.input);
  if (example.expected.message) {
    assert.equal(messages.length, 1, JSON.stringify(dialogs));
    assert.equal(messages[0].title, "Ошибка вычисления");
    assert.ok(messages[0].text.includes(example.expected.message), messages[0].text);
    assert.deepEqual(fields, typed, "no field changed");
  } else {
    assert.deepEqual(messages, [], "no message");
    const written = typed.with(FIELDS.indexOf(example.field), example.expected.value);
    assert.deepEqual(fields, written);
  }
}

describe("the guide's worked examples in the desktop window", () => {
  // One window for them all, each example's nine fields set before its click.
  const results = [];
  before(async () => {
    const desktop = spawn(DESKTOP_CALCULATE, [], {
      env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
      stdio: ["pipe", "pipe", "ignore"],
    });
    const lines = createInterface({ input: desktop.stdout });
    lines.on("line", (line) => results.push(JSON.parse(line)));
    for (const example of examples)
      desktop.stdin.write(JSON.stringify({ fields: fieldTexts(example), answers: example.answers }) + "\n");
    desktop.stdin.end();
    const [code] = await once(desktop, "exit");
    assert.equal(code, 0);
  });

  examples.forEach((example, i) =>
    test(example.name, () => {
      const { fields, dialogs } = results[i];
      assertAsGuideSays(example, { fields, dialogs: dialogs.map((d) => ({ ...d, input: d.kind === "input" })) });
    }));
});

describe("the guide's worked examples in the page", () => {
  let page;
  before(async () => {
    page = await openPage();
  });
  after(() => page?.close());

  // «вычисление» with the example's fields, its questions answered in turn
  // and any message closed: what each dialog showed and the fields after.
  async function calculate(example) {
    await page.evaluate((ids, texts) => ids.forEach((id, i) => (document.getElementById(id).value = texts[i])),
      FIELD_IDS, fieldTexts(example));
    const start = await page.evaluate(() => ({ done: ZarvelonProbe.handlersDone, boxes: ZarvelonProbe.boxesOpened }));
    await page.click("#Command1");
    const dialogs = [];
    for (;;) {
      const next = await page.waitForFunction((boxes, done) => ZarvelonProbe.handlersDone > done ? "ended"
        : ZarvelonProbe.boxesOpened > boxes && document.getElementById("box").open && "dialog",
      {}, start.boxes + dialogs.length, start.done);
      if (await next.jsonValue() === "ended")
        break;
      const box = await readBox(page);
      dialogs.push(box);
      const answer = example.answers[dialogs.length - 1];
      if (box.input && answer !== undefined)
        await page.keyboard.type(answer);
      await page.keyboard.press(box.input && answer === undefined ? "Escape" : "Enter");
    }
    return { dialogs, fields: await pageFields(page) };
  }

  for (const example of examples)
    test(example.name, async () => {
      assertAsGuideSays(example, await calculate(example));
      assert.deepEqual(page.problems, []);
    });
});

// A guide whose examples cannot be read fails the test, never passes it with
// fewer examples.
describe("reading the guide's examples", () => {
  const wrong = [
    { name: "no examples at all", text: "1. Что умеет программа\n\nЗарвелон решает задачи.\n", says: /no worked examples/ },
    { name: "an arrow with no values before it", text: "15. Советы\n\n- Пример: s → 9.16.\n", says: /15: .*no «при …»/ },
    { name: "a letter that needs a route, without one", text: "7. Формулы\n\nпри S = 1, t = 1, m = 1 v → 1.\n",
      says: /v needs a route/ },
    { name: "a route for a letter that takes none", text: "7. Формулы\n\nпри V = 1, t = 1, m = 1 h по пути x → 1.\n",
      says: /h takes no route/ },
    { name: "a route other than x or y", text: "7. Формулы\n\nпри S = 1, t = 1, m = 1 v по пути z → 1.\n",
      says: /route z/ },
    { name: "a letter that is none of the nine", text: "7. Формулы\n\nпри V = 1, t = 1, m = 1 q → 1.\n",
      says: /q is none of the nine/ },
    { name: "a result with a decimal comma, which the programs never write",
      text: "15. Советы\n\nпри V = 10, A = 30, t = 1, m = 1 s → 8,66.\n", says: /no number as the programs write it/ },
    { name: "a walk-through question with no result", text: "9. Пример\n\nШаг 1. Введите V = 10, A = 30, t = 1, m = 1.\n" +
      "Шаг 2. Нажмите «вычисление» и ответьте s.\n", says: /9, шаг 2: .*no «В поле … появится …»/ },
    { name: "a walk-through result in another field than the answer's",
      text: "9. Пример\n\nШаг 1. Введите V = 10, t = 1, m = 1, нажмите «вычисление» и ответьте s. В поле h появится 1.\n",
      says: /the answer s writes S, not h/ },
    { name: "a walk-through answer that is none of the nine",
      text: "9. Пример\n\nШаг 1. Введите V = 10, t = 1, m = 1, нажмите «вычисление» и ответьте «s». В поле S появится 1.\n",
      says: /«s» is none of the nine/ },
    { name: "walk-through steps out of order", text: "9. Пример\n\nШаг 2. Введите V = 10.\n", says: /numbered 1, 2/ },
    { name: "walk-through fields that the steps before did not leave",
      text: "9. Пример\n\nШаг 1. Введите V = 10, A = 30.\nШаг 2. В полях остаются V = 10, A = 45.\n",
      says: /шаг 2: .*leave A = 30/ },
  ];
  for (const { name, text, says } of wrong)
    test(`${name}: an error that says where`, () => {
      assert.throws(() => guideExamples(text), says);
    });
});
