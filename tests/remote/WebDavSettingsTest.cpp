/*
 * Saves and reloads a WebDAV account through a guarded set of services and checks where its parts
 * end up: folder and user can be read back, while the password goes to the secret store and not
 * into the preferences.
 */
#include "remote/WebDavSettings.h"

#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "support/RefusingSecretStore.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

TEST(WebDavSettings, ThePasswordIsKeptInTheSecretStoreOnly)
{
    test::ContextGuard guard;
    EXPECT_FALSE(hasWebDavAccount(guard.services));
    // The spaces around the folder address are trimmed on saving, as the value read back shows.
    ASSERT_TRUE(saveWebDavAccount(guard.services, {QStringLiteral(" https://dav.example.com/b/ "),
                                                   QStringLiteral("me"), QStringLiteral("pw")}));
    for (const QString& key : guard.preferences->keys())
        EXPECT_NE(guard.preferences->getString(key), QStringLiteral("pw")) << key.toStdString();
    const WebDavAccount read = loadWebDavAccount(guard.services);
    EXPECT_EQ(read.folder, QStringLiteral("https://dav.example.com/b/"));
    EXPECT_EQ(read.user, QStringLiteral("me"));
    EXPECT_EQ(read.password, QStringLiteral("pw"));
    EXPECT_TRUE(hasWebDavAccount(guard.services));

    // An emptied password is removed, not kept.
    ASSERT_TRUE(saveWebDavAccount(guard.services, {read.folder, read.user, {}}));
    EXPECT_FALSE(guard.secrets->read(prefkeys::kWebDavPassword).value);
}

TEST(WebDavSettings, AStoreThatRefusesThePasswordChangesNothing)
{
    test::ContextGuard guard;
    // The services hold their own pointer to the store, so both it and the guard's must be
    // switched.
    guard.secrets = std::make_shared<test::RefusingSecretStore>();
    guard.services.platform.secrets = guard.secrets;
    EXPECT_FALSE(saveWebDavAccount(guard.services, {QStringLiteral("https://dav.example.com/"),
                                                    QStringLiteral("me"), QStringLiteral("pw")}));
    // Folder and user must not be kept either when the password is refused.
    EXPECT_FALSE(hasWebDavAccount(guard.services));
}

} // namespace
} // namespace fenx
