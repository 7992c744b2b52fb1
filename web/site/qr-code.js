// The link to the setup as a QR code, for a class to open from the board
// with their phones' cameras: as large as the screen allows, the link under
// it; Esc or a tap closes it. Nayuki's generator (qrcodegen.js, which the
// build takes from npm as web/package-lock.json pins it) comes with this
// module, when a code is first shown. Error correction M, or higher where
// the same size holds it; the quiet zone, four modules wide, is part of the
// picture, light as the rest of the screen.
import qrcodegen from "./qrcodegen.js";

const $ = (id) => document.getElementById(id);
const SVG = "http://www.w3.org/2000/svg";
const QUIET_MODULES = 4;

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes))
    element.setAttribute(key, value);
  return element;
}

// The code's dark modules as one path, in modules, within its quiet zone.
function drawCode(text) {
  const { QrCode } = qrcodegen;
  const code = QrCode.encodeText(text, QrCode.Ecc.MEDIUM);
  const side = code.size + 2 * QUIET_MODULES;
  let dark = "";
  for (let y = 0; y < code.size; y++)
    for (let x = 0; x < code.size; x++)
      if (code.getModule(x, y))
        dark += `M${x + QUIET_MODULES} ${y + QUIET_MODULES}h1v1h-1z`;
  const picture = $("qr-code");
  picture.setAttribute("viewBox", `0 0 ${side} ${side}`);
  picture.replaceChildren(svgElement("rect", { width: side, height: side, fill: "#fff" }),
    svgElement("path", { d: dark, fill: "#000" }));
}

export function showQrCode(link) {
  drawCode(link);
  $("qr-link").textContent = link;
  $("qr").showModal();
}

$("qr").addEventListener("click", () => $("qr").close());
$("qr").addEventListener("close", () => $("chart").focus());
