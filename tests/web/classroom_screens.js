// What the tests of the page on the classroom's screens share: the
// screens (a projector, a phone), the clipboard's permissions, and what an
// element shows of itself.
export const CLIPBOARD = ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"];
// As wide as a projector, as high as MiniBrowser's window leaves of one.
export const PROJECTOR = { width: 1920, height: 969 };
export const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true };

export const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
export const chartState = (page) => page.$eval("#chart-state", (e) => e.textContent);

// How much larger an element is drawn than it is laid out, its box on the
// screen, and its text's size.
export const seenAt = (page, selector) => page.$eval(selector, (e) => {
  const rect = e.getBoundingClientRect();
  return {
    scale: rect.width / e.offsetWidth, font: parseFloat(getComputedStyle(e).fontSize),
    left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
  };
});
