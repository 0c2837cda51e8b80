#include "util/Checker.h"

#include <QRegularExpression>

namespace fenx::Checker {

// anchoredPattern pins each rule to the whole text: "$" alone would also accept a final line break.

bool isPhone(const QString& text)
{
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(^(13[0-9]|14[01456879]|15[0-35-9]|16[2567]|17[0-8]|18[0-9]|19[0-35-9])\d{8}$)")));
    return rule.match(text).hasMatch();
}

bool isPwd(const QString& text)
{
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(^(?=.*[a-zA-Z])(?=.*\d)[a-zA-Z\d!@#$%^&*.]+$)")));
    return rule.match(text).hasMatch();
}

} // namespace fenx::Checker
