// Between the screen and the canvas's pixels, however large the chart is
// shown, and turned: a quarter clockwise when taller than wide, its x then
// down the screen.
const chart = document.getElementById("chart");

const turned = (rect) => rect.height > rect.width;

// The canvas pixel under a point of the screen.
export function pixelAt(event) {
  const rect = chart.getBoundingClientRect();
  if (turned(rect))
    return {
      x: Math.floor(((event.clientY - rect.top) * chart.width) / rect.height),
      y: Math.floor(((rect.right - event.clientX) * chart.height) / rect.width),
    };
  return {
    x: Math.floor(((event.clientX - rect.left) * chart.width) / rect.width),
    y: Math.floor(((event.clientY - rect.top) * chart.height) / rect.height),
  };
}

// The screen point at the middle of a canvas pixel.
export function screenAt(pixel) {
  const rect = chart.getBoundingClientRect();
  if (turned(rect))
    return {
      clientX: rect.right - ((pixel.y + 0.5) * rect.width) / chart.height,
      clientY: rect.top + ((pixel.x + 0.5) * rect.height) / chart.width,
    };
  return {
    clientX: rect.left + ((pixel.x + 0.5) * rect.width) / chart.width,
    clientY: rect.top + ((pixel.y + 0.5) * rect.height) / chart.height,
  };
}

// How many canvas pixels one screen pixel spans, along the canvas's x.
export function canvasPixelsPerScreenPixel() {
  const rect = chart.getBoundingClientRect();
  return chart.width / (turned(rect) ? rect.height : rect.width);
}
