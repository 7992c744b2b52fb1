// A cancelled prompt of Calculate's in the page changes nothing.
import { describe } from "node:test";
import { cancelledPromptCases } from "./cancelled_prompt.js";

describe("a cancelled question of Calculate changes nothing", () => {
  cancelledPromptCases("#Command1", [
    { name: "the sought quantity, by Escape", answers: ["Escape"] },
    { name: "the route, by «Отмена»", answers: ["v", "Отмена"] },
    { name: "the route, by ОК on an empty line", answers: ["v", ""] },
    // What was typed is not an answer.
    { name: "the sought quantity, by Escape over a typed letter", answers: [{ type: "s", then: "Escape" }] },
  ]);
});
