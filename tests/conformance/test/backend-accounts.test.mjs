// Accounts, e-mail sessions and preferences through the backend's web SDK.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browser, emailOf, password, rejectsWith, signedIn } from '../support/backend.mjs';
import { newPhone } from '../support/service.mjs';

test('an account is created and signed in to with an e-mail session', async () => {
  const person = browser();
  const phone = newPhone();
  const user = await person.account.create('unique()', emailOf(phone), password, phone);
  assert.match(user.$id, /^[0-9a-f]{20}$/);
  assert.equal(user.email, emailOf(phone));
  assert.equal(user.name, phone);

  const session = await person.account.createEmailSession(emailOf(phone), password);
  assert.equal(session.userId, user.$id);
  assert.equal(session.provider, 'email');
  assert.equal(session.current, true);
  assert.ok(Date.parse(session.expire) > Date.now());
  assert.equal((await person.account.get()).$id, user.$id);
  assert.equal((await person.account.getSession('current')).$id, session.$id);
});

test('the session is carried by the fallback cookie alone', async () => {
  const person = await signedIn();
  const cookie = JSON.parse(person.storage.getItem('cookieFallback'));
  assert.deepEqual(Object.keys(cookie), ['a_session_fenx-local']);

  // A browser that kept the stored cookie is signed in; one without it is a guest.
  const restarted = browser(person.storage);
  assert.equal((await restarted.account.get()).$id, person.user.$id);
  await rejectsWith(browser().account.get(), 401, 'general_unauthorized_scope');

  // Signing out ends the session that the cookie names.
  await person.account.deleteSession('current');
  await rejectsWith(restarted.account.get(), 401, 'general_unauthorized_scope');
});

test('refusals come as the SDK exception with the backend error type', async (t) => {
  const person = await signedIn();
  const cases = [
    {
      name: 'wrong password',
      call: () => browser().account.createEmailSession(emailOf(person.phone), 'not-the-password'),
      code: 401,
      type: 'user_invalid_credentials',
    },
    {
      name: 'account that exists',
      call: () => browser().account.create('unique()', emailOf(person.phone), password, person.phone),
      code: 409,
      type: 'user_already_exists',
    },
    {
      name: 'short password',
      call: () => browser().account.create('unique()', emailOf(newPhone()), 'short', 'x'),
      code: 400,
      type: 'general_argument_invalid',
    },
    {
      name: 'guest reading preferences',
      call: () => browser().account.getPrefs(),
      code: 401,
      type: 'general_unauthorized_scope',
    },
  ];
  for (const refusal of cases) {
    await t.test(refusal.name, () => rejectsWith(refusal.call(), refusal.code, refusal.type));
  }
});

test('name and preferences are kept', async () => {
  const person = await signedIn();
  assert.equal((await person.account.updateName('芬铎 用户')).name, '芬铎 用户');
  assert.equal((await person.account.get()).name, '芬铎 用户');

  const prefs = await person.account.getPrefs();
  const changed = { ...prefs, theme: 'light', 'note with spaces': '1 + 1' };
  assert.deepEqual((await person.account.updatePrefs(changed)).prefs, changed);
  assert.deepEqual(await person.account.getPrefs(), changed);
});
