#pragma once

#include "platform/SecretStore.h"
#include "remote/Gpt4DataModel.h"

#include <optional>

namespace fenx {

// The GPT-4 access last handed out by the backend, kept in the secret store under "kGPT4RequestDataKey"
// as the record's JSON. None when nothing (or an empty text) is stored, when the stored value is
// refused, or when it does not decode to the record. Every reader of that secret goes through here.
std::optional<GPT4DataModel> readGpt4RequestData(const SecretStore& secrets);

// Stores the record under "kGPT4RequestDataKey". False, and the store left as it was, when the secret
// store cannot take it.
bool storeGpt4RequestData(SecretStore& secrets, const GPT4DataModel& data);

} // namespace fenx
