/*
 * Checks the sign-in, registration and password reset forms from tables of cases. Each table
 * starts from a form that passes, changes a copy of it for each case and compares what the user
 * would be told. Several cases break two or more fields at once: the failure reported then shows
 * which rule is looked at first, so reordering the rules makes them fail.
 */
#include "account/SignInChecks.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

using namespace fenx::signin;

namespace {

using Kind = CheckFailure::Kind;

const QString kPhone = QStringLiteral("13800138000");
const QString kCode = QStringLiteral("123456");
// Exactly eight characters with letters and digits, so it sits on the minimum length and still
// passes.
const QString kPassword = QStringLiteral("abc12345");

// Puts kind and text into one string, so a single comparison covers both and a mismatch prints
// readably.
std::string describe(const std::optional<CheckFailure>& failure)
{
    if (!failure)
        return "passes";
    return (failure->kind == Kind::Error ? "error " : "warning ") + failure->text.toStdString();
}

// A form's case: what is changed from a form that passes, and what the user is then told.
template <class Form>
struct Case {
    const char* name;
    std::function<void(Form&)> change;
    // Empty when the changed form must still pass.
    std::optional<CheckFailure> told;
};

std::optional<CheckFailure> warning(const char* text)
{
    // The text arrives as a pointer, not a literal, so QStringLiteral cannot be used here.
    return CheckFailure{Kind::Warning, QString::fromUtf8(text)};
}

template <class Form>
void expectTold(const Form& passing, std::optional<CheckFailure> (*check)(const Form&),
                const QList<Case<Form>>& cases)
{
    // The unchanged form has to pass, or a case's failure would say nothing about its change.
    // ASSERT leaves the function before any case is run.
    ASSERT_EQ(check(passing), std::nullopt) << describe(check(passing));
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        Form form = passing;
        c.change(form);
        // EXPECT lets the remaining cases run after a mismatch, and the case's name tells which
        // one failed.
        EXPECT_EQ(describe(check(form)), describe(c.told)) << c.name;
    }
}

} // namespace

TEST(SignInChecks, PasswordSignInTellsTheFirstFailureInItsOrder)
{
    const PasswordSignIn passing{kPhone, kPassword, true};
    // Apart from the first, each case breaks one thing. "abc1234" has letters and digits but seven
    // characters; "abc1234-" has eight, so only its hyphen can be refused. The phone "12" passes,
    // because the number's format is not judged at sign-in.
    expectTold<PasswordSignIn>(
        passing, checkPasswordSignIn,
        {
            {"phone empty, before all else",
             [](PasswordSignIn& f) {
                 // All three fields are wrong, so being told about the phone shows that it comes
                 // first.
                 f.phone.clear();
                 f.password.clear();
                 f.accepted = false;
             },
             warning("手机号不能为空")},
            {"7 characters", [](PasswordSignIn& f) { f.password = QStringLiteral("abc1234"); },
             warning("密码至少 8 位")},
            {"exactly 8 with a letter and a digit",
             [](PasswordSignIn& f) { f.password = QStringLiteral("abcd1234"); }, std::nullopt},
            {"no digit", [](PasswordSignIn& f) { f.password = QStringLiteral("abcdefgh"); },
             warning("密码至少各有一个数字和字母，或包含不支持的特殊符号。")},
            {"unsupported symbol", [](PasswordSignIn& f) { f.password = QStringLiteral("abc1234-"); },
             warning("密码至少各有一个数字和字母，或包含不支持的特殊符号。")},
            {"agreement not accepted", [](PasswordSignIn& f) { f.accepted = false; },
             warning("请先阅读并同意协议!")},
            {"the phone rule is not applied", [](PasswordSignIn& f) { f.phone = QStringLiteral("12"); },
             std::nullopt},
        });
}

