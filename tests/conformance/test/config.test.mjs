// The remote-configuration record, queried with the configuration service's SDK as the client's
// FenxInit class is: signed requests by default (X-LC-Sign), the plain key on request.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import AV from 'leancloud-storage';
import { origin } from '../support/service.mjs';

const appKey = 'LocalFenxInitAppKey00001';
AV.init({
  appId: 'LocalFenxInitAppId000001-gzGzoHsz',
  appKey,
  // The service has no master key, so requests made with this one must be refused.
  masterKey: 'NotTheServicesMasterKey',
  serverURL: origin,
});

const fenxInit = () => new AV.Query('FenxInit');

test('the record is found by its type', async () => {
  const found = await fenxInit().equalTo('type', 1).find();
  assert.equal(found.length, 1);
  const [object] = found;
  assert.match(object.id, /^[0-9a-f]{24}$/);
  assert.ok(object.createdAt instanceof Date && object.updatedAt instanceof Date);
  const record = JSON.parse(object.get('InitJson'));
  assert.deepEqual(record.ProxyUrlList, [origin]);
  assert.deepEqual(record.SecurityProxyUrl, [`${origin}/security`]);

  assert.equal((await fenxInit().equalTo('type', 1).first()).id, object.id);
  assert.deepEqual(await fenxInit().equalTo('type', 2).find(), []);
});

test('the plain application key is accepted too', async () => {
  const answer = await AV.request({
    method: 'GET',
    path: '/classes/FenxInit',
    query: { where: { type: 1 } },
    signKey: false,
  });
  assert.equal(answer.results.length, 1);
});

test('requests without the application credentials are refused', async (t) => {
  const refused = async (query) => {
    await assert.rejects(query, (error) => {
      assert.ok(error instanceof AV.Error, `${error}`);
      assert.equal(error.code, 401);
      return true;
    });
  };
  await t.test('signed with the master key', () => refused(fenxInit().find({ useMasterKey: true })));
  await t.test('signed with another key', async () => {
    AV.applicationKey = 'LocalFenxInitAppKey00002';
    try {
      await refused(fenxInit().find());
    } finally {
      AV.applicationKey = appKey;
    }
  });
});
