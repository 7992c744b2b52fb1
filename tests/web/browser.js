// The browser engine the tests drive, chosen in this one place by
// $ZARVELON_BROWSER: chromium (the default), firefox or webkit. What the
// engines do differently for a test (where downloads go, how the browser's
// own cache is emptied) is here too, so that the tests read the same in all.
import { launchChromium } from "./chromium.js";
import { launchFirefox } from "./firefox.js";
import { launchWebKit } from "./webkit.js";

export const ENGINE = process.env.ZARVELON_BROWSER ?? "chromium";

export function launchBrowser() {
  switch (ENGINE) {
    case "chromium":
      return launchChromium();
    case "firefox":
      return launchFirefox();
    case "webkit":
      return launchWebKit();
    default:
      throw new Error(`ZARVELON_BROWSER=${ENGINE}: chromium, firefox or webkit`);
  }
}

// The options of a test that some engines cannot run: skipped there, and why.
export const skipIn = (engines, why) => ({ skip: engines.includes(ENGINE) ? why : false });

// MiniBrowser's window is never narrower than 447 px (its tool bar): a test
// at a phone's width is skipped there; the finger layout is tried in WebKit
// sideways, 844 × 390, as low as a phone.
export const tooNarrowFor = ({ width }) => skipIn(width < 447 ? ["webkit"] : [], "MiniBrowser is at least 447 px wide");

// The page's downloads go to folder until the function returned is called.
export async function sendDownloadsTo(page, folder) {
  switch (ENGINE) {
    case "chromium": {
      const cdp = await page.createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      return async () => {
        await cdp.send("Browser.setDownloadBehavior", { behavior: "default" }).catch(() => {});
        await cdp.detach().catch(() => {});
      };
    }
    case "firefox": {
      const bidi = page.browser().connection;
      await bidi.send("browser.setDownloadBehavior", { downloadBehavior: { type: "allowed", destinationFolder: folder } });
      return () => bidi.send("browser.setDownloadBehavior", { downloadBehavior: null }).catch(() => {});
    }
    default:
      return page.sendDownloadsTo(folder);
  }
}

// Nothing left in the browser's own HTTP cache for this page, so that what
// it loads next comes from the service worker or the network.
// WebKit's page is a browser of its own, its cache no older than the page,
// and classic WebDriver has no way to empty it: there the test's check that
// the worker controls the page stands alone.
export async function emptyHttpCache(page) {
  if (ENGINE === "chromium")
    await (await page.createCDPSession()).send("Network.clearBrowserCache");
  else if (ENGINE === "firefox")
    await page.setCacheEnabled(false);
}

// The network cut off, beyond the server already stopped. Firefox's offline
// emulation over BiDi refuses even the navigations a service worker would
// answer (NS_ERROR_OFFLINE), and classic WebDriver has none: there the
// stopped server is the network's absence.
export async function goOffline(page) {
  if (ENGINE === "chromium")
    await page.setOfflineMode(true);
}
