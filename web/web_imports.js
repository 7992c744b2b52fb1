// What the engine imports from the page, linked with --js-library: each call
// is handed to the page's side of the port (site/port.js), which the page
// gives the engine's factory as its `port` setting, so nothing is reached
// through a global. web_canvas.cpp and web_services.cpp declare them.
//
// Those marked __async return the result of a promise through Asyncify;
// CMake lists them in ASYNCIFY_IMPORTS from these marks, as this emscripten
// wants (later ones read the marks themselves).
mergeInto(LibraryManager.library, {
  // Text for the engine, in its memory from malloc; the engine frees it.
  $pageText__deps: ["malloc"],
  $pageText: function (text) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },

  // The canvas: the image onto the <canvas>, labels into the image.
  js_present__sig: "viii",
  js_present: function (pixels, width, height) {
    Module.port.present(HEAPU8, pixels, width, height);
  },
  js_flush_labels__sig: "viiiiiii",
  js_flush_labels: function (pixels, width, height, corners, count, texts, textBytes) {
    Module.port.flushLabels(HEAPU8, pixels, width, height, corners, count, texts, textBytes);
  },
  js_label_ink__sig: "vii",
  js_label_ink: function (text, ink) {
    const measured = Module.port.labelInk(UTF8ToString(text));
    HEAPF64[ink >> 3] = measured.right;
    HEAPF64[(ink >> 3) + 1] = measured.bottom;
  },

  // The printed page: a text's width in points in its font.
  js_page_text_width__sig: "dii",
  js_page_text_width: function (text, bold) {
    return Module.port.pageTextWidth(UTF8ToString(text), bold !== 0);
  },

  // The printed page's date, today's where the page is, as yyyymmdd: the
  // browser knows the time zone, and the engine's C library need not.
  js_today__sig: "i",
  js_today: function () {
    const today = new Date();
    return today.getFullYear() * 10000 + (today.getMonth() + 1) * 100 + today.getDate();
  },
  js_draw_print_items__sig: "vii",
  js_draw_print_items: function (from, to) {
    Module.port.drawPrintItems(from, to);
  },

  // The dialogs and the fields.
  js_ask_text__deps: ["$Asyncify", "$pageText"],
  js_ask_text__sig: "iii",
  js_ask_text__async: true,
  js_ask_text: function (prompt, title) {
    return Asyncify.handleAsync(async () =>
      pageText(await Module.port.askText(UTF8ToString(prompt), UTF8ToString(title))));
  },
  js_show_message__deps: ["$Asyncify"],
  js_show_message__sig: "viiii",
  js_show_message__async: true,
  js_show_message: function (text, title, icon, offer) {
    return Asyncify.handleAsync(() =>
      Module.port.showMessage(UTF8ToString(text), UTF8ToString(title), UTF8ToString(icon), UTF8ToString(offer)));
  },
  js_field_text__deps: ["$pageText"],
  js_field_text__sig: "ii",
  js_field_text: function (position) {
    return pageText(Module.port.fieldText(position));
  },
  js_set_field_text__sig: "vii",
  js_set_field_text: function (position, text) {
    Module.port.setFieldText(position, UTF8ToString(text));
  },

  // The progress dialog.
  js_show_progress__sig: "viii",
  js_show_progress: function (title, label, step) {
    Module.port.showProgress(UTF8ToString(title), UTF8ToString(label), step);
  },
  js_yield_to_page__deps: ["$Asyncify"],
  js_yield_to_page__sig: "i",
  js_yield_to_page__async: true,
  js_yield_to_page: function () {
    return Asyncify.handleAsync(() => Module.port.yieldToPage());
  },
  js_progress_cancelled__sig: "i",
  js_progress_cancelled: function () {
    return Module.port.progressCancelled();
  },
  // The table of points, piece by piece as the engine writes it.
  js_table_piece__sig: "vii",
  js_table_piece: function (pointer, length) {
    Module.port.tablePiece(HEAPU8, pointer, length);
  },
  // A task of the page's in a worker (the workbook's), followed with the progress policy.
  js_task_wait__deps: ["$Asyncify"],
  js_task_wait__sig: "i",
  js_task_wait__async: true,
  js_task_wait: function () {
    return Asyncify.handleAsync(() => Module.port.taskWait());
  },
  js_task_fraction__sig: "d",
  js_task_fraction: function () {
    return Module.port.taskFraction();
  },
  js_hide_progress__sig: "v",
  js_hide_progress: function () {
    Module.port.hideProgress();
  },
});
