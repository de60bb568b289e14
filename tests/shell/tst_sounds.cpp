// The four sounds and the option that silences the first three; input-method
// modes per field and the option that turns them off.
#include "shell/core/Config.h"
#include "shell/ImeMode.h"
#include "shell/Sounds.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QLineEdit>
#include <QTest>

using namespace mv::shell;
using namespace Qt::StringLiterals;

// Saves the whole Settings in init and restores it in cleanup, so the paths and options set by one
// row or test never reach the next.
class TestSoundsAndIme : public QObject {
    Q_OBJECT

    Settings m_saved;

private slots:
    // Four distinct paths let each row see exactly which sound was played.
    void init()
    {
        m_saved = settings();
        IniPaths& paths = settings().paths;
        paths.Sound_StartUp = u"/snd/start.wav"_s;
        paths.Sound_Ending = u"/snd/end.wav"_s;
        paths.Sound_Youkoso = u"/snd/youkoso.wav"_s;
        paths.Sound_BeginMsg = u"/snd/begin.wav"_s;
    }
    void cleanup() { settings() = m_saved; }

    // Opt_Sound equal to 1 enables sounds 0 to 2, and any other value silences them. Sound 3 plays
    // whatever the option, and numbers outside 0..3 play nothing.
    void playSound_data()
    {
        QTest::addColumn<int>("optSound");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("played");

        const QStringList none;
        QTest::newRow("0 on") << 1 << 0 << QStringList{u"/snd/start.wav"_s};
        QTest::newRow("1 on") << 1 << 1 << QStringList{u"/snd/end.wav"_s};
        QTest::newRow("2 on") << 1 << 2 << QStringList{u"/snd/youkoso.wav"_s};
        QTest::newRow("3 on") << 1 << 3 << QStringList{u"/snd/begin.wav"_s};
        QTest::newRow("0 off") << 0 << 0 << none;
        QTest::newRow("1 off") << 0 << 1 << none;
        QTest::newRow("2 off") << 0 << 2 << none;
        QTest::newRow("3 plays even off") << 0 << 3 << QStringList{u"/snd/begin.wav"_s};
        // Only exactly 1 switches sound on; 2 silences like 0.
        QTest::newRow("option other than 1") << 2 << 0 << none;
        QTest::newRow("number 4") << 1 << 4 << none;
        QTest::newRow("number -1") << 1 << -1 << none;
    }

    void playSound()
    {
        QFETCH(int, optSound);
        QFETCH(int, number);
        QFETCH(QStringList, played);
        // The test platform records the played files in tp.sound.played instead of playing them.
        mv::test::TestPlatform tp;
        settings().data.Opt_Sound = std::int16_t(optSound);
        Play_Sound(number);
        QCOMPARE(tp.sound.played, played);
    }

    // A cleared path plays nothing and shows no message, even with sound on and even for sound 3.
    // Sound_Path gives the configured path, empty once cleared.
    void emptyPathPlaysNothing()
    {
        mv::test::TestPlatform tp;
        settings().data.Opt_Sound = 1;
        settings().paths.Sound_Ending.clear();
        settings().paths.Sound_BeginMsg.clear();
        Play_Sound(1);
        Play_Sound(3);
        QVERIFY(tp.sound.played.isEmpty());
        QVERIFY(tp.messages.shown.isEmpty());
        QCOMPARE(Sound_Path(3), QString());
        QCOMPARE(Sound_Path(2), u"/snd/youkoso.wav"_s);
    }

    // With the option on, the mode is stored on the field. Mode 8 alone sets PreferLatin, modes 5
    // to 8 set NoPredictiveText, and mode 4 clears both. With the option off, 0 is stored and both
    // hints are cleared as well.
    void imeModes_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<bool>("preferLatin");
        QTest::addColumn<bool>("noPrediction");

        QTest::newRow("hiragana") << 1 << 4 << 4 << false << false;
        QTest::newRow("full-width katakana") << 1 << 5 << 5 << false << true;
        QTest::newRow("half-width katakana") << 1 << 6 << 6 << false << true;
        QTest::newRow("full-width alphanumeric") << 1 << 7 << 7 << false << true;
        QTest::newRow("half-width alphanumeric") << 1 << 8 << 8 << true << true;
        QTest::newRow("option off") << 0 << 8 << 0 << false << false;
    }

    void imeModes()
    {
        QFETCH(int, option);
        QFETCH(int, mode);
        QFETCH(int, storedMode);
        QFETCH(bool, preferLatin);
        QFETCH(bool, noPrediction);
        settings().extra.Opt_IMEMode = std::int16_t(option);

        QLineEdit field;
        // The field starts with all three hints set, so the rows show which ones Apply_IME_Modes
        // removes, and that SensitiveData is left alone.
        field.setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        QLineEdit other;
        // The list also carries an entry with a null widget, which the call has to get through
        // without affecting the two fields.
        Apply_IME_Modes({{&field, mode}, {&other, 4}, {nullptr, 8}});

        QCOMPARE(field.property(kImeModeProperty).toInt(), storedMode);
        // The second field always asks for mode 4, so it stores 4 when the option is 1 and 0
        // otherwise.
        QCOMPARE(other.property(kImeModeProperty).toInt(), option == 1 ? 4 : 0);
        const Qt::InputMethodHints hints = field.inputMethodHints();
        QCOMPARE(hints.testFlag(Qt::ImhPreferLatin), preferLatin);
        QCOMPARE(hints.testFlag(Qt::ImhNoPredictiveText), noPrediction);
        QVERIFY(hints.testFlag(Qt::ImhSensitiveData)); // the field's own hint stays
    }
};

MV_TEST_CLASS(TestSoundsAndIme)
#include "tst_sounds.moc"
