#pragma once

#include "platform/Preferences.h"
#include "remote/Gpt4DataModel.h"

#include <optional>

namespace fenx {

// The GPT-4 access last handed out by the backend, as stored under "kGPT4RequestDataKey". None when
// nothing (or an empty text) is stored, or when the stored text does not decode to the record.
// Every reader of that preference goes through here.
std::optional<GPT4DataModel> readGpt4RequestData(const Preferences& store);

} // namespace fenx
