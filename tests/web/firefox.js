// Debian's firefox-esr (or $FIREFOX) for the browser tests, headless, over
// WebDriver BiDi. Each browser starts from a copy of a profile that this
// Firefox has started with once and been closed at about:blank, nothing
// visited: a fresh profile's first start costs it another second or so of
// the processor. The profile is kept in node_modules/.cache/ under the
// program's path, size and time, so another build makes another; the copy
// goes with the browser.
import { createHash } from "node:crypto";
import { cp, mkdir, mkdtemp, realpath, rename, rm, stat } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const FIREFOX = process.env.FIREFOX ?? "/usr/bin/firefox-esr";
const CACHE = path.join(path.dirname(fileURLToPath(import.meta.url)), "node_modules/.cache");

// Its downloads panel, opened by a download, would take the keys meant for
// the next page. Closing, it stops once its profile is written, without the
// clean-up of a shutdown proper: some 0.4 s where it took 4.
const launch = (userDataDir) =>
  puppeteer.launch({
    browser: "firefox",
    executablePath: FIREFOX,
    userDataDir,
    extraPrefsFirefox: { "browser.download.alwaysOpenPanel": false, "toolkit.shutdown.fastShutdownStage": 3 },
  });

// The started profile, or null while there is none yet: the first test
// that finds none makes it, the others meanwhile start from a fresh one.
async function startedProfile() {
  const program = await realpath(FIREFOX);
  const { size, mtimeMs } = await stat(program);
  const key = createHash("sha256").update(`${program} ${size} ${mtimeMs}`).digest("hex").slice(0, 16);
  const kept = path.join(CACHE, `firefox-profile-${key}`);
  if (await stat(kept).then(() => true, () => false))
    return kept;
  await mkdir(CACHE, { recursive: true });
  // Making it is a folder beside it, which no other test can make meanwhile;
  // one left by a test that was stopped is stale after a few minutes.
  const folder = `${kept}.making`;
  const taken = await mkdir(folder).then(() => true, () => false) ||
    (Date.now() - (await stat(folder).then((s) => s.mtimeMs, () => Date.now())) > 300000 &&
      await rm(folder, { recursive: true, force: true }).then(() => mkdir(folder)).then(() => true, () => false));
  if (!taken)
    return null;
  try {
    const made = path.join(folder, "profile");
    const browser = await launch(made);
    await (await browser.newPage()).goto("about:blank");
    await browser.close();
    await cp(made, path.join(folder, "kept"), { recursive: true, filter: unlocked });
    await rename(path.join(folder, "kept"), kept);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
  return kept;
}

// A Firefox's lock files are no part of a profile to copy.
const unlocked = (file) => !["lock", ".parentlock"].includes(path.basename(file));

export async function launchFirefox() {
  const kept = await startedProfile();
  if (!kept)
    return launch(undefined);
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-firefox-"));
  try {
    const profile = path.join(folder, "profile");
    await cp(kept, profile, { recursive: true, filter: unlocked });
    const browser = await launch(profile);
    const close = browser.close.bind(browser);
    browser.close = async () => {
      try {
        await close();
      } finally {
        await rm(folder, { recursive: true, force: true });
      }
    };
    return browser;
  } catch (error) {
    await rm(folder, { recursive: true, force: true });
    throw error;
  }
}
