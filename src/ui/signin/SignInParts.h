#pragma once

#include "account/SignInChecks.h"

#include "ui/signin/SignInHolders.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace fenx {
class AppContext;
struct Platform;
} // namespace fenx

namespace fenx::ui {

class PasswordInput;

// The pieces the sign-in pages share.

// A page's frame: on desktop a bar at the top that drags the window and carries the window's buttons;
// below it a column at most kColumnWidth wide, centred, scrolling when asked. Returns the column's layout.
QVBoxLayout* signInFrame(QWidget* page, const Platform& platform, bool scrolls = false);
// A form page in that frame: a back button at the top left (its signal closes the page), the heading,
// and room for the form. Returns the layout the page adds its form to.
QVBoxLayout* signInColumn(QWidget* page, const Platform& platform, const QString& heading, QPushButton** back,
                          bool scrolls = false);
// A one-line field with a hint.
QLineEdit* signInField(const QString& hint, QWidget* parent);
// A password field as high as the other fields.
PasswordInput* signInPassword(const QString& hint, QWidget* parent);
// The SMS code field with its button beside it.
void addCodeRow(QVBoxLayout* column, QLineEdit* code, QWidget* button);
// The look of a page's main button: blue, rounded ends, white label.
void stylePrimary(QPushButton* button);
// A main button while its work runs: disabled with the spinner in place of the label.
void showBusy(QPushButton* button, QWidget* spinner, bool busy, const QString& label);
// A link-like button ("已有账号? 去登录").
QPushButton* signInLink(const QString& text, QWidget* parent);
// Tells the user a check's failure: a warning or an error notice.
void tell(const AppContext& context, const signin::CheckFailure& failure);
// The code button of the registration and reset pages: for a valid phone, starts the count-down and asks
// the backend for a code. The phone followed by the code sent; none when there is none (the user has
// been told why).
QCoro::Task<std::optional<QString>> requestSmsCode(SignInHolders holders, QString phone);

} // namespace fenx::ui
