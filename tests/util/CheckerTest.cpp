/*
 * Runs the phone and password rules over tables of accepted and refused texts.
 */
#include "util/Checker.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

struct Case {
    const char* text;
    bool accepted;
};

} // namespace

TEST(Checker, PhoneRuleTakesElevenDigitMainlandMobileNumbersOnly)
{
    // Ten and twelve digits frame the required eleven, and a country prefix is refused, not
    // stripped. The trailing line break matters because $ in a regular expression also matches
    // just before a final one.
    const Case cases[] = {
        {"13812345678", true},     {"19912345678", true},
        {"14512345678", true},     {"12812345678", false},
        {"14212345678", false},    {"15412345678", false},
        {"1381234567", false},     {"138123456789", false},
        {"+8613812345678", false}, {"8613812345678", false},
        {"1381234567a", false},    {" 13812345678", false},
        {"13812345678\n", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Checker::isPhone(QString::fromUtf8(c.text)), c.accepted) << '"' << c.text << '"';
}

TEST(Checker, PasswordRuleNeedsALetterAndADigitAndAllowsFewSymbols)
{
    // One character outside the allowed set, such as a space or hyphen, refuses the whole text.
    const Case cases[] = {
        {"abc123", true},    {"abc.123", true},     {"A1!@#$%^&*.", true}, {"abcdef", false},
        {"123456", false},   {"abc 123", false},    {"abc_123", false},    {"abc-123", false},
        {"abc123\n", false}, {"密码abc123", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Checker::isPwd(QString::fromUtf8(c.text)), c.accepted) << '"' << c.text << '"';
}
