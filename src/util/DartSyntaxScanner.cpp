/*
 * Splits source text into coloured spans in one pass from left to right. Scanner keeps the current
 * position in pos_; each round skips white space and tries comments, strings, numbers,
 * punctuation, annotations and words in that order, and the first rule that fits moves pos_ past
 * its text. Spans hold a start and an exclusive end as offsets into the source, and merged joins
 * touching ones of the same kind before they are returned. White space between tokens and ordinary
 * words get no span. A character that no rule takes ends the scan early.
 */
#include "util/DartSyntaxScanner.h"

#include <QStringList>
#include <optional>

namespace fenx {
namespace {

// The reserved words, in the order the product has always listed them (repeats included). The entry
// after "library" is empty: a lone "_" (an empty name once its underscore is dropped) counts as a keyword.
const QStringList& keywords()
{
    // Built once, on first use, and searched from the front with case-sensitive comparison, so
    // repeated entries do not change the result.
    static const QStringList list = {
        QStringLiteral("abstract"),
        QStringLiteral("as"),
        QStringLiteral("assert"),
        QStringLiteral("async"),
        QStringLiteral("await"),
        QStringLiteral("break"),
        QStringLiteral("case"),
        QStringLiteral("catch"),
        QStringLiteral("class"),
        QStringLiteral("const"),
        QStringLiteral("continue"),
        QStringLiteral("default"),
        QStringLiteral("deferred"),
        QStringLiteral("do"),
        QStringLiteral("dynamic"),
        QStringLiteral("else"),
        QStringLiteral("enum"),
        QStringLiteral("export"),
        QStringLiteral("external"),
        QStringLiteral("extends"),
        QStringLiteral("factory"),
        QStringLiteral("false"),
        QStringLiteral("final"),
        QStringLiteral("finally"),
        QStringLiteral("for"),
        QStringLiteral("get"),
        QStringLiteral("if"),
        QStringLiteral("implements"),
        QStringLiteral("import"),
        QStringLiteral("in"),
        QStringLiteral("is"),
        QStringLiteral("library"),
        QString(),
        QStringLiteral("null"),
        QStringLiteral("operator"),
        QStringLiteral("part"),
        QStringLiteral("rethrow"),
        QStringLiteral("return"),
        QStringLiteral("set"),
        QStringLiteral("static"),
        QStringLiteral("super"),
        QStringLiteral("switch"),
        QStringLiteral("sync"),
        QStringLiteral("this"),
        QStringLiteral("throw"),
        QStringLiteral("true"),
        QStringLiteral("try"),
        QStringLiteral("typedef"),
        QStringLiteral("var"),
        QStringLiteral("void"),
        QStringLiteral("while"),
        QStringLiteral("with"),
        QStringLiteral("yield"),
        QStringLiteral("print"),
        QStringLiteral("function"),
        QStringLiteral("public"),
        QStringLiteral("protected"),
        QStringLiteral("private"),
        QStringLiteral("namespace"),
        QStringLiteral("using"),
        QStringLiteral("extends"),
        QStringLiteral("let"),
        QStringLiteral("export"),
        QStringLiteral("default"),
        QStringLiteral("import"),
        QStringLiteral("from"),
        QStringLiteral("PureCommponent"),
        QStringLiteral("constructor"),
        QStringLiteral("render"),
        QStringLiteral("$sudo"),
        QStringLiteral("console"),
        QStringLiteral("instanceof"),
    };
    return list;
}

bool isBuiltInType(const QString& word)
{
    return word == QLatin1String("int") || word == QLatin1String("double") || word == QLatin1String("num") ||
           word == QLatin1String("bool");
}

// Only ASCII letters, digits and the underscore count. A letter such as "é" therefore starts no
// word, and as no other rule takes it, it stops the scan.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    // QChar::isSpace adds the Unicode spaces, such as the no-break space and the full-width space
    // used in Chinese text.
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || c.isSpace();
}

bool isPunctuation(QChar c)
{
    // The slash is in the set, so one that opens no comment is still coloured instead of stopping
    // the scan.
    static const QString set = QStringLiteral("[]{}().!=<>&|?+-*/%^~;:,");
    return set.contains(c);
}

bool isChinese(QChar c)
{
    return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fa5;
}

// Serves one scan: pos_ and spans_ are not reset, so a second run would not start afresh. It keeps
// a reference to the source, which must outlive it.
class Scanner {
public:
    explicit Scanner(const QString& source)
        : src_(source)
        , lastCommentClose_(source.lastIndexOf(QLatin1String("*/")))
    {}

