#pragma once

// The working values of one question on its way through the chat controller.
#include "conversation/AiChatBloc.h"

namespace fenx {

struct AiChatBloc::AnswerPlan {
    QString question;
    UserState userState;
    bool autoResend = false;
    OnResend onResend;
    // Signed in: the answer is charged and reported; a visitor pays nothing.
    bool signedIn = false;
    OnCost onCost;
    OnSuccess onSuccess;
    QString key;
    bool useGPT4 = false;
    double multiple = 1;
    qint64 preCharged = 0;
    OpenAiRepository::PreCost onPreCost;

    // The user's own endpoint serves the requests that carry the private key, never a service key.
    PrivateEndpoint endpoint() const
    {
        const bool privateKey = !useGPT4 && (!signedIn || userState.usePrivateKey);
        return privateKey ? userState.privateEndpoint : PrivateEndpoint{};
    }
};

struct AiChatBloc::AnswerOutcome {
    enum class Kind {
        answered,
        failedAnswer, // showResult stands for a failure
        thrown,
        gone, // the controller has gone; nothing more is done
    };
    Kind kind = Kind::gone;
    OpenAiAnswer answer;
    std::exception_ptr error;
};

} // namespace fenx
