// The printed page, the desktop's: filled as it is printed with the engine's
// texts, cut as the desktop cuts them, and the chart drawn again from the
// canvas's record for paper. The chart's menu and Ctrl+P fill it under the
// engine's progress policy (printChart); the browser's own Print, which
// waits for nothing, at once as it tells beforeprint. While a handler is
// under way the sheet stays as it was last printed.
import { port } from "./port.js";
import { engine, atRest } from "./engine.js";

const $ = (id) => document.getElementById(id);
const chart = $("chart");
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
export async function printChart() {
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

window.addEventListener("beforeprint", fillPrintSheet);
