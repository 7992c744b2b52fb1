// The archive (scripts/pack-site, what scripts/web archive makes) served by
// Debian's nginx with docs/hosting/zarvelon.nginx (without and with its
// brotli module) and by Debian's Apache with docs/hosting/htaccess: each
// file's type, its packed .br or .gz by what the browser takes, sent as it
// is (the server's own compression, on as hosts have it, neither compresses
// it again nor stands in for it), and the cache headers; each again over
// TLS with HTTP/2 turned on as the README's server block and Apache notes
// have it, with a throwaway certificate made for the run.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { chmod, copyFile, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import http from "node:http";
import http2 from "node:http2";
import https from "node:https";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { freePort } from "./site_server.js";

const root = fileURLToPath(new URL("../..", import.meta.url));
const SITE = process.env.ZARVELON_SITE ?? path.join(root, "build-web/site");
const HOSTING = path.join(root, "docs/hosting");
const NGINX_BROTLI = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so";
const APACHE_MODULES = "/usr/lib/apache2/modules";
// The types a host compresses on the fly, which the packed files must skip.
const COMPRESSIBLE = "text/html text/css text/javascript application/javascript application/json " +
  "application/manifest+json image/svg+xml application/wasm";

// One GET, its body as sent (not decoded); over https, trusting ca alone.
const get = (url, headers = {}, ca = undefined) =>
  new Promise((resolve, reject) => {
    (url.startsWith("https:") ? https : http).get(url, { headers, ca }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });

// The same over HTTP/2, on a session of its own: and the protocol the
// server agreed to.
function getOverHttp2(url, headers, ca) {
  const session = http2.connect(url, { ca });
  return new Promise((resolve, reject) => {
    session.on("error", reject);
    const stream = session.request({ ":path": new URL(url).pathname, ...headers });
    const chunks = [];
    let head;
    stream.on("response", (received) => (head = received));
    stream.on("data", (chunk) => chunks.push(chunk));
    stream.on("end", () => resolve({ protocol: session.alpnProtocol, status: head[":status"], headers: head, body: Buffer.concat(chunks) }));
    stream.on("error", reject);
  }).finally(() => session.close());
}

// A certificate for 127.0.0.1 alone, made for the run.
async function makeCertificate(folder) {
  const tls = { key: path.join(folder, "tls.key"), certificate: path.join(folder, "tls.pem") };
  await promisify(execFile)("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
    "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
    "-keyout", tls.key, "-out", tls.certificate]);
  tls.ca = await readFile(tls.certificate);
  return tls;
}

// A server run in the foreground until it answers at origin; then stop(),
// which ends it by its PID. Its complaints, and its log, name a failure. It
// has a process group of its own: Apache, stopping, ends all of its group.
async function serve(command, args, origin, log, ca) {
  const server = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  let complaint = "";
  server.stderr.on("data", (chunk) => {
    complaint += chunk;
  });
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) {
      server.kill();
      await once(server, "exit");
    }
  };
  // However loaded the machine, a server that starts answers within a
  // minute; one that ends says why.
  for (const until = Date.now() + 60000; Date.now() < until;) {
    if (server.exitCode !== null)
      break;
    if (await get(origin, {}, ca).then(() => true, () => false))
      return stop;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await stop();
  throw new Error(`${command} did not serve: ${complaint}${await readFile(log, "utf8").catch(() => "")}`);
}

