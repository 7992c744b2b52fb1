// The printed page, the desktop's: filled as it is printed with the engine's
// texts, cut as the desktop cuts them, and the chart drawn again from the
// canvas's record for paper. The chart's menu and Ctrl+P fill it under the
// engine's progress policy (printChart); the browser's own Print, which
// waits for nothing, at once as it tells beforeprint. While a handler is
// under way the sheet stays as it was last printed.
import { port } from "./port.js";
import { engine, atRest, rested } from "./engine.js";
import { DOT_SIZE, drawingRecord, labelCount, recordWalk, canvasShapes } from "./redraw.js";

const $ = (id) => document.getElementById(id);
const chart = $("chart");
let sheetFilled = false;

// The printed page's text font, which its sheet names (from the page's
// description): a text's width in it, in points, for the engine's cutting.
let pageContext = null, pageFont = null;
port.print.textWidth = (text, bold) => {
  pageContext ??= document.createElement("canvas").getContext("2d");
  const font = (bold ? "bold " : "") + $("print-sheet").dataset.font;
  if (pageFont !== font) {
    pageContext.font = font;
    pageFont = font;
  }
  return pageContext.measureText(text).width * 0.75; // CSS pixels are 96 to the inch, points 72
};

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
// To a hundredth of a canvas pixel, some 4 µm on paper.
const at = (v) => Math.round(v * 100) / 100;

// Chrome prints each text of an SVG in about a millisecond: a chart with
// more labels than this (Set scale prints up to 20 000) is drawn instead on
// a canvas at PRINT_DPI across the sheet's width and printed as that image.
const MOST_LABELS_AS_TEXT = 2000;
const PRINT_DPI = 300;

// How the chart is drawn for paper from the record: items(from, to) for
// each stretch of it in turn, then end(), which puts it on the sheet.
function printDrawing() {
  const record = drawingRecord(), { complete, count } = record;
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
    rested();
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
