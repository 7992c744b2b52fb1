// What the tests and the page's benchmark learn from the page, counted from
// the DOM events it sends: installed before the page's own scripts with
// page.evaluateOnNewDocument(installProbe), then read as window.ZarvelonProbe.
export function installProbe() {
  const probe = {
    presents: 0,
    handlersDone: 0,
    boxesOpened: 0,
    copies: 0,
    // Each link «Копировать ссылку» put in the clipboard.
    links: [],
    warmUps: 0,
    // Where the latest labels went, in canvas pixels: a comparison of the
    // drawing with another canvas leaves them out, as glyphs may differ.
    labelBoxes: [],
    // performance.now() of the first frame that showed the engine's drawing.
    firstFrameAt: null,
  };
  window.ZarvelonProbe = probe;
  document.addEventListener("zarvelon-present", () => {
    probe.presents++;
    if (probe.firstFrameAt === null)
      requestAnimationFrame(() => {
        probe.firstFrameAt ??= performance.now();
      });
  });
  document.addEventListener("zarvelon-handler-done", () => probe.handlersDone++);
  document.addEventListener("zarvelon-box", () => probe.boxesOpened++);
  document.addEventListener("zarvelon-copied", () => probe.copies++);
  document.addEventListener("zarvelon-link-copied", (event) => probe.links.push(event.detail));
  document.addEventListener("zarvelon-warmed-up", () => probe.warmUps++);
  document.addEventListener("zarvelon-labels", (event) => {
    probe.labelBoxes.push(...event.detail.slice(-1000));
    if (probe.labelBoxes.length > 1000)
      probe.labelBoxes.splice(0, probe.labelBoxes.length - 1000);
  });
}
