// The browser that the tests and the page's benchmark drive: Debian's
// chromium (or $CHROMIUM), headless, with puppeteer-core as package-lock.json
// pins it. Its sandbox cannot start as root, and only there is it left off.
import puppeteer from "puppeteer-core";

const CHROMIUM = process.env.CHROMIUM ?? "/usr/bin/chromium";

export const launchChromium = (args = []) =>
  puppeteer.launch({
    executablePath: CHROMIUM,
    args: ["--disable-gpu", ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []), ...args],
  });
