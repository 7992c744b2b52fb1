// A cancelled prompt of Set scale's in the page changes nothing.
import { describe } from "node:test";
import { cancelledPromptCases } from "./cancelled_prompt.js";

describe("a cancelled question of Set scale changes nothing", () => {
  cancelledPromptCases("#Command6", [
    { name: "the third scale question, by Escape", answers: ["5", "5", "Escape"] },
    { name: "the first scale question, by «Отмена»", answers: ["Отмена"] },
    // What was typed is not an answer.
    { name: "the fourth scale question, by «Отмена» over a typed number", answers: ["5", "5", "1", { type: "1", then: "Отмена" }] },
  ]);
});
