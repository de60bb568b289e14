#pragma once
// The length limit of multi-line boxes (memos). A QLineEdit has maxLength; a
// QPlainTextEdit has nothing, so the limit is kept here: whatever the user adds
// (typing, paste, drop, the edit menu) is cut to what still fits, keeping the start
// of the added text, and nothing that was there before is ever removed. The cursor
// stays at the end of what was kept, where it stands after an ordinary insertion.
//
// Length is counted as the text is stored: in UTF-16 units (as the column counts
// them), with a line break weighing `lineBreakWeight` units (2 where it is stored as
// CR LF). A surrogate pair is never split: one that would straddle the limit is
// dropped whole.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>

class QLineEdit;
class QPlainTextEdit;

namespace mv::shell {

// The stored length of `text` ("\n" or U+2029 weighing lineBreakWeight).
qsizetype storedLength(QStringView text, int lineBreakWeight);

// How many UTF-16 units of the beginning of `inserted` fit into `room` stored units.
qsizetype fittingPrefix(QStringView inserted, qsizetype room, int lineBreakWeight);

// Limits a one-line box to `maxBytes` bytes of UTF-8, beside its maxLength: for names
// that another program cuts by their bytes (a PostgreSQL server keeps 63 bytes of a
// database or user name and would silently use the shorter name). What the user adds is
// cut as maxLength cuts it, keeping the start of the added text, never splitting a
// character; what was there before stays.
void limitUtf8Bytes(QLineEdit* box, int maxBytes);

class TextLimit : public QObject {
    Q_OBJECT
public:
    // Limits `box` to `maxLength` stored units; the limit lives as long as the box.
    static TextLimit* attach(QPlainTextEdit* box, int maxLength, int lineBreakWeight = 1);
    // The limit of `box`, if it has one.
    static TextLimit* of(const QPlainTextEdit* box);

    // Puts text into the box as it is (a record as read), without cutting it: the limit
    // applies to what the user adds afterwards.
    void setTextUnchecked(const QString& text);

    int maxLength() const { return m_maxLength; }

    // Undo (true) or redo of the box, as its keys and context menu run them.
    void replay(bool undo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextLimit(QPlainTextEdit* box, int maxLength, int lineBreakWeight);
    void changed();

    QPlainTextEdit* m_box;
    int m_maxLength;
    int m_lineBreakWeight;
    QString m_last;          // the text after the last change, as the limit left it
    int m_changeAt = 0;      // where the document last reported a change
    bool m_applying = false;  // the limit's own edit is not a user change
    bool m_replaying = false; // undo and redo are not either
    QSet<int> m_cutSteps;     // undo steps (counted from the start) that are the limit's cuts
};

} // namespace mv::shell
