/*
 * Copies the account between its struct and the context's two stores, reading a missing value as
 * an empty string.
 */
#include "remote/WebDavSettings.h"

#include "platform/AppContext.h"
#include "storage/PreferenceKeys.h"

namespace fenx {

WebDavAccount loadWebDavAccount(const AppContext& context)
{
    return {context.preferences().getString(prefkeys::kWebDavFolder).value_or(QString()),
            context.preferences().getString(prefkeys::kWebDavUser).value_or(QString()),
            context.secrets().read(prefkeys::kWebDavPassword).value.value_or(QString())};
}

bool saveWebDavAccount(const AppContext& context, const WebDavAccount& account)
{
    // The password goes first because only its write can fail the save, and nothing else has been
    // written by then. An empty one removes the stored password instead of leaving the old one.
    if (account.password.isEmpty())
        context.secrets().remove(prefkeys::kWebDavPassword);
    else if (!context.secrets().write(prefkeys::kWebDavPassword, account.password))
        return false;
    context.preferences().setString(prefkeys::kWebDavFolder, account.folder.trimmed());
    context.preferences().setString(prefkeys::kWebDavUser, account.user);
    return true;
}

bool hasWebDavAccount(const AppContext& context)
{
    return !context.preferences().getString(prefkeys::kWebDavFolder).value_or(QString()).isEmpty();
}

} // namespace fenx
