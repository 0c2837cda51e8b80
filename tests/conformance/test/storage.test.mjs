// Uploads with the storage service's SDK and the temporary credentials the backend issues, read back
// from the share host.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import OSS from 'ali-oss';
import { execute, signedIn } from '../support/backend.mjs';
import { origin } from '../support/service.mjs';

// A storage client as the client sets one up: the credentials of the Aliyun-OSS function, refreshed
// through it when they grow old; `secret`, when given, replaces the secret of every set.
async function storageOf(person, secret) {
  const issue = async () => {
    const { accessKeyId, accessKeySecret, securityToken, ossEndpoint, bucketName } = (
      await execute(person, 'Aliyun-OSS', { userId: person.user.$id })
    ).answer.data;
    return {
      accessKeyId,
      accessKeySecret: secret ?? accessKeySecret,
      stsToken: securityToken,
      ossEndpoint,
      bucketName,
    };
  };
  const { ossEndpoint, bucketName, ...credentials } = await issue();
  return new OSS({ endpoint: ossEndpoint, bucket: bucketName, ...credentials, refreshSTSToken: issue });
}

const shareUrl = (key) => `${origin}/share/${key.split('/').map(encodeURIComponent).join('/')}`;

test('an upload is served by the share host byte for byte', async (t) => {
  const storage = await storageOf(await signedIn());
  const files = [
    {
      key: 'fenx_auto_code_conformance/index.html',
      bytes: Buffer.from('<!DOCTYPE html><title>芬铎</title>\n'),
      type: 'text/html',
    },
    {
      key: 'fenx_auto_code_conformance/页面 1+2.js',
      bytes: Buffer.from('alert(1 + 2)'),
      type: 'application/javascript',
    },
    {
      key: 'fenx_auto_code_conformance/data.bin',
      bytes: Buffer.from([0, 255, 13, 10, 128]),
      type: 'application/octet-stream',
    },
  ];
  for (const file of files) {
    await t.test(file.key, async () => {
      const stored = await storage.put(file.key, file.bytes);
      assert.equal(stored.res.status, 200);
      assert.equal(stored.name, file.key);
      const shared = await fetch(shareUrl(file.key));
      assert.equal(shared.status, 200);
      assert.equal(shared.headers.get('content-type'), file.type);
      assert.deepEqual(Buffer.from(await shared.arrayBuffer()), file.bytes);
    });
  }
});

test('an upload signed with a wrong secret is refused and stores nothing', async () => {
  const storage = await storageOf(await signedIn(), 'not-the-secret');
  const key = 'fenx_auto_code_conformance/refused.html';
  await assert.rejects(storage.put(key, Buffer.from('<p>refused</p>')), (error) => {
    assert.equal(error.status, 403);
    assert.equal(error.code, 'SignatureDoesNotMatch');
    assert.equal(error.name, 'SignatureDoesNotMatchError');
    return true;
  });
  assert.equal((await fetch(shareUrl(key))).status, 404);
});
