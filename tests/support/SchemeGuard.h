#pragma once

#include "ui/kit/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QString>

namespace fenx::test {

// Puts back the light scheme and the application's palette and style sheet as a test found them, so a
// test that changes the scheme leaves the next one the look it expects.
class SchemeGuard {
public:
    SchemeGuard()
        : m_palette(qApp->palette())
        , m_styleSheet(qApp->styleSheet())
    {}
    SchemeGuard(const SchemeGuard&) = delete;
    SchemeGuard& operator=(const SchemeGuard&) = delete;
    ~SchemeGuard()
    {
        ui::theme::setScheme(*qApp, ui::theme::Scheme::Light);
        qApp->setPalette(m_palette);
        qApp->setStyleSheet(m_styleSheet);
    }

private:
    QPalette m_palette;
    QString m_styleSheet;
};

} // namespace fenx::test
