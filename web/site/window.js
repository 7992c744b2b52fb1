"use strict";
// The window's behaviour: the six buttons and Enter in a field start a
// handler in the engine; the chart's coordinate tooltip (mouse and finger),
// its menu (copy, a link to the setup, save, the table of points, print) and
// the chart alone on the screen; the chart described in words; a setup opened
// from the address; the guide (F1, the title bar's control) and finding in
// it; loading the engine and the service worker. The style sheet fits the
// window to the screen.
//
// A classic script, not a module: opened from a file, where browsers load no
// module, it must still run to say so. The page's side of the port (port.js)
// and the engine (zarvelon-engine.js, whose default export makes an instance)
// are modules it imports, so that neither is a global.

(() => {
  // The engine's code, fetched and compiled from the page's head on (its
  // script element holds the promise); a server that sends the .wasm as
  // another type, or a browser without compileStreaming, gets it compiled here.
  const ENGINE_CODE = "zarvelon-engine.wasm";
  const engineCode = location.protocol === "file:" ? null :
    Promise.resolve(document.getElementById("engine-code").code ?? Promise.reject(new Error("not streamed")))
      .catch(() => fetch(ENGINE_CODE, { credentials: "same-origin" }).then((response) => {
        if (!response.ok)
          throw new Error(response.statusText);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes)));
  // Its failure is said once it is waited for.
  engineCode?.catch(() => {});

  const $ = (id) => document.getElementById(id);
  const TIP_DELAY_MS = 700;
  // A finger held this long without moving opens the chart's menu.
  const LONG_PRESS_MS = 600;
  const LONG_PRESS_SLOP_PX = 10;
  // Two taps this close in time and place show the chart alone, or return.
  const DOUBLE_TAP_MS = 350;
  const DOUBLE_TAP_SLOP_PX = 30;
  const COPY_REFUSED = @COPY_REFUSED_JS@;
  const COPY_ALLOW = @COPY_ALLOW_JS@;
  const SAVE_NAME = @CHART_FILE_NAME_JS@;
  const TABLE_NAME = @TABLE_FILE_NAME_JS@;
  const LOADING = @LOADING_JS@;
  const LOAD_FAILED = @LOAD_FAILED_JS@;
  const FROM_FILE = @FROM_FILE_JS@;
  const GUIDE_FAILED = @GUIDE_FAILED_JS@;

  let chart;
  // Both set once loaded: the port's object, and the engine made with it.
  let port = null, engine = null;
  let ready = false, failed = false;
  // A click that came before the engine was ready, carried out once it is.
  let pendingCommand = null;
  // Settled once the engine has loaded or failed to.
  let engineSettled;
  const engineLoaded = new Promise((resolve) => (engineSettled = resolve));
  let tipTimer = 0, pressTimer = 0, pressStart = null, lastTap = null;
  // The finger that opened the menu by a long press lifts over an item: that
  // is no choice. An item is chosen by a press that starts in the menu, or keys.
  let menuPressed = false;

  // Safari has no requestIdleCallback.
  const whenIdle = (work) =>
    window.requestIdleCallback ? requestIdleCallback(work, { timeout: 500 }) : setTimeout(work, 50);

  // The engine is loaded and no handler or message of it is under way.
  const atRest = () => ready && !port.state.busy;

  function say(text, failure = false) {
    const status = $("status");
    status.textContent = text;
    status.classList.toggle("failure", failure);
  }

  // ----- the buttons -----

  // command: the button's name, which the engine knows its handler by.
  async function click(command) {
    const drawsOnChart = $(command).classList.contains("chart-command");
    if (!ready) {
      if (pendingCommand === null && !failed)
        pendingCommand = command;
      return;
    }
    if (port.state.busy)
      return;
    port.state.busy = true;
    hideTip();
    hideMenu();
    port.handlerStarts();
    try {
      await engine.ccall("zarvelon_click", null, ["string"], [command], { async: true });
    } finally {
      port.state.busy = false;
      describeChart();
      if (drawsOnChart)
        bringChartIntoView();
    }
  }

  // Plot's loop run once while the page is idle, so that the first Plot is as
  // fast as the next ones; it shows and keeps nothing. Put off while a handler
  // is under way.
  function warmUp() {
    whenIdle(() => {
      if (!atRest())
        return warmUp();
      engine._zarvelon_warm_up();
    });
  }

  // What the chart shows, for its accessible description; a screen reader
  // is told when it changes.
  function describeChart() {
    $("chart-state").textContent = engine.UTF8ToString(engine._zarvelon_chart_state());
  }

  // An address with a setup in its fragment fills the fields and repeats its
  // Set scale; the engine reads it and passes over whatever is wrong in it.
  // A fragment longer than the engine reads is handed over cut, one
  // character too long, so that it is refused whole.
  function openSetupLink() {
    const fragment = location.hash.slice(1, engine._zarvelon_setup_limit() + 2);
    if (fragment)
      engine.ccall("zarvelon_open_setup", null, ["string"], [fragment]);
  }

  function engineReady() {
    ready = true;
    port.state.busy = false;
    say("");
    openSetupLink();
    describeChart();
    document.documentElement.classList.remove("loading");
    engineSettled();
    if (pendingCommand !== null) {
      const command = pendingCommand;
      pendingCommand = null;
      click(command);
    }
    warmUp();
    // Every file of the site kept for the next visit without the network,
    // fetched once the page is up rather than beside its own files.
    whenIdle(keepForOffline);
  }

  function keepForOffline() {
    if ("serviceWorker" in navigator && location.protocol !== "file:")
      keepOffline().catch(() => {});
  }

  function engineFailed() {
    failed = true;
    pendingCommand = null;
    document.documentElement.classList.remove("loading");
    say(LOAD_FAILED, true);
    engineSettled();
  }

  async function loadEngine() {
    if (location.protocol === "file:") {
      failed = true;
      say(FROM_FILE, true);
      return;
    }
    document.documentElement.classList.add("loading");
    say(LOADING);
    // The engine's loader leaves a failed fetch of its .wasm unhandled.
    window.addEventListener("unhandledrejection", () => {
      if (!ready)
        engineFailed();
    });
    try {
      const [portModule, engineModule] = await Promise.all([import("./port.js"), import("./zarvelon-engine.js")]);
      port = portModule.port;
      // The engine's imports reach the page through its `port` setting; its
      // code is the one compiled above.
      engine = await engineModule.default({
        port,
        onAbort: engineFailed,
        instantiateWasm(imports, receive) {
          engineCode.then((code) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)))
            .catch(engineFailed);
          return {};
        },
      });
    } catch (failure) {
      engineFailed();
      return;
    }
    engineReady();
  }

  // ----- the chart on the screen -----

  // What Set scale, Plot and Clear drew, in view: in the column the chart
  // may stand below the screen's edge.
  function bringChartIntoView() {
    const rect = $("pic").getBoundingClientRect();
    if (rect.top < 0 || rect.bottom > window.innerHeight)
      $("pic").scrollIntoView({ block: "nearest" });
  }

  const chartAlone = () => document.documentElement.classList.contains("chart-alone");

  // The chart alone, filling the screen: the page full screen where the
  // browser allows it, turned to landscape where the device does; else the
  // style sheet turns the chart along the screen's longer side. A history
  // entry of its own, so that Back returns.
  function showChartAlone() {
    if (chartAlone())
      return;
    hideMenu();
    document.documentElement.classList.add("chart-alone");
    $("chart-alone").setAttribute("aria-pressed", "true");
    history.pushState({ chartAlone: true }, "");
    const page = document.documentElement;
    if (page.requestFullscreen && document.fullscreenEnabled)
      page.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation?.lock?.("landscape"))
        .catch(() => {});
  }

  // Back to the window, by Esc, Back, the control or a double tap.
  function returnFromChart() {
    if (!chartAlone())
      return;
    document.documentElement.classList.remove("chart-alone");
    $("chart-alone").setAttribute("aria-pressed", "false");
    hideTip();
    hideMenu();
    if (document.fullscreenElement)
      document.exitFullscreen().catch(() => {});
    if (history.state?.chartAlone)
      history.back();
  }

  const toggleChartAlone = () => (chartAlone() ? returnFromChart() : showChartAlone());

  // ----- the coordinate tooltip -----

  // The canvas pixel under a pointer, however large the chart is shown, and
  // turned: a quarter clockwise when taller than wide, its x then down the
  // screen.
  function pixelAt(event) {
    const rect = chart.getBoundingClientRect();
    if (rect.height > rect.width)
      return {
        x: Math.floor(((event.clientY - rect.top) * chart.width) / rect.height),
        y: Math.floor(((rect.right - event.clientX) * chart.height) / rect.width),
      };
    return {
      x: Math.floor(((event.clientX - rect.left) * chart.width) / rect.width),
      y: Math.floor(((event.clientY - rect.top) * chart.height) / rect.height),
    };
  }

  function coordinatesAt(pixel) {
    return engine.UTF8ToString(engine._zarvelon_coordinates(pixel.x, pixel.y));
  }

  // Beside the mouse pointer; above a finger, which would hide it.
  function showTip(event, byFinger = false) {
    const tip = $("tip");
    const text = atRest() ? coordinatesAt(pixelAt(event)) : "";
    if (!text) {
      tip.hidden = true;
      return;
    }
    tip.textContent = text;
    tip.hidden = false;
    const room = document.documentElement.clientWidth;
    const x = byFinger ? event.clientX - tip.offsetWidth / 2 : event.clientX + 12;
    tip.style.left = Math.max(0, Math.min(x, room - tip.offsetWidth - 2)) + "px";
    const y = byFinger ? event.clientY - tip.offsetHeight - 40 : event.clientY + 20;
    tip.style.top = (byFinger && y < 0 ? event.clientY + 40 : y) + "px";
  }

  function hideTip() {
    clearTimeout(tipTimer);
    $("tip").hidden = true;
  }

  // As a desktop tooltip: it comes when the mouse rests, then follows it. A
  // finger shows it at once and moves it along; held still, it opens the menu.
  function pointerMoved(event) {
    if (event.pointerType === "touch") {
      if (!pressStart)
        return;
      showTip(event, true);
      if (Math.hypot(event.clientX - pressStart.x, event.clientY - pressStart.y) > LONG_PRESS_SLOP_PX)
        clearTimeout(pressTimer);
      return;
    }
    if (!$("tip").hidden) {
      showTip(event);
      return;
    }
    clearTimeout(tipTimer);
    const at = { clientX: event.clientX, clientY: event.clientY };
    tipTimer = setTimeout(() => showTip(at), TIP_DELAY_MS);
  }

  function pointerDown(event) {
    if (event.pointerType !== "touch")
      return;
    pressStart = { x: event.clientX, y: event.clientY };
    showTip(event, true);
    clearTimeout(pressTimer);
    const at = { clientX: event.clientX, clientY: event.clientY, preventDefault() {} };
    pressTimer = setTimeout(() => showMenu(at), LONG_PRESS_MS);
  }

  function pointerUp(event) {
    if (event.pointerType !== "touch")
      return;
    pressStart = null;
    clearTimeout(pressTimer);
    const tap = { time: event.timeStamp, x: event.clientX, y: event.clientY };
    if (lastTap && tap.time - lastTap.time < DOUBLE_TAP_MS &&
        Math.hypot(tap.x - lastTap.x, tap.y - lastTap.y) < DOUBLE_TAP_SLOP_PX) {
      lastTap = null;
      toggleChartAlone();
      return;
    }
    lastTap = tap;
  }

  // ----- the chart's menu: copy, save, print -----

  async function copyChart() {
    hideMenu();
    if (!atRest())
      return;
    try {
      if (!navigator.clipboard || typeof ClipboardItem === "undefined")
        throw new Error("no asynchronous clipboard");
      const png = new Promise((resolve) => chart.toBlob(resolve, "image/png"));
      await navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
    } catch (refusal) {
      port.state.busy = true;
      try {
        // Titled as the menu's item that copies. Outside a secure context no
        // setting helps: the notice says what does.
        const remedy = window.isSecureContext ? COPY_ALLOW : $("insecure").textContent;
        await port.showMessage(COPY_REFUSED + "\n" + remedy, $("copy-chart").textContent, "warning");
      } finally {
        port.state.busy = false;
      }
      chart.focus();
    }
  }

  // A link to this page with the setup as it is now.
  async function copyLink() {
    hideMenu();
    if (!atRest())
      return;
    const item = $("copy-link");
    const link = location.href.replace(/#.*$/, "") + "#" + engine.UTF8ToString(engine._zarvelon_setup_fragment());
    try {
      if (!navigator.clipboard)
        throw new Error("no asynchronous clipboard");
      await navigator.clipboard.writeText(link);
      $("announce").textContent = item.dataset.copied;
    } catch (refusal) {
      port.state.busy = true;
      try {
        await port.showMessage(item.dataset.refused + "\n" + link, item.textContent, "warning");
      } finally {
        port.state.busy = false;
      }
    }
    chart.focus();
  }

  function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The canvas as a PNG download, pixel for pixel.
  function saveChart() {
    hideMenu();
    if (!atRest())
      return;
    chart.toBlob((png) => download(png, SAVE_NAME), "image/png");
  }

  // The points of the plots since Clear as a CSV download, downloaded only
  // once whole; without a point the engine says in a message that there is
  // nothing to save. A long one shows its progress, and Cancel downloads nothing.
  async function saveTable() {
    hideMenu();
    if (!atRest())
      return;
    port.state.busy = true;
    try {
      const whole = await engine.ccall("zarvelon_point_table", "number", [], [], { async: true });
      // Its bytes as they are: decoding them as text would drop the byte order mark.
      const pieces = port.takeTable();
      if (whole)
        download(new Blob(pieces, { type: "text/csv" }), TABLE_NAME);
    } finally {
      port.takeTable();
      port.state.busy = false;
    }
    chart.focus();
  }

  // ----- the printed page -----

  // Filled as it is printed: the engine's texts, cut as the desktop cuts
  // them, and the chart drawn again from the canvas's record for paper. The
  // chart's menu and Ctrl+P fill it under the engine's progress policy
  // (printChart); the browser's own Print, which waits for nothing, at once
  // as it tells beforeprint. While a handler is under way the sheet stays as
  // it was last printed.
  let sheetFilled = false;

  function fillPrintTexts() {
    const [date, ...texts] = engine.UTF8ToString(engine._zarvelon_printed_page()).split("\n");
    $("print-date").textContent = date;
    const fields = document.querySelectorAll(".field");
    fields.forEach((field, i) => {
      $("print-" + field.id).textContent = texts[i];
    });
    $("print-scale").textContent = texts[fields.length];
    $("print-plots").replaceChildren(...texts.slice(fields.length + 1).map((line) => {
      const row = document.createElement("p");
      row.textContent = line;
      return row;
    }));
  }

  function fillPrintSheet() {
    if (sheetFilled) {
      sheetFilled = false;
      return;
    }
    if (!atRest())
      return;
    fillPrintTexts();
    const drawing = printDrawing();
    drawing.items(0, drawing.count);
    drawing.end();
  }

  const SVG = "http://www.w3.org/2000/svg";
  const svgElement = (name, attributes) => {
    const element = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes))
      element.setAttribute(key, value);
    return element;
  };
  const hex = (rgb) => "#" + rgb.toString(16).padStart(6, "0");
  // To a hundredth of a canvas pixel, some 4 µm on paper.
  const at = (v) => Math.round(v * 100) / 100;

  // The record's items as the engine lays them out: 24 bytes each, the kind
  // in the first byte, then x1, y1, x2, y2 as floats and a 32-bit value.
  const ITEM_WORDS = 6, DOT = 0, LINE = 1, BOX = 2, LABEL = 3;
  // The page's canvas has one device pixel per canvas pixel: a dot is one.
  const DOT_SIZE = 1;

  // Chrome prints each text of an SVG in about a millisecond: a chart with
  // more labels than this (Set scale prints up to 20 000) is drawn instead on
  // a canvas at PRINT_DPI across the sheet's width and printed as that image.
  const MOST_LABELS_AS_TEXT = 2000;
  const PRINT_DPI = 300;

  // How the chart is drawn for paper from the record: items(from, to) for
  // each stretch of it in turn, then end(), which puts it on the sheet.
  function printDrawing() {
    const [complete, background, count, items] = new Uint32Array(engine.HEAPU8.buffer, engine._zarvelon_drawing(), 4);
    const drawn = svgElement("g", { id: "print-drawn" });
    const screenImage = (canvas) => svgElement("image", {
      href: canvas.toDataURL("image/png"), width: chart.width, height: chart.height, preserveAspectRatio: "none",
    });
    const place = () => $("print-drawn").replaceWith(drawn);
    $("print-note").hidden = complete !== 0;
    if (!complete) {
      return {
        count: 0,
        items() {},
        end() {
          drawn.append(screenImage(chart));
          place();
        },
      };
    }
    // Made again for each stretch: the engine's memory may grow meanwhile,
    // which leaves views of the old one empty.
    const record = {
      background, count,
      views: () => ({
        kinds: new Uint8Array(engine.HEAPU8.buffer, items, count * 24),
        floats: new Float32Array(engine.HEAPU8.buffer, items, count * ITEM_WORDS),
        words: new Uint32Array(engine.HEAPU8.buffer, items, count * ITEM_WORDS),
      }),
    };
    const canvas = labelCount(record) > MOST_LABELS_AS_TEXT ? printCanvas() : null;
    const walk = recordWalk(record, canvas ? canvasShapes(canvas) : svgShapes(drawn));
    return {
      count,
      items: walk.items,
      end() {
        walk.end();
        if (canvas)
          drawn.append(screenImage(canvas));
        place();
      },
    };
  }

  function labelCount({ count, views }) {
    const { kinds } = views();
    let labels = 0;
    for (let i = 0; i < count; i++)
      labels += kinds[i * 24] === LABEL;
    return labels;
  }

  // The record drawn by `shapes`, in the canvas's pixels, a stretch of
  // items at a time; the black shapes may be gathered until a coloured box,
  // which covers what came before it, or the end.
  function recordWalk({ background, views }, shapes) {
    const w = chart.width, h = chart.height;
    const font = port.canvasFont(), scratch = document.createElement("canvas").getContext("2d");
    scratch.font = font;
    const ascent = scratch.measureText("0").fontBoundingBoxAscent;
    shapes.begin(hex(background), font);
    const items = (from, to) => {
      const { kinds, floats, words } = views();
      for (let i = from; i < to; i++) {
        const f = i * ITEM_WORDS, x1 = floats[f + 1], y1 = floats[f + 2], x2 = floats[f + 3], y2 = floats[f + 4];
        switch (kinds[i * 24]) {
        case DOT:
          // Centred on the point, wholly inside the edges it may lie on.
          shapes.dot(Math.min(Math.max(x1 - DOT_SIZE / 2, 0), w - DOT_SIZE), Math.min(Math.max(y1 - DOT_SIZE / 2, 0), h - DOT_SIZE));
          break;
        case LINE:
          shapes.line(x1, y1, x2, y2);
          break;
        case BOX:
          shapes.box(Math.min(x1, x2), Math.min(y1, y2), Math.abs(x2 - x1), Math.abs(y2 - y1), hex(words[f + 5]));
          break;
        case LABEL:
          shapes.label(x1, y1 + ascent, engine.UTF8ToString(engine._zarvelon_drawing_text(i)));
          break;
        }
      }
    };
    return { items, end: shapes.end };
  }

  // As vectors into an SVG group: the dots and the lines one path each
  // between boxes, as the desktop's page batches them; labels as text.
  function svgShapes(group) {
    let dots = [], lines = [];
    const flush = () => {
      if (dots.length)
        group.append(svgElement("path", { d: dots.join(""), fill: "#000" }));
      if (lines.length)
        group.append(svgElement("path", { d: lines.join(""), fill: "none", stroke: "#000", "stroke-width": DOT_SIZE, "stroke-linecap": "square" }));
      dots = [];
      lines = [];
    };
    return {
      begin(background, font) {
        group.style.font = font;
        group.append(svgElement("rect", { width: chart.width, height: chart.height, fill: background }));
      },
      dot: (x, y) => dots.push(`M${at(x)} ${at(y)}h${DOT_SIZE}v${DOT_SIZE}h-${DOT_SIZE}z`),
      line: (x1, y1, x2, y2) => lines.push(`M${at(x1)} ${at(y1)}L${at(x2)} ${at(y2)}`),
      box(x, y, w, h, colour) {
        flush();
        group.append(svgElement("rect", { x: at(x), y: at(y), width: at(w), height: at(h), fill: colour }));
      },
      label(x, y, text) {
        const element = svgElement("text", { x: at(x), y: at(y) });
        element.textContent = text;
        group.append(element);
      },
      end: flush,
    };
  }

  // A canvas of PRINT_DPI across the sheet's width.
  function printCanvas() {
    const canvas = document.createElement("canvas");
    const across = (Number($("print-sheet").dataset.widthMm) / 25.4) * PRINT_DPI;
    canvas.width = Math.round(across);
    canvas.height = Math.round((across * chart.height) / chart.width);
    return canvas;
  }

  // As pixels on that canvas.
  function canvasShapes(canvas) {
    const context = canvas.getContext("2d");
    context.scale(canvas.width / chart.width, canvas.height / chart.height);
    context.lineWidth = DOT_SIZE;
    context.lineCap = "square";
    // Stroked a batch at a time: one path of every line would hold them all.
    const BATCH = 4096;
    let lines = new Path2D(), gathered = 0, labels = 0;
    const flush = () => {
      context.strokeStyle = "#000";
      context.stroke(lines);
      lines = new Path2D();
      gathered = 0;
    };
    return {
      begin(background, font) {
        context.fillStyle = background;
        context.fillRect(0, 0, chart.width, chart.height);
        context.font = font;
        context.fillStyle = "#000";
      },
      dot: (x, y) => context.fillRect(x, y, DOT_SIZE, DOT_SIZE),
      line(x1, y1, x2, y2) {
        lines.moveTo(x1, y1);
        lines.lineTo(x2, y2);
        if (++gathered === BATCH)
          flush();
      },
      box(x, y, w, h, colour) {
        flush();
        context.fillStyle = colour;
        context.fillRect(x, y, w, h);
        context.fillStyle = "#000";
      },
      label(x, y, text) {
        context.fillText(text, x, y);
        // The browser keeps what is drawn on a canvas as a list of its calls
        // until it paints them; a pixel read now and then has them painted,
        // so that the list never holds a whole large record.
        if (++labels % BATCH === 0)
          context.getImageData(0, 0, 1, 1);
      },
      end: flush,
    };
  }

  // The chart's menu and Ctrl+P: the engine walks the record under its
  // progress policy, the page drawing each stretch; Cancel prints nothing.
  async function printChart() {
    hideMenu();
    if (!atRest())
      return;
    port.state.busy = true;
    let whole = 0;
    try {
      fillPrintTexts();
      const drawing = printDrawing();
      port.print.drawItems = drawing.items;
      whole = await engine.ccall("zarvelon_draw_print_chart", "number", [], [], { async: true });
      if (whole)
        drawing.end();
    } finally {
      port.print.drawItems = null;
      port.state.busy = false;
    }
    if (!whole) {
      chart.focus();
      return;
    }
    sheetFilled = true;
    window.print();
    sheetFilled = false;
  }

  function menuItems() {
    return [...$("menu").querySelectorAll("[role=menuitem]")];
  }

  function showMenu(event) {
    event.preventDefault();
    if (!atRest())
      return;
    clearTimeout(pressTimer);
    hideTip();
    const menu = $("menu");
    menuPressed = false;
    menu.hidden = false;
    menu.style.left = Math.max(0, Math.min(event.clientX, document.documentElement.clientWidth - menu.offsetWidth)) + "px";
    menu.style.top = Math.max(0, Math.min(event.clientY, window.innerHeight - menu.offsetHeight)) + "px";
    menuItems()[0].focus();
  }

  function hideMenu() {
    $("menu").hidden = true;
  }

  // ----- the guide -----

  // Read once; again after a failure.
  let guideText = null;
  function readGuide() {
    guideText ??= fetch("guide.html").then(async (response) => {
      if (!response.ok)
        throw new Error(response.statusText);
      // A document of its own, which reads alone too: the dialog takes its title and text.
      return new DOMParser().parseFromString(await response.text(), "text/html").getElementById("guide-text").innerHTML;
    }).catch((failure) => {
      guideText = null;
      throw failure;
    });
    return guideText;
  }

  // The guide's text as the build made it, for finding in; the match is
  // marked in place of that text, and found again from it.
  let guideSource = null, found = -1;

  // From the current match on (or back), once round the text, ignoring case,
  // as the desktop's guide finds: typing keeps the match where it begins,
  // Enter (again) goes past it.
  function findInGuide(backwards, again) {
    const line = $("guide-find"), status = $("guide-find-status");
    const sheet = $("guide-text").querySelector(".guide");
    if (!sheet)
      return;
    guideSource ??= sheet.textContent;
    const what = line.value.toLocaleLowerCase("ru");
    const text = guideSource.toLocaleLowerCase("ru");
    let at = -1;
    if (what) {
      if (backwards) {
        at = text.lastIndexOf(what, found < 0 ? text.length : found - 1);
        if (at < 0)
          at = text.lastIndexOf(what);
      } else {
        at = text.indexOf(what, found < 0 ? 0 : found + (again ? 1 : 0));
        if (at < 0)
          at = text.indexOf(what);
      }
    }
    status.textContent = what && at < 0 ? line.dataset.notFound : "";
    if (at < 0) {
      sheet.replaceChildren(guideSource);
      found = -1;
      return;
    }
    found = at;
    const mark = document.createElement("mark");
    mark.textContent = guideSource.slice(at, at + what.length);
    sheet.replaceChildren(guideSource.slice(0, at), mark, guideSource.slice(at + what.length));
    mark.scrollIntoView({ block: "center" });
  }

  async function openGuide() {
    const guide = $("guide"), text = $("guide-text");
    if (guide.open)
      return;
    if (!text.firstChild) {
      try {
        text.innerHTML = await readGuide();
      } catch (failure) {
        text.textContent = GUIDE_FAILED;
      }
    }
    guide.showModal();
    text.focus();
  }

  // ----- wiring -----

  // Ctrl+S, Ctrl+P and F1 anywhere in the window. Under a prompt, a message
  // or the guide they are the page's too, and do nothing, as on the desktop;
  // Ctrl+F in the guide finds in it.
  function windowKey(event) {
    const ctrl = (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey;
    const key = event.key.toLowerCase();
    const is = (letter) => key === letter || event.code === "Key" + letter.toUpperCase();
    if (document.querySelector("dialog[open]")) {
      if (event.key === "F1" || (ctrl && (is("s") || is("p"))))
        event.preventDefault();
      else if (ctrl && is("f") && $("guide").open) {
        event.preventDefault();
        $("guide-find").focus();
        $("guide-find").select();
      }
      return;
    }
    if (event.key === "Escape" && chartAlone() && $("menu").hidden) {
      event.preventDefault();
      returnFromChart();
    } else if (event.key === "F1") {
      event.preventDefault();
      openGuide();
    } else if (ctrl && is("s")) {
      event.preventDefault();
      saveChart();
    } else if (ctrl && is("p")) {
      event.preventDefault();
      printChart();
    }
  }

  function wire() {
    chart = $("chart");
    for (const button of document.querySelectorAll(".command"))
      button.addEventListener("click", () => click(button.id));
    // Enter in a field is a click on Calculate.
    for (const field of document.querySelectorAll(".field")) {
      field.addEventListener("keydown", (event) => {
        if (event.key === "Enter" && !event.isComposing) {
          event.preventDefault();
          $("Command1").click();
        }
      });
    }

    chart.addEventListener("pointerdown", pointerDown);
    chart.addEventListener("pointermove", pointerMoved);
    chart.addEventListener("pointerup", pointerUp);
    chart.addEventListener("pointercancel", (event) => {
      pointerUp(event);
      hideTip();
    });
    // A finger's tip stays after the tap, until the next touch elsewhere.
    chart.addEventListener("pointerleave", (event) => {
      if (event.pointerType !== "touch")
        hideTip();
    });
    chart.addEventListener("contextmenu", showMenu);
    chart.addEventListener("keydown", (event) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && (event.key.toLowerCase() === "c" || event.code === "KeyC")) {
        event.preventDefault();
        copyChart();
      } else if (event.key === "ContextMenu" || (event.shiftKey && event.key === "F10")) {
        const rect = chart.getBoundingClientRect();
        showMenu({ preventDefault: () => event.preventDefault(), clientX: rect.left + 8, clientY: rect.top + 8 });
      }
    });
    const choose = (action) => (event) => {
      if (menuPressed || event.detail === 0)
        action();
    };
    $("copy-chart").addEventListener("click", choose(copyChart));
    $("copy-link").addEventListener("click", choose(copyLink));
    $("save-chart").addEventListener("click", choose(saveChart));
    $("save-table").addEventListener("click", choose(saveTable));
    $("print-chart").addEventListener("click", choose(printChart));
    $("menu").addEventListener("pointerdown", () => {
      menuPressed = true;
    });
    $("menu").addEventListener("keydown", (event) => {
      const items = menuItems(), at = items.indexOf(document.activeElement);
      if (event.key === "Escape") {
        hideMenu();
        chart.focus();
      } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        items[(at + (event.key === "ArrowDown" ? 1 : items.length - 1)) % items.length].focus();
      }
    });
    document.addEventListener("pointerdown", (event) => {
      if (!$("menu").contains(event.target))
        hideMenu();
      if (event.target !== chart)
        hideTip();
    });
    document.addEventListener("keydown", windowKey);
    window.addEventListener("beforeprint", fillPrintSheet);

    // Cancel stops the plot; the engine closes the dialog when it has stopped.
    const progress = $("progress");
    $("progress-cancel").addEventListener("click", () => {
      port.state.progressCancelled = true;
    });
    progress.addEventListener("cancel", (event) => {
      event.preventDefault();
      port.state.progressCancelled = true;
    });

    $("guide-open").addEventListener("click", openGuide);
    $("guide-close").addEventListener("click", () => $("guide").close());
    // Typing finds from where the last match began; Enter the next one, Shift+Enter the one before.
    $("guide-find").addEventListener("input", () => findInGuide(false, false));
    $("guide-find").addEventListener("keydown", (event) => {
      if (event.key === "Enter" && !event.isComposing) {
        event.preventDefault();
        findInGuide(event.shiftKey, true);
      }
    });

    $("insecure").hidden = window.isSecureContext;
    $("chart-alone").addEventListener("click", toggleChartAlone);
    window.addEventListener("popstate", () => {
      if (chartAlone() && !history.state?.chartAlone)
        returnFromChart();
    });
    // Esc in full screen leaves it without a key event for the page.
    document.addEventListener("fullscreenchange", () => {
      if (!document.fullscreenElement)
        returnFromChart();
    });
    // Focus lays the page out at once; in the first frame's own step it is
    // laid out once, with the engine's compiled code not kept waiting.
    requestAnimationFrame(() => $("txt1").focus());
  }

  // ----- the service worker -----

  // Every file of the site kept for the next visit without the network. A
  // new build's worker, once installed, waits until this page holds all it
  // needs of its own build (the engine and the guide), so that no page
  // mixes two builds; then it may take over.
  async function keepOffline() {
    const registration = await navigator.serviceWorker.register("sw.js");
    await engineLoaded;
    const takeOverOnceInstalled = (worker) => {
      if (worker?.state === "installed")
        readGuide().catch(() => {}).then(() => worker.postMessage("zarvelon-take-over"));
      else
        worker?.addEventListener("statechange", () => takeOverOnceInstalled(worker), { once: true });
    };
    takeOverOnceInstalled(registration.waiting);
    takeOverOnceInstalled(registration.installing);
    registration.addEventListener("updatefound", () => takeOverOnceInstalled(registration.installing));
    // A new build looked for now: the browser's own check after a visit may
    // be put off for as long as the page keeps its worker busy.
    registration.update().catch(() => {});
  }

  // The script comes after the window in the page, so the window is there.
  wire();
  loadEngine();
})();
