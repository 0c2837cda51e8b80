/*
 * Runs the Dart scanner over short texts and compares the highlight spans it returns, along with
 * its flag for whether the text could be formatted. Expected and actual spans are both turned into
 * text before the comparison, so a failure prints type names and offsets.
 */
#include "util/DartSyntaxScanner.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

using T = HighlightType;

// Span ends are exclusive: "final" at the start of a text is 0 to 5.
struct ScanCase {
    const char* name;
    QString source;
    bool formatted;
    std::vector<HighlightSpan> spans;
};

std::string describe(const std::vector<HighlightSpan>& spans)
{
    // Indexed by the numeric value of HighlightType, so the order must follow its enumerators; a
    // type added there without a name here would read past the array.
    static const char* names[] = {"number",      "comment", "keyword", "string",
                                  "punctuation", "klass",   "constant"};
    std::string out;
    for (const auto& s : spans)
        out += std::string(names[int(s.type)]) + " " + std::to_string(s.start) + "-" + std::to_string(s.end) +
               "; ";
    return out;
}

} // namespace

TEST(DartSyntaxScanner, FindsTheSpansOfEachRule)
{
    // What no rule covers depends on what came before. In "x = 'abc" the unclosed quote at 4
    // follows a span, so punctuation runs from 4 to 7, leaving out the last of the 8 characters.
    // With no span before it, as in "$a = 1", the result has no spans and formatted is false.
    // White space alone or an empty text still counts as formatted. Block comments are greedy: two
    // of them with code between become one span, 0 to 17.
    const std::vector<ScanCase> cases = {
        {"keyword, punctuation and number",
         "final x = 1;",
         true,
         {{T::keyword, 0, 5}, {T::punctuation, 8, 9}, {T::number, 10, 11}, {T::punctuation, 11, 12}}},
        {"line comment takes its line break", "// one\nx", true, {{T::comment, 0, 7}}},
        {"hash comment", "a # py\nb", true, {{T::comment, 2, 7}}},
        {"line comment without a final line break runs to the end", "a // note", true, {{T::comment, 2, 9}}},
        {"block comment runs to the last closing mark", "/* a */ b /* c */ d", true, {{T::comment, 0, 17}}},
        {"unclosed block comment is punctuation", "/* x", true, {{T::punctuation, 0, 2}}},
        {"names: constant, class, underscore dropped, short k-names plain",
         "kMax Foo _private kx kAb",
         true,
         {{T::constant, 0, 4}, {T::klass, 5, 8}, {T::keyword, 9, 17}}},
        {"built-in types are keywords", "int n", true, {{T::keyword, 0, 3}}},
        {"a lone underscore counts as a keyword", "_", true, {{T::keyword, 0, 1}}},
        {"annotation", "@override void", true, {{T::keyword, 0, 9}, {T::keyword, 10, 14}}},
        {"raw string to the last quote of the line", "r\"a\"b\"\nc", true, {{T::string, 0, 6}}},
        {"triple-quoted string with an escaped quote", "\"\"\"a\\\"b\"\"\"", true, {{T::string, 0, 10}}},
        {"triple-quoted string across lines", "'''x\ny'''", true, {{T::string, 0, 9}}},
        {"quoted string with an escape", "'a\\'b'", true, {{T::string, 0, 6}}},
        {"adjacent strings merge", "\"a\"'b'", true, {{T::string, 0, 6}}},
        {"decimal before integer",
         "3.14 2.",
         true,
         {{T::number, 0, 4}, {T::number, 5, 6}, {T::punctuation, 6, 7}}},
        {"adjacent punctuation merges", "()", true, {{T::punctuation, 0, 2}}},
        {"Chinese characters count as punctuation", "中文x", true, {{T::punctuation, 0, 2}}},
        {"uncovered character after spans: punctuation up to the last character",
         "x = 'abc",
         true,
         {{T::punctuation, 2, 3}, {T::punctuation, 4, 7}}},
        {"uncovered character after a number",
         "x = 1 \\ y",
         true,
         {{T::punctuation, 2, 3}, {T::number, 4, 5}, {T::punctuation, 6, 8}}},
        {"only uncovered characters: not formatted", "\\", false, {}},
        {"uncovered character first: not formatted", "$a = 1", false, {}},
        {"white space only", " \n\t", true, {}},
        {"empty text", "", true, {}},
    };
    for (const auto& c : cases) {
        const DartScanResult result = scanDartSyntax(c.source);
        EXPECT_EQ(result.formatted, c.formatted) << c.name;
        EXPECT_EQ(describe(result.spans), describe(c.spans)) << c.name;
    }
}
