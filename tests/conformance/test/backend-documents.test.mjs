// The coin, invitation-code and service-account collections, listed with the SDK's queries.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Query } from 'appwrite';
import { browser, collections, databaseId, rejectsWith, signedIn } from '../support/backend.mjs';

test('each account has its coin document, which its owner updates', async () => {
  const person = await signedIn();
  const mine = [Query.equal('userId', [person.user.$id])];
  const listed = await person.databases.listDocuments(databaseId, collections.coins, mine);
  assert.equal(listed.total, 1);
  const [coin] = listed.documents;
  assert.equal(coin.userId, person.user.$id);
  assert.equal(coin.$collectionId, collections.coins);
  assert.equal(coin.$databaseId, databaseId);
  assert.equal(typeof coin.fenxCoin, 'number');

  const updated = await person.databases.updateDocument(databaseId, collections.coins, coin.$id, {
    fenxCoin: 50,
    fenxCoinVip: 7,
  });
  assert.equal(updated.fenxCoin, 50);
  const again = await person.databases.listDocuments(databaseId, collections.coins, mine);
  assert.equal(again.documents[0].fenxCoinVip, 7);

  // Another person neither sees nor changes it.
  const other = await signedIn();
  assert.equal((await other.databases.listDocuments(databaseId, collections.coins, mine)).total, 0);
  await rejectsWith(
    other.databases.updateDocument(databaseId, collections.coins, coin.$id, { fenxCoin: 999 }),
    404,
    'document_not_found',
  );
});

test('queries select, count and page', async (t) => {
  const person = await signedIn();
  const cases = [
    {
      name: 'equal',
      collection: 'inviteCodes',
      queries: [Query.equal('inviteCode', ['FENXLOCAL'])],
      total: 1,
    },
    {
      name: 'equal, one value',
      collection: 'inviteCodes',
      queries: [Query.equal('inviteCode', 'FENXLOCAL')],
      total: 1,
    },
    {
      name: 'equal, two values',
      collection: 'inviteCodes',
      queries: [Query.equal('inviteCode', ['FENXLOCAL', 'FENXUSEDUP'])],
      total: 2,
    },
    {
      name: 'equal on a list attribute',
      collection: 'aiAccounts',
      queries: [Query.equal('apiKeys', ['sk-local-test-key-0002'])],
      total: 1,
    },
    {
      name: 'equal on a number',
      collection: 'inviteCodes',
      queries: [Query.equal('inviteMaxTimes', [1000]), Query.equal('userId', [''])],
      total: 2,
    },
    {
      name: 'notEqual',
      collection: 'aiAccounts',
      queries: [Query.notEqual('apiKeys', ['sk-local-test-key-0002'])],
      total: 2,
    },
    { name: 'limit', collection: 'aiAccounts', queries: [Query.limit(1)], total: 3, documents: 1 },
    {
      name: 'limit and offset',
      collection: 'aiAccounts',
      queries: [Query.limit(2), Query.offset(2)],
      total: 3,
      documents: 1,
    },
    {
      name: 'no match',
      collection: 'inviteCodes',
      queries: [Query.equal('inviteCode', ['NO SUCH CODE'])],
      total: 0,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const listed = await person.databases.listDocuments(databaseId, collections[c.collection], c.queries);
      assert.equal(listed.total, c.total);
      assert.equal(listed.documents.length, c.documents ?? c.total);
    });
  }
});

test('what a guest may list, and queries the backend refuses', async (t) => {
  const guest = browser();
  const codes = await guest.databases.listDocuments(databaseId, collections.inviteCodes, [
    Query.equal('inviteCode', ['FENXLOCAL']),
  ]);
  assert.equal(codes.documents[0].inviteMaxTimes, 1000);
  assert.equal((await guest.databases.listDocuments(databaseId, collections.aiAccounts)).total, 0);

  const person = await signedIn();
  const refused = [
    { name: 'unsupported method', queries: [Query.search('apiKeys', 'x')], type: 'general_query_invalid' },
    { name: 'unknown attribute', queries: [Query.equal('owner', ['x'])], type: 'general_query_invalid' },
    { name: 'limit out of range', queries: [Query.limit(5001)], type: 'general_query_invalid' },
  ];
  for (const c of refused) {
    await t.test(c.name, () =>
      rejectsWith(person.databases.listDocuments(databaseId, collections.aiAccounts, c.queries), 400, c.type),
    );
  }
  await rejectsWith(person.databases.listDocuments(databaseId, 'OTHER'), 404, 'collection_not_found');
  await rejectsWith(person.databases.listDocuments('OTHER', collections.coins), 404, 'database_not_found');
});
