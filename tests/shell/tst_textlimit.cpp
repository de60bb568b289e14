// The length limit of multi-line boxes: what a paste, typing or the edit menu may add,
// where the cursor ends, and that text the user did not add is never taken away.
#include "shell/TextLimit.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

using namespace mv::shell;
using namespace Qt::StringLiterals;

namespace {

// "😀" is one character made of a surrogate pair.
const QString kSmile = u"😀"_s;

QString repeat(const QString& piece, int times)
{
    return piece.repeated(times);
}

} // namespace

class TestTextLimit : public QObject {
    Q_OBJECT

private slots:
    // The limit is 255 counted in UTF-16 units, so "あ" weighs one and "😀" two, while a line break
    // weighs lineBreakWeight. Only what fits in the room left is inserted, and insertion stops at
    // the first piece that does not fit.
    void pasteAndTyping_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom"); // cursor, or the start of the selection replaced
        QTest::addColumn<int>("selectTo");
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("typed"); // typed key by key, otherwise pasted
        QTest::addColumn<int>("lineBreakWeight");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");

        const QString a250 = repeat(u"あ"_s, 250);
        const QString ten = u"0123456789"_s;
        QTest::newRow("empty + 300 pasted") << QString() << 0 << 0 << repeat(u"x"_s, 300) << false << 1
                                            << repeat(u"x"_s, 255) << 255;
        // 250 + 10 leaves room for 5, so only "01234" is kept and the cursor ends after it at 255.
        QTest::newRow("250 + 10 pasted keeps the 250 and 5 of the paste")
            << a250 << 250 << 250 << ten << false << 1 << a250 + u"01234"_s << 255;
        QTest::newRow("254 + 1 fits exactly") << repeat(u"あ"_s, 254) << 254 << 254 << u"い"_s << false << 1
                                              << repeat(u"あ"_s, 254) + u"い"_s << 255;
        QTest::newRow("255 + 1 typed changes nothing")
            << repeat(u"あ"_s, 255) << 255 << 255 << u"い"_s << true << 1 << repeat(u"あ"_s, 255) << 255;
        QTest::newRow("paste in the middle keeps both sides")
            << a250 << 100 << 100 << ten << false << 1 << a250.left(100) + u"01234"_s + a250.mid(100) << 105;
        QTest::newRow("typing in the middle stops at the limit")
            << a250 << 10 << 10 << ten << true << 1 << a250.left(10) + u"01234"_s + a250.mid(10) << 15;
        // Replacing 10 selected characters leaves 255 - 240 = 15 units of room, so 15 of the 20
        // x's are kept and the cursor lands at 10 + 15 = 25.
        QTest::newRow("paste over a selection: the selection makes room")
            << a250 << 10 << 20 << repeat(u"x"_s, 20) << false << 1
            << a250.left(10) + repeat(u"x"_s, 15) + a250.mid(20) << 25;
        // 254 + 2 would be 256, so the pair is dropped. The "x" after it is dropped too, although
        // it alone would fit, because insertion stops at the first piece that fails.
        QTest::newRow("a surrogate pair straddling the limit is dropped whole")
            << repeat(u"あ"_s, 254) << 254 << 254 << kSmile + u"x"_s << false << 1 << repeat(u"あ"_s, 254) << 254;
        // 250 + 2 + 2 = 254 fits, while a third pair would reach 256, so two pairs are kept and
        // the cursor is at 254.
        QTest::newRow("surrogate pairs that fit are kept whole")
            << repeat(u"あ"_s, 250) << 250 << 250 << repeat(kSmile, 3) << false << 1
            << repeat(u"あ"_s, 250) + repeat(kSmile, 2) << 254;
        // 127 pairs already use 254 units and leave room for 1. So "a" goes in after the first
        // pair, the pair after it is dropped, and the cursor sits at 3.
        QTest::newRow("a pair inserted between pairs is cut whole")
            << repeat(kSmile, 127) << 2 << 2 << u"ab"_s + kSmile << false << 1
            << kSmile + u"a"_s + repeat(kSmile, 126) << 3;
        // 253 + 2 for the break makes 255, so "い" no longer fits. The cursor is at 254 because the
        // document stores the break as one character.
        QTest::newRow("a line break weighs two where stored as CR LF")
            << repeat(u"あ"_s, 253) << 253 << 253 << u"\nい"_s << false << 2 << repeat(u"あ"_s, 253) + u"\n"_s << 254;
        QTest::newRow("a line break that does not fit is dropped")
            << repeat(u"あ"_s, 254) << 254 << 254 << u"\nい"_s << false << 2 << repeat(u"あ"_s, 254) << 254;
    }
    void pasteAndTyping()
    {
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(int, selectTo);
        QFETCH(QString, added);
        QFETCH(bool, typed);
        QFETCH(int, lineBreakWeight);
        QFETCH(QString, after);
        QFETCH(int, cursor);

        QPlainTextEdit box;
        // The box is limited to 255, and each line break counts as the given weight.
        TextLimit::attach(&box, 255, lineBreakWeight);
        box.setPlainText(before);
        // Shown so that the key events below reach the box.
        box.show();
        QTextCursor c = box.textCursor();
        c.setPosition(selectFrom);
        c.setPosition(selectTo, QTextCursor::KeepAnchor);
        box.setTextCursor(c);
        if (typed) {
            // Each character is sent as its own key event carrying only its text, so the limit is
            // checked key by key.
            for (const QChar ch : added)
                QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        } else {
            QGuiApplication::clipboard()->setText(added);
            box.paste();
        }
        QCOMPARE(box.toPlainText(), after);
        QCOMPARE(box.textCursor().position(), cursor);
        // After any insertion, trimmed or not, no selection is left behind.
        QVERIFY(!box.textCursor().hasSelection());
    }

    // The limit is 10, so 20 x's after "abc" are cut to 7. One undo removes the whole trimmed
    // insertion, and redo brings back the 7 x's, not the 20 that were offered.
    void oneUndoTakesBackTheWholePaste()
    {
        QPlainTextEdit box;
        TextLimit::attach(&box, 10);
        box.setPlainText(u"abc"_s);
        box.moveCursor(QTextCursor::End);
        box.insertPlainText(repeat(u"x"_s, 20));
        QCOMPARE(box.toPlainText(), u"abc"_s + repeat(u"x"_s, 7));
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.toPlainText(), u"abc"_s);
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // redo
        QCOMPARE(box.toPlainText(), u"abc"_s + repeat(u"x"_s, 7));
    }

    // setTextUnchecked puts 10 characters into a box limited to 5 without trimming them. Later
    // insertions add nothing, deletions still work, and TextLimit::of finds the object that attach
    // returned.
    void textThatWasAlreadyTooLongIsNeverCut()
    {
        QPlainTextEdit box;
        auto* limit = TextLimit::attach(&box, 5);
        limit->setTextUnchecked(u"0123456789"_s);
        QCOMPARE(box.toPlainText(), u"0123456789"_s);
        box.moveCursor(QTextCursor::End);
        box.insertPlainText(u"x"_s); // nothing more fits
        QCOMPARE(box.toPlainText(), u"0123456789"_s);
        box.moveCursor(QTextCursor::Start);
        // textCursor() returns a copy, but deleteChar still edits the shared document, removing
        // the first character.
        box.textCursor().deleteChar(); // removing is always allowed
        QCOMPARE(box.toPlainText(), u"123456789"_s);
        QCOMPARE(TextLimit::of(&box), limit);
    }
};

MV_TEST_CLASS(TestTextLimit)
#include "tst_textlimit.moc"
