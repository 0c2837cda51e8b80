// The account, coin and invitation functions of the backend.
#include "BackendFunctions.h"

#include "BackendWire.h"
#include "JsonText.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

namespace localservice {

namespace {

// The phone number of an account e-mail "<phone>$@<domain>".
QString phoneOf(const QString& email)
{
    // Yields the text before the first "$@", so "13812345678$@example.com" gives "13812345678". An
    // address without that separator comes back whole.
    return email.section(QStringLiteral("$@"), 0, 0);
}

// Keeps the first three and last four characters: "13812345678" becomes "138****5678". Below seven
// characters those two parts would overlap, so a shorter number is returned as it is.
QString maskedPhone(const QString& phone)
{
    return phone.size() < 7 ? phone : phone.left(3) + QStringLiteral("****") + phone.right(4);
}

// Refills happen once per calendar day in the service's home time zone (UTC+8).
QString today()
{
    // Shifting the UTC clock by 28800 seconds and then taking the date moves the day change to
    // 16:00 UTC. The ISO text is stored and compared as a plain string, so its format must stay
    // the same between refills.
    return QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date().toString(Qt::ISODate);
}

// Reads a count leniently: a missing name, a null, a string or a fraction such as 2.0 all give 0,
// so callers need no check of their own.
int integer(const nlohmann::json& document, const char* name)
{
    const auto value = document.find(name);
    return value != document.end() && value->is_number_integer() ? value->get<int>() : 0;
}

} // namespace

BackendFunctions::Result BackendFunctions::sendSmsCode(const Data& data)
{
    static const QRegularExpression phonePattern(QStringLiteral(R"(^1\d{10}$)"));
    const QString phone = textField(data, "phoneNumber");
    // Accepts exactly eleven digits starting with 1. The number is the key of the stored code, so
    // it is checked before anything is read or written.
    if (!phonePattern.match(phone).hasMatch())
        return refused(QStringLiteral("手机号格式不正确"));
    const qint64 now = backend::nowMs();
    const auto sent = m_store.query("SELECT sent_ms FROM sms_codes WHERE phone = ?", {phone});
    // With the default of 60 seconds a second request within 60000 ms is refused. The LL suffix
    // makes the product 64-bit, like the timestamps.
    if (!sent.empty() && now - sent[0][0].toLongLong() < m_config.smsResendSeconds * 1000LL)
        return refused(QStringLiteral("验证码发送过于频繁，请稍后再试"));
    // Draws from 0 to 999999 and pads to six places, so 42 becomes "000042". The code is handled
    // as text from here on because a number would lose the leading zeros.
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    m_store.query("INSERT OR REPLACE INTO sms_codes (phone, code, sent_ms) VALUES (?, ?, ?)",
                  {phone, code, now});
    // No SMS gateway here: the code goes to the service's log so a person can register by hand.
    std::printf("fenx-localservice: SMS code for %s: %s\n", qPrintable(phone), qPrintable(code));
    // Output to a file or pipe is buffered in blocks, so without the flush the code could appear
    // long after it was requested.
    std::fflush(stdout);
    return ok(QStringLiteral("验证码已发送"), {{"smsCode", code.toStdString()}});
}

// Changes nothing: the use is counted in inviteUserRegister, which repeats these tests because the
// code may have been used up in between.
BackendFunctions::Result BackendFunctions::checkInviteCode(const Data& data)
{
    const auto found = m_documents.find(BackendDocuments::kInviteCodes, "inviteCode",
                                        textField(data, "inviteCode").toStdString());
    if (found.empty())
        return refused(QStringLiteral("邀请码无效"));
    // A code with a maximum of 1 and one use is refused, as 1 >= 1. When both counts are missing
    // they read as 0 and the code is refused as well.
    if (integer(found[0], "inviteCurrentTimes") >= integer(found[0], "inviteMaxTimes"))
        return refused(QStringLiteral("邀请码使用次数已满"));
    return ok(QStringLiteral("邀请码可用"));
}

BackendFunctions::Result BackendFunctions::changePassword(const Data& data)
{
    const auto user = m_users.byEmail(textField(data, "email"));
    if (!user)
        return refused(QStringLiteral("该手机号尚未注册"));
    const QString password = textField(data, "password");
    // Both bounds are allowed, and they match the ones BackendAccounts::create applies at
    // registration.
    if (password.size() < 8 || password.size() > 265)
        return refused(QStringLiteral("密码长度需为8到265位"));
    m_users.setPassword(user->id, password);
    return ok(QStringLiteral("密码修改成功"));
}

BackendFunctions::Result BackendFunctions::deleteUser(const Data& data, const Caller& caller)
{
    // Only the signed-in user's own account can go.
    if (textField(data, "userId") != caller.userId)
        return refused(QStringLiteral("无权删除该用户"));
    // The loop walks a list that find has already copied out of the store, so removing rows on the
    // way does not disturb it. The "$id" used here is added by find and is not one of the stored
    // attributes.
    for (const auto& coin : m_documents.find(BackendDocuments::kCoins, "userId", caller.userId.toStdString()))
        m_documents.remove(BackendDocuments::kCoins, QString::fromStdString(coin["$id"].get<std::string>()));
    for (const auto& code :
         m_documents.find(BackendDocuments::kInviteCodes, "userId", caller.userId.toStdString()))
        m_documents.remove(BackendDocuments::kInviteCodes,
                           QString::fromStdString(code["$id"].get<std::string>()));
    m_store.query("DELETE FROM coin_refills WHERE user_id = ?", {caller.userId});
    // The user goes last, after the coins, invitation codes and refill mark that are looked up by
    // the same id.
    m_users.remove(caller.userId);
    return ok(QStringLiteral("账号已删除"));
}

BackendFunctions::Result BackendFunctions::fullFenxCoin(const Data& data, const Caller& caller)
{
    const QString documentId = textField(data, "fenxCoinDocumentId");
    const auto coin = m_documents.byId(BackendDocuments::kCoins, documentId);
    // The document must exist, and both the request and the document must name the caller. One
    // shared refusal keeps a caller from learning whether another user's document exists.
    if (!coin || textField(data, "userId") != caller.userId || textField(*coin, "userId") != caller.userId)
        return refused(QStringLiteral("铎值数据不存在"));
    // Despite its name this holds the free coin balance; the "day" column queried below holds a
    // date.
    int day = integer(*coin, "fenxCoin");
    bool isFull = false;
    const auto refilled = m_store.query("SELECT day FROM coin_refills WHERE user_id = ?", {caller.userId});
    if (refilled.empty() || refilled[0][0].toString() != today()) {
        // The day is marked even when the balance needs no refill. A user who makes the day's
        // first call with 2500 coins gets nothing, and a later call that day does not refill
        // either, however low the balance has dropped.
        m_store.query("INSERT OR REPLACE INTO coin_refills (user_id, day) VALUES (?, ?)",
                      {caller.userId, today()});
        // The refill lifts the balance to the configured amount instead of adding to it: with 2000
        // configured, 300 becomes 2000 and 2500 stays.
        if (day < m_config.dailyFenxCoin) {
            day = m_config.dailyFenxCoin;
            m_documents.update(BackendDocuments::kCoins, documentId, {{"fenxCoin", day}});
            isFull = true;
        }
    }
    // The permanent coins come from the copy loaded before the update, which is still right
    // because the refill touches "fenxCoin" alone. The free balance comes from the local value,
    // which follows the refill.
    nlohmann::ordered_json model{{"documentId", documentId.toStdString()},
                                 {"dayFenxCoin", day},
                                 {"vipFenxCoin", integer(*coin, "fenxCoinVip")},
                                 {"isFull", isFull}};
    return ok(isFull ? QStringLiteral("今日铎值已补满") : QStringLiteral("今日铎值无需补充"),
              {{"fenxCoinData", model}});
}

BackendFunctions::Result BackendFunctions::inviteUserRegister(const Data& data, const Caller& caller)
{
    const QString code = textField(data, "inviteCode");
    if (textField(data, "userId") != caller.userId)
        return refused(QStringLiteral("用户信息不一致"));
    // Registering without a code is a success that leaves no invitation and no reward.
    if (code.isEmpty())
        return ok(QStringLiteral("注册成功"));
    const auto found = m_documents.find(BackendDocuments::kInviteCodes, "inviteCode", code.toStdString());
    if (found.empty())
        return refused(QStringLiteral("邀请码无效"));
    const nlohmann::ordered_json& invite = found[0];
    if (integer(invite, "inviteCurrentTimes") >= integer(invite, "inviteMaxTimes"))
        return refused(QStringLiteral("邀请码使用次数已满"));
    const QString inviter = textField(invite, "userId");
    // Users can't redeem their own code, and one row in invitations blocks every further code for
    // the same invitee, not just this one.
    if (inviter == caller.userId ||
        !m_store.query("SELECT 1 FROM invitations WHERE invitee_id = ?", {caller.userId}).empty())
        return refused(QStringLiteral("邀请码已使用"));
    // Writing starts here, after the last refusal, so a refused call leaves the code's count as it
    // was.
    m_documents.update(BackendDocuments::kInviteCodes,
                       QString::fromStdString(invite["$id"].get<std::string>()),
                       {{"inviteCurrentTimes", integer(invite, "inviteCurrentTimes") + 1}});
    // The phone number is copied into the row, which lets rewardPage list invitees without looking
    // up their accounts.
    m_store.query(
        "INSERT INTO invitations (inviter_id, invitee_id, invitee_phone, invite_code, created_ms) VALUES (?, "
        "?, ?, ?, ?)",
        {inviter, caller.userId, phoneOf(m_users.byId(caller.userId)->email), code, backend::nowMs()});
    // The inviter earns permanent coins; the service's own codes have no inviter.
    const auto coins = m_documents.find(BackendDocuments::kCoins, "userId", inviter.toStdString());
    // An inviter without a coin document gets no reward, though the invitation stays recorded.
    // With the default reward of 100, a permanent balance of 50 becomes 150.
    if (!inviter.isEmpty() && !coins.empty())
        m_documents.update(
            BackendDocuments::kCoins, QString::fromStdString(coins[0]["$id"].get<std::string>()),
            {{"fenxCoinVip", integer(coins[0], "fenxCoinVip") + m_config.inviteRewardFenxCoinVip}});
    return ok(QStringLiteral("邀请码使用成功！"));
}

BackendFunctions::Result BackendFunctions::rewardPage(const Caller& caller)
{
    const auto codes =
        m_documents.find(BackendDocuments::kInviteCodes, "userId", caller.userId.toStdString());
    // Starting from an explicit array makes a user without invitees get [] instead of null.
    nlohmann::ordered_json invitees = nlohmann::ordered_json::array();
    for (const auto& row : m_store.query("SELECT invitee_id, created_ms, invitee_phone FROM invitations "
                                         "WHERE inviter_id = ? ORDER BY created_ms",
                                         {caller.userId}))
        invitees.push_back({{"inviteeUserId", row[0].toString().toStdString()},
                            {"inviteTime", backend::isoTime(row[1].toLongLong()).toStdString()},
                            {"inviteePhoneNumber", maskedPhone(row[2].toString()).toStdString()}});
    // Read once so that the sentence shown to the user and the number in "fenxCoinVipAdd" agree.
    const int reward = m_config.inviteRewardFenxCoinVip;
    nlohmann::ordered_json page{
        {"descript", QStringLiteral("每邀请一位好友注册，你将获得%1永久铎值").arg(reward).toStdString()},
        {"inviteDescript", "我的邀请码"},
        {"myInviteCode", codes.empty() ? "" : textField(codes[0], "inviteCode").toStdString()},
        {"copyDescript", "我正在使用芬铎AI，注册时填写我的邀请码xxxxx，一起来体验吧！"},
        {"inviteUserList", invitees},
        {"fenxCoinVipAdd", reward}};
    return ok(QStringLiteral("ok"), {{"pageData", page}});
}

} // namespace localservice
