#pragma once

#include <QString>

namespace fenx {

// One entry of the help-question menu: a prompt entry is sent as a question, another is shown locally.
struct QAData {
    QString question;
    QString answer;
    bool isPrompt = false;

    bool operator==(const QAData&) const = default;
};

} // namespace fenx
