// A folder served on 127.0.0.1 at a free port, for the browser tests and the
// page's benchmark: by the project's own server (scripts/serve-site), as
// users serve the page, or by Python's http.server, a static host that sends
// no Cache-Control, so that the browser caches by its own heuristics.
// stop() ends the server; pid is its process, complaints() what it has said
// on its standard error so far.
import { spawn } from "node:child_process";
import { once } from "node:events";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";

const SERVE_SITE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../scripts/serve-site");

// A port free a moment ago; another process may take it before the server does.
export async function freePort() {
  const probe = net.createServer().listen(0, "127.0.0.1");
  await once(probe, "listening");
  const { port } = probe.address();
  probe.close();
  await once(probe, "close");
  return port;
}

// Runs command, given the port to listen on, until it says `listening` on
// its standard output; then { stop, pid, complaints }.
async function start(command, args, env, listening) {
  const server = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } });
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) {
      server.kill();
      await once(server, "exit");
    }
  };
  let said = "", complaint = "";
  server.stderr.on("data", (chunk) => {
    complaint += chunk;
  });
  try {
    await new Promise((resolve, reject) => {
      server.stdout.on("data", (chunk) => {
        said += chunk;
        if (listening.test(said))
          resolve();
      });
      server.once("exit", (code) => reject(new Error(`${command} ended (${code}) before serving: ${complaint.trim()}`)));
    });
    server.stdout.resume();
    return { stop, pid: server.pid, complaints: () => complaint };
  } catch (error) {
    await stop();
    throw error;
  }
}

// Tried again on another port when the first was taken meanwhile.
async function serveOnFreePort(run) {
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    try {
      return { origin: `http://127.0.0.1:${port}/`, port, ...(await run(port)) };
    } catch (error) {
      if (attempt === 5 || !/in use/i.test(error.message))
        throw error;
    }
  }
}

export const serveSite = (directory) =>
  serveOnFreePort((port) =>
    start(SERVE_SITE, [directory], { HOST: "127.0.0.1", PORT: String(port) }, new RegExp(`127\\.0\\.0\\.1:${port}/`)));

export const serveWithoutCacheHeaders = (directory) =>
  serveOnFreePort((port) =>
    start("python3", ["-u", "-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", directory], {},
      new RegExp(`port ${port}`)));
