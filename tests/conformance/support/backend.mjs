// The backend's web SDK as the client uses it, in Node. In a browser the SDK keeps the session
// credential the backend hands to clients without an Origin (X-Fallback-Cookies) in localStorage and
// sends it back on every request; Node has neither cookies nor localStorage, so each person here gets a
// storage of their own, in place for exactly their SDK calls. The fallback cookie is then the only
// thing that carries a session.
import assert from 'node:assert/strict';
import { AsyncLocalStorage } from 'node:async_hooks';
import { Account, AppwriteException, Client, Databases, Functions } from 'appwrite';
import { newPhone, origin } from './service.mjs';

export const projectId = 'fenx-local';
export const databaseId = 'TEST_DATABASE_ID';
export const collections = {
  coins: 'TEST_COLLECTION_ID_FENX_COIN',
  inviteCodes: 'TEST_COLLECTION_ID_INVITE_CODE',
  aiAccounts: 'TEST_COLLECTION_ID_AI_ACCOUNT',
};

class MemoryStorage {
  #items = new Map();
  getItem(key) {
    return this.#items.has(key) ? this.#items.get(key) : null;
  }
  setItem(key, value) {
    this.#items.set(key, String(value));
  }
  removeItem(key) {
    this.#items.delete(key);
  }
}

const storageOfCall = new AsyncLocalStorage();
globalThis.window = {
  get localStorage() {
    return storageOfCall.getStore();
  },
  // The SDK's advice to browsers to serve the backend from their own domain does not apply here.
  console: { warn() {} },
};

// The service's methods, each run with `storage` as the browser's localStorage.
function withStorage(service, storage) {
  return new Proxy(service, {
    get(target, name) {
      const value = target[name];
      if (typeof value !== 'function') return value;
      return (...args) => storageOfCall.run(storage, () => value.apply(target, args));
    },
  });
}

// One browser: the SDK's services over one storage. `storage` may be another browser's, as after a
// restart that kept it.
export function browser(storage = new MemoryStorage()) {
  const client = new Client().setEndpoint(`${origin}/v1`).setProject(projectId);
  return {
    storage,
    account: withStorage(new Account(client), storage),
    databases: withStorage(new Databases(client), storage),
    functions: withStorage(new Functions(client), storage),
  };
}

export const password = 'secret-123';
// The account e-mail the client makes of a phone number.
export const emailOf = (phone) => `${phone}$@fenx.local`;

// A browser signed in to a fresh account, with the account.
export async function signedIn() {
  const person = browser();
  const phone = newPhone();
  const user = await person.account.create('unique()', emailOf(phone), password, phone);
  await person.account.createEmailSession(emailOf(phone), password);
  return { ...person, phone, user };
}

// Runs a function as the client does (its data as a JSON text, synchronously); the execution and the
// function's answer.
export async function execute(person, functionId, data = {}) {
  const execution = await person.functions.createExecution(functionId, JSON.stringify(data), false);
  return { execution, answer: JSON.parse(execution.responseBody) };
}

// Expects the call to fail as the backend refuses: the SDK's exception with the status and error type.
export async function rejectsWith(call, code, type) {
  await assert.rejects(call, (error) => {
    assert.ok(error instanceof AppwriteException, `${error}`);
    assert.equal(error.code, code, error.message);
    assert.equal(error.type, type, error.message);
    return true;
  });
}
