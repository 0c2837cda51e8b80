#include "ui/kit/PlatformUIAdapter.h"

#include <QVBoxLayout>

namespace fenx::ui {

PlatformUIAdapter::PlatformUIAdapter(OperatingSystem os, QWidget* desktop, QWidget* mobile, QWidget* parent)
    : QWidget(parent)
    , m_shown(isPhone(os) ? mobile : desktop)
{
    QWidget* unused = isPhone(os) ? desktop : mobile;
    delete unused;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shown);
}

} // namespace fenx::ui
