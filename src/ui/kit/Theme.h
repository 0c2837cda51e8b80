#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>

class QApplication;
class QWidget;

namespace fenx::ui {

// The application's look: the "wxwk" text font and one set of named colours for each colour scheme.
// Pages read the current colours from tokens() when they paint or build a style sheet, and use
// follow() to build it again when the scheme changes, so a switch needs no restart.
namespace theme {

inline const QString kFontFamily = QStringLiteral("wxwk");

enum class Scheme { Light, Dark };

struct Tokens;
// A colour by its role, read from the tokens in use when it is applied.
using Role = QColor Tokens::*;

struct Tokens {
    Scheme scheme = Scheme::Light;
    // Surfaces
    QColor page;         // the page background on desktop
    QColor pagePhone;    // the page background on phones
    QColor surface;      // cards, answer bubbles, dialogs, app bars, sheets
    QColor surfaceHover; // a hovered or pressed row on a surface
    QColor pressed;      // a pressed outlined button
    QColor hoverTint;    // a hovered entry of the help list
    QColor chosenTint;   // the chosen entry of the help list
    QColor field;        // filled input fields
    QColor selectedTint; // the background of a chosen menu entry or list row
    QColor scrim;        // the cover behind a modal sheet
    QColor toast;        // a toast's background
    // Text
    QColor text;          // body text
    QColor textStrong;    // headings and labels
    QColor textSecondary; // hints and explanations
    QColor textSoft;      // the help list's entries and the clear icon
    QColor chipText;      // the label of a chat switch that is off
    QColor iconIdle;      // the send button's disc while the field is empty
    QColor stateIdle;     // a dudo card's pin action, under a white label
    QColor alert;         // the key panel's failed-check note
    QColor onPrimary;     // text on the primary colour and on danger
    QColor link;
    // Lines
    QColor divider;
    QColor border;
    QColor menuBorder; // menus and the floating stop pill
    QColor trackOff;   // a switch's track when off
    QColor faint;      // an unchosen selection mark of the chat list, the next arrow of a row
    QColor rule;       // the rule between the user page's two balances
    QColor ring;       // an unchosen selection mark of the kit
    QColor lineSoft;   // the lines between a confirmation dialog's buttons
    QColor hairline;   // hairlines between rows, a progress bar's track
    QColor iconMuted;  // the window buttons' icons
    // Accents. White text on primary and on danger keeps a contrast of at least 4.5:1.
    QColor primary;
    QColor primaryText; // links and chosen labels in the primary hue, on surfaces and pages
    QColor success;
    QColor warning;
    QColor error;         // error text
    QColor danger;        // red controls: darker than error so their labels read
    QColor errorFill;     // the red of a dudo card's delete action, under a white label
    QColor statusVisitor; // the visitor's badge in the top bar
    QColor contextOn;     // the context indicator while the context is sent
    // Markdown
    QColor markdownText;
    QColor inlineCode;
    QColor codeBorder;
    QColor quoteBackground;
    QColor quoteText;
};

inline constexpr int kDialogRadius = 8;
inline constexpr int kMenuRadius = 6;
inline constexpr int kBubbleRadius = 8;
inline constexpr int kCodeRadius = 4;

const Tokens& light();
const Tokens& dark();
// The colours in use now.
const Tokens& tokens();

// Tells when the colour scheme in use changes.
class Notifier final : public QObject {
    Q_OBJECT
signals:
    void changed();
};
Notifier& notifier();

// Calls apply now and again after every change of scheme, for as long as context lives.
void follow(QObject* context, std::function<void()> apply);

// Sets the window colour of widget's palette to role, now and after every change of scheme.
void windowColor(QWidget* widget, Role role);
// The same, with the background filled from it.
void fillBackground(QWidget* widget, Role role);
// The page background's role: slightly lighter on desktop platforms than on phones.
Role pageRole(bool phone);
// Sets widget's style sheet to css(), now and after every change of scheme.
void followStyleSheet(QWidget* widget, std::function<QString()> css);
// Gives a label the text colour of role on a transparent background, following the scheme.
void colorText(QWidget* label, Role role);
// Repaints widget after every change of scheme, for widgets that read tokens() when they paint.
void repaintOnChange(QWidget* widget);

// The contrast ratio of two opaque colours (1 to 21), as the WCAG defines it.
double contrastRatio(const QColor& a, const QColor& b);

// base at a pixel size, bold when asked.
QFont pixelFont(const QFont& base, int pixels, bool bold = false);

// The page background of the current scheme: slightly lighter on desktop platforms than on phones.
QColor pageBackground(bool phone);

// Makes "wxwk" resolve to the installed LXGW WenKai font and applies palette, font and style sheet.
void apply(QApplication& app, bool phone);
// Switches the colours in use; applies the palette and style sheet and tells the notifier when the
// scheme changes.
void setScheme(QApplication& app, Scheme scheme);

} // namespace theme
} // namespace fenx::ui
