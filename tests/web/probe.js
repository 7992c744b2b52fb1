// What the tests and the page's benchmark learn from the page, which tells
// no one: installed before the page's own scripts with
// page.evaluateOnNewDocument(installProbe), it counts what the page does
// through the browser's own calls (the chart's putImageData, a dialog's
// showModal, the clipboard's write and writeText) and, once the page's port
// module has loaded, through the port and the engine the page makes with it;
// read as window.ZarvelonProbe. Nothing of it ships with the page.
export function installProbe() {
  const probe = {
    presents: 0,
    handlersStarted: 0,
    handlersDone: 0,
    boxesOpened: 0,
    copies: 0,
    // Each link «Копировать ссылку» put in the clipboard.
    links: [],
    // The name of each file the page began to download.
    downloads: [],
    warmUps: 0,
    // Where the latest labels went, in canvas pixels: a comparison of the
    // drawing with another canvas leaves them out, as glyphs may differ.
    labelBoxes: [],
    // performance.now() of the first frame that showed the engine's drawing.
    firstFrameAt: null,
    // A promise of the end of the next handler, for a wait that polls nothing.
    handlerDone: () => new Promise((resolve) => handlerWaiters.push(resolve)),
  };
  const handlerWaiters = [];
  window.ZarvelonProbe = probe;

  // The first focus the page gives: to what, whether from inside a frame's
  // callbacks (which run before that frame is laid out and shown), and after
  // how many of those callbacks had run.
  probe.firstFocus = null;
  let frameCallbacks = 0, inFrame = false;
  const requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return requestFrame.call(this, (time) => {
      inFrame = true;
      try {
        callback(time);
      } finally {
        inFrame = false;
        frameCallbacks++;
      }
    });
  };
  addEventListener("focusin", (event) => {
    probe.firstFocus ??= { id: event.target.id, inFrame, afterFrames: frameCallbacks };
  }, true);

  // The engine's image put on the chart.
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = putImageData.apply(this, args);
    if (this.canvas.id === "chart") {
      probe.presents++;
      if (probe.firstFrameAt === null)
        requestAnimationFrame(() => {
          probe.firstFrameAt ??= performance.now();
        });
    }
    return result;
  };

  // A download: a click on a link that names its file.
  const clickLink = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function (...args) {
    if (this.hasAttribute("download"))
      probe.downloads.push(this.download);
    return clickLink.apply(this, args);
  };

  // The prompt and message box.
  const showModal = HTMLDialogElement.prototype.showModal;
  HTMLDialogElement.prototype.showModal = function (...args) {
    const result = showModal.apply(this, args);
    if (this.id === "box")
      probe.boxesOpened++;
    return result;
  };

  // A copy the clipboard took.
  if (typeof Clipboard !== "undefined") {
    const write = Clipboard.prototype.write;
    Clipboard.prototype.write = function (...args) {
      return write.apply(this, args).then((result) => {
        probe.copies++;
        return result;
      });
    };
    // The page writes text to the clipboard only as a link to the setup.
    const writeText = Clipboard.prototype.writeText;
    Clipboard.prototype.writeText = function (text, ...rest) {
      return writeText.call(this, text, ...rest).then((result) => {
        probe.links.push(text);
        return result;
      });
    };
  }

  // The engine made with the page's port is the settings object it was given,
  // which has no warm-up of its own until the engine sets it: a setter all
  // objects inherit catches that and counts each call.
  Object.defineProperty(Object.prototype, "_zarvelon_warm_up", {
    configurable: true,
    set(run) {
      let current = run;
      const counted = (...args) => {
        probe.warmUps++;
        return current(...args);
      };
      Object.defineProperty(this, "_zarvelon_warm_up", {
        configurable: true,
        enumerable: true,
        get: () => counted,
        set: (next) => {
          current = next;
        },
      });
    },
  });

  // A handler ends where the page, having started one (handlerStarts), is no
  // longer busy; the labels are boxed as the port is handed them. Only in a
  // served document, by its whole address: Firefox resolves a relative one
  // against its own files.
  if (location.protocol !== "http:" && location.protocol !== "https:")
    return;
  import(new URL("port.js", document.baseURI).href).then(({ port }) => {
    let inHandler = false, busy = port.state.busy;
    const handlerStarts = port.handlerStarts;
    port.handlerStarts = (...args) => {
      inHandler = true;
      probe.handlersStarted++;
      return handlerStarts(...args);
    };
    Object.defineProperty(port.state, "busy", {
      configurable: true,
      enumerable: true,
      get: () => busy,
      set: (value) => {
        busy = value;
        if (!value && inHandler) {
          inHandler = false;
          probe.handlersDone++;
          for (const resolve of handlerWaiters.splice(0))
            resolve();
        }
      },
    });
    const flushLabels = port.flushLabels;
    port.flushLabels = (heap, pointer, width, height, corners, count, texts, textBytes) => {
      recordLabelBoxes(heap, width, height, corners, count, texts, textBytes);
      return flushLabels(heap, pointer, width, height, corners, count, texts, textBytes);
    };
  }, () => {});

  // Each label's box as the canvas's font measures its text, from its top-left
  // corner, a pixel of room each way; the latest thousand kept.
  let measure = null;
  function recordLabelBoxes(heap, width, height, corners, count, texts, textBytes) {
    if (!measure) {
      measure = document.createElement("canvas").getContext("2d");
    }
    const style = getComputedStyle(document.getElementById("chart"));
    measure.font = style.font || `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const at = new Float64Array(heap.buffer, corners, count * 2);
    const textOf = new TextDecoder().decode(heap.subarray(texts, texts + textBytes)).split("\0");
    const boxes = [];
    for (let n = Math.max(0, count - 1000); n < count; n++) {
      const x = at[2 * n], y = at[2 * n + 1], left = Math.floor(x), top = Math.floor(y);
      const metrics = measure.measureText(textOf[n]);
      const w = Math.ceil(metrics.width + (x - left)) + 2;
      const h = Math.ceil(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent + (y - top)) + 2;
      if (left < width && top < height && left + w > 0 && top + h > 0)
        boxes.push({ left, top, width: w, height: h });
    }
    probe.labelBoxes.push(...boxes);
    if (probe.labelBoxes.length > 1000)
      probe.labelBoxes.splice(0, probe.labelBoxes.length - 1000);
  }
}
