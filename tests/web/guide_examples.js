// The worked examples of the user's guide (docs/Инструкция.txt), read out of
// its text, for the test that runs each through both programs. Two shapes:
// - the walk-through: paragraphs "Шаг N." that type values ("Введите V = 10,
//   A = 30 …", "снова введите в поле t значение 1"), clear a field ("Сотрите
//   поле V") and calculate ("ответьте v, а на второй вопрос — x. В поле V
//   появится 10."); an answer stays in its field for the steps after it, and
//   "В полях остаются …" says what the fields hold;
// - the short form the guide defines in its section 6: in one paragraph,
//   "при V = 10, A = 30 …" gives values (a later "при" changes only those it
//   names), and "s → 9.16", "v по пути x → 10" or "c → «деление на ноль»"
//   calculates from them: a result in the sought field, or a message with
//   those words, the fields unchanged.
// Whatever reads as part of either shape but not as a whole one is an error
// naming its section and words, and so is a guide with no examples at all.

// The fields in the window's order, and the letter that seeks each.
export const FIELDS = ["V", "A", "h", "S", "t", "F", "B", "m", "C"];
const LETTERS = Object.fromEntries(FIELDS.map((field) => [field.toLowerCase(), field]));
// The letters whose formulas ask for a route, x or y.
const ROUTED = new Set(["v", "a", "f", "b", "m"]);

// A value as typed (a decimal comma too), and a result as the programs write it.
const TYPED = String.raw`-?\d+(?:[.,]\d+)?(?:e[+-]?\d+)?`;
const WRITTEN = String.raw`-?\d+(?:\.\d+)?(?:e[+-]\d+)?`;
// What may follow a number in the text: not another digit of it.
const END = String.raw`(?=$|[\s;:)»]|[.,](?!\d))`;
const VALUE = String.raw`([VAhStFBmC]) = (${TYPED})${END}`;
const VALUES = String.raw`[VAhStFBmC] = ${TYPED}${END}(?:(?:, | и )[VAhStFBmC] = ${TYPED}${END})*`;

// "V = 10, A = 30 и t = 1" as [["V", "10"], ["A", "30"], ["t", "1"]].
const valuesOf = (list) => [...list.matchAll(new RegExp(VALUE, "g"))].map(([, field, text]) => [field, text]);

class GuideError extends Error {}
const fail = (where, words, why) => {
  throw new GuideError(`docs/Инструкция.txt, ${where}: «${words}»: ${why}`);
};

// The guide's paragraphs, each on one line, with the section it stands in: a
// blank line, a bullet ("- ") or a step ("Шаг N.") starts a new one.
function paragraphs(text) {
  const found = [];
  let section = "", lines = [];
  const end = () => {
    if (lines.length)
      found.push({ section, text: lines.join(" ").replace(/\s+/g, " ").trim() });
    lines = [];
  };
  for (const line of text.split("\n")) {
    const heading = /^(\d+(?:\.\d+)*)\. \S/.exec(line);
    if (heading || !line.trim() || /^(- |Шаг \d+\.)/.test(line))
      end();
    if (heading)
      section = heading[1];
    else if (line.trim())
      lines.push(line);
  }
  end();
  return found;
}

// The letter and route an answer gives, checked.
function sought(where, words, letter, route) {
  if (!Object.hasOwn(LETTERS, letter))
    fail(where, words, `${letter} is none of the nine letters`);
  if (ROUTED.has(letter) !== (route !== undefined))
    fail(where, words, ROUTED.has(letter) ? `${letter} needs a route, x or y` : `${letter} takes no route`);
  if (route !== undefined && !["x", "y"].includes(route))
    fail(where, words, `the route ${route} is neither x nor y`);
  return route === undefined ? [letter] : [letter, route];
}

// One calculation: the fields as typed, the answers, the field it writes,
// and what it gives: { value } or { message }.
const example = (where, words, fields, answers, expected) =>
  ({ name: `раздел ${where}: ${words}`, fields: { ...fields }, answers, field: LETTERS[answers[0]], expected });

