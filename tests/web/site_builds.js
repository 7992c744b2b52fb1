// Another build of the site, for the tests of the service worker: a copy of
// the built site whose page files are changed as a changed source would
// change them, then made whole by the build's own steps (web/site.cmake): the
// guide from its text, and the worker with the new files' digests and so a
// new cache name.
import { execFile } from "node:child_process";
import { cp, readdir, readFile, rm, utimes, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { root, SITE } from "./page_helpers.js";

const SITE_STEPS = path.join(root, "web/site.cmake");

const runStep = (mode, input, output, extra = []) =>
  promisify(execFile)("cmake", [`-DMODE=${mode}`, `-DIN=${input}`, `-DOUT=${output}`, ...extra, "-P", SITE_STEPS]);

// The built site copied to folder, every file dated `age` milliseconds back.
// HTTP dates a file to the second, and a server that compares those dates
// (this project's, Python's) calls a file rewritten within the second of the
// copy not modified: so the copy is dated a minute back by default, as an
// earlier build would be, and what a rebuild writes is newer.
const BUILD_AGE_MS = 60 * 1000;
export async function copySite(folder, age = BUILD_AGE_MS) {
  await cp(SITE, folder, { recursive: true });
  const then = new Date(Date.now() - age);
  for (const name of await readdir(folder))
    await utimes(path.join(folder, name), then, then);
}

// The addresses the worker of the site in folder keeps, with their digests.
export async function workerFiles(folder) {
  const worker = await readFile(path.join(folder, "sw.js"), "utf8");
  return [...worker.matchAll(/\["([^"]+)", "([0-9a-f]{64})"\]/g)].map(([, name, sha256]) => ({ name, sha256 }));
}

export async function cacheName(folder) {
  return /"(zarvelon-[0-9a-f]{16})"/.exec(await readFile(path.join(folder, "sw.js"), "utf8"))[1];
}

// The worker step of the build run again over the files in folder.
export async function rebuildWorker(folder) {
  const files = (await workerFiles(folder)).filter(({ name }) => name !== "./").map(({ name }) => path.join(folder, name));
  await runStep("worker", path.join(root, "web/site/sw.js"), path.join(folder, "sw.js"), [`-DFILES=${files.join(";")}`]);
}

// The guide made again from its text with `line` put first, in the
// document the build made.
export async function rebuildGuide(folder, line) {
  const text = path.join(folder, "guide.txt");
  const guide = path.join(folder, "guide.html");
  await writeFile(text, line + "\n" + await readFile(path.join(root, "docs/Инструкция.txt"), "utf8"));
  try {
    await runStep("guide", text, guide, [`-DFRAME=${guide}`]);
  } finally {
    await rm(text);
  }
}

// The next build in folder: the page's first script, the guide's module
// (which the page fetches only when the guide is first opened) and the
// guide's text changed, as a developer changes three sources, and the
// build's steps run for them. Each script marks the page with its build
// (data-build, data-guide-build) as it runs.
export const NEXT_BUILD_LINE = "Следующая сборка.";
export async function nextBuild(folder) {
  for (const [name, mark] of [["window.js", "build"], ["guide.js", "guideBuild"]]) {
    const script = path.join(folder, name);
    await writeFile(script, await readFile(script, "utf8") + `document.documentElement.dataset.${mark} = "next";\n`);
  }
  await rebuildGuide(folder, NEXT_BUILD_LINE);
  await rebuildWorker(folder);
}
