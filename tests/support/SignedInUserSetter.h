#pragma once

#include "platform/AppContext.h"

namespace fenx::test {

// Sets the signed-in user's values directly, for tests that have no account holders to do it.
struct SignedInUserSetter {
    static void setId(AppContext& context, const QString& id) { context.user.m_id = id; }
    static void setUsePrivateKey(AppContext& context, bool use) { context.user.m_usePrivateKey = use; }
};

} // namespace fenx::test