TEST(SignInChecks, RegistrationTellsTheFirstFailureInItsOrder)
{
    // sentCodeOf ties the code to the phone it went to. The right digits sent to another number
    // therefore count as a wrong code, just as when none was asked for.
    const Registration passing{kPhone, kCode, kPassword, kPassword, true, true, sentCodeOf(kPhone, kCode)};
    expectTold<Registration>(
        passing, checkRegistration,
        {
            {"phone empty",
             [](Registration& f) {
                 f.phone.clear();
                 f.code.clear();
             },
             warning("手机号不能为空")},
            {"code of 5",
             [](Registration& f) {
                 // Five digits and an empty password: the code's length is reported before the
                 // password's.
                 f.code = QStringLiteral("12345");
                 f.password.clear();
             },
             warning("请输入六位验证码")},
            {"password short",
             [](Registration& f) {
                 f.password = QStringLiteral("ab1");
                 f.repeated.clear();
             },
             warning("密码至少 8 位")},
            {"repeated short",
             [](Registration& f) {
                 // "ab1" is too short and "1" is no phone number, yet the length is told: both
                 // password lengths come before the phone's format.
                 f.repeated = QStringLiteral("ab1");
                 f.phone = QStringLiteral("1");
             },
             warning("重复密码至少 8 位")},
            {"phone rule, before the password rule",
             [](Registration& f) {
                 // Eleven digits, as many as in a valid number, so a check of the length alone
                 // would miss it.
                 f.phone = QStringLiteral("12345678901");
                 f.password = QStringLiteral("abcdefgh");
             },
             warning("手机号格式不正确")},
            {"password rule", [](Registration& f) { f.password = QStringLiteral("abcdefgh"); },
             warning("密码至少各有一个数字和字母，或包含不支持的特殊符号。")},
            {"repeated rule", [](Registration& f) { f.repeated = QStringLiteral("12345678"); },
             warning("重复密码至少各有一个数字和字母，或包含不支持的特殊符号。")},
            {"passwords differ",
             [](Registration& f) {
                 // Nine characters with letters and digits satisfy the password rules, so only the
                 // difference is left to report. It also comes before the missing agreement.
                 f.repeated = QStringLiteral("abc123456");
                 f.accepted = false;
             },
             warning("两次密码输入不一致，请重试!")},
            {"agreement",
             [](Registration& f) {
                 // The sent code is missing too, so the agreement is shown to come before the
                 // comparison of codes.
                 f.accepted = false;
                 f.sentCode.clear();
             },
             warning("请先阅读并同意协议!")},
            {"code not the one sent, an error", [](Registration& f) { f.code = QStringLiteral("654321"); },
             CheckFailure{Kind::Error, QStringLiteral("验证码错误")}},
            {"code sent to another phone",
             [](Registration& f) { f.sentCode = sentCodeOf(QStringLiteral("13900139000"), kCode); },
             CheckFailure{Kind::Error, QStringLiteral("验证码错误")}},
            {"no code asked for", [](Registration& f) { f.sentCode.clear(); },
             CheckFailure{Kind::Error, QStringLiteral("验证码错误")}},
            {"without SMS codes the code is not looked at",
             [](Registration& f) {
                 // An empty code would otherwise fail the six-digit rule. With SMS off, neither
                 // its length nor its match counts.
                 f.smsEnabled = false;
                 f.code.clear();
                 f.sentCode.clear();
             },
             std::nullopt},
        });
}

TEST(SignInChecks, PasswordResetTellsTheFirstFailureInItsOrder)
{
    // The reset differs from registration in two ways: a wrong code is a warning instead of an
    // error, and differing passwords are told before their length.
    const PasswordReset passing{kPhone, kCode, kPassword, kPassword, sentCodeOf(kPhone, kCode)};
    expectTold<PasswordReset>(
        passing, checkPasswordReset,
        {
            {"phone empty", [](PasswordReset& f) { f.phone.clear(); }, warning("手机号不能为空")},
            {"code of 7", [](PasswordReset& f) { f.code = QStringLiteral("1234567"); },
             warning("请输入六位验证码")},
            {"code not the one sent, a warning here",
             [](PasswordReset& f) { f.code = QStringLiteral("654321"); },
             warning("手机验证码不一致，请重试!")},
            {"passwords differ, before their length",
             [](PasswordReset& f) {
                 // Both are too short and they differ, so the answer shows which of the two rules
                 // goes first.
                 f.password = QStringLiteral("a1");
                 f.repeated = QStringLiteral("b2");
             },
             warning("两次密码输入不一致，请重试!")},
            {"both short", [](PasswordReset& f) { f.password = f.repeated = QStringLiteral("ab1"); },
             warning("密码至少 8 位")},
            {"phone rule",
             [](PasswordReset& f) {
                 f.phone = QStringLiteral("1380013800");
                 // The code is tied to the phone, so it is made anew for the ten-digit number.
                 // Otherwise the codes would not match and the format would not be the only thing
                 // wrong.
                 f.sentCode = sentCodeOf(f.phone, kCode);
             },
             warning("手机号格式不正确")},
            {"password rule", [](PasswordReset& f) { f.password = f.repeated = QStringLiteral("abcdefgh"); },
             warning("密码至少各有一个数字和字母，或包含不支持的特殊符号。")},
        });
}

TEST(SignInChecks, CodesAreAskedForValidPhonesAndInvitationCodesHaveEightCharacters)
{
    EXPECT_EQ(checkCodeRequest(kPhone), std::nullopt);
    // The valid number without its last digit.
    EXPECT_EQ(describe(checkCodeRequest(QStringLiteral("1380013800"))), "warning 手机号格式不正确");
    EXPECT_EQ(checkInvitationCode(QStringLiteral("FENXLOCA")), std::nullopt);
    // Seven, nine and no characters: both sides of the required eight, and the empty input.
    for (const char* code : {"FENXLOC", "FENXLOCAL", ""})
        EXPECT_EQ(describe(checkInvitationCode(QString::fromUtf8(code))), "warning 请输入 8 位邀请码")
            << code;
}