function shortForm({ section, text }) {
  const found = [];
  const fields = {};
  let given = false;
  // The "при" lists and the arrows in the order they stand.
  const parts = new RegExp(String.raw`при (?<values>${VALUES})|(?<letter>\S+)(?: по пути (?<route>\S+))? → ` +
    String.raw`(?<result>${WRITTEN}${END}|«[^»]+»)?`, "g");
  for (const { 0: words, groups: { values, letter, route, result } } of text.matchAll(parts)) {
    if (values) {
      for (const [field, value] of valuesOf(values))
        fields[field] = value;
      given = true;
      continue;
    }
    if (result === undefined)
      fail(section, words, "no number as the programs write it, nor a message in «», after →");
    if (!given)
      fail(section, words, "no «при …» gives its values before it");
    const expected = result.startsWith("«") ? { message: result.slice(1, -1) } : { value: result };
    found.push(example(section, words.trim(), fields, sought(section, words, letter, route), expected));
  }
  if (found.length !== (text.match(/→/g) ?? []).length)
    fail(section, text, "an arrow that is no «letter → result»");
  return found;
}

// The walk-through's steps, in order from "Шаг 1.", sharing their fields.
function walkThrough(steps) {
  const found = [];
  const fields = {};
  const actions = new RegExp([
    String.raw`Введите (?<typed>${VALUES})`,
    String.raw`введите в поле (?<retyped>[VAhStFBmC]) значение (?<again>${TYPED})${END}`,
    String.raw`Сотрите поле (?<cleared>[VAhStFBmC])`,
    String.raw`ответьте (?<letter>[^\s,.]+)(?:, а на второй вопрос — (?<route>[^\s,.]+))?`,
    String.raw`В поле (?<shown>\S+) появится (?<result>${WRITTEN})${END}`,
    String.raw`В полях остаются (?<held>${VALUES})`,
  ].join("|"), "g");
  steps.forEach(({ section, text }, index) => {
    const where = `${section}, шаг ${index + 1}`;
    if (!text.startsWith(`Шаг ${index + 1}.`))
      fail(where, text.slice(0, 20), "the steps are not numbered 1, 2, …");
    let asked = null, answered = 0;
    for (const { 0: words, groups: g } of text.matchAll(actions)) {
      if (g.typed)
        for (const [field, value] of valuesOf(g.typed))
          fields[field] = value;
      else if (g.retyped)
        fields[g.retyped] = g.again;
      else if (g.cleared)
        delete fields[g.cleared];
      else if (g.letter) {
        if (asked)
          fail(where, words, "a second question before the first one's result");
        asked = { words, answers: sought(where, words, g.letter, g.route) };
      } else if (g.shown) {
        if (!asked)
          fail(where, words, "a result that no «ответьте …» asked for");
        const [letter, route] = asked.answers;
        if (g.shown !== LETTERS[letter])
          fail(where, words, `the answer ${letter} writes ${LETTERS[letter]}, not ${g.shown}`);
        found.push(example(where, `${letter}${route ? " по пути " + route : ""} → ${g.result}`, fields, asked.answers,
          { value: g.result }));
        fields[g.shown] = g.result;
        asked = null;
        answered++;
      } else {
        const held = valuesOf(g.held).filter(([field, value]) => fields[field] !== value);
        if (held.length)
          fail(where, words, `the steps before leave ${held.map(([field]) => `${field} = ${fields[field] ?? ""}`).join(", ")}`);
      }
    }
    if (asked)
      fail(where, asked.words, "no «В поле … появится …» after the question");
    if ((text.match(/ответьте/g) ?? []).length !== answered)
      fail(where, text, "an «ответьте» that is no answer the programs take");
  });
  return found;
}

// Every worked example in the guide's text, in the order it gives them.
export function guideExamples(text) {
  const all = paragraphs(text);
  const steps = all.filter((p) => /^Шаг \d+\./.test(p.text));
  const found = [...walkThrough(steps), ...all.filter((p) => p.text.includes("→")).flatMap(shortForm)];
  if (!found.length)
    throw new GuideError("docs/Инструкция.txt: no worked examples found");
  return found;
}

// The nine field texts, in the window's order, an example types.
export const fieldTexts = ({ fields }) => FIELDS.map((field) => fields[field] ?? "");
