/*
 * Calls one of two builders, chosen by operating system, and fills itself with the resulting
 * widget; the other builder is never called.
 */
#include "ui/kit/PlatformUIAdapter.h"

#include <QVBoxLayout>

namespace fenx::ui {

PlatformUIAdapter::PlatformUIAdapter(OperatingSystem os, const Build& desktop, const Build& mobile,
                                     QWidget* parent)
    : QWidget(parent)
    , m_shown(isPhone(os) ? mobile() : desktop())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shown);
}

} // namespace fenx::ui
