// The canvas's drawing record, drawn again at another size from what the
// engine recorded rather than from its pixels: for paper (print.js) and for
// the screen's own device pixels (sharp-chart.js).
import { port } from "./port.js";
import { engine } from "./engine.js";

const chart = document.getElementById("chart");
const hex = (rgb) => "#" + rgb.toString(16).padStart(6, "0");

// The record's items as the engine lays them out: 24 bytes each, the kind
// in the first byte, then x1, y1, x2, y2 as floats and a 32-bit value.
const ITEM_WORDS = 6, DOT = 0, LINE = 1, BOX = 2, LABEL = 3;
// The page's canvas has one device pixel per canvas pixel: a dot is one.
export const DOT_SIZE = 1;

// The record as it is now: complete (0 once it outgrew its bound, and
// nothing of it is kept), its background, its count of items, and views of
// them. The views are made again for each stretch: the engine's memory may
// grow meanwhile, which leaves views of the old one empty.
export function drawingRecord() {
  const [complete, background, count, items] = new Uint32Array(engine.HEAPU8.buffer, engine._zarvelon_drawing(), 4);
  return {
    complete, background, count,
    views: () => ({
      kinds: new Uint8Array(engine.HEAPU8.buffer, items, count * 24),
      floats: new Float32Array(engine.HEAPU8.buffer, items, count * ITEM_WORDS),
      words: new Uint32Array(engine.HEAPU8.buffer, items, count * ITEM_WORDS),
    }),
  };
}

export function labelCount({ count, views }) {
  const { kinds } = views();
  let labels = 0;
  for (let i = 0; i < count; i++)
    labels += kinds[i * 24] === LABEL;
  return labels;
}

// The record drawn by `shapes`, in the canvas's pixels, a stretch of
// items at a time; the black shapes may be gathered until a coloured box,
// which covers what came before it, or the end.
export function recordWalk({ background, views }, shapes) {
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

// As pixels on `canvas`, of whatever size: the chart's own pixels scaled
// to it, each line and dot as wide as the chart's at that scale, the labels
// in its font at that scale.
export function canvasShapes(canvas) {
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
