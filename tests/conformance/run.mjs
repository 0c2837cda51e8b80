// Starts fenx-localservice on a free loopback port with a fresh data folder, runs every test of test/
// against it with Node's test runner, then stops it and removes the folder.
//   node run.mjs <path of fenx-localservice>   (or FENX_LOCALSERVICE_BIN in the environment)
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const binary = process.argv[2] ?? process.env.FENX_LOCALSERVICE_BIN;
if (!binary) {
  console.error('usage: node run.mjs <path of fenx-localservice>');
  process.exit(2);
}

const testDir = fileURLToPath(new URL('./test/', import.meta.url));
const testFiles = readdirSync(testDir)
  .filter((name) => name.endsWith('.test.mjs'))
  .sort()
  .map((name) => join(testDir, name));
const dataDir = mkdtempSync(join(tmpdir(), 'fenx-conformance-'));
const service = spawn(binary, ['--port', '0', '--data', dataDir], { stdio: ['ignore', 'pipe', 'inherit'] });

function stop(code) {
  service.kill('SIGTERM');
  rmSync(dataDir, { recursive: true, force: true });
  process.exit(code);
}
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => stop(1));

// The service names its origin on the first line it prints; its later lines (the SMS codes) go to
// stderr, where a failing run shows them.
const origin = await new Promise((resolve) => {
  const lines = createInterface({ input: service.stdout });
  lines.on('line', (line) => {
    const listening = /listening on (http:\/\/\S+)/.exec(line);
    if (listening) resolve(listening[1]);
    else console.error(line);
  });
  service.on('exit', () => resolve(null));
  service.on('error', (error) => {
    console.error(`${binary}: ${error.message}`);
    resolve(null);
  });
});
if (!origin) {
  console.error('fenx-localservice did not start');
  stop(1);
}

const tests = spawn(process.execPath, ['--test', ...testFiles], {
  stdio: 'inherit',
  env: { ...process.env, FENX_SERVICE_ORIGIN: origin },
});
const [code] = await once(tests, 'exit');
stop(code ?? 1);
