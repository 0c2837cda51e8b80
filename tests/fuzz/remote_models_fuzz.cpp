// Feeds arbitrary bytes, as a backend function answers, to the models read from those answers: the
// member the client reads and the whole answer go to each model. Whatever a model accepts must read
// back the same from the form the client keeps it in (enciphered in the key-file secret store, or the
// stored sign-in text), and a gallery page's description must carry its numbers as they are.
#include "FuzzCheck.h"
#include "platform/FileKeySecretStore.h"
#include "platform/MemoryPreferences.h"
#include "remote/AliyunOSSModel.h"
#include "remote/AuthResult.h"
#include "remote/AutoCodeExampleModel.h"
#include "remote/Gpt4RequestData.h"
#include "remote/InviteModel.h"
#include "storage/PreferenceKeys.h"
#include "util/PeerJson.h"

#include <QTemporaryDir>
#include <cstdint>

namespace {

using namespace fenx;
using fuzz::require;

// The client parses answers into this type and hands members on to the models, which convert them.
using Answer = nlohmann::json;

// The member a model is read from, then the whole answer.
template <typename Read>
void eachCandidate(const Answer& answer, const char* member, Read read)
{
    if (answer.is_object()) {
        if (const auto found = answer.find(member); found != answer.end())
            read(*found);
    }
    read(answer);
}

// Where secrets go when no secret service runs: enciphered under a key of this run.
SecretStore& keyFileStore()
{
    static QTemporaryDir dir;
    static const auto store = FileKeySecretStore::open(dir.filePath(QStringLiteral("secret.key")),
                                                       std::make_shared<MemoryPreferences>());
    return *store;
}

void checkGpt4Access(const Answer& json)
{
    const auto model = GPT4DataModel::fromJson(json);
    if (!model)
        return;
    require(storeGpt4RequestData(keyFileStore(), *model), "the GPT-4 access was not stored");
    require(readGpt4RequestData(keyFileStore()) == model, "the stored GPT-4 access reads back differently");
}

void checkStorageCredentials(const Answer& json)
{
    const auto model = AliyunOSSModel::fromJson(json);
    if (!model)
        return;
    // As the credentials are cached: their JSON text kept in the secret store and read again.
    require(keyFileStore().write(prefkeys::kAliOSSData, QString::fromStdString(model->toJson().dump())),
            "the credentials were not stored");
    const auto plain = keyFileStore().read(prefkeys::kAliOSSData).value;
    require(plain.has_value(), "the stored credentials do not decipher");
    require(AliyunOSSModel::fromJson(nlohmann::ordered_json::parse(plain->toStdString(), nullptr, false)) ==
                model,
            "the stored credentials read back differently");
}

void checkSignIn(const std::optional<AuthResult>& record)
{
    if (record)
        require(AuthResult::fromJsonText(record->toJsonText()) == record,
                "the stored sign-in reads back differently");
}

void checkGalleryPage(const Answer& json)
{
    const auto page = AutoCodeExampleModel::fromJson(json);
    if (!page)
        return;
    const QString description = page->toString();
    require(description.endsWith(QStringLiteral("], size: ") + QString::number(page->size) +
                                 QStringLiteral(", page: ") + QString::number(page->page) + QLatin1Char('}')),
            "the page's description misplaces its numbers");
    for (const AutoCodeExample& example : page->autoCodeExampleList)
        require(description.contains(example.toString()), "the page's description changes an entry");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fenx::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    // Read as the backend client reads every answer, nesting bounded.
    const Answer answer = readPeerJson(QByteArrayView(body.data(), qsizetype(body.size())), "answer");
    if (!answer.is_discarded()) {
        eachCandidate(answer, "gpt4Data", checkGpt4Access);
        eachCandidate(answer, "data", checkStorageCredentials);
        eachCandidate(answer, "pageData", checkGalleryPage);
        eachCandidate(answer, "pageData",
                      [](const Answer& json) { static_cast<void>(InviteModel::fromJson(json)); });
        checkSignIn(AuthResult::fromJson(answer));
    }
    // The stored sign-in is read from its text.
    checkSignIn(AuthResult::fromJsonText(QString::fromUtf8(body.data(), qsizetype(body.size()))));
    return 0;
}
