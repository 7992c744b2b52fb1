"use strict";
// The page's side of the browser port: the six buttons and Enter in a field
// start a handler in the engine; its prompts, messages and progress are the
// <dialog>s here, which it awaits through Asyncify. The canvas image lives in
// the engine's memory and is put on the <canvas> whole. Also here: scaling
// the window down to a small screen, the coordinate tooltip and copying the
// chart.

// emscripten's module settings, read by zarvelon-engine.js when it loads.
var Module = {
  onRuntimeInitialized() {
    Zarvelon.engineReady();
  },
};

var Zarvelon = (() => {
  const $ = (id) => document.getElementById(id);
  const CANVAS_WIDTH = 703;
  const CANVAS_HEIGHT = 399;
  // In the order of the engine's MessageIcon.
  const ICONS = [
    { kind: "error", name: "Ошибка" },
    { kind: "warning", name: "Предупреждение" },
    { kind: "question", name: "Вопрос" },
  ];
  const TIP_DELAY_MS = 700;
  const COPY_TITLE = "Копировать график";
  const COPY_REFUSED =
    "Браузер не дал скопировать график в буфер обмена.\n" +
    "Разрешите странице доступ к буферу обмена в настройках сайта и повторите.";

  const state = {
    // A handler is running (or the engine has not loaded): the window takes no clicks.
    busy: true,
    progressCancelled: false,
    handlersDone: 0,
    boxesOpened: 0,
    // Where the latest labels went, in canvas pixels: a comparison of the
    // drawing with another canvas leaves them out, as glyphs may differ.
    labelBoxes: [],
    presents: 0,
    copies: 0,
    firstFrameAt: null,
    lastPointer: null,
    tipTimer: 0,
  };

  let chart, chartContext, scratch, scratchContext;

  // ----- what the engine calls -----

  // Text for the engine, in its memory; the engine frees it.
  function newText(text) {
    const size = Module.lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    return pointer;
  }

  function fieldText(position) {
    return $("txt" + (position + 1)).value;
  }

  function setFieldText(position, text) {
    $("txt" + (position + 1)).value = text;
  }

  // The one modal box: a prompt (with input, ОК and Отмена) or a message
  // (icon, ОК). Resolves with the typed text, or null when cancelled.
  function openBox(title, text, icon, withInput) {
    const box = $("box"), input = $("box-input"), iconView = $("box-icon");
    $("box-title").textContent = title;
    $("box-text").textContent = text;
    if (icon >= 0 && icon < ICONS.length) {
      iconView.className = "icon " + ICONS[icon].kind;
      iconView.setAttribute("aria-label", ICONS[icon].name);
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
      state.boxesOpened++;
      (withInput ? input : $("box-ok")).focus();
    });
  }

  async function askText(prompt, title) {
    const answer = await openBox(title, prompt, -1, true);
    return answer === null ? "" : answer;
  }

  async function showMessage(text, title, icon) {
    await openBox(title, text, icon, false);
  }

  function present(heap, pointer, width, height) {
    const pixels = new Uint8ClampedArray(heap.buffer, pointer, width * height * 4);
    chartContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    state.presents++;
    if (state.firstFrameAt === null)
      requestAnimationFrame(() => {
        state.firstFrameAt = performance.now();
      });
  }

  // A label into the engine's image: the text in the canvas's font, black,
  // its top-left corner at (x, y), laid over the pixels under it.
  function drawLabel(heap, pointer, width, height, x, y, text) {
    const metrics = measureLabel(text);
    const ascent = metrics.fontBoundingBoxAscent, descent = metrics.fontBoundingBoxDescent;
    const left = Math.floor(x), top = Math.floor(y);
    const w = Math.ceil(metrics.width + (x - left)) + 2, h = Math.ceil(ascent + descent + (y - top)) + 2;
    if (left >= width || top >= height || left + w <= 0 || top + h <= 0)
      return;
    state.labelBoxes.push({ left, top, width: w, height: h });
    if (state.labelBoxes.length > 1000)
      state.labelBoxes.shift();
    // The scratch canvas only grows: resizing it would reset its font.
    if (scratch.width < w || scratch.height < h) {
      scratch.width = Math.max(scratch.width, w);
      scratch.height = Math.max(scratch.height, h);
      scratchFont = null;
    }
    useLabelFont();
    scratchContext.clearRect(0, 0, w, h);
    scratchContext.fillStyle = "#000";
    scratchContext.textBaseline = "alphabetic";
    scratchContext.fillText(text, x - left, y - top + ascent);
    const ink = scratchContext.getImageData(0, 0, w, h).data;
    const image = new Uint8Array(heap.buffer, pointer, width * height * 4);
    for (let j = 0; j < h; j++) {
      const row = top + j;
      if (row < 0 || row >= height)
        continue;
      for (let i = 0; i < w; i++) {
        const column = left + i;
        const k = (j * w + i) * 4, a = ink[k + 3];
        if (a === 0 || column < 0 || column >= width)
          continue;
        const d = (row * width + column) * 4;
        for (let c = 0; c < 3; c++)
          image[d + c] = Math.round((ink[k + c] * a + image[d + c] * (255 - a)) / 255);
      }
    }
  }

  // As the desktop canvas measures its ink: the last inked column and row,
  // counted from the label's top-left corner.
  function labelInk(text) {
    const metrics = measureLabel(text);
    return {
      right: Math.ceil(metrics.actualBoundingBoxRight) - 1,
      bottom: Math.ceil(metrics.fontBoundingBoxAscent + metrics.actualBoundingBoxDescent) - 1,
    };
  }

  // The engine asks for a label's ink and then draws it: one measurement
  // serves both. The canvas's font is looked up once a handler (Set scale
  // prints thousands of labels) and set on the scratch canvas only when it changes.
  let labelFont = null, scratchFont = null, measured = { text: null, metrics: null };
  function useLabelFont() {
    labelFont ??= canvasFont();
    if (scratchFont !== labelFont) {
      scratchContext.font = labelFont;
      scratchFont = labelFont;
      measured = { text: null, metrics: null };
    }
  }
  function measureLabel(text) {
    useLabelFont();
    if (measured.text !== text)
      measured = { text, metrics: scratchContext.measureText(text) };
    return measured.metrics;
  }

  function canvasFont() {
    const style = getComputedStyle(chart);
    return style.font || `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  }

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

  // ----- the window -----

  async function click(command) {
    if (state.busy)
      return;
    state.busy = true;
    hideTip();
    hideMenu();
    labelFont = null; // the page's font may have changed since the last handler
    try {
      await Module.ccall("zarvelon_click", null, ["number"], [command], { async: true });
    } finally {
      state.busy = false;
      state.handlersDone++;
    }
  }

  // Down to the viewport as a whole, never up; at its own size on a large screen.
  function fitWindow() {
    const form = $("Form1"), stage = $("stage");
    const width = form.offsetWidth, height = form.offsetHeight;
    const room = document.documentElement.clientWidth, roomHeight = window.innerHeight;
    const scale = Math.min(1, room / width, roomHeight / height);
    form.style.transform = scale < 1 ? `scale(${scale})` : "";
    stage.style.width = width * scale + "px";
    stage.style.height = height * scale + "px";
    stage.style.marginTop = Math.max(0, Math.min(24, (roomHeight - height * scale) / 2)) + "px";
  }

  // The canvas pixel under a pointer, however the window is scaled.
  function pixelAt(event) {
    const rect = chart.getBoundingClientRect();
    return {
      x: Math.floor(((event.clientX - rect.left) * CANVAS_WIDTH) / rect.width),
      y: Math.floor(((event.clientY - rect.top) * CANVAS_HEIGHT) / rect.height),
    };
  }

  function coordinatesAt(pixel) {
    return Module.UTF8ToString(Module._zarvelon_coordinates(pixel.x, pixel.y));
  }

  function showTip(event) {
    const tip = $("tip");
    const text = state.busy ? "" : coordinatesAt(pixelAt(event));
    if (!text) {
      tip.hidden = true;
      return;
    }
    tip.textContent = text;
    tip.hidden = false;
    const x = Math.min(event.clientX + 12, document.documentElement.clientWidth - tip.offsetWidth - 2);
    tip.style.left = Math.max(0, x) + "px";
    tip.style.top = event.clientY + 20 + "px";
  }

  function hideTip() {
    clearTimeout(state.tipTimer);
    $("tip").hidden = true;
  }

  // As a desktop tooltip: it comes when the pointer rests, then follows it.
  function pointerMoved(event) {
    if (!$("tip").hidden) {
      showTip(event);
      return;
    }
    clearTimeout(state.tipTimer);
    const at = { clientX: event.clientX, clientY: event.clientY };
    state.tipTimer = setTimeout(() => showTip(at), TIP_DELAY_MS);
  }

  async function copyChart() {
    hideMenu();
    if (state.busy)
      return;
    try {
      if (!navigator.clipboard || typeof ClipboardItem === "undefined")
        throw new Error("no asynchronous clipboard");
      const png = new Promise((resolve) => chart.toBlob(resolve, "image/png"));
      await navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
      state.copies++;
    } catch (refusal) {
      state.busy = true;
      try {
        await showMessage(COPY_REFUSED, COPY_TITLE, 1);
      } finally {
        state.busy = false;
      }
      chart.focus();
    }
  }

  function showMenu(event) {
    event.preventDefault();
    if (state.busy)
      return;
    hideTip();
    const menu = $("menu");
    menu.hidden = false;
    menu.style.left = Math.min(event.clientX, document.documentElement.clientWidth - menu.offsetWidth) + "px";
    menu.style.top = Math.min(event.clientY, window.innerHeight - menu.offsetHeight) + "px";
    $("copy-chart").focus();
  }

  function hideMenu() {
    $("menu").hidden = true;
  }

  function wire() {
    chart = $("chart");
    chartContext = chart.getContext("2d");
    scratch = document.createElement("canvas");
    scratchContext = scratch.getContext("2d", { willReadFrequently: true });

    for (const button of document.querySelectorAll(".command"))
      button.addEventListener("click", () => click(Number(button.dataset.command)));
    // Enter in a field is a click on Calculate.
    for (const field of document.querySelectorAll(".field"))
      field.addEventListener("keydown", (event) => {
        if (event.key === "Enter" && !event.isComposing) {
          event.preventDefault();
          $("Command1").click();
        }
      });

    chart.addEventListener("pointermove", pointerMoved);
    chart.addEventListener("pointerleave", hideTip);
    chart.addEventListener("contextmenu", showMenu);
    chart.addEventListener("keydown", (event) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "c") {
        event.preventDefault();
        copyChart();
      } else if (event.key === "ContextMenu" || (event.shiftKey && event.key === "F10")) {
        const rect = chart.getBoundingClientRect();
        showMenu({ preventDefault: () => event.preventDefault(), clientX: rect.left + 8, clientY: rect.top + 8 });
      }
    });
    $("copy-chart").addEventListener("click", copyChart);
    $("menu").addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        hideMenu();
        chart.focus();
      }
    });
    document.addEventListener("pointerdown", (event) => {
      if (!$("menu").contains(event.target))
        hideMenu();
    });

    // Cancel stops the plot; the engine closes the dialog when it has stopped.
    const progress = $("progress");
    $("progress-cancel").addEventListener("click", () => {
      state.progressCancelled = true;
    });
    progress.addEventListener("cancel", (event) => {
      event.preventDefault();
      state.progressCancelled = true;
    });

    window.addEventListener("resize", fitWindow);
    fitWindow();
    $("txt1").focus();
  }

  function engineReady() {
    state.busy = false;
  }

  // The script comes after the window in the page, so the window is there.
  wire();

  return {
    state,
    newText,
    fieldText,
    setFieldText,
    askText,
    showMessage,
    present,
    drawLabel,
    labelInk,
    showProgress,
    yieldToPage,
    progressCancelled,
    hideProgress,
    engineReady,
    click,
  };
})();