// nginx with its files and logs in folder, serving www with the project's
// settings in its server block, and its own gzip on as Debian's nginx.conf
// has it; with tls, at https:// and HTTP/2 as the README's block has them.
async function startNginx(folder, www, origin, { brotli, tls }) {
  const { port } = new URL(origin);
  for (const temp of ["body", "proxy", "fastcgi", "uwsgi", "scgi"])
    await mkdir(path.join(folder, temp), { recursive: true });
  const conf = `
${brotli ? `load_module ${NGINX_BROTLI};` : ""}
pid ${folder}/nginx.pid;
error_log ${folder}/error.log;
events {}
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  gzip on;
  gzip_types ${COMPRESSIBLE};
  client_body_temp_path ${folder}/body;
  proxy_temp_path ${folder}/proxy;
  fastcgi_temp_path ${folder}/fastcgi;
  uwsgi_temp_path ${folder}/uwsgi;
  scgi_temp_path ${folder}/scgi;
  server {
    listen 127.0.0.1:${port}${tls ? " ssl http2" : ""};
    ${tls ? `ssl_certificate ${tls.certificate};\n    ssl_certificate_key ${tls.key};` : ""}
    root ${www};
    include ${path.join(HOSTING, "zarvelon.nginx")};
    ${brotli ? `include ${path.join(HOSTING, "zarvelon-brotli.nginx")};` : ""}
  }
}
`;
  const file = path.join(folder, "nginx.conf"), log = path.join(folder, "error.log");
  await writeFile(file, conf);
  return serve("/usr/sbin/nginx", ["-p", folder, "-c", file, "-e", log, "-g", "daemon off;"], origin, log, tls?.ca);
}

// Apache with a configuration of its own (none of /etc/apache2), the
// modules the .htaccess needs and a host's own deflate and brotli output
// filters, the site's folder open to FileInfo overrides only; with tls, at
// https:// and HTTP/2 turned on as the README says, with an MPM that
// mod_http2 works with (it stays off under prefork).
async function startApache(folder, www, origin, { tls }) {
  const { port } = new URL(origin);
  await copyFile(path.join(HOSTING, "htaccess"), path.join(www, ".htaccess"));
  const modules = [tls ? "mpm_event" : "mpm_prefork", "authz_core", "mime", "dir", "rewrite", "headers", "filter", "deflate",
    "brotli", ...(tls ? ["ssl", "http2"] : [])];
  const conf = `
ServerRoot ${folder}
ServerName 127.0.0.1
Listen 127.0.0.1:${port}
${tls ? `SSLEngine on\nSSLCertificateFile ${tls.certificate}\nSSLCertificateKeyFile ${tls.key}\nProtocols h2 http/1.1` : ""}
PidFile ${folder}/httpd.pid
DefaultRuntimeDir ${folder}
ErrorLog ${folder}/error.log
${modules.map((name) => `LoadModule ${name}_module ${APACHE_MODULES}/mod_${name}.so`).join("\n")}
User nobody
Group nogroup
TypesConfig /etc/mime.types
DirectoryIndex index.html
AddOutputFilterByType BROTLI_COMPRESS;DEFLATE ${COMPRESSIBLE}
DocumentRoot ${www}
<Directory ${www}>
  AllowOverride FileInfo
  Require all granted
</Directory>
`;
  const file = path.join(folder, "httpd.conf"), log = path.join(folder, "error.log");
  await writeFile(file, conf);
  return serve("/usr/sbin/apache2", ["-f", file, "-DFOREGROUND"], origin, log, tls?.ca);
}

const servers = [
  { name: "nginx", start: (folder, www, origin) => startNginx(folder, www, origin, { brotli: false }), brotli: false },
  { name: "nginx with its brotli module", start: (folder, www, origin) => startNginx(folder, www, origin, { brotli: true }),
    brotli: true },
  { name: "nginx over TLS", start: (folder, www, origin, tls) => startNginx(folder, www, origin, { brotli: false, tls }),
    brotli: false, tls: true },
  { name: "Apache", start: (folder, www, origin) => startApache(folder, www, origin, {}), brotli: true },
  { name: "Apache over TLS", start: (folder, www, origin, tls) => startApache(folder, www, origin, { tls }), brotli: true,
    tls: true },
];

const files = [
  { name: "the page", url: "", file: "index.html", type: /^text\/html; ?charset=utf-8$/ },
  { name: "the service worker", url: "sw.js", type: /^(text|application)\/javascript; ?charset=utf-8$/ },
  { name: "the window's script", url: "window.js", type: /^(text|application)\/javascript; ?charset=utf-8$/ },
  { name: "the style sheet", url: "style.css", type: /^text\/css; ?charset=utf-8$/ },
  { name: "the engine", url: "zarvelon-engine.wasm", type: /^application\/wasm$/ },
  { name: "the manifest", url: "manifest.webmanifest", type: /^application\/manifest\+json; ?charset=utf-8$/ },
  { name: "an icon, not compressed", url: "icon-192.png", type: /^image\/png$/, compressed: false },
];

