#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <gumbo.h>
#include <memory>
#include <optional>

namespace fenx {

// An HTML5 document parsed by gumbo. The tree points into the parsed bytes, so both live together here.
class HtmlDocument {
public:
    // The parsed page, or none when it is beyond the bounds of HtmlBounds.h: gumbo is not called then.
    static std::unique_ptr<HtmlDocument> parse(const QString& html);
    // How many pages gumbo has parsed in this process, so tests can see the work done.
    static qint64 parseCount();

    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    const GumboNode* document() const { return m_output->document; }
    // The document's head; the parser always makes one.
    const GumboNode* head() const;
    // Every element with this tag, in document order (template contents are not part of the document).
    QList<const GumboNode*> elements(GumboTag tag) const;

    // The value of an attribute of an element, or none when the element does not carry it.
    static std::optional<QString> attribute(const GumboNode* element, const char* name);

private:
    explicit HtmlDocument(QByteArray bytes);

    QByteArray m_bytes;
    GumboOutput* m_output = nullptr;
};

} // namespace fenx
