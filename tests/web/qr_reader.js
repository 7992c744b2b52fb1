// A QR code read back as a phone's camera reads it: Debian's zbarimg
// (zbar-tools) on a screenshot, in a temporary folder of its own.
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";

// zbarimg's exit status when the picture holds no code it can read.
const NOTHING_FOUND = 4;

// The text of the one QR code in the PNG, or null when none is read.
export async function readQrCode(png) {
  const folder = await mkdtemp(path.join(tmpdir(), "zarvelon-qr-"));
  try {
    const shot = path.join(folder, "shot.png");
    await writeFile(shot, png);
    const { stdout } = await promisify(execFile)("zbarimg", ["--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", shot]);
    return stdout.replace(/\n$/, "");
  } catch (error) {
    if (error.code === NOTHING_FOUND)
      return null;
    throw error;
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
