// The page's side of the browser port: what the engine calls, through the
// imports of web/web_imports.js, which find this object as the engine's
// `port` setting (loading.js makes the engine with it). Its prompts,
// messages and progress are the <dialog>s of the page, which it awaits
// through Asyncify; the canvas image lives in the engine's memory and is put
// on the <canvas> whole. The window's own behaviour is in the modules
// loading.js starts.

export const port = (() => {
  const $ = (id) => document.getElementById(id);
  // The message box's icons by the names the engine gives them
  // (messageIconName), each with its name for a screen reader.
  const ICONS = new Map([["error", @ERROR_ICON_JS@], ["warning", @WARNING_ICON_JS@], ["question", @QUESTION_ICON_JS@]]);

  const state = {
    // A handler is running (or the engine has not loaded): the window takes no clicks.
    busy: true,
    progressCancelled: false,
  };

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
  // (icon, by one of ICONS' names, ОК and, when it offers the guide, the
  // button that opens it). Resolves with the typed text, or null when
  // cancelled; the guide opens once the box has closed.
  function openBox(title, text, icon, withInput, offer = "") {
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
    $("box-guide").hidden = offer !== "guide";
    box.returnValue = "";
    return new Promise((resolve) => {
      box.addEventListener("close", () => {
        // As the title bar's control does.
        if (box.returnValue === "guide")
          $("guide-open").click();
        resolve(box.returnValue === "ok" ? input.value : null);
      }, { once: true });
      box.showModal();
      (withInput ? input : $("box-ok")).focus();
    });
  }

  async function askText(prompt, title) {
    const answer = await openBox(title, prompt, null, true);
    return answer === null ? "" : answer;
  }

  // offer: "guide" for the button that opens the guide (messageOfferName).
  async function showMessage(text, title, icon, offer = "") {
    await openBox(title, text, icon, false, offer);
  }

  function present(heap, pointer, width, height) {
    canvases();
    const pixels = new Uint8ClampedArray(heap.buffer, pointer, width * height * 4);
    chartContext.putImageData(new ImageData(pixels, width, height), 0, 0);
  }

  // Labels into the engine's image: each text in the canvas's font, black,
  // its top-left corner at (x, y), laid over the pixels under it. The engine
  // places labels as they come and hands them over together, before it paints
  // another colour (a box, a clear) and before the image is shown: their
  // coverage laid from the font's glyphs (inkByGlyphs), or else one fillText
  // each into a scratch canvas of the image's size and one read of it; then
  // one pass over the image. Ink is black, as are lines and points:
  // black over black is black, and two labels laid one after the other
  // darken a pixel as much as both laid at once, so the order changes nothing.
  // corners: count (x, y) pairs of doubles; texts: textBytes of UTF-8, each
  // label's text ended by a zero byte.
  const utf8 = new TextDecoder();
  function flushLabels(heap, pointer, width, height, corners, count, texts, textBytes) {
    if (!count)
      return;
    canvases();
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
    const drawn = [];
    let boxLeft = Infinity, boxTop = Infinity, boxRight = -Infinity, boxBottom = -Infinity;
    for (let n = 0; n < count; n++) {
      const x = at[2 * n], y = at[2 * n + 1], text = textOf[n];
      const left = Math.floor(x), top = Math.floor(y);
      const w = Math.ceil(labelWidth(text) + (x - left)) + 2, h = Math.ceil(ascent + descent + (y - top)) + 2;
      if (left >= width || top >= height || left + w <= 0 || top + h <= 0)
        continue;
      drawn.push(n);
      boxLeft = Math.min(boxLeft, left);
      boxTop = Math.min(boxTop, top);
      boxRight = Math.max(boxRight, left + w);
      boxBottom = Math.max(boxBottom, top + h);
    }
    if (!drawn.length)
      return;
    const left = Math.max(0, boxLeft), top = Math.max(0, boxTop);
    const w = Math.min(width, boxRight) - left, h = Math.min(height, boxBottom) - top;
    const image = new Uint8Array(heap.buffer, pointer, width * height * 4);
    const alpha = inkByGlyphs(at, textOf, drawn, ascent, left, top, w, h) ?? inkByText(at, textOf, drawn, ascent, left, top, w, h);
    // The ink is black: only its coverage darkens the image.
    for (let j = 0; j < h; j++) {
      for (let i = 0, k = j * w, d = ((top + j) * width + left) * 4; i < w; i++, k++, d += 4) {
        const a = alpha[k];
        if (a === 0)
          continue;
        for (let c = 0; c < 3; c++)
          image[d + c] = Math.round((image[d + c] * (255 - a)) / 255);
      }
    }
  }

  // The labels filled as text into the scratch canvas, black on clear: its
  // alpha is their coverage over the box (left, top, w, h).
  function inkByText(at, textOf, drawn, ascent, left, top, w, h) {
    scratchContext.clearRect(left, top, w, h);
    scratchContext.fillStyle = "#000";
    scratchContext.textBaseline = "alphabetic";
    for (const n of drawn)
      scratchContext.fillText(textOf[n], at[2 * n], at[2 * n + 1] + ascent);
    const ink = scratchContext.getImageData(left, top, w, h).data;
    const alpha = new Uint8Array(w * h);
    for (let k = 0; k < alpha.length; k++)
      alpha[k] = ink[4 * k + 3];
    return alpha;
  }

  // Tick labels inked without fillText, which costs microseconds a label
  // (Set scale places 20 000): each glyph's coverage as the canvas inks it,
  // taken once a font, laid where the canvas would lay it. The canvas puts a
  // glyph's pen position, in single precision, on a quarter of a pixel across
  // and a whole pixel down (adding an eighth and a half and flooring), and
  // lays black coverage s over coverage d as s + d·(256 − s)/256, floored.
  // That is Chromium's; the glyphs are used only when they give, on a few
  // piled labels, exactly the canvas's own pixels (fontGlyphs), else and for
  // any text outside the tick alphabet the labels are filled as text.
  // Returns the coverage over the box (left, top, w, h), or null.
  const f32 = Math.fround;
  function inkByGlyphs(at, textOf, drawn, ascent, left, top, w, h) {
    const masks = fontGlyphs();
    if (!masks)
      return null;
    const alpha = new Uint8Array(w * h);
    for (const n of drawn)
      if (!layLabel(alpha, masks, textOf[n], at[2 * n], at[2 * n + 1] + ascent, left, top, w, h))
        return null;
    return alpha;
  }

  // One label's glyphs into the coverage of the image's box (left, top, w, h),
  // its baseline starting at the image's (x, y), rounded in the image's
  // coordinates as the canvas rounds them. False for a text outside the
  // tick alphabet.
  function layLabel(alpha, masks, text, x, y, left, top, w, h) {
    const { advances, kerns } = fontMeasures;
    const originX = f32(x), iy = Math.floor(f32(f32(y) + 0.5)) - top;
    let pen = 0, previous = -1;
    for (let n = 0; n < text.length; n++) {
      const code = text.charCodeAt(n), c = code < 128 ? index[code] : -1;
      if (c < 0)
        return false;
      if (previous >= 0)
        pen = f32(pen + kerns[previous * ALPHABET_SIZE + c]);
      const b = f32(f32(originX + pen) + 0.125), whole = Math.floor(b), ix = whole - left;
      const mask = masks[c * PHASES + Math.floor((b - whole) * PHASES)];
      pen = f32(pen + advances[c]);
      previous = c;
      const { du, dv, s } = mask;
      if (ix + mask.left >= 0 && ix + mask.right < w && iy + mask.top >= 0 && iy + mask.bottom < h) {
        const base = iy * w + ix;
        for (let i = 0; i < s.length; i++) {
          const k = base + dv[i] * w + du[i], a = s[i];
          alpha[k] = a + ((alpha[k] * (256 - a)) >> 8);
        }
      } else {
        for (let i = 0; i < s.length; i++) {
          const px = ix + du[i], py = iy + dv[i];
          if (px < 0 || py < 0 || px >= w || py >= h)
            continue;
          const k = py * w + px, a = s[i];
          alpha[k] = a + ((alpha[k] * (256 - a)) >> 8);
        }
      }
    }
    return true;
  }

  // The tick alphabet's glyphs in the label font, once a font: for each
  // character (by its place in the alphabet) at each quarter-pixel phase,
  // its inked pixels (du, dv from the glyph's pixel at its pen position,
  // coverage s) and their bounds. null when the shaping is not pair by pair
  // (fontMeasured) or the canvas does not ink labels as layLabel does.
  const PHASES = 4;
  function fontGlyphs() {
    const measures = fontMeasured();
    if (measures.masks !== undefined)
      return measures.masks;
    measures.masks = null;
    if (!measures.pairwise)
      return null;
    const cell = Math.ceil(Math.max(...measures.advances)) + 2 * Math.ceil(measures.ascent + measures.descent) + 4;
    const canvas = document.createElement("canvas");
    canvas.width = cell * ALPHABET_SIZE;
    canvas.height = cell * PHASES;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.font = labelFont;
    context.fillStyle = "#000";
    context.textBaseline = "alphabetic";
    const margin = Math.floor(cell / 2);
    for (let c = 0; c < ALPHABET_SIZE; c++)
      for (let p = 0; p < PHASES; p++)
        context.fillText(TICK_ALPHABET[c], c * cell + margin + p / PHASES, p * cell + margin);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const masks = [];
    for (let c = 0; c < ALPHABET_SIZE; c++)
      for (let p = 0; p < PHASES; p++) {
        const du = [], dv = [], s = [];
        for (let v = 0; v < cell; v++)
          for (let u = 0; u < cell; u++) {
            const k = ((p * cell + v) * canvas.width + c * cell + u) * 4;
            if (pixels[k + 3]) {
              du.push(u - margin);
              dv.push(v - margin);
              s.push(pixels[k + 3]);
            }
          }
        masks.push({
          du: Int16Array.from(du), dv: Int16Array.from(dv), s: Uint8Array.from(s),
          left: Math.min(0, ...du), right: Math.max(0, ...du), top: Math.min(0, ...dv), bottom: Math.max(0, ...dv),
        });
      }
    if (inksAsTheCanvas(masks))
      measures.masks = masks;
    return measures.masks;
  }

  // A few labels piled at odd fractions of a pixel, kerned pairs among them,
  // filled as text and laid as glyphs: the same pixels, or the glyphs are not used.
  function inksAsTheCanvas(masks) {
    const w = 96, h = 48, { ascent } = fontMeasures;
    const texts = [" 1111", "-7.77e-11", " 1e+30", " 0.125", "-1e-05", " 9876543210", "-0.3", " 2.5e+20", " 47"];
    const context = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
    context.canvas.width = w;
    context.canvas.height = h;
    context.font = labelFont;
    context.fillStyle = "#000";
    context.textBaseline = "alphabetic";
    const alpha = new Uint8Array(w * h);
    for (let n = 0; n < 48; n++) {
      const text = texts[n % texts.length], x = -3 + n * 1.37 % 40 + n / 61, y = -4 + n * 0.83 % 30 + n / 97;
      context.fillText(text, x, y + ascent);
      layLabel(alpha, masks, text, x, y + ascent, 0, 0, w, h);
    }
    const pixels = context.getImageData(0, 0, w, h).data;
    for (let k = 0; k < alpha.length; k++)
      if (pixels[4 * k] || pixels[4 * k + 1] || pixels[4 * k + 2] || pixels[4 * k + 3] !== alpha[k])
        return false;
    return true;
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
  // The tables are by each character's place in the alphabet (index, by
  // char code; -1 for any other), kerns by pair, 0 where not kerned.
  const TICK_ALPHABET = @TICK_ALPHABET_JS@;
  const ALPHABET_SIZE = TICK_ALPHABET.length;
  const index = new Int8Array(128).fill(-1);
  for (let i = 0; i < ALPHABET_SIZE; i++)
    index[TICK_ALPHABET.charCodeAt(i)] = i;
  let fontMeasures = { font: null };
  function fontMeasured() {
    if (fontMeasures.font === labelFont)
      return fontMeasures;
    const width = (text) => scratchContext.measureText(text).width;
    const advances = new Float64Array(ALPHABET_SIZE), kerns = new Float64Array(ALPHABET_SIZE * ALPHABET_SIZE);
    for (let i = 0; i < ALPHABET_SIZE; i++)
      advances[i] = width(TICK_ALPHABET[i]);
    for (let i = 0; i < ALPHABET_SIZE; i++)
      for (let j = 0; j < ALPHABET_SIZE; j++)
        kerns[i * ALPHABET_SIZE + j] = width(TICK_ALPHABET[i] + TICK_ALPHABET[j]) - advances[i] - advances[j];
    const metrics = scratchContext.measureText(TICK_ALPHABET);
    fontMeasures = {
      font: labelFont, ascent: metrics.fontBoundingBoxAscent, descent: metrics.fontBoundingBoxDescent, pairwise: true, advances, kerns,
    };
    for (const text of [TICK_ALPHABET, " 1111.1", "-1.11e-11", " 9876543210"])
      if (Math.abs(tickLabelWidth(text) - width(text)) > 0.01)
        fontMeasures.pairwise = false;
    return fontMeasures;
  }
  // The width of a text of the tick alphabet, or undefined.
  function tickLabelWidth(text) {
    const { advances, kerns } = fontMeasures;
    let sum = 0, previous = -1;
    for (let n = 0; n < text.length; n++) {
      const code = text.charCodeAt(n), i = code < 128 ? index[code] : -1;
      if (i < 0)
        return undefined;
      sum += advances[i] + (previous < 0 ? 0 : kerns[previous * ALPHABET_SIZE + i]);
      previous = i;
    }
    return sum;
  }
  // Added in another order than the shaper's, a sum may round the other way
  // at a whole pixel: the box's margin holds that.
  function labelWidth(text) {
    return (fontMeasured().pairwise ? tickLabelWidth(text) : undefined) ?? scratchContext.measureText(text).width;
  }

  // Before each handler: the page's font may have changed since the last one.
  function handlerStarts() {
    labelFont = null;
  }

  function canvasFont() {
    const style = getComputedStyle($("chart"));
    return style.font || `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  }

  // The printed page's side, which print.js gives as it loads (the engine
  // asks only when the page prints): a text's width in the sheet's font, in
  // points, and the drawing of a stretch of the record's items, set before
  // the engine walks it.
  const print = { textWidth: null, drawItems: null };
  const pageTextWidth = (text, bold) => print.textWidth(text, bold);
  const drawPrintItems = (from, to) => print.drawItems(from, to);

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

  // A piece of the table of points the engine is writing: copied out of its
  // memory at once into a Blob of its own, kept until the whole table is
  // downloaded as one Blob of them, which copies nothing more.
  const tablePieces = [];
  function tablePiece(heap, pointer, length) {
    tablePieces.push(new Blob([heap.subarray(pointer, pointer + length)]));
  }
  function takeTable() {
    return tablePieces.splice(0);
  }

  // A task of the page's own in a worker, which the engine follows with its
  // progress (zarvelon_follow_task): the workbook's, whose module gives, as
  // it loads, how to wait for the task's next word (1 while it goes on, 0
  // once it has ended) and the fraction it last told.
  const task = { wait: null, fraction: null };
  const taskWait = () => task.wait();
  const taskFraction = () => task.fraction();

  function hideProgress() {
    const dialog = $("progress");
    if (dialog.open)
      dialog.close();
    state.progressCancelled = false;
  }

  return {
    state,
    fieldText,
    setFieldText,
    askText,
    showMessage,
    present,
    flushLabels,
    labelInk,
    handlerStarts,
    pageTextWidth,
    canvasFont,
    print,
    drawPrintItems,
    showProgress,
    yieldToPage,
    progressCancelled,
    hideProgress,
    tablePiece,
    takeTable,
    task,
    taskWait,
    taskFraction,
  };
})();
