// The backend functions the client executes, run through the SDK as synchronous executions.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Query } from 'appwrite';
import {
  browser,
  collections,
  databaseId,
  emailOf,
  execute,
  password,
  rejectsWith,
  signedIn,
} from '../support/backend.mjs';
import { newPhone, origin } from '../support/service.mjs';

test('an execution record in the 1.4 shape', async () => {
  const phone = newPhone();
  const { execution, answer } = await execute(browser(), 'Send-Sms-Code', { phoneNumber: phone });
  assert.equal(execution.functionId, 'Send-Sms-Code');
  assert.equal(execution.status, 'completed');
  assert.equal(execution.responseStatusCode, 200);
  assert.equal(typeof execution.duration, 'number');
  assert.equal(answer.code, 1);
  assert.match(answer.smsCode, /^\d{6}$/);
  // A second code within the minute is refused by the function, not by the backend.
  assert.equal((await execute(browser(), 'Send-Sms-Code', { phoneNumber: phone })).answer.code, 0);
});

test('functions a guest may run and the ones that need a session', async () => {
  const guest = browser();
  assert.equal((await execute(guest, 'Check-Invite-Code', { inviteCode: 'FENXLOCAL' })).answer.code, 1);
  assert.equal((await execute(guest, 'Check-Invite-Code', { inviteCode: 'FENXUSEDUP' })).answer.code, 0);
  await rejectsWith(execute(guest, 'Full-Fenx-Coin'), 401, 'user_unauthorized');
  await rejectsWith(execute(guest, 'No-Such-Function'), 404, 'function_not_found');
});

test('invitation, reward page and the daily refill', async () => {
  const inviter = await signedIn();
  const page = (await execute(inviter, 'Reward-Fenx-Coin-Page', { userId: inviter.user.$id })).answer
    .pageData;
  assert.match(page.myInviteCode, /^[0-9A-F]{6}$/);

  const invitee = await signedIn();
  const register = { inviteCode: page.myInviteCode, userId: invitee.user.$id };
  assert.equal((await execute(invitee, 'Invite-User-Register', register)).answer.code, 1);
  assert.equal((await execute(invitee, 'Invite-User-Register', register)).answer.code, 0);
  const invitees = (await execute(inviter, 'Reward-Fenx-Coin-Page', { userId: inviter.user.$id })).answer
    .pageData.inviteUserList;
  assert.deepEqual(
    invitees.map((entry) => entry.inviteeUserId),
    [invitee.user.$id],
  );

  const [coin] = (
    await invitee.databases.listDocuments(databaseId, collections.coins, [
      Query.equal('userId', [invitee.user.$id]),
    ])
  ).documents;
  await invitee.databases.updateDocument(databaseId, collections.coins, coin.$id, { fenxCoin: 10 });
  const refill = { fenxCoinDocumentId: coin.$id, userId: invitee.user.$id };
  const first = (await execute(invitee, 'Full-Fenx-Coin', refill)).answer.fenxCoinData;
  assert.equal(first.isFull, true);
  assert.ok(first.dayFenxCoin > 10);
  assert.equal((await execute(invitee, 'Full-Fenx-Coin', refill)).answer.fenxCoinData.isFull, false);
});

test('password change and account deletion', async () => {
  const person = await signedIn();
  const changed = await execute(browser(), 'Change-Password', {
    email: emailOf(person.phone),
    password: 'new-secret-1',
  });
  assert.equal(changed.answer.code, 1);
  await rejectsWith(
    browser().account.createEmailSession(emailOf(person.phone), password),
    401,
    'user_invalid_credentials',
  );
  await browser().account.createEmailSession(emailOf(person.phone), 'new-secret-1');

  assert.equal((await execute(person, 'Delete-User', { userId: 'someone-else' })).answer.code, 0);
  assert.equal((await execute(person, 'Delete-User', { userId: person.user.$id })).answer.code, 1);
  await rejectsWith(person.account.get(), 401, 'general_unauthorized_scope');
});

test('keys, messages, configuration and logs', async () => {
  const person = await signedIn();
  const userId = person.user.$id;
  for (const functionId of ['Api-Key-Request', 'GPT4-Api-Key-Request']) {
    const { answer } = await execute(person, functionId, { checkHost: 'CheckCircle', proxy: origin });
    assert.match(answer.apiKeys[0], /^sk-local-/, functionId);
  }
  const gpt4 = (
    await execute(person, 'New-GPT4-Api-Key-Request', { userId, userFenxCoinVip: 0, userFenxCoin: 0 })
  ).answer.gpt4Data;
  assert.match(gpt4.key, /^sk-local-/);
  assert.equal(gpt4.url, origin);
  assert.equal(gpt4.securityUrl, `${origin}/security`);

  const messages = (
    await execute(person, 'System-Message', { userId, platform: 'linux', currentVersion: '1.0.0' })
  ).answer.messageList;
  assert.ok(messages.length > 0);
  const init = await person.functions.createExecution('Init-Request', '', false);
  assert.equal(typeof JSON.parse(JSON.parse(init.responseBody).data), 'object');

  const log = { cost: 3, multiple: 1, useGPT4: false, userId };
  assert.equal((await execute(person, 'Request-Log', log)).answer.code, 1);
  const detailed = {
    cost: 3,
    multiple: 2.5,
    model: 'gpt-4-0613',
    userId,
    question: '%E4%BD%A0%E5%A5%BD',
    answer: 'hi',
    sessionId: `${userId}-1-2`,
  };
  assert.equal((await execute(person, 'New-Request-Log', detailed)).answer.code, 1);
});

test('storage credentials and shared applications', async () => {
  const person = await signedIn();
  const userId = person.user.$id;
  const credentials = (await execute(person, 'Aliyun-OSS', { userId })).answer.data;
  for (const field of [
    'accessKeyId',
    'accessKeySecret',
    'securityToken',
    'expiration',
    'ossEndpoint',
    'bucketName',
  ]) {
    assert.ok(credentials[field], field);
  }
  assert.ok(Date.parse(credentials.expiration) > Date.now());

  const share = {
    userId,
    title: encodeURIComponent('计算器'),
    contentUrl: encodeURIComponent(`${origin}/share/fenx_auto_code_abc/index.html`),
    mainPrompt: encodeURIComponent('做一个计算器'),
    useModel: 'gpt-4',
    md5: 'abc',
    deleted: false,
  };
  assert.equal((await execute(person, 'Auto-Code-Share', share)).answer.code, 1);
  const examples = (await execute(person, 'Auto-Code-Example-Page', { userId, isRecommend: false })).answer
    .pageData.autoCodeExampleList;
  assert.deepEqual(
    examples.map(({ title, contentUrl }) => ({ title, contentUrl })),
    [{ title: '计算器', contentUrl: `${origin}/share/fenx_auto_code_abc/index.html` }],
  );
  await execute(person, 'Auto-Code-Share', { ...share, deleted: true });
  const after = await execute(person, 'Auto-Code-Example-Page', { userId, isRecommend: false });
  assert.deepEqual(after.answer.pageData.autoCodeExampleList, []);
});
