// A static file server for the web build, on 127.0.0.1 only: `node tests/web/serve.mjs [folder] [port]`
// prints the address; the browser tests start it on a free port through Serve().
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json',
};

// Resolves to {server, url, setOffline}; setOffline(true) makes every request fail as a cut network would.
export function Serve(root, port = 0) {
  const base = path.resolve(root);
  let offline = false;
  const server = http.createServer((request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    const url = new URL(request.url, 'http://127.0.0.1');
    const relative = decodeURIComponent(url.pathname) === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.resolve(base, '.' + relative);
    // Nothing outside the site folder, whatever the request says.
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
        return;
      }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const address = server.address();
      resolve({server, url: `http://127.0.0.1:${address.port}/`, setOffline: (on) => { offline = on; }});
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`web-serve: ${root}/index.html is missing: run make web first`);
    process.exit(1);
  }
  Serve(root, port).then(({url}) => console.log(`Zephra is served at ${url} (Ctrl+C stops it)`),
                         (error) => { console.error(`web-serve: ${error.message}`); process.exit(1); });
}
