#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include <QWidget>

#include "remote/Services.h"

namespace fenx::ui {

// The checks the screens run against the record in force, each showing its dialog over parent's
// window when due. Several may stack, in the order they are run.

// The update offer: at most once a day unless forced; when not due and showToastLast, the notice
// "当前已是最新版本!".
void checkUpgrade(QWidget* parent, Services& services, bool force, bool showToastLast = false);
// The announcement of scene ("login" at the home shell, "init" on the sign-in page, "question" on
// each question), its limited number of times per device.
void checkAnnouncement(QWidget* parent, Services& services, const QString& scene = QStringLiteral("login"));
// The warning of a running version below the oldest usable one.
void checkMinAppVersion(QWidget* parent, Services& services);
// The dudo guide its limited number of times; after runs when the user closes it.
void checkAutoCodeGuild(QWidget* parent, Services& services, std::function<void()> after);

// The about page's "检查更新", once the record has been reloaded: the offer at once, or the notice that
// this is the newest version.
QCoro::Task<> offerUpgrade(QPointer<QWidget> parent, QPointer<Services> services);

// All four, as the home shell runs them when it opens.
void runHomeChecks(QWidget* parent, Services& services);

} // namespace fenx::ui
