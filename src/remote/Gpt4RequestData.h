#pragma once

#include "platform/Preferences.h"
#include "remote/Gpt4DataModel.h"

#include <optional>

namespace fenx {

// The GPT-4 access last handed out by the backend, as stored under "kGPT4RequestDataKey": the record's
// JSON, enciphered with Salsa20Util. None when nothing (or an empty text) is stored, or when the stored
// text cannot be deciphered or does not decode to the record. Every reader of that preference goes
// through here.
std::optional<GPT4DataModel> readGpt4RequestData(const Preferences& store);

// Stores the record enciphered under "kGPT4RequestDataKey". False, and the store left as it was, when
// the cipher settings are malformed: the key is never written in the clear.
bool storeGpt4RequestData(Preferences& store, const GPT4DataModel& data);

} // namespace fenx
