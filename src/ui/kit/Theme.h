#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>

class QApplication;

namespace fenx::ui {

// The application's look: the "wxwk" text font and one set of named colours for each colour scheme.
// Pages read the current colours from tokens() when they paint or build a style sheet, and use
// follow() to build it again when the scheme changes, so a switch needs no restart.
namespace theme {

inline const QString kFontFamily = QStringLiteral("wxwk");

enum class Scheme { Light, Dark };

struct Tokens {
    Scheme scheme = Scheme::Light;
    // Surfaces
    QColor page;         // the page background on desktop
    QColor pagePhone;    // the page background on phones
    QColor surface;      // cards, answer bubbles, dialogs, app bars, sheets
    QColor surfaceHover; // a hovered or pressed row on a surface
    QColor field;        // filled input fields
    QColor selectedTint; // the background of a chosen menu entry or list row
    QColor scrim;        // the cover behind a modal sheet
    QColor toast;        // a toast's background
    // Text
    QColor text;          // body text
    QColor textStrong;    // headings and labels
    QColor textSecondary; // hints and explanations
    QColor onPrimary;     // text on the primary colour and on danger
    QColor link;
    // Lines
    QColor divider;
    QColor border;
    // Accents. White text on primary and on danger keeps a contrast of at least 4.5:1.
    QColor primary;
    QColor success;
    QColor warning;
    QColor error;  // error text
    QColor danger; // red controls: darker than error so their labels read
    // Markdown
    QColor codeBorder;
    QColor quoteBackground;
    QColor quoteText;
};

// The light colours by their old names, for pages not yet reading tokens().
inline const QColor kPrimary = QColor(0x2D, 0x67, 0xFB);
inline const QColor kSuccess = QColor(0x2E, 0x9D, 0x4F);
inline const QColor kWarning = QColor(0xF0, 0x8A, 0x00);
inline const QColor kError = QColor(0xE0, 0x3C, 0x31);
inline const QColor kGreyText = QColor(0x8A, 0x8F, 0x99);
inline const QColor kDanger = QColor(0xD9, 0x30, 0x25);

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
