// The page loading slowly: how far its layout shifts.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { origin, newPage } from "./page_helpers.js";
import { PredefinedNetworkConditions } from "puppeteer-core";
import { installProbe } from "./probe.js";
import { tooNarrowFor } from "./browser.js";

describe("loading slowly", () => {
  // The window stands where it stays from the first frame: what the layout
  // shifts add up to while the page loads on a slow machine (a quarter of
  // this one's speed) over a slow network (Lighthouse's mobile one), at a
  // desktop's size and a phone's. Lighthouse calls under 0.1 good; the
  // window asks under 0.02. Measured where the browser reports layout shifts.
  for (const viewport of [{ width: 1280, height: 1024 }, { width: 390, height: 844, isMobile: true, hasTouch: true }])
    test(`loading slowly at ${viewport.width} × ${viewport.height}, the page hardly shifts: layout shift under 0.02`,
      tooNarrowFor(viewport), async (t) => {
      const page = await newPage([]);
      try {
        await page.evaluateOnNewDocument(installProbe);
        await page.evaluateOnNewDocument(() => {
          window.layoutShifts = null;
          if (!PerformanceObserver.supportedEntryTypes?.includes("layout-shift"))
            return;
          window.layoutShifts = [];
          const take = (shifts) => {
            for (const shift of shifts)
              if (!shift.hadRecentInput)
                window.layoutShifts.push(shift.value);
          };
          const observer = new PerformanceObserver((list) => take(list.getEntries()));
          observer.observe({ type: "layout-shift", buffered: true });
          window.takeLayoutShifts = () => take(observer.takeRecords());
        });
        await page.setViewport(viewport);
        await page.setCacheEnabled(false);
        try {
          await page.emulateCPUThrottling(4);
          await page.emulateNetworkConditions(PredefinedNetworkConditions["Slow 4G"]);
        } catch {
          return t.skip("this browser cannot be slowed down from here");
        }
        await page.goto(origin, { timeout: 60000 });
        await page.waitForFunction(() => ZarvelonProbe.presents > 0, { timeout: 60000 });
        // Its fonts in, and two frames laid out since the engine's first
        // drawing: every shift of the loading reported by then.
        const shifts = await page.evaluate(async () => {
          await document.fonts.ready;
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          window.takeLayoutShifts?.();
          return window.layoutShifts;
        });
        if (shifts === null)
          return t.skip("this browser reports no layout shifts");
        const total = shifts.reduce((sum, value) => sum + value, 0);
        assert.ok(total < 0.02, `layout shifts ${shifts.join(" + ")} = ${total}`);
      } finally {
        await page.close();
      }
    });
});
