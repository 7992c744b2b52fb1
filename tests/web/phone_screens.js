// The screens of the phone and tablet tests, and where a control lies on them.
export const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true };
export const PHONE_SIDEWAYS = { width: 844, height: 390, isMobile: true, hasTouch: true };
export const TABLET = { width: 768, height: 1024, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 1024 };

export const rect = (page, selector) =>
  page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  });

export const middleOf = async (page, selector) => {
  const r = await rect(page, selector);
  return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
};
