// The OpenAI SDK pointed at the service, without retries so that each failure shows as it comes.
import OpenAI from 'openai';
import { origin } from './service.mjs';

export const localKey = 'sk-local-test-key-0001';

export function openai({ key = localKey, base = '/v1', ...options } = {}) {
  return new OpenAI({ apiKey: key, baseURL: `${origin}${base}`, maxRetries: 0, ...options });
}

// A chat request as the client makes one.
export function chatRequest(question, extra = {}) {
  return {
    model: 'gpt-3.5-turbo-0613',
    messages: [
      { role: 'system', content: '你的名字叫zu' },
      { role: 'user', content: question },
    ],
    max_tokens: 2048,
    temperature: 0.7,
    ...extra,
  };
}
