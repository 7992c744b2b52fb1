// What the printed page's tests share: the page printed into a PDF and read
// back with poppler's tools, and what a sheet must show.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { ENGINE, skipIn } from "./browser.js";

// WebKitGTK's WebDriver has no print command.
export const PRINTS = skipIn(["webkit"], "WebKitGTK's WebDriver has no print command");

// The page printed as a user prints it (page.pdf tells beforeprint, as the
// browser's Print does) into a PDF read back with poppler's tools.
export async function printed(page) {
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-print-"));
  try {
    // Printing to PDF lays the page out for print media in any engine;
    // Chromium is told so as well, as its print preview would be.
    if (ENGINE === "chromium")
      await page.emulateMediaType("print");
    const pdf = path.join(folder, "page.pdf");
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true, timeout: 120000 });
    const run = async (command, ...args) => (await promisify(execFile)(command, args, { maxBuffer: 1 << 28 })).stdout;
    // Less the invisible marks that isolate each value's direction.
    const layout = (await run("pdftotext", "-layout", pdf, "-")).replace(/[\u2068\u2069]/g, "");
    return {
      info: await run("pdfinfo", pdf),
      text: layout.replace(/\s+/g, " "),
      lines: layout.split("\n").map((line) => line.replace(/\s+/g, " ").trim()),
      bbox: await run("pdftotext", "-bbox", pdf, "-"),
      images: (await run("pdfimages", "-list", pdf)).split("\n").slice(2).filter(Boolean),
    };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

export const onePage = ({ info }) => {
  assert.match(info, /^Pages:\s+1$/m);
  const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts \(A4\)/m.exec(info);
  assert.ok(size && Number(size[1]) > Number(size[2]), `an A4 page on its side: ${info}`);
};
