// Feeds arbitrary bytes to the reader of the object store's error document, and the input's text as the
// code and message of a well-formed document among the other elements the store sends. Any body is read
// without failing or hanging and touches only code and message; a written document gives back its code
// and message exactly, not those of an element nested deeper.
#include "FuzzCheck.h"
#include "autocode/ObjectStorageClient.h"

#include <QXmlStreamWriter>
#include <cstdint>

namespace {

using namespace fenx;
using fuzz::require;

// The code points of the text that XML can carry unchanged: a carriage return written raw reads back as
// a line feed (XML normalises line ends), so it is left out too.
QList<char32_t> xmlCharacters(const QString& text)
{
    QList<char32_t> out;
    for (const char32_t c : text.toUcs4()) {
        if (c == 0x9 || c == 0xA || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
            c >= 0x10000)
            out.append(c);
    }
    return out;
}

QByteArray errorDocument(const QString& code, const QString& message)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Error"));
    xml.writeStartElement(QStringLiteral("Detail"));
    xml.writeTextElement(QStringLiteral("Code"), QStringLiteral("Nested"));
    xml.writeTextElement(QStringLiteral("Message"), QStringLiteral("nested message"));
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("Code"), code);
    xml.writeTextElement(QStringLiteral("Message"), message);
    xml.writeTextElement(QStringLiteral("RequestId"), QStringLiteral("65F2A3B4C5D6E7F8091A2B3C"));
    xml.writeTextElement(QStringLiteral("HostId"), QStringLiteral("bucket.oss-cn-hangzhou.aliyuncs.com"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        ObjectStorageOutcome outcome{false, 403, QStringLiteral("before"), QStringLiteral("before")};
        readErrorDocument(body, outcome);
        require(!outcome.ok && outcome.status == 403, "reading the body changed more than code and message");
    }

    // The text cut in two where the first byte says, code first.
    const QList<char32_t> characters = xmlCharacters(QString::fromUtf8(body));
    const qsizetype cut = size == 0 ? 0 : data[0] % (characters.size() + 1);
    const QString code = QString::fromUcs4(characters.constData(), cut);
    const QString message = QString::fromUcs4(characters.constData() + cut, characters.size() - cut);
    ObjectStorageOutcome outcome;
    readErrorDocument(errorDocument(code, message), outcome);
    require(outcome.code == code, "the written code did not read back");
    require(outcome.message == message, "the written message did not read back");
    return 0;
}
