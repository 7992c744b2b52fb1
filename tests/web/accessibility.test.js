// The page's accessibility, and its markup.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { HtmlValidate } from "html-validate";
import { here, SITE, openPage, waitAtRest, startLongPlot } from "./page_helpers.js";
import { tooNarrowFor } from "./browser.js";

describe("accessibility", () => {
  const AXE = path.join(here, "node_modules/axe-core/axe.min.js");
  const audit = async (page) => {
    const result = await page.evaluate(async () => {
      const found = await axe.run(document, {
        runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"] },
      });
      return found.violations.map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(" ")) }));
    });
    return result;
  };
  // Each state opened on a page at rest, audited, and left.
  const states = {
    "nothing open": { open: async () => {}, leave: async () => {} },
    "the prompt": {
      open: (page) => page.click("#Command1"), shown: "#box[open]", leave: (page) => page.keyboard.press("Escape"),
    },
    "Help's message": {
      open: (page) => page.click("#Command2"), shown: "#box[open]", leave: (page) => page.keyboard.press("Enter"),
    },
    "the guide": {
      open: (page) => page.click("#guide-open"), shown: "#guide[open] .guide", leave: (page) => page.keyboard.press("Escape"),
    },
    "the chart's menu": {
      open: (page) => page.click("#chart", { button: "right" }), shown: "#menu:not([hidden])",
      leave: (page) => page.keyboard.press("Escape"),
    },
    "the chart alone": {
      open: (page) => page.click("#chart-alone"), shown: ".chart-alone", leave: (page) => page.keyboard.press("Escape"),
    },
  };
  for (const viewport of [{ width: 390, height: 844, isMobile: true, hasTouch: true }, { width: 1280, height: 1024 }])
    test(`axe-core finds nothing at ${viewport.width} × ${viewport.height}, with each dialog, the menu or the chart alone open`,
      tooNarrowFor(viewport), async () => {
      const page = await openPage(viewport);
      await page.evaluate(await readFile(AXE, "utf8"));
      for (const [name, state] of Object.entries(states)) {
        await state.open(page);
        if (state.shown)
          await page.waitForSelector(state.shown);
        assert.deepEqual(await audit(page), [], name);
        await state.leave(page);
        await waitAtRest(page);
      }
      await page.close();
    });

  test("axe-core finds nothing with the progress of a long plot open", async () => {
    const { page, ended } = await startLongPlot("1e300");
    await page.evaluate(await readFile(AXE, "utf8"));
    assert.deepEqual(await audit(page), []);
    await page.click("#progress-cancel");
    await ended();
    await page.close();
  });
});


// The built page and its guide as the HTML standard has them (the
// validator's standard rules, not its style preferences).
describe("the markup", () => {
  for (const file of ["index.html", "guide.html"])
    test(`${file} is valid HTML`, async () => {
      const validator = new HtmlValidate({ extends: ["html-validate:standard"] });
      const report = await validator.validateFile(path.join(SITE, file));
      const errors = report.results.flatMap((result) => result.messages.map((m) => `${m.line}:${m.column} ${m.ruleId}: ${m.message}`));
      assert.deepEqual(errors, []);
    });
});
