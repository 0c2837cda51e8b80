/*
 * Each form's check lists its steps, a condition with its message, and returns the first that
 * fails, or nullopt when none does. The conditions are all computed before the list is walked, so
 * the order decides only which message is shown, and a later condition is evaluated even on input
 * that an earlier one rejects.
 */
#include "account/SignInChecks.h"

#include "util/Checker.h"

namespace fenx::signin {

namespace {

constexpr qsizetype kMinPasswordLength = 8;
constexpr qsizetype kSmsCodeLength = 6;
constexpr qsizetype kInvitationCodeLength = 8;

const QString kPhoneEmpty = QStringLiteral("手机号不能为空");
const QString kPhoneInvalid = QStringLiteral("手机号格式不正确");
const QString kPasswordShort = QStringLiteral("密码至少 8 位");
const QString kRepeatedShort = QStringLiteral("重复密码至少 8 位");
const QString kPasswordRule = QStringLiteral("密码至少各有一个数字和字母，或包含不支持的特殊符号。");
const QString kRepeatedRule = QStringLiteral("重复密码至少各有一个数字和字母，或包含不支持的特殊符号。");
const QString kPasswordsDiffer = QStringLiteral("两次密码输入不一致，请重试!");
const QString kNotAccepted = QStringLiteral("请先阅读并同意协议!");
const QString kCodeLength = QStringLiteral("请输入六位验证码");

// One step of a form's checks: when `fails`, the user is told `text`.
struct Step {
    bool fails;
    QString text;
    // Steps that name no kind are warnings; the wrong code in checkRegistration is the one
    // reported as an error.
    CheckFailure::Kind kind = CheckFailure::Kind::Warning;
};

std::optional<CheckFailure> firstFailure(std::initializer_list<Step> steps)
{
    for (const Step& step : steps) {
        if (step.fails)
            return CheckFailure{step.kind, step.text};
    }
    return std::nullopt;
}

// QString counts UTF-16 units: seven are too short, eight pass.
bool tooShort(const QString& password)
{
    return password.size() < kMinPasswordLength;
}

} // namespace

std::optional<CheckFailure> checkPasswordSignIn(const PasswordSignIn& form)
{
    return firstFailure({
        {form.phone.isEmpty(), kPhoneEmpty},
        {tooShort(form.password), kPasswordShort},
        {!Checker::isPwd(form.password), kPasswordRule},
        {!form.accepted, kNotAccepted},
    });
}

std::optional<CheckFailure> checkRegistration(const Registration& form)
{
    // With smsEnabled off both code steps are false, whatever code and sentCode hold. The phone is
    // part of the last comparison, so a code sent to one number fails once another number is
    // entered.
    return firstFailure({
        {form.phone.isEmpty(), kPhoneEmpty},
        {form.smsEnabled && form.code.size() != kSmsCodeLength, kCodeLength},
        {tooShort(form.password), kPasswordShort},
        {tooShort(form.repeated), kRepeatedShort},
        {!Checker::isPhone(form.phone), kPhoneInvalid},
        {!Checker::isPwd(form.password), kPasswordRule},
        {!Checker::isPwd(form.repeated), kRepeatedRule},
        {form.password != form.repeated, kPasswordsDiffer},
        {!form.accepted, kNotAccepted},
        {form.smsEnabled && sentCodeOf(form.phone, form.code) != form.sentCode, QStringLiteral("验证码错误"),
         CheckFailure::Kind::Error},
    });
}

std::optional<CheckFailure> checkPasswordReset(const PasswordReset& form)
{
    // The code is compared before the passwords are looked at, and a mismatch is reported before
    // the length: "abc" with "abcd" gives kPasswordsDiffer, while "abc" twice gives
    // kPasswordShort.
    return firstFailure({
        {form.phone.isEmpty(), kPhoneEmpty},
        {form.code.size() != kSmsCodeLength, kCodeLength},
        {sentCodeOf(form.phone, form.code) != form.sentCode, QStringLiteral("手机验证码不一致，请重试!")},
        {form.password != form.repeated, kPasswordsDiffer},
        {tooShort(form.password), kPasswordShort},
        {tooShort(form.repeated), kRepeatedShort},
        {!Checker::isPhone(form.phone), kPhoneInvalid},
        {!Checker::isPwd(form.password), kPasswordRule},
        {!Checker::isPwd(form.repeated), kRepeatedRule},
    });
}

std::optional<CheckFailure> checkCodeRequest(const QString& phone)
{
    return firstFailure({{!Checker::isPhone(phone), kPhoneInvalid}});
}

std::optional<CheckFailure> checkInvitationCode(const QString& code)
{
    // Only the length is judged here, not whether the code exists.
    return firstFailure({{code.size() != kInvitationCodeLength, QStringLiteral("请输入 8 位邀请码")}});
}

} // namespace fenx::signin
