// How the service's failures reach a program through the OpenAI SDK: each key mode of keys.json and
// each failure mode as the SDK's own error class.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import OpenAI from 'openai';
import { chatRequest, openai } from '../support/openai.mjs';

test('refusals before the answer are typed API errors', async (t) => {
  const cases = [
    {
      name: 'revoked key',
      key: 'sk-local-revoked-0001',
      error: OpenAI.AuthenticationError,
      status: 401,
      code: 'invalid_api_key',
    },
    {
      name: 'unknown key',
      key: 'sk-other-0001',
      error: OpenAI.AuthenticationError,
      status: 401,
      code: 'invalid_api_key',
    },
    {
      name: 'quota',
      key: 'sk-local-quota-0001',
      error: OpenAI.RateLimitError,
      status: 429,
      code: 'insufficient_quota',
    },
    {
      name: 'billing',
      key: 'sk-local-billing-0001',
      error: OpenAI.RateLimitError,
      status: 429,
      type: 'billing_not_active',
    },
    {
      name: 'rate limit',
      base: '/mode/status=429/v1',
      error: OpenAI.RateLimitError,
      status: 429,
      code: 'rate_limit_exceeded',
    },
    {
      name: 'context length',
      request: chatRequest('长'.repeat(5000)),
      error: OpenAI.BadRequestError,
      status: 400,
      code: 'context_length_exceeded',
    },
    {
      name: 'front proxy failing',
      base: '/mode/status=502/v1',
      error: OpenAI.InternalServerError,
      status: 502,
    },
    { name: 'not found', base: '/mode/status=404/v1', error: OpenAI.NotFoundError, status: 404 },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const client = openai({ key: c.key, base: c.base });
      for (const stream of [false, true]) {
        await assert.rejects(
          client.chat.completions.create({ ...(c.request ?? chatRequest('你好')), stream }),
          (error) => {
            assert.ok(error instanceof c.error, `${error.constructor.name}: ${error.message}`);
            assert.equal(error.status, c.status);
            if (c.code) assert.equal(error.code, c.code);
            if (c.type) assert.equal(error.type, c.type);
            return true;
          },
        );
      }
    });
  }
});

test('a stalling key makes the SDK time out', async () => {
  await assert.rejects(
    openai({ key: 'sk-local-stall', timeout: 500 }).chat.completions.create(chatRequest('你好')),
    OpenAI.APIConnectionTimeoutError,
  );
});

test('a dropping key fails the connection', async (t) => {
  await t.test('whole answer', () =>
    assert.rejects(
      openai({ key: 'sk-local-drop' }).chat.completions.create(chatRequest('你好')),
      OpenAI.APIConnectionError,
    ),
  );
  // The head has come, so the SDK hands on the error of the cut body as fetch reports it.
  await t.test('streamed answer: the pieces before the cut, then an error', async () => {
    const stream = await openai({ key: 'sk-local-drop' }).chat.completions.create(
      chatRequest('长回答 10', { stream: true }),
    );
    const pieces = [];
    await assert.rejects(
      async () => {
        for await (const chunk of stream) {
          if (chunk.choices[0].delta.content) pieces.push(chunk.choices[0].delta.content);
        }
      },
      (error) => !(error instanceof OpenAI.APIError),
    );
    assert.equal(pieces.length, 3);
  });
});

test('an error event ends a stream with an API error', async () => {
  const stream = await openai({ base: '/mode/error-midstream=2/v1' }).chat.completions.create(
    chatRequest('长回答 10', { stream: true }),
  );
  await assert.rejects(
    async () => {
      for await (const chunk of stream) assert.ok(chunk.choices.length > 0);
    },
    (error) => {
      assert.ok(error instanceof OpenAI.APIError);
      assert.equal(error.type, 'server_error');
      return true;
    },
  );
});