    DartScanResult run()
    {
        DartScanResult result;
        const qsizetype length = src_.size();
        while (pos_ < length) {
            // Taken before the white space is skipped, so a round that only skipped spaces still
            // counts as progress. For " $x" the first round moves from 0 to 1, and the second
            // stays at 1 and triggers the stop below.
            const qsizetype passStart = pos_;
            while (pos_ < length && isSpace(src_[pos_]))
                ++pos_;
            if (pos_ >= length)
                break;
            // The order of the rules matters. Comments come before punctuation, which would take
            // their slash; strings come before words because a raw string starts with the letter
            // r; numbers come before words because digits are word characters too.
            if (const auto end = blockComment()) {
                add(HighlightType::comment, *end);
            } else if (startsWith(u"//") || startsWith(u"#")) {
                // A line comment takes its line break along; without one it takes the rest of the text.
                const qsizetype lineBreak = src_.indexOf(QLatin1Char('\n'), pos_);
                if (lineBreak < 0) {
                    add(HighlightType::comment, length);
                    break;
                }
                add(HighlightType::comment, lineBreak + 1);
            } else if (const auto end = stringLiteral()) {
                add(HighlightType::string, *end);
            } else if (const auto end = numberLiteral()) {
                add(HighlightType::number, *end);
            } else if (isPunctuation(src_[pos_]) || isChinese(src_[pos_])) {
                add(HighlightType::punctuation, pos_ + 1);
            } else if (src_[pos_] == QLatin1Char('@') && pos_ + 1 < length && isWordChar(src_[pos_ + 1])) {
                // The "@" and its name form one span, so "@override" is coloured whole.
                add(HighlightType::keyword, wordEnd(pos_ + 1));
            } else if (isWordChar(src_[pos_])) {
                word();
            }
            if (pos_ == passStart) {
                // Nothing covers this character: colour up to the last character and stop.
                if (!spans_.empty()) {
                    // For "a;$b" the semicolon has the span 1 to 2, and the scan stops at 2. This
                    // adds 2 to 3, which merged then joins into 1 to 3. Without any earlier span,
                    // nothing is added and formatted keeps its default.
                    spans_.push_back({HighlightType::punctuation, pos_, length - 1});
                    result.formatted = true;
                }
                result.spans = merged();
                return result;
            }
        }
        result.formatted = true;
        result.spans = merged();
        return result;
    }

private:
    bool startsWith(std::u16string_view prefix) const
    {
        return QStringView(src_).mid(pos_).startsWith(QStringView(prefix.data(), qsizetype(prefix.size())));
    }

    void add(HighlightType type, qsizetype end)
    {
        // The span starts at pos_, so it must be stored before pos_ moves. The end must lie beyond
        // pos_, or run would take the round for a stop.
        spans_.push_back({type, pos_, end});
        pos_ = end;
    }

    qsizetype wordEnd(qsizetype from) const
    {
        while (from < src_.size() && isWordChar(src_[from]))
            ++from;
        return from;
    }

    // "/*" up to the last "*/" of the whole text (greedy).
    std::optional<qsizetype> blockComment() const
    {
        if (!startsWith(u"/*") || lastCommentClose_ < pos_ + 2)
            return std::nullopt;
        return lastCommentClose_ + 2;
    }

