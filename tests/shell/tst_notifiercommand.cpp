// The notifier's command: what the schedule window starts for a task, and how the
// notifier reads the same list back.
#include "shell/core/Notifier.h"
#include "support/TestMain.h"

#include <QTest>

using namespace mv::shell;
using namespace Qt::StringLiterals;

// Registers std::optional<QString> with Qt's meta-type system so it can be a QTest data column and
// be read back with QFETCH in command().
Q_DECLARE_METATYPE(std::optional<QString>)

class TestNotifierCommand : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the inputs of notifierCommand and the program and argument list it must
    // produce. Rows one and two show that the folder is joined to MtrvlBegin the same way whether
    // or not it ends in a slash. The list is always /db, the database, /id and the decimal ID,
    // with /a and the sound appended only when a sound is given.
    void command_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("database");
        QTest::addColumn<qint64>("taskId");
        QTest::addColumn<std::optional<QString>>("sound");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("alarm off: ends with the ID")
            << u"/opt/mv"_s << u"/home/a/schedule.mdb"_s << qint64(12) << std::optional<QString>()
            << u"/opt/mv/MtrvlBegin"_s << QStringList{u"/db"_s, u"/home/a/schedule.mdb"_s, u"/id"_s, u"12"_s};
        QTest::newRow("alarm on: sound path after /a")
            << u"/opt/mv/"_s << u"/home/a/schedule.mdb"_s << qint64(7) << std::optional<QString>(u"/opt/mv/sounds/BeginMsg.wav"_s)
            << u"/opt/mv/MtrvlBegin"_s
            << QStringList{u"/db"_s, u"/home/a/schedule.mdb"_s, u"/id"_s, u"7"_s, u"/a"_s, u"/opt/mv/sounds/BeginMsg.wav"_s};
        // An engaged optional holding an empty string still adds /a followed by an empty argument,
        // so "alarm on without a file" stays distinct from "alarm off" and reads back as the same
        // engaged empty value.
        QTest::newRow("alarm on, no sound file named: /a still carried")
            << u"/opt/mv"_s << u"/d/s.mdb"_s << qint64(3) << std::optional<QString>(QString())
            << u"/opt/mv/MtrvlBegin"_s << QStringList{u"/db"_s, u"/d/s.mdb"_s, u"/id"_s, u"3"_s, u"/a"_s, QString()};
        // 2147483648 is one past the 32-bit signed maximum, so this row shows the ID is carried as
        // 64 bits. Blanks, quotes and Japanese text each stay inside one list element because the
        // arguments are a list, not one command line.
        QTest::newRow("blanks and quotes stay inside their arguments")
            << u"/opt/My Apps/mv"_s << u"/home/a/\"作業\" 予定.mdb"_s << qint64(2147483648LL)
            << std::optional<QString>(u"/home/a/my sounds/\"鐘\".wav"_s) << u"/opt/My Apps/mv/MtrvlBegin"_s
            << QStringList{u"/db"_s, u"/home/a/\"作業\" 予定.mdb"_s, u"/id"_s, u"2147483648"_s, u"/a"_s,
                           u"/home/a/my sounds/\"鐘\".wav"_s};
    }
    void command()
    {
        QFETCH(QString, folder);
        QFETCH(QString, database);
        QFETCH(qint64, taskId);
        QFETCH(std::optional<QString>, sound);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);

        const Command command = notifierCommand(folder, NotifierRequest{database, taskId, sound});
        QCOMPARE(command.program, program);
        QCOMPARE(command.arguments, arguments);

        // The notifier reads back exactly the request it was built from.
        const NotifierArguments read = readNotifierArguments(command.arguments);
        // The request must be present for every well-formed list, and each field must equal its
        // input, so building and reading are exact inverses for all rows above, including the
        // empty-versus-absent sound.
        QVERIFY(read.request);
        QCOMPARE(read.request->database, database);
        QCOMPARE(read.request->taskId, taskId);
        QCOMPARE(read.request->sound, sound);
    }

    void readArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<ArgumentProblem>("problem");
        QTest::addColumn<QString>("word");
        QTest::addColumn<qint64>("taskId");

        const auto ok = ArgumentProblem::None;
        // Switch names match in any case and in any order, and the ID text " 42" with a leading
        // blank still reads as 42.
        QTest::newRow("any order, any case, ID with the system's leading blank")
            << QStringList{u"/ID"_s, u" 42"_s, u"/Db"_s, u"/x.mdb"_s} << ok << QString() << qint64(42);
        // The word after /db is always taken as its value, so the database here is "/id" and only
        // the second "/id" is a switch, with value 5.
        QTest::newRow("a value that looks like a switch is still the value")
            << QStringList{u"/db"_s, u"/id"_s, u"/id"_s, u"5"_s} << ok << QString() << qint64(5);
        // "word" names what the problem is about: the absent switch for the Missing cases, the
        // offending token for UnknownSwitch and Repeated, the switch left without a value for
        // MissingValue, and the ID text for BadTaskId.
        QTest::newRow("nothing") << QStringList{} << ArgumentProblem::MissingDatabase << u"/db"_s << qint64(0);
        QTest::newRow("no /id") << QStringList{u"/db"_s, u"x.mdb"_s} << ArgumentProblem::MissingTask << u"/id"_s << qint64(0);
        // An empty value after /db counts as a missing database rather than an empty path.
        QTest::newRow("empty /db") << QStringList{u"/db"_s, QString(), u"/id"_s, u"1"_s} << ArgumentProblem::MissingDatabase
                                   << u"/db"_s << qint64(0);
        // Only the slash form is a switch; "-id" is reported as unknown.
        QTest::newRow("unknown switch") << QStringList{u"/db"_s, u"x"_s, u"-id"_s, u"1"_s}
                                        << ArgumentProblem::UnknownSwitch << u"-id"_s << qint64(0);
        QTest::newRow("switch without value") << QStringList{u"/id"_s, u"1"_s, u"/db"_s} << ArgumentProblem::MissingValue
                                              << u"/db"_s << qint64(0);
        // Switches are compared without case, so "/DB" repeats "/db", and word keeps the spelling
        // of the second occurrence.
        QTest::newRow("repeated") << QStringList{u"/db"_s, u"x"_s, u"/id"_s, u"1"_s, u"/DB"_s, u"y"_s}
                                  << ArgumentProblem::Repeated << u"/DB"_s << qint64(0);
        // Letters, zero, a negative number, a fraction, full-width digits, empty text and a value
        // above the 64-bit maximum are all rejected. The ID must therefore be a positive whole
        // number in ASCII digits that fits qint64.
        for (const QString& id : {u"abc"_s, u"0"_s, u"-3"_s, u"1.5"_s, u"１２"_s, u""_s, u"99999999999999999999"_s})
            QTest::addRow("bad ID '%s'", qPrintable(id))
                << QStringList{u"/db"_s, u"x"_s, u"/id"_s, id} << ArgumentProblem::BadTaskId << id << qint64(0);
    }
    void readArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(ArgumentProblem, problem);
        QFETCH(QString, word);
        QFETCH(qint64, taskId);

        const NotifierArguments read = readNotifierArguments(arguments);
        QCOMPARE(read.problem, problem);
        QCOMPARE(read.word, word);
        // A request exists exactly when there is no problem, and taskId is compared only then, so
        // the 0 in the failing rows is never checked.
        QCOMPARE(read.request.has_value(), problem == ArgumentProblem::None);
        if (read.request)
            QCOMPARE(read.request->taskId, taskId);
    }
};

MV_TEST_CLASS(TestNotifierCommand)
#include "tst_notifiercommand.moc"
