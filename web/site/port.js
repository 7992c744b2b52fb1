// The page's side of the browser port: what the engine calls, through the
// imports of web/web_imports.js, which find this object as the engine's
// `port` setting (window.js makes the engine with it). Its prompts,
// messages and progress are the <dialog>s of the page, which it awaits
// through Asyncify; the canvas image lives in the engine's memory and is put
// on the <canvas> whole. The window's own behaviour is in window.js.
//
// What happens here is also told as DOM events on document, for whoever
// listens (nothing in the page does): "zarvelon-present", "zarvelon-box",
// "zarvelon-labels" (detail: the boxes of the labels inked together, in
// canvas pixels) and, from window.js, "zarvelon-handler-done" and
// "zarvelon-copied".

export const port = (() => {
  const $ = (id) => document.getElementById(id);
  // The message box's icons by the names the engine gives them
  // (messageIconName), each with its name for a screen reader.
  const ICONS = new Map([["error", "Ошибка"], ["warning", "Предупреждение"], ["question", "Вопрос"]]);

  const state = {
    // A handler is running (or the engine has not loaded): the window takes no clicks.
    busy: true,
    progressCancelled: false,
  };

  const tell = (name, detail) => document.dispatchEvent(new CustomEvent(name, { detail }));

  let chartContext, scratch, scratchContext;

  function canvases() {
    if (!chartContext) {
      chartContext = $("chart").getContext("2d");
      scratch = document.createElement("canvas");
      scratchContext = scratch.getContext("2d", { willReadFrequently: true });
    }
  }

  function fieldText(position) {
    return $("txt" + (position + 1)).value;
  }

  // A result: into the field, and said to a screen reader by its caption.
  function setFieldText(position, text) {
    const field = $("txt" + (position + 1));
    field.value = text;
    field.dispatchEvent(new Event("input", { bubbles: true }));
    const caption = field.previousElementSibling ? field.previousElementSibling.textContent : "";
    $("announce").textContent = text ? `${caption} = ${text}` : "";
  }

  // The one modal box: a prompt (with input, ОК and Отмена) or a message
  // (icon, by one of ICONS' names, and ОК). Resolves with the typed text, or
  // null when cancelled.
  function openBox(title, text, icon, withInput) {
    const box = $("box"), input = $("box-input"), iconView = $("box-icon");
    $("box-title").textContent = title;
    $("box-text").textContent = text;
    if (ICONS.has(icon)) {
      iconView.className = "icon " + icon;
      iconView.setAttribute("aria-label", ICONS.get(icon));
      iconView.hidden = false;
    } else {
      iconView.hidden = true;
    }
    input.hidden = !withInput;
    input.value = "";
    $("box-cancel").hidden = !withInput;
    box.returnValue = "";
    return new Promise((resolve) => {
      box.addEventListener("close", () => resolve(box.returnValue === "ok" ? input.value : null), { once: true });
      box.showModal();
      tell("zarvelon-box");
      (withInput ? input : $("box-ok")).focus();
    });
  }

  async function askText(prompt, title) {
    const answer = await openBox(title, prompt, null, true);
    return answer === null ? "" : answer;
  }

  async function showMessage(text, title, icon) {
    await openBox(title, text, icon, false);
  }

  function present(heap, pointer, width, height) {
    canvases();
    const pixels = new Uint8ClampedArray(heap.buffer, pointer, width * height * 4);
    chartContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    tell("zarvelon-present");
  }

  // Labels into the engine's image: each text in the canvas's font, black,
  // its top-left corner at (x, y), laid over the pixels under it. The engine
  // places labels as they come and hands them over together, before it paints
  // another colour (a box, a clear) and before the image is shown: one
  // fillText each into a scratch canvas of the image's size, then one read of
  // it and one pass over the image. Ink is black, as are lines and points:
  // black over black is black, and two labels laid one after the other
  // darken a pixel as much as both laid at once, so the order changes nothing.
  // corners: count (x, y) pairs of doubles; texts: textBytes of UTF-8, each
  // label's text ended by a zero byte.
  const utf8 = new TextDecoder();
  function flushLabels(heap, pointer, width, height, corners, count, texts, textBytes) {
    if (!count)
      return;
    // The scratch canvas only grows: resizing it would reset its font.
    if (scratch.width < width || scratch.height < height) {
      scratch.width = Math.max(scratch.width, width);
      scratch.height = Math.max(scratch.height, height);
      scratchFont = null;
    }
    useLabelFont();
    const at = new Float64Array(heap.buffer, corners, count * 2);
    const textOf = utf8.decode(heap.subarray(texts, texts + textBytes)).split("\0");
    const { ascent, descent } = fontMeasured();
    const drawn = [], boxes = [];
    let boxLeft = Infinity, boxTop = Infinity, boxRight = -Infinity, boxBottom = -Infinity;
    for (let n = 0; n < count; n++) {
      const x = at[2 * n], y = at[2 * n + 1], text = textOf[n];
      const left = Math.floor(x), top = Math.floor(y);
      const w = Math.ceil(labelWidth(text) + (x - left)) + 2, h = Math.ceil(ascent + descent + (y - top)) + 2;
      if (left >= width || top >= height || left + w <= 0 || top + h <= 0)
        continue;
      boxes.push({ left, top, width: w, height: h });
      drawn.push(n);
      boxLeft = Math.min(boxLeft, left);
      boxTop = Math.min(boxTop, top);
      boxRight = Math.max(boxRight, left + w);
      boxBottom = Math.max(boxBottom, top + h);
    }
    if (!drawn.length)
      return;
    tell("zarvelon-labels", boxes);
    const left = Math.max(0, boxLeft), top = Math.max(0, boxTop);
    const w = Math.min(width, boxRight) - left, h = Math.min(height, boxBottom) - top;
    scratchContext.clearRect(left, top, w, h);
    scratchContext.fillStyle = "#000";
    scratchContext.textBaseline = "alphabetic";
    for (const n of drawn)
      scratchContext.fillText(textOf[n], at[2 * n], at[2 * n + 1] + ascent);
    const ink = scratchContext.getImageData(left, top, w, h).data;
    const image = new Uint8Array(heap.buffer, pointer, width * height * 4);
    for (let j = 0; j < h; j++) {
      for (let i = 0, k = j * w * 4, d = ((top + j) * width + left) * 4; i < w; i++, k += 4, d += 4) {
        const a = ink[k + 3];
        if (a === 0)
          continue;
        for (let c = 0; c < 3; c++)
          image[d + c] = Math.round((ink[k + c] * a + image[d + c] * (255 - a)) / 255);
      }
    }
  }

  // As the desktop canvas measures its ink: the last inked column and row,
  // counted from the label's top-left corner. Asked only for a label on the
  // right or bottom edge, where the ink moves it.
  function labelInk(text) {
    useLabelFont();
    const metrics = scratchContext.measureText(text);
    return {
      right: Math.ceil(metrics.actualBoundingBoxRight) - 1,
      bottom: Math.ceil(metrics.fontBoundingBoxAscent + metrics.actualBoundingBoxDescent) - 1,
    };
  }

  // The canvas's font is looked up once a handler (Set scale prints thousands
  // of labels) and set on the scratch canvas only when it changes.
  let labelFont = null, scratchFont = null;
  function useLabelFont() {
    canvases();
    labelFont ??= canvasFont();
    if (scratchFont !== labelFont) {
      scratchContext.font = labelFont;
      scratchFont = labelFont;
    }
  }

  // What a label's box needs of the font, measured once a font: its ascent
  // and descent, and for the characters tick labels are made of, each one's
  // advance and how much each pair of them is kerned. A tick label's width is
  // then their sum, as a shaper that positions glyphs pair by pair finds it;
  // checked on a few longer texts, else (a font that shapes them otherwise)
  // and for any other text the text is measured whole.
  const TICK_ALPHABET = " -+.0123456789e";
  let fontMeasures = { font: null };
  function fontMeasured() {
    if (fontMeasures.font === labelFont)
      return fontMeasures;
    const width = (text) => scratchContext.measureText(text).width;
    const advance = new Map(), kerning = new Map();
    for (const c of TICK_ALPHABET)
      advance.set(c, width(c));
    for (const a of TICK_ALPHABET)
      for (const b of TICK_ALPHABET) {
        const kern = width(a + b) - advance.get(a) - advance.get(b);
        if (kern !== 0)
          kerning.set(a + b, kern);
      }
    const metrics = scratchContext.measureText(TICK_ALPHABET);
    fontMeasures = { font: labelFont, ascent: metrics.fontBoundingBoxAscent, descent: metrics.fontBoundingBoxDescent, advance, kerning };
    for (const text of [TICK_ALPHABET, " 1111.1", "-1.11e-11", " 9876543210"])
      if (Math.abs(tickLabelWidth(text) - width(text)) > 0.01)
        fontMeasures.advance = null;
    return fontMeasures;
  }
  // The width of a text of the tick alphabet, or undefined.
  function tickLabelWidth(text) {
    const { advance, kerning } = fontMeasures;
    let sum = 0, previous = "";
    for (const c of text) {
      const width = advance.get(c);
      if (width === undefined)
        return undefined;
      sum += width + (kerning.get(previous + c) ?? 0);
      previous = c;
    }
    return sum;
  }
  // Added in another order than the shaper's, a sum may round the other way
  // at a whole pixel: the box's margin holds that.
  function labelWidth(text) {
    return (fontMeasured().advance && tickLabelWidth(text)) ?? scratchContext.measureText(text).width;
  }

  // Before each handler: the page's font may have changed since the last one.
  function handlerStarts() {
    labelFont = null;
  }

  function canvasFont() {
    const style = getComputedStyle($("chart"));
    return style.font || `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  }

  // step is of the bar's max, or -1 for a busy bar.
  function showProgress(title, label, step) {
    const dialog = $("progress");
    if (!dialog.open) {
      $("progress-title").textContent = title;
      $("progress-label").textContent = label;
      state.progressCancelled = false;
      dialog.showModal();
      $("progress-cancel").focus();
    }
    if (step < 0)
      $("progress-bar").removeAttribute("value");
    else
      $("progress-bar").value = step;
  }

  // Back to the engine once the page has painted a frame (or soon, in a
  // hidden tab where frames do not come), with 1 when Cancel was pressed.
  function yieldToPage() {
    return new Promise((resolve) => {
      let done = false;
      const resume = () => {
        if (done)
          return;
        done = true;
        setTimeout(() => resolve(state.progressCancelled ? 1 : 0), 0);
      };
      requestAnimationFrame(resume);
      setTimeout(resume, 100);
    });
  }

  function progressCancelled() {
    return state.progressCancelled ? 1 : 0;
  }

  function hideProgress() {
    const dialog = $("progress");
    if (dialog.open)
      dialog.close();
    state.progressCancelled = false;
  }

  return {
    state,
    tell,
    fieldText,
    setFieldText,
    askText,
    showMessage,
    present,
    flushLabels,
    labelInk,
    handlerStarts,
    showProgress,
    yieldToPage,
    progressCancelled,
    hideProgress,
  };
})();