    std::optional<qsizetype> stringLiteral() const
    {
        for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
            if (const auto end = rawString(quote))
                return end;
        }
        // Three quotes are tried before one, since the single-quote rule would read the first two
        // of them as an empty string.
        for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
            if (const auto end = tripleQuoted(quote))
                return end;
        }
        for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
            if (const auto end = quoted(quote))
                return end;
        }
        // An opening quote without its close ends up here, and no later rule takes a quote
        // character, so the scan stops at it.
        return std::nullopt;
    }

    // r"..." up to the last quote on the same line.
    std::optional<qsizetype> rawString(QChar quote) const
    {
        if (pos_ + 1 >= src_.size() || src_[pos_] != QLatin1Char('r') || src_[pos_ + 1] != quote)
            return std::nullopt;
        qsizetype lineEnd = src_.indexOf(QLatin1Char('\n'), pos_ + 2);
        if (lineEnd < 0)
            lineEnd = src_.size();
        // Searching backwards finds the last quote of the line, so r"a" + r"b" becomes one string
        // from 0 to 11. If there is no closing quote, the r is read as a word instead.
        for (qsizetype i = lineEnd - 1; i >= pos_ + 2; --i) {
            if (src_[i] == quote)
                return i + 1;
        }
        return std::nullopt;
    }

    // Three quotes, any characters with backslash escapes (line breaks included), three quotes.
    std::optional<qsizetype> tripleQuoted(QChar quote) const
    {
        const qsizetype length = src_.size();
        if (pos_ + 2 >= length || src_[pos_] != quote || src_[pos_ + 1] != quote || src_[pos_ + 2] != quote)
            return std::nullopt;
        qsizetype i = pos_ + 3;
        while (i < length && src_[i] != quote) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // loop. A text that ends in a backslash has no closing quotes left to find.
            if (src_[i] == QLatin1Char('\\')) {
                if (i + 1 >= length)
                    return std::nullopt;
                ++i;
            }
            ++i;
        }
        if (i + 2 < length && src_[i + 1] == quote && src_[i + 2] == quote)
            return i + 3;
        return std::nullopt;
    }

    // One quote, characters or escapes (an escape never takes a line break), the same quote.
    std::optional<qsizetype> quoted(QChar quote) const
    {
        const qsizetype length = src_.size();
        if (src_[pos_] != quote)
            return std::nullopt;
        // Only an escaped line break makes the match fail; a bare one is passed over like any
        // other character, so the string can run over several lines.
        for (qsizetype i = pos_ + 1; i < length; ++i) {
            if (src_[i] == quote)
                return i + 1;
            if (src_[i] == QLatin1Char('\\')) {
                if (i + 1 >= length || src_[i + 1] == QLatin1Char('\n'))
                    return std::nullopt;
                ++i;
            }
        }
        return std::nullopt;
    }

    std::optional<qsizetype> numberLiteral() const
    {
        const qsizetype length = src_.size();
        qsizetype i = pos_;
        while (i < length && isDigit(src_[i]))
            ++i;
        if (i == pos_)
            return std::nullopt;
        // The dot belongs to the number only when a digit follows: "1.5" is one number, while
        // "3.abs" gives the number 3 and leaves the dot to punctuation. A sign is not included.
        if (i + 1 < length && src_[i] == QLatin1Char('.') && isDigit(src_[i + 1])) {
            i += 2;
            while (i < length && isDigit(src_[i]))
                ++i;
        }
        return i;
    }

    // Classifies a whole run of word characters. Keywords and built-in types are tested first,
    // then the case of the first letter, then the k prefix; a word that fits none of these gets no
    // span.
    void word()
    {
        const qsizetype end = wordEnd(pos_);
        QString token = src_.mid(pos_, end - pos_);
        // Only one underscore is dropped, and only for the comparison; the span still starts at
        // it. A lone "_" leaves an empty token, which the keyword list contains, so the branches
        // that read token[0] are not reached with an empty string.
        if (token.startsWith(QLatin1Char('_')))
            token.remove(0, 1);
        std::optional<HighlightType> type;
        if (keywords().contains(token) || isBuiltInType(token)) {
            type = HighlightType::keyword;
        } else if (token[0] == token[0].toUpper()) {
            // Digits and underscores equal their own upper case, so "_1" and "__x" land here along
            // with capitalised names.
            type = HighlightType::klass;
        } else if (token.size() >= 4 && token[0] == QLatin1Char('k') && token[1] == token[1].toUpper()) {
            // The length is measured without the dropped underscore: "kRed" has four characters
            // and is a constant, while "kUp" has three and stays plain.
            type = HighlightType::constant;
        }
        if (type)
            spans_.push_back({*type, pos_, end});
        // Moves on even when no kind was found, so an ordinary word counts as progress and does
        // not stop the scan.
        pos_ = end;
    }

    // Joins neighbouring spans of one kind. Joining is associative, so one forward pass gives the same
    // spans as joining from the end of the list towards its start, without moving the list around.
    std::vector<HighlightSpan> merged() const
    {
        std::vector<HighlightSpan> out;
        out.reserve(spans_.size());
        for (const auto& span : spans_) {
            // Spans must touch as well as share a kind: "()" becomes one span from 0 to 2, while
            // "( )" keeps two because of the space.
            if (!out.empty() && out.back().type == span.type && out.back().end == span.start)
                out.back().end = span.end;
            else
                out.push_back(span);
        }
        return out;
    }

    const QString& src_;
    const qsizetype lastCommentClose_;
    qsizetype pos_ = 0;
    std::vector<HighlightSpan> spans_;
};

} // namespace

DartScanResult scanDartSyntax(const QString& source)
{
    return Scanner(source).run();
}

} // namespace fenx
