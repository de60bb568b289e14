// An edit window whose record another desk saved meanwhile: OK shows "このデータは他の端末で
// 変更されました。" and writes nothing; going on editing keeps the user's input, reloading
// (after the question) shows the other desk's values, which then save normally.

#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/edit/Maker.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "support/Keyboard.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;
using Answer = platform::MessageBoxes::Answer;
using Buttons = platform::MessageBoxes::Buttons;

namespace {

const QString kChanged = QStringLiteral("このデータは他の端末で変更されました。");
const QString kReloadQuestion =
    QStringLiteral("他の端末で保存された内容を読み込みます。編集中の内容は失われますが、よろしいですか？");

} // namespace

class TestEditDesks : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    QTemporaryDir dir;
    QString path;
    datafile::DataFileContext context;

    // Written as another desk would, on a connection of its own.
    void elsewhere(const QString& sql) { db::Database::openPrivate(path).execute(sql); }
    QString storedName()
    {
        return db::Database::open(path).firstRow(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ = 2"))
            ->value(0)
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        path = dir.filePath(QStringLiteral("data.mdb"));
        QFile::remove(path);
        test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        db::Database::open(path).execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前) VALUES (2, 'トヨタ')"));
    }
    void cleanup() { tp.reset(); }

    void saveOverAChangeOffersKeepEditingAndReload()
    {
        QStringList shownAfterKeep, shownAfterReload;
        bool openAfterKeep = false;
        tp->modal.on(QStringLiteral("form_Maker"), [&](QDialog& d) {
            d.show();
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("txt_Maker_Name"));
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("cmd_OK"));
            name->selectAll();
            name->del();
            test::typeInto(name, QStringLiteral("自分の入力"));
            elsewhere(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = '他の端末' WHERE メーカー_ＩＤ = 2"));

            // Go on editing (also what Esc answers): nothing written, the input stays.
            tp->messages.script(Answer::No);
            QTest::mouseClick(ok, Qt::LeftButton);
            openAfterKeep = d.isVisible();
            shownAfterKeep << name->text() << storedName();
            // The close box is OK too: refused again, the window stays.
            tp->messages.script(Answer::No);
            d.close();
            openAfterKeep = openAfterKeep && d.isVisible();

            // Reload, confirmed: the other desk's values; then OK saves over them.
            tp->messages.script(Answer::Yes);
            tp->messages.script(Answer::Yes);
            QTest::mouseClick(ok, Qt::LeftButton);
            shownAfterReload << name->text() << QString::number(d.isVisible());
            name->selectAll();
            name->del();
            test::typeInto(name, QStringLiteral("合意した名前"));
            QTest::mouseClick(ok, Qt::LeftButton);
            return 0;
        });
        datafile::EditClass edit(context);
        edit.DBName = db::DatabaseHandle::file(path);
        const auto result = edit.Update_Function(QStringLiteral("メーカー"), datafile::Family::Maker, {}, QStringLiteral("2"));

        QVERIFY(openAfterKeep);
        QCOMPARE(shownAfterKeep, (QStringList{QStringLiteral("自分の入力"), QStringLiteral("他の端末")}));
        QCOMPARE(shownAfterReload, (QStringList{QStringLiteral("他の端末"), QStringLiteral("1")}));
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(storedName(), QStringLiteral("合意した名前"));
        QCOMPARE(tp->messages.texts(), (QStringList{kChanged, kChanged, kChanged, kReloadQuestion}));
        QCOMPARE(tp->messages.shown.at(0).buttons, Buttons::ReloadOrKeepEditing);
        QCOMPARE(tp->messages.shown.at(3).buttons, Buttons::YesNoDefaultNo);
    }

    // A delete over a change elsewhere, or of a record deleted elsewhere: the message,
    // nothing deleted, result 0.
    void deleteOverAChangeIsRefused()
    {
        tp->messages.onShow = [&](const test::ShownMessage& shown) {
            if (shown.text.endsWith(QStringLiteral("を削除してもいいですか？")))
                elsewhere(QStringLiteral("UPDATE T_メーカー SET メーカー_メモ = '他の端末' WHERE メーカー_ＩＤ = 2"));
        };
        datafile::EditClass edit(context);
        edit.DBName = db::DatabaseHandle::file(path);
        QCOMPARE(edit.Delete_Function(QStringLiteral("メーカー"), datafile::Family::Maker, {}, QStringLiteral("2")),
                 std::int16_t(0));
        QCOMPARE(tp->messages.texts().last(), kChanged);
        QCOMPARE(storedName(), QStringLiteral("トヨタ"));
    }
};

MV_TEST_CLASS(TestEditDesks)
#include "tst_editdesks.moc"