for (const server of servers)
  describe(`the archive on ${server.name}`, () => {
    let folder, www, origin, stopServer, tls;

    before(async () => {
      folder = await mkdtemp(path.join(tmpdir(), "zarvelon-hosting-"));
      www = path.join(folder, "www");
      await mkdir(www);
      // The server's workers, started by root, read as nobody.
      await chmod(folder, 0o755);
      const archive = path.join(folder, "site.tar.gz");
      await promisify(execFile)(path.join(root, "scripts/pack-site"), [SITE, archive]);
      await promisify(execFile)("tar", ["-xzf", archive, "-C", www]);
      if (server.tls)
        tls = await makeCertificate(folder);
      for (let attempt = 1; !stopServer; attempt++) {
        const address = `${server.tls ? "https" : "http"}://127.0.0.1:${await freePort()}/`;
        try {
          stopServer = await server.start(folder, www, address, tls);
          origin = address;
        } catch (error) {
          if (attempt === 5 || !/in use/.test(error.message))
            throw error;
        }
      }
    });

    after(async () => {
      await stopServer?.();
      await rm(folder, { recursive: true, force: true });
    });

    // What the browser takes, and what it is sent of a compressed file.
    const browsers = [
      { accepts: "gzip, deflate, br", gets: server.brotli ? "br" : "gzip" },
      { accepts: "gzip", gets: "gzip" },
      { accepts: null, gets: "none" },
    ];
    for (const { name, url, file = url, type, compressed = true } of files)
      test(`${name}: its type, ${compressed ? "its .br or .gz by what the browser takes, once" : "as it is"}, no-cache`,
        async () => {
          for (const { accepts, gets } of browsers) {
            const response = await get(origin + url, accepts ? { "Accept-Encoding": accepts } : {}, tls?.ca);
            const encoding = compressed ? gets : "none", said = `taking ${accepts ?? "nothing"}`;
            assert.equal(response.status, 200, said);
            assert.match(response.headers["content-type"], type, said);
            assert.equal(response.headers["cache-control"], "no-cache", said);
            assert.equal(response.headers["content-encoding"] ?? "none", encoding, said);
            if (encoding !== "none")
              assert.match(response.headers.vary ?? "", /Accept-Encoding/, said);
            const packed = encoding === "none" ? path.join(SITE, file) : path.join(www, `${file}.${encoding === "br" ? "br" : "gz"}`);
            assert.ok(response.body.equals(await readFile(packed)), `${said}: ${path.basename(packed)} as it is`);
          }
        });

    test("an unchanged file is revalidated with a 304", async () => {
      const first = await get(origin + "index.html", { "Accept-Encoding": "gzip" }, tls?.ca);
      const again = await get(origin + "index.html", { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag },
        tls?.ca);
      assert.equal(again.status, 304);
    });

    if (server.tls)
      test("HTTP/2 is agreed on, and the page and the engine come over it, packed, no-cache", async () => {
        for (const { url, file = url, type } of files.filter(({ name }) => ["the page", "the engine"].includes(name))) {
          const response = await getOverHttp2(origin + url, { "accept-encoding": "gzip, deflate, br" }, tls.ca);
          assert.equal(response.protocol, "h2", url);
          assert.equal(response.status, 200, url);
          assert.match(response.headers["content-type"], type, url);
          assert.equal(response.headers["cache-control"], "no-cache", url);
          const encoding = server.brotli ? "br" : "gz";
          assert.equal(response.headers["content-encoding"], server.brotli ? "br" : "gzip", url);
          assert.ok(response.body.equals(await readFile(path.join(www, `${file}.${encoding}`))), url);
        }
      });
  });
