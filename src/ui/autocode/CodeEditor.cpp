/*
 * Wraps a QScintilla editor in a page with an app bar, styled by a markdown lexer whose colours
 * are all set here. The text goes in once, in the constructor, and comes out through text() or,
 * when the page is destroyed, through the callback. Nothing is reported while the user types.
 */
#include "ui/autocode/CodeEditor.h"

#include "remote/Services.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/PageViews.h"

#include <QVBoxLayout>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qsciscintilla.h>

namespace fenx::ui {

namespace {

const QString kPageName = QStringLiteral("code_editor");
constexpr int kGutterWidth = 80;

// Light text on near-black; keywords pink, strings yellow, titles green, numbers purple, attributes cyan.
const QColor kBackground(0x1E, 0x1F, 0x22);
const QColor kText(0xE6, 0xE6, 0xE6);
const QColor kPink(0xF9, 0x26, 0x72);
const QColor kYellow(0xE6, 0xDB, 0x74);
const QColor kGreen(0xA6, 0xE2, 0x2E);
const QColor kPurple(0xAE, 0x81, 0xFF);
const QColor kCyan(0x66, 0xD9, 0xEF);
const QColor kGutterText(0x85, 0x89, 0x91);

QsciLexerMarkdown* darkMarkdown(QObject* parent, const QFont& font)
{
    auto* lexer = new QsciLexerMarkdown(parent);
    lexer->setDefaultPaper(kBackground);
    lexer->setDefaultColor(kText);
    lexer->setDefaultFont(font);
    // Each style carries its own paper, colour and font besides the lexer's defaults, so every one
    // gets the dark base first. The loops below then change only the text colour of some styles;
    // run before this one, they would be overwritten.
    for (int style = 0; style <= QsciLexerMarkdown::CodeBlock; ++style) {
        lexer->setPaper(kBackground, style);
        lexer->setColor(kText, style);
        lexer->setFont(font, style);
    }
    using L = QsciLexerMarkdown;
    for (int title : {L::Header1, L::Header2, L::Header3, L::Header4, L::Header5, L::Header6})
        lexer->setColor(kGreen, title);
    for (int emphasis : {L::StrongEmphasisAsterisks, L::StrongEmphasisUnderscores, L::EmphasisAsterisks,
                         L::EmphasisUnderscores, L::Special, L::Prechar})
        lexer->setColor(kPink, emphasis);
    for (int code : {L::CodeBackticks, L::CodeDoubleBackticks, L::CodeBlock})
        lexer->setColor(kYellow, code);
    for (int list : {L::UnorderedListItem, L::OrderedListItem, L::HorizontalRule})
        lexer->setColor(kPurple, list);
    for (int attribute : {L::Link, L::BlockQuote, L::StrikeOut})
        lexer->setColor(kCyan, attribute);
    return lexer;
}

} // namespace

CodeEditor::CodeEditor(Services& services, const QString& text, std::function<void(const QString&)> onClose,
                       QWidget* parent)
    : DragSurface(services.platform.windowManager, parent)
    , m_editor(new QsciScintilla(this))
    , m_onClose(std::move(onClose))
{
    reportPageViews(this, services.logging, kPageName);
    setAutoFillBackground(true);
    auto* bar = new CustomAppBar(services.platform.windowManager, QStringLiteral("修改法术"), this);

    QFont code(QStringLiteral("monospace"));
    code.setStyleHint(QFont::Monospace);
    // QScintilla sizes its styles in points.
    code.setPointSize(11);
    // Has to come before setText(), which encodes the text in the editor's current mode; Chinese
    // characters would not survive the Latin-1 one.
    m_editor->setUtf8(true);
    // The editor does not take ownership of a lexer, so the lexer is made its child and is deleted
    // with it.
    m_editor->setLexer(darkMarkdown(m_editor, code));
    m_editor->setText(text);
    m_editor->setWrapMode(QsciScintilla::WrapWord);
    m_editor->setMarginType(0, QsciScintilla::NumberMargin);
    m_editor->setMarginWidth(0, kGutterWidth);
    m_editor->setMarginsBackgroundColor(kBackground);
    m_editor->setMarginsForegroundColor(kGutterText);
    m_editor->setMarginsFont(code);
    m_editor->setCaretForegroundColor(kText);
    m_editor->setSelectionBackgroundColor(QColor(0x3A, 0x3D, 0x41));
    m_editor->setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_editor, 1);
}

// The text can still be read here: child widgets are deleted by the QWidget base destructor, which
// runs after this body. The callback therefore runs during destruction and must not count on a
// usable CodeEditor. An empty callback is skipped.
CodeEditor::~CodeEditor()
{
    if (m_onClose)
        m_onClose(text());
}

QString CodeEditor::text() const
{
    return m_editor->text();
}

} // namespace fenx::ui
