// A folder served on 127.0.0.1 at a free port by Python's http.server, for the
// browser tests and the page's benchmark; stop() ends the server.
import { spawn } from "node:child_process";
import { once } from "node:events";

export async function serveSite(directory) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", directory], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) {
      server.kill();
      await once(server, "exit");
    }
  };
  try {
    // It names its port once it listens.
    const port = await new Promise((resolve, reject) => {
      let said = "";
      server.stdout.on("data", (chunk) => {
        said += chunk;
        const found = /port (\d+)/.exec(said);
        if (found)
          resolve(Number(found[1]));
      });
      server.once("exit", (code) => reject(new Error(`http.server ended (${code}) before serving`)));
    });
    server.stdout.resume();
    return { origin: `http://127.0.0.1:${port}/`, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
