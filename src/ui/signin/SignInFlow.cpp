/*
 * Wires the sign-in pages into a navigation graph: small factories create a page, connect its back
 * signal to a pop and its link signals to a push of the next page. A target page is built when its
 * link is followed, so it starts fresh on every visit. The factories are ordered so that a page's
 * targets are defined before it. SignInHolders is captured by value, but it holds references, so
 * the objects behind it must outlive the pages.
 */
#include "ui/signin/SignInFlow.h"

#include "remote/Services.h"
#include "ui/kit/Routes.h"
#include "ui/signin/LoginPage.h"
#include "ui/signin/PreCodePage.h"
#include "ui/signin/PwgLoginPage.h"
#include "ui/signin/RegisterPage.h"
#include "ui/signin/ResetPwdPage.h"
#include "ui/signin/ServerPage.h"

namespace fenx::ui {

namespace {

// Takes over page, which comes without a parent: it goes to the navigator around from, or is
// deleted when there is none, as nobody else would free it. With fade set it uses FadeRouter,
// otherwise Right2LeftRouter.
void push(QWidget* from, QWidget* page, bool fade = false)
{
    Navigator* navigator = Navigator::of(from);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(fade ? FadeRouter(page, 500) : Right2LeftRouter(page));
}

// Pops page off its navigator when it asks to go back (or is done).
template <class Page, class Signal>
void closesOn(Page* page, Signal signal)
{
    // page is also the context object, so the connection ends with it. The navigator is looked up
    // when the signal fires, because the page is not yet in one while it is being built.
    QObject::connect(page, signal, page, [page] {
        if (Navigator* navigator = Navigator::of(page))
            navigator->pop();
    });
}

ServerPage* serverPage(const Platform& platform)
{
    auto* page = new ServerPage(platform);
    closesOn(page, &ServerPage::backRequested);
    return page;
}

RegisterPage* registerPage(SignInHolders holders)
{
    auto* page = new RegisterPage(holders);
    closesOn(page, &RegisterPage::backRequested);
    QObject::connect(page, &RegisterPage::agreementRequested, page,
                     [page, holders] { push(page, serverPage(holders.services.platform)); });
    return page;
}

ResetPwdPage* resetPage(SignInHolders holders)
{
    auto* page = new ResetPwdPage(holders);
    closesOn(page, &ResetPwdPage::backRequested);
    // A finished reset leaves the same way as the back button, to the page beneath.
    closesOn(page, &ResetPwdPage::done);
    return page;
}

PwgLoginPage* passwordPage(SignInHolders holders)
{
    auto* page = new PwgLoginPage(holders);
    closesOn(page, &PwgLoginPage::backRequested);
    QObject::connect(page, &PwgLoginPage::registerRequested, page,
                     [page, holders] { push(page, registerPage(holders)); });
    QObject::connect(page, &PwgLoginPage::resetRequested, page,
                     [page, holders] { push(page, resetPage(holders), true); });
    QObject::connect(page, &PwgLoginPage::agreementRequested, page,
                     [page, holders] { push(page, serverPage(holders.services.platform)); });
    return page;
}

PreCodePage* invitationPage(SignInHolders holders)
{
    auto* page = new PreCodePage(holders);
    closesOn(page, &PreCodePage::backRequested);
    QObject::connect(page, &PreCodePage::registerRequested, page,
                     [page, holders] { push(page, registerPage(holders)); });
    QObject::connect(page, &PreCodePage::signInRequested, page,
                     [page, holders] { push(page, passwordPage(holders), true); });
    return page;
}

} // namespace

QWidget* signInFlow(SignInHolders holders, bool fromInside, std::function<void()> privateMode)
{
    auto* page = new LoginPage(holders, fromInside);
    closesOn(page, &LoginPage::backRequested);
    QObject::connect(page, &LoginPage::registerRequested, page, [page, holders](bool invitationFirst) {
        // The two factories return different pointer types, so one side is cast to QWidget* to
        // give the conditional a common type.
        push(page, invitationFirst ? static_cast<QWidget*>(invitationPage(holders)) : registerPage(holders));
    });
    QObject::connect(page, &LoginPage::signInRequested, page,
                     [page, holders] { push(page, passwordPage(holders)); });
    QObject::connect(page, &LoginPage::privateModeRequested, page, [privateMode = std::move(privateMode)] {
        // An empty std::function throws when called, so a caller may pass none and the choice then
        // does nothing.
        if (privateMode)
            privateMode();
    });
    return page;
}

} // namespace fenx::ui
