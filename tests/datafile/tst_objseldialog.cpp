// The object selection dialog: the kinds it offers, 選択 through the record selection
// dialog and 新規登録 through EditClass (the customer window behind it), and what each
// way out returns. Modal windows are acted on by the scripted runner.

#include "TabOrder.h"
#include "datafile/DataFileContext.h"
#include "datafile/ObjSelDialog.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "db/Database.h"
#include "db/RecordModel.h"
#include "shell/core/Config.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mv::datafile;
using Icon = mv::platform::MessageBoxes::Icon;
using Buttons = mv::platform::MessageBoxes::Buttons;

namespace {

// Looks a widget up among all descendants of w by object name. T defaults to QPushButton, so
// button lookups need no template argument. The result is null when no descendant of that name has
// type T.
template <typename T = QPushButton>
T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// QVERIFY2 fails the test with the button's name as its message when the button is missing. It
// returns only from this helper, so the caller keeps running after that failure.
void click(QWidget& w, const char* name)
{
    QPushButton* b = child(w, name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

QStringList entries(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// Requires exactly one exact match. The item is only selected, not made current, because the
// dialog acts on the selection: in nothingChosenStaysOpen a current but unselected row counts as
// nothing chosen.
void choose(form_OBjSel_Dialog& d, const QString& kind)
{
    const auto found = d.objectList()->findItems(kind, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    found.first()->setSelected(true);
}

// Each character goes in as its own key event, with Key_unknown and the character as text, so the
// box gets typed input rather than a set value. The box is cleared first so earlier text does not
// stay.
void type(QWidget& window, const char* field, const QString& text)
{
    auto* box = child<QLineEdit>(window, field);
    QVERIFY2(box, field);
    box->clear();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Each test starts from a fresh copy of the initial data file with its added rows, default
// settings and a rebuilt registry. Category changes made in one test therefore do not reach the
// next.
class TestObjSelDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<mv::test::TestPlatform> tp;
    std::unique_ptr<QTemporaryDir> dir;
    QString dataPath;
    std::unique_ptr<mv::test::EngineDatabase> engine; // this run's database, once the rows are in the file
    mv::datafile::DataFileContext context;

    // Before engine exists the file itself is opened, which is how init writes its rows into the
    // file. After that, every read goes to the run's database.
    mv::db::Database db() const { return engine ? engine->db() : mv::db::Database::open(dataPath); }
    // Reads column 0 of the first row as an integer, so sql must return at least one row, as a
    // count(*) does.
    qint64 count(const QString& sql) const { return db().firstRow(sql)->value(0).toLongLong(); }

    // These are the five return fields at their untouched values. A successful way out sets
    // iRetValue to -1 instead.
    void expectNothingReturned(const form_OBjSel_Dialog& d)
    {
        QCOMPARE(d.iRetValue, std::int16_t(0));
        QCOMPARE(d.sRetObjID, QString());
        QCOMPARE(d.iRetDataID, 0);
        QCOMPARE(d.sRetDataName, QString());
        QCOMPARE(d.sRetDataNext, QString());
    }

private slots:
    void init()
    {
        tp = std::make_unique<mv::test::TestPlatform>();
        dir = std::make_unique<QTemporaryDir>();
        dataPath = dir->filePath(QStringLiteral("data.mdb"));
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), dataPath);
        // The initial file already holds customer 1, so the two customers inserted here get IDs 2
        // and 3, and the two vehicles get IDs 2 and 3 (selectPicksARecordOfTheKind expects 3 for
        // the second). Both vehicles use car model 2, the カローラ row inserted here.
        db().executeScript(QStringLiteral(
            "INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES ('山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ'), ('阿部一郎', 'ｱﾍﾞｲﾁﾛｳ');"
            "INSERT INTO T_車種 (車種_名前, 車種_グレード) VALUES ('カローラ', 'G');"
            "INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ) VALUES"
            "  ('品川500あ1001', '顧客所有', 2, 2), ('品川500あ1002', '在庫', 1, 2);"));
        // The engine is created only after the inserts, so the run's database starts with these
        // rows in it.
        engine = std::make_unique<mv::test::EngineDatabase>(dataPath);
        // Settings are reset and given their defaults before the registry is rebuilt, because
        // Make_Object_Collection takes the partner categories from the settings (see
        // offersTheKindsATaskCanPointAt).
        mv::shell::settings() = mv::shell::Settings{};
        mv::shell::Default_Config();
        context.database = engine->handle();
        Make_Object_Collection();
    }

    void cleanup()
    {
        // The engine goes first, so the database is closed before its folder is removed.
        engine.reset();
        dir.reset();
        tp.reset();
    }

    // Starting from the list, four tab steps pass both command buttons and キャンセル and come back to
    // the list.
    void tabFollowsReadingOrder()
    {
        form_OBjSel_Dialog d(context);
        d.Open_Dialog(QStringLiteral("対象の選択"));
        QCOMPARE(tabStops(d, d.objectList(), 4),
                 (QStringList{"LstObject", "cmdEdit(0)", "cmdEdit(1)", "cmdCancel", "LstObject"}));
    }

    // Before Open_Dialog the frame shows its placeholder title. Open_Dialog puts its argument
    // there and fills the list from the registry.
    void offersTheKindsATaskCanPointAt()
    {
        form_OBjSel_Dialog d(context);
        QCOMPARE(d.windowTitle(), QStringLiteral("データファイルからの選択"));
        QCOMPARE(child<QGroupBox>(d, "frmTitle")->title(), QStringLiteral("？？？データの選択"));
        d.Open_Dialog(QStringLiteral("対象の選択"));
        QCOMPARE(child<QGroupBox>(d, "frmTitle")->title(), QStringLiteral("対象の選択"));
        QCOMPARE(entries(*child<QListWidget>(d, "LstObject")),
                 (QStringList{"顧客", "車両", "保険", "損保会社", "従業員", "ディーラー", "修理工場", "部品販売会社",
                              "車検場", "銀行"}));
        QCOMPARE(child(d, "cmdEdit(0)")->text(), QStringLiteral("選択"));
        QCOMPARE(child(d, "cmdEdit(0)")->property("Tag").toString(), QStringLiteral("Select"));
        QCOMPARE(child(d, "cmdEdit(1)")->text(), QStringLiteral("新規登録"));
        QCOMPARE(child(d, "cmdEdit(1)")->property("Tag").toString(), QStringLiteral("Add"));
        QCOMPARE(child(d, "cmdCancel")->text(), QStringLiteral("キャンセル"));

        // The partner categories of the settings follow the registry, in its order.
        auto& data = mv::shell::configData();
        // Categories are numbered from 1. With two set, they follow the five fixed kinds in this
        // order and take the place of the default partner kinds.
        data.Company_Kubunn_Count = 2;
        data.Company_Kubunn[1] = QStringLiteral("板金工場");
        data.Company_Kubunn[2] = QStringLiteral("ディーラー");
        Make_Object_Collection();
        d.Open_Dialog(QStringLiteral("関連１の選択"));
        QCOMPARE(entries(*d.objectList()),
                 (QStringList{"顧客", "車両", "保険", "損保会社", "従業員", "板金工場", "ディーラー"}));
    }

    void nothingChosenStaysOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("選択") << QStringLiteral("cmdEdit(0)");
        QTest::newRow("新規登録") << QStringLiteral("cmdEdit(1)");
    }

    // Row 0 is made current without being selected, so the dialog sees no kind chosen. Either
    // button then gives one exclamation message, leaves the dialog shown and runs no modal window.
    void nothingChosenStaysOpen()
    {
        QFETCH(QString, button);
        form_OBjSel_Dialog d(context);
        d.Open_Dialog(QStringLiteral("対象の選択"));
        d.show();
        d.objectList()->setCurrentRow(0, QItemSelectionModel::NoUpdate); // current is not selected
        click(d, button.toLatin1().constData());
        QCOMPARE(tp->messages.shown.size(), 1);
        QCOMPARE(tp->messages.shown[0].text, QStringLiteral("オブジェクトが選択されていません。"));
        QCOMPARE(tp->messages.shown[0].title, QStringLiteral("メッセージ"));
        QCOMPARE(tp->messages.shown[0].icon, Icon::Exclamation);
        QCOMPARE(tp->messages.shown[0].buttons, Buttons::Ok);
        QVERIFY(d.isVisible());
        QVERIFY(tp->modal.ran.isEmpty());

        // Esc answers nothing here; the close command and キャンセル return nothing.
        QTest::keyClick(d.objectList(), Qt::Key_Escape);
        // Esc leaves the dialog open. Only close() ends it, as a rejection with all five return
        // fields empty.
        QVERIFY(d.isVisible());
        d.close();
        QVERIFY(d.isHidden());
        expectNothingReturned(d);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void selectPicksARecordOfTheKind_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("選択, OK") << false << true;
        QTest::newRow("double click, OK") << true << true;
        QTest::newRow("選択, cancelled") << false << false;
    }

    void selectPicksARecordOfTheKind()
    {
        QFETCH(bool, doubleClick);
        QFETCH(bool, confirmed);

        form_OBjSel_Dialog d(context);
        d.Open_Dialog(QStringLiteral("対象の選択"));
        d.show();
        QString caption;
        QStringList listed;
        // The handler acts for the user in the record selection dialog. It notes the caption and
        // the column 1 text of each row, clicks the second row, then confirms or cancels.
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& shown) {
            auto& refer = static_cast<form_Refer_Dialog&>(shown);
            caption = refer.windowTitle();
            for (int r = 0; r < refer.model().rowCount(); ++r)
                listed << refer.model().displayText(r, 1);
            // The dialog is shown before visualRect is asked for, so the grid is laid out and the
            // cell rectangle is real.
            refer.show();
            const QRect cell = refer.grid()->visualRect(refer.model().index(1, 1));
            QTest::mouseClick(refer.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            click(refer, confirmed ? "cmd_OK" : "cmd_Cancel");
            return refer.result();
        });
        choose(d, QStringLiteral("車両"));
        if (doubleClick) {
            QListWidget* list = d.objectList();
            const QPoint at = list->visualItemRect(list->selectedItems().first()).center();
            // A double click begins with a click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            click(d, "cmdEdit(0)");
        }
        QCOMPARE(tp->modal.ran, QStringList{"form_Refer_Dialog"});
        QCOMPARE(caption, QStringLiteral("車両の選択"));
        QCOMPARE(listed, (QStringList{"品川500あ1001", "品川500あ1002"}));
        // Either way out of the record dialog hides this dialog as well. On cancel nothing is
        // returned.
        QVERIFY(d.isHidden());
        QVERIFY(tp->messages.shown.isEmpty());
        if (!confirmed) {
            expectNothingReturned(d);
            return;
        }
        QCOMPARE(d.iRetValue, std::int16_t(-1));
        QCOMPARE(d.sRetObjID, QStringLiteral("車両"));
        // Row 1 of the list is the second vehicle inserted in init, ID 3. Its model ID 2 gives
        // カローラ as the next text.
        QCOMPARE(d.iRetDataID, 3);
        QCOMPARE(d.sRetDataName, QStringLiteral("品川500あ1002"));
        QCOMPARE(d.sRetDataNext, QStringLiteral("カローラ"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // In the customer window of 新規登録 a name and reading are typed and OK is clicked. The new row
    // takes ID 4, after customers 1 to 3, and its reading comes back as sRetDataNext.
    void addStoresANewRecordOfTheKind()
    {
        form_OBjSel_Dialog d(context);
        d.Open_Dialog(QStringLiteral("対象の選択"));
        d.show();
        QString caption;
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& w) {
            caption = w.windowTitle();
            w.show();
            type(w, "txt_Kokyaku_Name", QStringLiteral("新井花子"));
            type(w, "txt_Kokyaku_Furigana", QStringLiteral("ｱﾗｲﾊﾅｺ"));
            click(w, "cmd_OK");
            return 0;
        });
        choose(d, QStringLiteral("顧客"));
        click(d, "cmdEdit(1)");
        QCOMPARE(caption, QStringLiteral("顧客の追加"));
        QVERIFY(d.isHidden());
        QCOMPARE(d.iRetValue, std::int16_t(-1));
        QCOMPARE(d.sRetObjID, QStringLiteral("顧客"));
        QCOMPARE(d.iRetDataID, 4);
        QCOMPARE(d.sRetDataName, QStringLiteral("新井花子"));
        QCOMPARE(d.sRetDataNext, QStringLiteral("ｱﾗｲﾊﾅｺ"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM T_顧客 WHERE 顧客_ＩＤ = 4 AND 顧客_名前 = '新井花子'")), 1);
    }

    // Cancelling the edit window also hides this dialog, returns nothing and stores no row, so the
    // customer count stays at the three rows of init.
    void addCancelledInTheEditWindowReturnsNothing()
    {
        form_OBjSel_Dialog d(context);
        d.Open_Dialog(QStringLiteral("対象の選択"));
        d.show();
        tp->modal.on(QStringLiteral("form_Kokyaku"), [](QDialog& w) {
            w.show();
            type(w, "txt_Kokyaku_Name", QStringLiteral("見送り"));
            click(w, "cmd_Cancel");
            return 0;
        });
        choose(d, QStringLiteral("顧客"));
        click(d, "cmdEdit(1)");
        QCOMPARE(tp->modal.ran, QStringList{"form_Kokyaku"});
        QVERIFY(d.isHidden());
        expectNothingReturned(d);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM T_顧客")), 3);
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void aKindGoneFromTheRegistryReturnsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("選択") << QStringLiteral("cmdEdit(0)");
        QTest::newRow("新規登録") << QStringLiteral("cmdEdit(1)");
    }

    // The dialog still lists the kind from when it was opened, but the rebuilt registry no longer
    // knows it. Either button then closes the dialog without running a window or showing a
    // message.
    void aKindGoneFromTheRegistryReturnsNothing()
    {
        QFETCH(QString, button);
        form_OBjSel_Dialog d(context);
        d.Open_Dialog(QStringLiteral("対象の選択"));
        d.show();
        // The categories change under the open list.
        mv::shell::configData().Company_Kubunn_Count = 0;
        Make_Object_Collection();
        choose(d, QStringLiteral("銀行"));
        click(d, button.toLatin1().constData());
        QVERIFY(tp->modal.ran.isEmpty());
        QVERIFY(tp->messages.shown.isEmpty());
        QVERIFY(d.isHidden());
        expectNothingReturned(d);
        // Only the partner row of the initial file remains, so 新規登録 stored nothing.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM T_取引先")), 1);
    }
};

MV_TEST_CLASS(TestObjSelDialog)
#include "tst_objseldialog.moc"
