// A prompt cancelled changes nothing: the fields and the canvas stay as they
// were, and the extents are the earlier ones, so a plot draws without asking.
// Each case a test of its own, on a page of its own; the cases of Calculate
// (prompts.test.js) and of Set scale (scale_prompts.test.js) run side by side.
import { test } from "node:test";
import assert from "node:assert/strict";
import { WORKED_EXAMPLE, openPage, typeFields, fieldTexts, click, setScale, canvasDigest } from "./page_helpers.js";

export function cancelledPromptCases(button, cases) {
  for (const { name, answers } of cases)
    test(name, async () => {
      const page = await openPage();
      await typeFields(page, { ...WORKED_EXAMPLE, txt4: "7" });
      await setScale(page);
      const fields = await fieldTexts(page), pixels = await canvasDigest(page);
      await click(page, button, answers);
      assert.deepEqual(await fieldTexts(page), fields);
      assert.equal(await canvasDigest(page), pixels, "the canvas is as it was");
      await click(page, "#Command4");
      await page.close();
    });
}
