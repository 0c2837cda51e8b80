// Chat and text completions through the OpenAI SDK, whole and streamed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRequest, openai } from '../support/openai.mjs';

// The chunks of a streamed answer, read through the SDK's stream.
async function chunksOf(stream) {
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  return chunks;
}

const contentOf = (chunks) => chunks.map((chunk) => chunk.choices[0]?.delta.content ?? '').join('');

test('a whole answer', async () => {
  const completion = await openai().chat.completions.create(chatRequest('你好，芬铎'));
  assert.match(completion.id, /^chatcmpl-/);
  assert.equal(completion.object, 'chat.completion');
  assert.equal(completion.model, 'gpt-3.5-turbo-0613');
  const [choice] = completion.choices;
  assert.equal(choice.message.role, 'assistant');
  assert.match(choice.message.content, /^【本地应答】/);
  assert.equal(choice.finish_reason, 'stop');
  const { prompt_tokens, completion_tokens, total_tokens } = completion.usage;
  assert.equal(total_tokens, prompt_tokens + completion_tokens);
});

test('a streamed answer is the whole answer in pieces', async (t) => {
  const whole = (await openai().chat.completions.create(chatRequest('什么是流式应答？'))).choices[0].message
    .content;
  for (const base of ['/v1', '/security/v1']) {
    await t.test(base, async () => {
      const chunks = await chunksOf(
        await openai({ base }).chat.completions.create(chatRequest('什么是流式应答？', { stream: true })),
      );
      assert.ok(chunks.length > 3);
      assert.equal(new Set(chunks.map((chunk) => chunk.id)).size, 1);
      assert.deepEqual(chunks[0].choices[0].delta, { role: 'assistant', content: '' });
      assert.equal(chunks.at(-1).choices[0].finish_reason, 'stop');
      assert.ok(chunks.every((chunk) => !chunk.usage));
      assert.equal(contentOf(chunks), whole);
    });
  }
});

test('include_usage adds a usage chunk without choices at the end', async () => {
  const chunks = await chunksOf(
    await openai().chat.completions.create(
      chatRequest('长回答 8', { stream: true, stream_options: { include_usage: true } }),
    ),
  );
  const last = chunks.at(-1);
  assert.deepEqual(last.choices, []);
  assert.equal(last.usage.completion_tokens, [...contentOf(chunks)].length);
  assert.equal(last.usage.total_tokens, last.usage.prompt_tokens + last.usage.completion_tokens);
  assert.equal(chunks.at(-2).choices[0].finish_reason, 'stop');
});

test('a legacy text completion', async () => {
  const completion = await openai().completions.create({
    model: 'gpt-3.5-turbo-instruct',
    prompt: 'Say this is a test',
  });
  assert.match(completion.id, /^cmpl-/);
  assert.equal(completion.object, 'text_completion');
  assert.equal(completion.choices[0].finish_reason, 'stop');
  assert.ok(completion.choices[0].text.length > 0);
});
