import { randomInt } from 'node:crypto';

// Where the service under test listens, as run.mjs hands it over.
export const origin = process.env.FENX_SERVICE_ORIGIN;
if (!origin) throw new Error('FENX_SERVICE_ORIGIN is not set: run the suite through run.mjs');

// A phone number for a fresh account ("1" and ten digits), as the client makes its accounts of them.
export function newPhone() {
  return `1${String(randomInt(0, 10_000_000_000)).padStart(10, '0')}`;
}
