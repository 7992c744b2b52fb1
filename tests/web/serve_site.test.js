// The local server (scripts/serve-site, what scripts/web runs): the site
// folder alone, nothing listed, no-cache, and a wrong PORT said in one line.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "./site_server.js";

const SERVE_SITE = fileURLToPath(new URL("../../scripts/serve-site", import.meta.url));

// What the server says and its exit status, given PORT.
async function runServer(folder, port) {
  const server = spawn(SERVE_SITE, [folder], { env: { ...process.env, HOST: "127.0.0.1", PORT: port } });
  let stdout = "", stderr = "";
  server.stdout.on("data", (chunk) => (stdout += chunk));
  server.stderr.on("data", (chunk) => (stderr += chunk));
  const timer = setTimeout(() => server.kill(), 10000);
  const [code] = await once(server, "exit");
  clearTimeout(timer);
  return { code, stdout, stderr };
}

describe("the local server", () => {
  let folder, outside, served;

  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "zarvelon-serve-"));
    const site = path.join(folder, "site");
    outside = path.join(folder, "outside");
    await mkdir(path.join(site, "no-index"), { recursive: true });
    await mkdir(path.join(site, "linked-index"));
    await mkdir(outside);
    await writeFile(path.join(site, "index.html"), "<p>page</p>");
    await writeFile(path.join(site, "no-index", "file.txt"), "listed?");
    await writeFile(path.join(site, "engine.wasm"), Buffer.from([0, 0x61, 0x73, 0x6d]));
    await writeFile(path.join(outside, "secret.txt"), "secret");
    await writeFile(path.join(outside, "index.html"), "<p>secret</p>");
    await symlink(path.join(outside, "secret.txt"), path.join(site, "to-file-outside"));
    await symlink(outside, path.join(site, "to-folder-outside"));
    await symlink(path.join(outside, "index.html"), path.join(site, "linked-index", "index.html"));
    await symlink("index.html", path.join(site, "to-page"));
    served = await serveSite(site);
  });

  after(async () => {
    await served?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  const requests = [
    { name: "the page", url: "", status: 200, body: "<p>page</p>" },
    { name: "a link to a file inside the site", url: "to-page", status: 200, body: "<p>page</p>" },
    { name: "the engine's .wasm as application/wasm", url: "engine.wasm", status: 200, type: "application/wasm" },
    { name: "a link to a file outside", url: "to-file-outside", status: 404 },
    { name: "a file through a link to a folder outside", url: "to-folder-outside/secret.txt", status: 404 },
    { name: "a link to a folder outside, with its index", url: "to-folder-outside/", status: 404 },
    { name: "a folder whose index.html links outside", url: "linked-index/", status: 404 },
    { name: "a folder without index.html is not listed", url: "no-index/", status: 404 },
    { name: "a way up with encoded dots", url: "%2e%2e/outside/secret.txt", status: 404 },
  ];
  for (const { name, url, status, body, type } of requests)
    test(`${name}: ${status}, no-cache`, async () => {
      const response = await fetch(served.origin + url);
      const text = await response.text();
      assert.equal(response.status, status);
      assert.equal(response.headers.get("cache-control"), "no-cache");
      if (body)
        assert.equal(text, body);
      if (type)
        assert.equal(response.headers.get("content-type"), type);
      assert.ok(!text.includes("secret") && !text.includes("file.txt"), text);
    });

  const wrongPorts = [
    { name: "not a number", port: "abc", says: /PORT.*'abc'/ },
    { name: "negative", port: "-1", says: /PORT.*'-1'/ },
    { name: "zero", port: "0", says: /PORT.*'0'/ },
    { name: "above 65535", port: "99999", says: /PORT.*'99999'/ },
    { name: "one above 65535", port: "65536", says: /PORT.*'65536'/ },
    { name: "a fraction", port: "8000.5", says: /PORT.*'8000\.5'/ },
    { name: "empty", port: "", says: /PORT.*''/ },
    { name: "in use", port: () => String(served.port), says: /port \d+: Address already in use$/ },
  ];
  for (const { name, port, says } of wrongPorts)
    test(`a PORT ${name}: one line names it, exit status 1, no address`, async () => {
      const { code, stdout, stderr } = await runServer(path.join(folder, "site"), typeof port === "function" ? port() : port);
      assert.equal(code, 1);
      assert.equal(stdout, "", "no address printed");
      const lines = stderr.trimEnd().split("\n");
      assert.equal(lines.length, 1, stderr);
      assert.match(lines[0], says);
    });
});
