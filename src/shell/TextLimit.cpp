#include "shell/TextLimit.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace mv::shell {
namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar(QChar::ParagraphSeparator);
}

} // namespace

qsizetype storedLength(QStringView text, int lineBreakWeight)
{
    qsizetype length = 0;
    for (const QChar c : text)
        length += isLineBreak(c) ? lineBreakWeight : 1;
    return length;
}

qsizetype fittingPrefix(QStringView inserted, qsizetype room, int lineBreakWeight)
{
    qsizetype kept = 0;
    while (kept < inserted.size()) {
        const QChar c = inserted[kept];
        const bool pair = c.isHighSurrogate() && kept + 1 < inserted.size() && inserted[kept + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype weight = isLineBreak(c) ? lineBreakWeight : units;
        if (weight > room)
            break;
        room -= weight;
        kept += units;
    }
    return kept;
}

void limitUtf8Bytes(QLineEdit* box, int maxBytes)
{
    // The text before the user's change, to tell what the change added.
    auto last = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [last](const QString& text) { *last = text; });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, last, maxBytes](const QString& text) {
        if (text.toUtf8().size() <= maxBytes)
            return;
        const QString& before = *last;
        qsizetype head = 0;
        while (head < before.size() && head < text.size() && before[head] == text[head])
            ++head;
        // A surrogate pair is compared whole.
        if (head > 0 && text[head - 1].isHighSurrogate())
            --head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < text.size() - head
               && before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        if (tail > 0 && text[text.size() - tail].isLowSurrogate())
            --tail;
        const QString left = text.left(head);
        const QString right = text.right(tail);
        const QStringView added = QStringView(text).mid(head, text.size() - head - tail);
        qsizetype room = maxBytes - left.toUtf8().size() - right.toUtf8().size();
        qsizetype kept = 0;
        while (kept < added.size()) {
            const bool pair = added[kept].isHighSurrogate() && kept + 1 < added.size() && added[kept + 1].isLowSurrogate();
            const qsizetype units = pair ? 2 : 1;
            const qsizetype bytes = added.mid(kept, units).toUtf8().size();
            if (bytes > room)
                break;
            room -= bytes;
            kept += units;
        }
        box->setText(left + added.left(kept).toString() + right);
        box->setCursorPosition(int(head + kept));
    });
}

TextLimit::TextLimit(QPlainTextEdit* box, int maxLength, int lineBreakWeight)
    : QObject(box),
      m_box(box),
      m_maxLength(maxLength),
      m_lineBreakWeight(lineBreakWeight),
      m_last(box->toPlainText())
{
    setObjectName(QStringLiteral("TextLimit"));
    // The document says where it changed; the text is compared once the change is whole.
    connect(box->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { m_changeAt = position; });
    connect(box, &QPlainTextEdit::textChanged, this, &TextLimit::changed);
    // Undo and redo, by key and from the context menu, go through replay().
    box->installEventFilter(this);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = m_box->createStandardContextMenu(at);
        for (QAction* action : menu->actions()) {
            const bool undo = action->objectName() == u"edit-undo";
            if (!undo && action->objectName() != u"edit-redo")
                continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, undo] { replay(undo); });
        }
        menu->exec(m_box->mapToGlobal(at));
        delete menu;
    });
}

bool TextLimit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        if (undo || key->matches(QKeySequence::Redo)) {
            replay(undo);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TextLimit::replay(bool undo)
{
    // A cut is its own step on the undo stack; it goes and comes back with the
    // insertion it cut.
    QTextDocument* document = m_box->document();
    m_replaying = true;
    if (undo) {
        const bool cut = m_cutSteps.contains(document->availableUndoSteps());
        m_box->undo();
        if (cut)
            m_box->undo();
    } else {
        m_box->redo();
        if (m_cutSteps.contains(document->availableUndoSteps() + 1))
            m_box->redo();
    }
    m_replaying = false;
    m_last = m_box->toPlainText();
}

TextLimit* TextLimit::attach(QPlainTextEdit* box, int maxLength, int lineBreakWeight)
{
    return new TextLimit(box, maxLength, lineBreakWeight);
}

TextLimit* TextLimit::of(const QPlainTextEdit* box)
{
    return box->findChild<TextLimit*>(QStringLiteral("TextLimit"), Qt::FindDirectChildrenOnly);
}

void TextLimit::setTextUnchecked(const QString& text)
{
    m_applying = true;
    m_box->setPlainText(text);
    m_applying = false;
    m_last = m_box->toPlainText();
}

void TextLimit::changed()
{
    if (m_applying)
        return;
    const QString now = m_box->toPlainText();
    const QString before = std::exchange(m_last, now);
    // Undo and redo bring back what the user had, step by step; the cut of an insertion
    // is undone together with it.
    if (m_replaying)
        return;
    // A new step replaces whatever could have been redone.
    const int steps = m_box->document()->availableUndoSteps();
    m_cutSteps.removeIf([steps](int step) { return step >= steps; });
    if (storedLength(now, m_lineBreakWeight) <= m_maxLength)
        return;

    // What was added: the text between the common beginning and the common end. The
    // beginning stops where the document changed, so that typing "a" into "aa" is seen
    // where it was typed.
    const qsizetype shorter = std::min(before.size(), now.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == now[head])
        ++head;
    head = std::min<qsizetype>(head, std::max(0, m_changeAt));
    if (head > 0 && now[head - 1].isHighSurrogate())
        --head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    if (tail > 0 && now[now.size() - tail].isLowSurrogate())
        --tail;
    const qsizetype added = now.size() - head - tail;
    if (added <= 0)
        return; // nothing added: text that was already too long stays as it was

    const QStringView inserted = QStringView(now).mid(head, added);
    const qsizetype others = storedLength(now, m_lineBreakWeight) - storedLength(inserted, m_lineBreakWeight);
    const qsizetype kept = fittingPrefix(inserted, std::max<qsizetype>(0, m_maxLength - others), m_lineBreakWeight);

    m_applying = true;
    QTextCursor cursor(m_box->document());
    cursor.setPosition(int(head + kept));
    cursor.setPosition(int(head + added), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_box->setTextCursor(cursor);
    m_cutSteps.insert(m_box->document()->availableUndoSteps());
    m_applying = false;
    m_last = m_box->toPlainText();
}

} // namespace mv::shell
