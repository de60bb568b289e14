// The vehicle-type, maker, partner and employee windows, driven through EditClass on a copy
// of the data-file template: what each shows, refuses, and exactly what it stores.

#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/EditWindow.h"
#include "datafile/edit/Company.h"
#include "datafile/edit/Maker.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "datafile/edit/ServiceMan.h"
#include "datafile/edit/Shashu.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "shell/ImeMode.h"
#include "support/Keyboard.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;
using Answer = platform::MessageBoxes::Answer;

namespace {

// Each test gets its own temporary directory holding a fresh copy of the data-file template, so
// rows added or deleted by one test never reach another. The directory and the copy are removed
// together when the fixture is destroyed in cleanup.
struct DataFile {
    QTemporaryDir dir;
    QString path;
    mv::test::EngineDatabase engine;

    DataFile()
    {
        // The copy sits inside the temporary directory, so destroying the directory also deletes
        // the file.
        path = dir.filePath(QStringLiteral("data.mdb"));
        // The copy has to exist before the engine database below is built from the same path.
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        engine = mv::test::EngineDatabase(path);
    }
    // The file until the fixture's own rows are in; then this run's database (the file, or its server copy).
    db::Database db() const { return engine.filePath().isEmpty() ? db::Database::open(path) : engine.db(); }
    const db::DatabaseHandle& handle() const { return engine.handle(); }
    // Opens the database again for each call and binds the values in order to the ? placeholders.
    void exec(const QString& sql, const QVariantList& values = {}) const { db().execute(sql, values); }
    // Counts every row of a table; callers pass only fixed table names, because the name is pasted
    // into the SQL text.
    qint64 count(const QString& table) const
    {
        // A count(*) query always yields exactly one row, so the first row is read without a
        // check.
        return db().firstRow(QStringLiteral("SELECT count(*) FROM ") + table)->value(0).toLongLong();
    }
    // The named columns of one row, in the order given.
    QVariantList row(const QString& table, const QString& key, qint64 id, const QStringList& columns) const
    {
        // The table and key column are spliced into the text and only the id is bound, so any
        // table and key pair written in this file can be used.
        const auto found = db().firstRow(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {id});
        QVariantList values;
        // When no row matches, the list stays empty. The delete test relies on this to tell a
        // removed row from a kept one.
        if (found) {
            for (const QString& column : columns)
                values << found->value(column);
        }
        return values;
    }
    // Seeded makers carry a fixed creation and update day, so a test can tell a kept creation day
    // from a newly written update day.
    void addMaker(qint64 id, const QString& name) const
    {
        exec(QStringLiteral("INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前, メーカー_登録日, メーカー_更新日) "
                            "VALUES (?, ?, '2020-01-02', '2020-01-02')"),
             {id, name});
    }
    // The model code and memo are the same fixed text for every seeded type, and the opened-type
    // test reads them back from the window.
    void addType(qint64 id, const QString& name, const QString& grade, qint64 maker) const
    {
        exec(QStringLiteral("INSERT INTO T_車種 (車種_ＩＤ, 車種_名前, 車種_グレード, 車種_型式, 車種_メーカー_ＩＤ, 車種_メモ, "
                            "車種_登録日, 車種_更新日) VALUES (?, ?, ?, 'DBA-NZE161', ?, 'メモ', '2020-01-02', '2020-01-02')"),
             {id, name, grade, maker});
    }
    // The reading defaults to an empty string when a test does not need one.
    void addPartner(qint64 id, const QString& category, const QString& name, const QString& reading = {}) const
    {
        exec(QStringLiteral("INSERT INTO T_取引先 (取引先_ＩＤ, 取引先_区分, 取引先_名前, 取引先_名前_フリガナ, 取引先_登録日, "
                            "取引先_更新日) VALUES (?, ?, ?, ?, '2020-01-02', '2020-01-02')"),
             {id, category, name, reading});
    }
};

// Returns null when no child has that object name; callers check for it where a missing widget
// matters.
template <typename T>
T* child(QWidget& w, const QString& name)
{
    return w.findChild<T*>(name);
}

using mv::test::typeInto;

// Replaces what a field holds, as a user selecting it all and typing would.
void type(QWidget& w, const QString& field, const QString& text)
{
    auto* box = child<QLineEdit>(w, field);
    // A failure here is recorded and leaves this helper at once, so nothing is typed into a
    // missing field.
    QVERIFY2(box, qPrintable(field));
    // Selecting everything and deleting it clears the old text through the widget's own editing
    // path, as a user's keystrokes would, before the new text is typed key by key.
    box->selectAll();
    box->del();
    typeInto(box, text);
}

// Clicks the middle of the button found by its object name, using the left mouse button.
void click(QWidget& w, const char* button)
{
    QTest::mouseClick(child<QPushButton>(w, QString::fromLatin1(button)), Qt::LeftButton);
}

// The data kinds as the registry gives them: ID, Parent, Class.
struct Kind {
    // The kind word handed to EditClass; it also becomes the caption prefix and the label words.
    QString id;
    // The family picks the window and the table, through the family word.
    datafile::Family parent = datafile::Family::None;
    // Set only for partners, where it is the category stored in the row. Dealer and insurer share
    // one family and one window, and differ only by this class.
    QString cls;
};
const Kind kType{QStringLiteral("車種"), datafile::Family::VehicleType, {}};
const Kind kMaker{QStringLiteral("メーカー"), datafile::Family::Maker, {}};
const Kind kDealer{QStringLiteral("ディーラー"), datafile::Family::Partner, QStringLiteral("ディーラー")};
const Kind kInsurer{QStringLiteral("損保会社"), datafile::Family::Partner, QStringLiteral("損保会社")};
const Kind kEmployee{QStringLiteral("従業員"), datafile::Family::Employee, {}};

// An unknown word gives a default Kind, with Family::None and empty strings.
Kind kindNamed(const QString& id)
{
    for (const Kind& kind : {kType, kMaker, kDealer, kInsurer, kEmployee}) {
        if (kind.id == id)
            return kind;
    }
    return {};
}

// Chooses the window from the family word. Any word not matched above, the employee word included,
// falls through to the employee window.
std::unique_ptr<datafile::EditWindow> windowOf(const QString& parent, const datafile::DataFileContext& context)
{
    if (parent == u"車種")
        return std::make_unique<datafile::form_Shashu>(context);
    if (parent == u"メーカー")
        return std::make_unique<datafile::form_Maker>(context);
    if (parent == u"取引先")
        return std::make_unique<datafile::form_Company>(context);
    return std::make_unique<datafile::form_ServiceMan>(context);
}

// Builds a window only to read its object name, which is the key the test platform's modal
// handlers are registered under. The window is destroyed on return.
QString formName(const QString& parent, const datafile::DataFileContext& context)
{
    return windowOf(parent, context)->objectName();
}

} // namespace

class TestMasters : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    // One default-built context, shared by every window and EditClass created in a test.
    datafile::DataFileContext context;
    std::unique_ptr<DataFile> file;

    // Builds an EditClass whose DBName is this test's copy, so the windows it opens and the checks
    // made through file read the same data.
    datafile::EditClass editClass() const
    {
        datafile::EditClass edit(context);
        edit.DBName = file->handle();
        return edit;
    }

    // Runs an add of `kind` with `act` done on the shown window.
    std::int16_t add(datafile::EditClass& edit, const Kind& kind, std::function<void(QDialog&)> act)
    {
        // The handler is registered before the add runs, so it answers when EditClass shows the
        // window modally. Showing the dialog first makes visibility and focus checks inside act
        // meaningful. Returning 0 then lets the modal call finish.
        tp->modal.on(formName(datafile::familyWord(kind.parent), context), [act](QDialog& d) {
            d.show();
            act(d);
            return 0;
        });
        // The tests below read -1 as stored and 0 as cancelled or refused.
        return edit.Add_Function(kind.id, kind.parent, kind.cls);
    }
    // Works like add, but opens the existing record whose ID is given as text.
    std::int16_t update(datafile::EditClass& edit, const Kind& kind, const QString& id,
                        std::function<void(QDialog&)> act)
    {
        tp->modal.on(formName(datafile::familyWord(kind.parent), context), [act](QDialog& d) {
            d.show();
            act(d);
            return 0;
        });
        return edit.Update_Function(kind.id, kind.parent, kind.cls, id);
    }

private Q_SLOTS:
    // Qt runs this before each test function and each data row. The platform comes first, then the
    // settings are reset and defaults applied, then a fresh data file is made.
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        // Resetting the whole settings object keeps an option changed by one test, such as the
        // input-mode option, from leaking into the next.
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        file = std::make_unique<DataFile>();
        QVERIFY(QFile::exists(file->path));
    }
    // Tears down in the reverse order of init, so the data file is gone before the platform it was
    // used with.
    void cleanup()
    {
        file.reset();
        tp.reset();
    }

    // ---- what each window is made of ---------------------------------------------------------

    void fieldsLimitsAndInputModes_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("maxLength"); // 32767: no limit; -1: a locked field
        QTest::addColumn<int>("mode");      // 0: the system's mode is kept
        const QString shashu = QStringLiteral("車種");
        // Every ID field is locked, and no input mode is set on it.
        QTest::newRow("type id") << shashu << "txt_Shashu_ID" << -1 << 0;
        QTest::newRow("type name") << shashu << "txt_Shashu_Name" << 50 << 5;
        QTest::newRow("type grade") << shashu << "txt_Shashu_Grade" << 100 << 5;
        QTest::newRow("type model code") << shashu << "txt_Shashu_Katashiki" << 50 << 7;
        QTest::newRow("type maker name") << shashu << "txt_Maker_Name" << -1 << 4;
        QTest::newRow("type maker id") << shashu << "txt_Maker_ID" << 10 << 8;
        // Memo rows reach the else branch of the test, so their length column is not compared.
        QTest::newRow("type memo") << shashu << "txt_Shashu_Memo" << 0 << 4;
        const QString maker = QStringLiteral("メーカー");
        QTest::newRow("maker id") << maker << "txt_Maker_ID" << -1 << 0;
        QTest::newRow("maker name") << maker << "txt_Maker_Name" << 50 << 4;
        QTest::newRow("maker memo") << maker << "txt_Maker_Memo" << 0 << 4;
        const QString company = QStringLiteral("取引先");
        QTest::newRow("partner id") << company << "txt_Company_ID" << -1 << 0;
        QTest::newRow("partner name") << company << "txt_Company_Name" << 50 << 4;
        QTest::newRow("partner reading") << company << "txt_Company_Furigana" << 50 << 6;
        QTest::newRow("partner postcode") << company << "txt_Company_Yubinn" << 10 << 8;
        QTest::newRow("partner prefecture") << company << "txt_Company_Todoufukenn" << 8 << 4;
        QTest::newRow("partner municipality") << company << "txt_Company_Shichousonn" << 50 << 4;
        QTest::newRow("partner building") << company << "txt_Company_Tatemono" << 50 << 4;
        QTest::newRow("partner telephone") << company << "txt_Company_Tel_No" << 14 << 8;
        QTest::newRow("partner fax") << company << "txt_Company_Fax_No" << 14 << 8;
        QTest::newRow("partner mobile") << company << "txt_Company_Keitai_No" << 14 << 8;
        QTest::newRow("partner contact 1") << company << "txt_Company_Tantou_1" << 50 << 4;
        QTest::newRow("partner contact 2") << company << "txt_Company_Tantou_2" << 50 << 4;
        // The mail fields keep the QLineEdit default length of 32767.
        QTest::newRow("partner mail") << company << "txt_Company_Mail" << 32767 << 8;
        QTest::newRow("partner memo") << company << "txt_Company_Memo" << 0 << 4;
        const QString employee = QStringLiteral("従業員");
        QTest::newRow("employee id") << employee << "txt_ServiceMan_ID" << -1 << 0;
        QTest::newRow("employee name") << employee << "txt_ServiceMan_Name" << 50 << 4;
        QTest::newRow("employee reading") << employee << "txt_ServiceMan_Furigana" << 50 << 6;
        QTest::newRow("employee department") << employee << "txt_ServiceMan_Section" << 30 << 4;
        QTest::newRow("employee position") << employee << "txt_ServiceMan_Post" << 20 << 4;
        QTest::newRow("employee postcode") << employee << "txt_ServiceMan_Yubinn" << 10 << 8;
        QTest::newRow("employee prefecture") << employee << "txt_ServiceMan_Todoufukenn" << 8 << 4;
        QTest::newRow("employee municipality") << employee << "txt_ServiceMan_Shichousonn" << 50 << 4;
        QTest::newRow("employee building") << employee << "txt_ServiceMan_Tatemono" << 50 << 4;
        QTest::newRow("employee telephone") << employee << "txt_ServiceMan_Tel_No" << 14 << 8;
        QTest::newRow("employee fax") << employee << "txt_ServiceMan_Fax_No" << 14 << 8;
        QTest::newRow("employee mobile") << employee << "txt_ServiceMan_Keitai_No" << 14 << 8;
        QTest::newRow("employee mail") << employee << "txt_ServiceMan_Mail" << 32767 << 8;
        QTest::newRow("employee memo") << employee << "txt_ServiceMan_Memo" << 0 << 4;
    }
    void fieldsLimitsAndInputModes()
    {
        QFETCH(QString, parent);
        QFETCH(QString, field);
        QFETCH(int, maxLength);
        QFETCH(int, mode);
        // With the option on, each window sets the input-mode property on its fields when it is
        // built, so it must be set before windowOf.
        shell::settings().extra.Opt_IMEMode = 1;
        auto w = windowOf(parent, context);
        QWidget* f = w->findChild<QWidget*>(field);
        QVERIFY(f);
        if (auto* line = qobject_cast<QLineEdit*>(f)) {
            // A field is read-only exactly when its row gives -1; only editable fields have their
            // length checked.
            QCOMPARE(line->isReadOnly(), maxLength == -1);
            if (maxLength != -1)
                QCOMPARE(line->maxLength(), maxLength);
        } else {
            QVERIFY(qobject_cast<QPlainTextEdit*>(f)); // memos: 255 with line breaks counted two
        }
        // A property that was never set counts as mode 0.
        const QVariant set = f->property(shell::kImeModeProperty);
        QCOMPARE(set.isValid() ? set.toInt() : 0, mode);

        // With the option off no field's mode is touched.
        shell::settings().extra.Opt_IMEMode = 0;
        // A second window is built after the option is turned off, because the property is applied
        // only at construction.
        auto plain = windowOf(parent, context);
        QVERIFY(!plain->findChild<QWidget*>(field)->property(shell::kImeModeProperty).isValid());
    }

    void captionsTabsButtonsAndMenus_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("tabs"); // empty: a frame "メモ" below the header instead
        QTest::addColumn<bool>("print");
        QTest::addColumn<QStringList>("labels"); // name=text
        // The vehicle-type and maker windows have no tabs and no print button.
        QTest::newRow("vehicle type") << "車種" << "車種情報" << QStringList() << false
                                      << QStringList({"lbl_Shashu_ID=車種ＩＤ", "lbl_Shashu_Name=車種",
                                                      "lbl_Shashu_Grade=グレード", "lbl_Shashu_Katashiki=型式",
                                                      "lbl_Maker_Name=メーカー", "lbl_Maker_ID=メーカーＩＤ",
                                                      "lbl_Create_Date=作成日", "lbl_Update_Date=更新日"});
        QTest::newRow("maker") << "メーカー" << "メーカー情報" << QStringList() << false
                               << QStringList({"lbl_Maker_ID=メーカーＩＤ", "lbl_Maker_Name=メーカー",
                                               "lbl_Create_Date=作成日", "lbl_Update_Date=更新日"});
        // Only some labels are listed. The ID and name labels of the partner and employee windows
        // are checked by the add tests, because the partner labels carry the category word.
        QTest::newRow("partner") << "取引先" << "取引先情報" << QStringList({"情報", "メモ", "ドキュメント"}) << true
                                 << QStringList({"lbl_Company_Furigana=ﾌﾘｶﾞﾅ", "lbl_Company_Yubinn=郵便番号",
                                                 "lbl_Company_Todoufukenn=都道府県", "lbl_Company_Shichousonn=市町村名",
                                                 "lbl_Company_Tatemono=建物内住所", "lbl_Company_Tel_No=電話番号",
                                                 "lbl_Company_Fax_No=ＦＡＸ番号", "lbl_Company_Keitai_No=携帯電話",
                                                 "lbl_Company_Tantou_1=担当者１", "lbl_Company_Tantou_2=担当者２",
                                                 "lbl_Company_Mail=ﾒｰﾙｱﾄﾞﾚｽ", "lbl_Create_Date=作成日"});
        QTest::newRow("employee") << "従業員" << "従業員情報" << QStringList({"情報", "メモ"}) << true
                                  << QStringList({"lbl_ServiceMan_Furigana=ﾌﾘｶﾞﾅ", "lbl_ServiceMan_Section=部署",
                                                  "lbl_ServiceMan_Post=役職", "lbl_ServiceMan_Yubinn=郵便番号",
                                                  "lbl_ServiceMan_Tatemono=建物内住所", "lbl_ServiceMan_Tel_No=電話番号",
                                                  "lbl_ServiceMan_Fax_No=ＦＡＸ番号", "lbl_ServiceMan_Keitai_No=携帯電話",
                                                  "lbl_ServiceMan_Mail=ﾒｰﾙｱﾄﾞﾚｽ", "lbl_Update_Date=更新日"});
    }
    // For each window this checks the caption, the tag, the label texts, the tabs or memo frame,
    // the buttons and both menus.
    void captionsTabsButtonsAndMenus()
    {
        QFETCH(QString, parent);
        QFETCH(QString, caption);
        QFETCH(QStringList, tabs);
        QFETCH(bool, print);
        QFETCH(QStringList, labels);
        auto w = windowOf(parent, context);
        QCOMPARE(w->windowTitle(), caption);
        // The tag is the family word prefixed with FORM_.
        QCOMPARE(w->property("Tag").toString(), QStringLiteral("FORM_") + parent);
        QVERIFY(w->dbName().isNull()); // nothing opens before Set_DBName
        // The label texts contain no '=', so splitting on it gives exactly a name and a text.
        for (const QString& pair : labels) {
            const QStringList parts = pair.split(u'=');
            auto* label = child<QLabel>(*w, parts.at(0));
            QVERIFY2(label, qPrintable(parts.at(0)));
            QCOMPARE(label->text(), parts.at(1));
        }
        auto* tabWidget = child<QTabWidget>(*w, QStringLiteral("SSTab1"));
        // A window without tabs must have no SSTab1 at all and must show its memo in a group box
        // instead.
        if (tabs.isEmpty()) {
            QVERIFY(!tabWidget);
            QCOMPARE(child<QGroupBox>(*w, QStringLiteral("fra_Memo"))->title(), QStringLiteral("メモ"));
        } else {
            QStringList shown;
            for (int i = 0; i < tabWidget->count(); ++i)
                shown << tabWidget->tabText(i);
            QCOMPARE(shown, tabs);
        }
        QStringList buttons;
        for (auto* b : w->findChildren<QPushButton*>()) {
            QVERIFY(!b->autoDefault() && !b->isDefault()); // Enter presses nothing
            // Collected as name=text, so a button only matches when both its object name and its
            // caption fit.
            buttons << b->objectName() + u'=' + b->text();
        }
        QVERIFY(buttons.contains(QStringLiteral("cmd_OK=ＯＫ")));
        QVERIFY(buttons.contains(QStringLiteral("cmd_Cancel=キャンセル")));
        // The print button is present only in the windows whose row has print set, the partner and
        // employee windows.
        QCOMPARE(buttons.contains(QStringLiteral("cmd_Print=印刷")), print);

        // Separators are recorded as "-" so the menu layout compares as a plain list.
        QStringList file;
        for (QAction* a : child<QMenu>(*w, QStringLiteral("mnu_File"))->actions())
            file << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(file, print ? QStringList({"印刷(&P)", "-", "終了(&X)"}) : QStringList({"終了(&X)"}));
        QStringList edit;
        for (QAction* a : child<QMenu>(*w, QStringLiteral("mnu_Edit"))->actions())
            edit << a->text();
        // All four windows share the same edit menu.
        QCOMPARE(edit, QStringList({"切り取り(&T)", "ｺﾋﾟｰ(&C)", "貼り付け(&P)", "削除(&L)"}));
    }

    void escCancelsAndStoresNothing_data()
    {
        // The insurer is left out here; it uses the same window and table as the dealer row.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameField");
        QTest::newRow("vehicle type") << "車種" << "T_車種" << "txt_Shashu_Name";
        QTest::newRow("maker") << "メーカー" << "T_メーカー" << "txt_Maker_Name";
        QTest::newRow("dealer") << "ディーラー" << "T_取引先" << "txt_Company_Name";
        QTest::newRow("employee") << "従業員" << "T_従業員" << "txt_ServiceMan_Name";
    }
    void escCancelsAndStoresNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, nameField);
        auto edit = editClass();
        bool closedByEsc = false;
        // A name is typed first, so the check that nothing was stored is made against a filled
        // window.
        const auto result = add(edit, kindNamed(kind), [&](QDialog& d) {
            type(d, nameField, QStringLiteral("取り消し"));
            // Enter on the name field must leave the window open, because no button is a default.
            QTest::keyClick(child<QLineEdit>(d, nameField), Qt::Key_Return); // Enter does nothing
            QVERIFY(d.isVisible());
            // Esc alone closes the window; closedByEsc records whether it was hidden right after
            // the key.
            QTest::keyClick(&d, Qt::Key_Escape);
            closedByEsc = !d.isVisible();
        });
        QVERIFY(closedByEsc);
        // A cancelled add returns 0.
        QCOMPARE(result, std::int16_t(0));
        QCOMPARE(file->count(table), 1); // the placeholder alone
        // Cancelling asks nothing and warns of nothing.
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // ---- vehicle types -----------------------------------------------------------------------

    void aNewVehicleTypeStoresItsColumnsAndItsMaker()
    {
        // Maker 2 is seeded so that the maker ID typed below finds a row.
        file->addMaker(2, QStringLiteral("トヨタ"));
        // The clock is fixed, so the shown and stored dates can be compared exactly.
        tp->clock.set(2026, 6, 10);
        auto edit = editClass();
        QString caption, makerShownBefore, makerShownAfter, createdShown;
        const auto result = add(edit, kType, [&](QDialog& d) {
            caption = d.windowTitle();
            makerShownBefore = child<QLineEdit>(d, QStringLiteral("txt_Maker_ID"))->text();
            createdShown = child<QLineEdit>(d, QStringLiteral("txt_Create_Date"))->text();
            type(d, QStringLiteral("txt_Shashu_Name"), QStringLiteral("カローラ"));
            type(d, QStringLiteral("txt_Shashu_Grade"), QStringLiteral("ハイブリッド　Ｇ"));
            type(d, QStringLiteral("txt_Shashu_Katashiki"), QStringLiteral("ＤＡＡ－ＮＫＥ１６５"));
            type(d, QStringLiteral("txt_Maker_ID"), QStringLiteral("2"));
            auto* memo = child<QPlainTextEdit>(d, QStringLiteral("txt_Shashu_Memo"));
            typeInto(memo, QStringLiteral("社用車"));
            // Return inside the memo inserts a line break. It is stored as CR LF, as the expected
            // memo value shows.
            QTest::keyClick(memo, Qt::Key_Return);
            typeInto(memo, QStringLiteral("5台"));
            click(d, "cmd_OK");
            // Read after OK but still inside the handler, while the window object exists, to see
            // the maker name the check filled in.
            makerShownAfter = child<QLineEdit>(d, QStringLiteral("txt_Maker_Name"))->text();
        });
        // The add succeeded.
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(caption, QStringLiteral("車種の追加"));
        // A new type starts linked to maker 1, the placeholder.
        QCOMPARE(makerShownBefore, QStringLiteral("1"));
        // The shown date has no zero padding in month or day, while the stored date below is
        // written as yyyy-MM-dd.
        QCOMPARE(createdShown, QStringLiteral("2026/6/10"));
        QCOMPARE(makerShownAfter, QStringLiteral("トヨタ")); // the check shows the maker it found
        // The new row gets ID 2, the next after the template's single placeholder row with ID 1.
        QCOMPARE(edit.DataID(), QStringLiteral("2"));
        QCOMPARE(edit.DataName(), QStringLiteral("カローラ"));
        // For a vehicle type the second reported value is the grade.
        QCOMPARE(edit.DataNext(), QStringLiteral("ハイブリッド　Ｇ"));
        const QStringList columns = {"車種_ＩＤ",  "車種_名前", "車種_グレード", "車種_型式",
                                     "車種_メーカー_ＩＤ", "車種_メモ", "車種_登録日", "車種_更新日"};
        // Full-width text is stored as typed. The memo's line break becomes CR LF, and both days
        // hold the set clock day.
        const QVariantList expected = {2, "カローラ", "ハイブリッド　Ｇ", "ＤＡＡ－ＮＫＥ１６５", 2, "社用車\r\n5台",
                                       "2026-06-10", "2026-06-10"};
        QCOMPARE(file->row(QStringLiteral("T_車種"), QStringLiteral("車種_ＩＤ"), 2, columns), expected);
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void theMakerIsPickedFromTheMakersList()
    {
        datafile::Make_Object_Collection(); // the selection dialog lists a kind of the registry
        file->addMaker(2, QStringLiteral("トヨタ"));
        file->addMaker(3, QStringLiteral("日産"));
        QString shownAfterPick, shownAfterCancel;
        QStringList listCaption;
        // The first handler for the list dialog finds maker 3 by the ID in the list's first
        // column, selects that row and presses OK. Row order is not assumed.
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& d) {
            auto& dialog = static_cast<datafile::form_Refer_Dialog&>(d);
            listCaption << dialog.windowTitle();
            db::RecordSource& data = dialog.dataSource();
            for (int row = 0; row < data.rowCount(); ++row) {
                if (data.valueAt(row, 0).toLongLong() == 3) {
                    dialog.model().setCurrentRow(row);
                    dialog.cmd_OK_Click();
                    return 1;
                }
            }
            // If maker 3 is not listed, the dialog is cancelled, and the name check after it then
            // fails.
            dialog.cmd_Cancel_Click();
            return 0;
        });
        // A second handler for the same form name answers the second opening, cancelling it
        // without a choice. listCaption counting one opening shows the first handler ran only
        // once.
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [](QDialog& d) {
            static_cast<datafile::form_Refer_Dialog&>(d).cmd_Cancel_Click();
            return 0;
        });
        auto edit = editClass();
        const auto result = add(edit, kType, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Shashu_Name"), QStringLiteral("ノート"));
            click(d, "cmd_Maker_Refer");
            shownAfterPick = child<QLineEdit>(d, QStringLiteral("txt_Maker_Name"))->text();
            click(d, "cmd_Maker_Refer"); // cancelled: nothing changes
            shownAfterCancel = child<QLineEdit>(d, QStringLiteral("txt_Maker_ID"))->text();
            // Picking from the list leaves the ID field editable.
            QVERIFY(!child<QLineEdit>(d, QStringLiteral("txt_Maker_ID"))->isReadOnly());
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(listCaption.size(), 1);
        QCOMPARE(shownAfterPick, QStringLiteral("日産"));
        // The cancelled list left the picked ID in place.
        QCOMPARE(shownAfterCancel, QStringLiteral("3"));
        const auto stored = file->db().firstRow(QStringLiteral("SELECT 車種_メーカー_ＩＤ FROM T_車種 WHERE 車種_ＩＤ = 2"));
        QVERIFY(stored);
        // The picked maker, not the default placeholder, is what gets stored.
        QCOMPARE(stored->value(0).toLongLong(), 3);
    }

    void aTypeAddedWithoutAMakerLinksThePlaceholder()
    {
        auto edit = editClass();
        // Starts as "?" so an unread field cannot pass as the expected empty name.
        QString makerName = QStringLiteral("?");
        const auto result = add(edit, kType, [&](QDialog& d) {
            makerName = child<QLineEdit>(d, QStringLiteral("txt_Maker_Name"))->text();
            type(d, QStringLiteral("txt_Shashu_Name"), QStringLiteral("不明車"));
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(makerName, QString()); // the placeholder reads as no maker
        // Listed as the vehicle-type list reads it, with an empty maker name.
        const auto listed = file->db().firstRow(
            QStringLiteral("SELECT T_車種.車種_名前, T_メーカー.メーカー_名前 FROM T_メーカー INNER JOIN T_車種 "
                           "ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ WHERE T_車種.車種_ＩＤ = 2"));
        QVERIFY(listed);
        QCOMPARE(listed->value(0).toString(), QStringLiteral("不明車"));
        QCOMPARE(listed->value(1).toString(), QString());
    }

    void theMakerLinkIsCheckedWhenChanged_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("shownMaker"); // after OK
        const QString wrong = QStringLiteral("メーカーＩＤの指定に誤りがあります。\r\n正しい値を入力してください。");
        const QString missing = QStringLiteral("メーカーＩＤのデータは見つかりませんでした。\r\n正しい値を入力してください。");
        // Full-width digits read as the same number, so "３" links maker 3.
        QTest::newRow("another maker") << "3" << "" << qint64(3) << "日産";
        QTest::newRow("full-width digits") << "３" << "" << qint64(3) << "日産";
        // "2.6" rounds to 3 and links maker 3 rather than maker 2.
        QTest::newRow("a decimal rounds") << "2.6" << "" << qint64(3) << "日産";
        // IDs above 16 bits are accepted and stored as typed; maker 40000 is seeded for this row.
        QTest::newRow("beyond 16 bits") << "40000" << "" << qint64(40000) << "遠いメーカー";
        // Typing 1 links the placeholder again, and its name shows as empty.
        QTest::newRow("back to no maker") << "1" << "" << qint64(1) << "";
        // Text that is not a number gives the format message. The row keeps maker 2, and the name
        // field still shows maker 2's name.
        QTest::newRow("letters") << "abc" << wrong << qint64(2) << "トヨタ";
        QTest::newRow("cleared") << "" << wrong << qint64(2) << "トヨタ";
        QTest::newRow("digits and letters") << "3a" << wrong << qint64(2) << "トヨタ";
        // A well-formed number with no maker row gives the not-found message and clears the shown
        // name. Zero and negative numbers take this path too.
        QTest::newRow("no such maker") << "99" << missing << qint64(2) << "";
        QTest::newRow("zero") << "0" << missing << qint64(2) << "";
        QTest::newRow("negative") << "-3" << missing << qint64(2) << "";
    }
    void theMakerLinkIsCheckedWhenChanged()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(qint64, stored);
        QFETCH(QString, shownMaker);
        file->addMaker(2, QStringLiteral("トヨタ"));
        file->addMaker(3, QStringLiteral("日産"));
        // The three makers cover the rows that link to another maker, to maker 3 typed full-width
        // or as a rounded decimal, and to an ID above 16 bits.
        file->addMaker(40000, QStringLiteral("遠いメーカー"));
        // Type 2 starts linked to maker 2, so every refused row must leave 2 stored.
        file->addType(2, QStringLiteral("カローラ"), QStringLiteral("Ｇ"), 2);
        auto edit = editClass();
        QStringList refusal;
        bool stayedOpen = false, idFocused = false;
        QString makerAfterOk;
        const auto result = update(edit, kType, QStringLiteral("2"), [&](QDialog& d) {
            // The window is activated and awaited so that focus can be checked after a refusal.
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            type(d, QStringLiteral("txt_Maker_ID"), typed);
            // Focus is moved away before OK, so finding focus back on the ID field shows the
            // refusal put it there.
            child<QLineEdit>(d, QStringLiteral("txt_Shashu_Name"))->setFocus();
            click(d, "cmd_OK");
            // The messages are read while the window is still open, before any cancel can add to
            // them.
            refusal = tp->messages.texts();
            stayedOpen = d.isVisible();
            idFocused = d.focusWidget() == child<QLineEdit>(d, QStringLiteral("txt_Maker_ID"));
            makerAfterOk = child<QLineEdit>(d, QStringLiteral("txt_Maker_Name"))->text();
            // A refused window is cancelled so the update call can return.
            if (stayedOpen)
                click(d, "cmd_Cancel");
        });
        // Read after update returns, whether the window stored the change or was cancelled.
        const qint64 kept = file->row(QStringLiteral("T_車種"), QStringLiteral("車種_ＩＤ"), 2, {"車種_メーカー_ＩＤ"})
                                .value(0)
                                .toLongLong();
        QCOMPARE(kept, stored);
        if (message.isEmpty()) {
            QCOMPARE(result, std::int16_t(-1));
            QVERIFY(refusal.isEmpty());
            QVERIFY(!stayedOpen);
        } else {
            QCOMPARE(result, std::int16_t(0));
            QCOMPARE(refusal, QStringList{message});
            // The refusal is a warning with the exclamation icon and the fixed title.
            QCOMPARE(tp->messages.shown.first().icon, Icon::Exclamation);
            QCOMPARE(tp->messages.shown.first().title, QStringLiteral("メッセージ"));
            QVERIFY(stayedOpen);
            QVERIFY(idFocused);
        }
        QCOMPARE(makerAfterOk, shownMaker);
    }

    void anOpenedTypeShowsItsMakerAndAnUntouchedLinkIsNotChecked()
    {
        file->addMaker(2, QStringLiteral("トヨタ"));
        file->addType(2, QStringLiteral("カローラ"), QStringLiteral("Ｇ"), 2);
        tp->clock.set(2026, 7, 1);
        auto edit = editClass();
        QStringList shown;
        // Collects the caption, then every header field in a fixed order, then the memo.
        const auto result = update(edit, kType, QStringLiteral("2"), [&](QDialog& d) {
            shown << d.windowTitle();
            for (const char* name : {"txt_Shashu_ID", "txt_Shashu_Name", "txt_Shashu_Grade", "txt_Shashu_Katashiki",
                                     "txt_Maker_Name", "txt_Maker_ID", "txt_Create_Date", "txt_Update_Date"})
                shown << child<QLineEdit>(d, QString::fromLatin1(name))->text();
            shown << child<QPlainTextEdit>(d, QStringLiteral("txt_Shashu_Memo"))->toPlainText();
            auto& w = static_cast<datafile::form_Shashu&>(d);
            // An empty ID and an ID with no maker both give 0; only an existing maker gives -1.
            QCOMPARE(w.Query_Maker_Table(QString()), std::int16_t(0));
            QCOMPARE(w.Query_Maker_Table(QStringLiteral("5")), std::int16_t(0));
            QCOMPARE(w.Query_Maker_Table(QStringLiteral("2")), std::int16_t(-1));
            // OK is pressed with the maker link untouched, so no maker check runs and no message
            // appears.
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        // The creation day shows the stored day, while the update field shows today's clock day as
        // soon as the record opens.
        QCOMPARE(shown, QStringList({"車種の編集", "2", "カローラ", "Ｇ", "DBA-NZE161", "トヨタ", "2", "2020/1/2",
                                     "2026/7/1", "メモ"}));
        QCOMPARE(edit.DataName(), QStringLiteral("カローラ"));
        QCOMPARE(edit.DataNext(), QStringLiteral("Ｇ"));
        // Saving writes the clock day as the update day and keeps maker 2.
        QCOMPARE(file->row(QStringLiteral("T_車種"), QStringLiteral("車種_ＩＤ"), 2, {"車種_更新日", "車種_メーカー_ＩＤ"}),
                 QVariantList({"2026-07-01", 2}));
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // ---- required names, one per window --------------------------------------------------------

    void aMissingNameIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // Each message is the kind word followed by a fixed suffix. Dealer and insurer share a
        // field and a table but get their own words.
        QTest::newRow("vehicle type") << "車種" << "txt_Shashu_Name" << "T_車種" << "車種が指定されていません。";
        QTest::newRow("maker") << "メーカー" << "txt_Maker_Name" << "T_メーカー" << "メーカーが指定されていません。";
        QTest::newRow("dealer") << "ディーラー" << "txt_Company_Name" << "T_取引先" << "ディーラーが指定されていません。";
        QTest::newRow("insurer") << "損保会社" << "txt_Company_Name" << "T_取引先" << "損保会社が指定されていません。";
        QTest::newRow("employee") << "従業員" << "txt_ServiceMan_Name" << "T_従業員" << "従業員が指定されていません。";
    }
    void aMissingNameIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, nameField);
        QFETCH(QString, table);
        QFETCH(QString, message);
        auto edit = editClass();
        bool stayedOpen = false, nameFocused = false;
        qint64 rowsWhileRefused = -1;
        const auto result = add(edit, kindNamed(kind), [&](QDialog& d) {
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            // OK is pressed with the name still empty.
            click(d, "cmd_OK");
            stayedOpen = d.isVisible();
            nameFocused = d.focusWidget() == child<QLineEdit>(d, nameField);
            // Counted while the refusal is showing: still only the placeholder row.
            rowsWhileRefused = file->count(table);
            // After the name is filled in, the second OK stores the row.
            type(d, nameField, QStringLiteral("名前あり"));
            click(d, "cmd_OK");
        });
        // Exactly one message appears over both presses, and it is the refusal.
        QCOMPARE(tp->messages.texts(), QStringList{message});
        QCOMPARE(tp->messages.shown.first().icon, Icon::Exclamation);
        QVERIFY(stayedOpen);
        QVERIFY(nameFocused);
        QCOMPARE(rowsWhileRefused, 1);
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(edit.DataName(), QStringLiteral("名前あり"));
        // The placeholder plus the one stored row.
        QCOMPARE(file->count(table), 2);
    }

    // ---- makers --------------------------------------------------------------------------------

    void aNewMakerStoresItsColumnsAndNoSecondName()
    {
        tp->clock.set(2026, 12, 31);
        auto edit = editClass();
        QString caption;
        const auto result = add(edit, kMaker, [&](QDialog& d) {
            caption = d.windowTitle();
            type(d, QStringLiteral("txt_Maker_Name"), QStringLiteral("本田技研工業"));
            typeInto(child<QPlainTextEdit>(d, QStringLiteral("txt_Maker_Memo")), QStringLiteral("二輪も扱う"));
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(caption, QStringLiteral("メーカーの追加"));
        // As with types, the new maker takes ID 2, after the placeholder.
        QCOMPARE(edit.DataID(), QStringLiteral("2"));
        QCOMPARE(edit.DataName(), QStringLiteral("本田技研工業"));
        // A maker reports no second value.
        QCOMPARE(edit.DataNext(), QString());
        QCOMPARE(file->row(QStringLiteral("T_メーカー"), QStringLiteral("メーカー_ＩＤ"), 2,
                           {"メーカー_ＩＤ", "メーカー_名前", "メーカー_メモ", "メーカー_登録日", "メーカー_更新日"}),
                 QVariantList({2, "本田技研工業", "二輪も扱う", "2026-12-31", "2026-12-31"}));
    }

    // ---- deleting, and what the links refuse ---------------------------------------------------

    void deletes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("refusal"); // empty: deleted
        // Builds the refusal text for a record still in use from the kind word, which appears
        // twice in it.
        const auto related = [](const QString& kind) {
            return QStringLiteral("この") + kind + QStringLiteral("は他の情報と関連付けされているため削除できません。\r\n")
                   + QStringLiteral("削除する場合は他の情報から､この") + kind + QStringLiteral("の指定をはずしてください。");
        };
        // Maker 4 has no type, so it is deleted.
        QTest::newRow("unused maker") << "メーカー" << "4" << "メーカー＝ 三菱 を削除してもいいですか？" << "";
        // Maker 2 is used by both seeded types and is refused.
        QTest::newRow("maker of a type") << "メーカー" << "2" << "メーカー＝ トヨタ を削除してもいいですか？"
                                         << related(QStringLiteral("メーカー"));
        // Type 3 has no vehicle, while type 2 below is used by vehicle 2.
        QTest::newRow("unused type") << "車種" << "3" << "車種＝ ヤリス を削除してもいいですか？" << "";
        QTest::newRow("type of a vehicle") << "車種" << "2" << "車種＝ カローラ を削除してもいいですか？"
                                           << related(QStringLiteral("車種"));
        // Dealer 2 is the dealer of vehicle 2.
        QTest::newRow("dealer of a vehicle") << "ディーラー" << "2" << "ディーラー＝ 東京トヨペット を削除してもいいですか？"
                                             << related(QStringLiteral("ディーラー"));
        // Insurer 3 is the insurer of the seeded insurance kind.
        QTest::newRow("insurer of a kind") << "損保会社" << "3" << "損保会社＝ 東京海上 を削除してもいいですか？"
                                           << related(QStringLiteral("損保会社"));
        QTest::newRow("unused dealer") << "ディーラー" << "4" << "ディーラー＝ 日産プリンス を削除してもいいですか？" << "";
        // Nothing refers to an employee, so it is deleted.
        QTest::newRow("employee") << "従業員" << "2" << "従業員＝ 佐藤一郎 を削除してもいいですか？" << "";
    }
    void deletes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, question);
        QFETCH(QString, refusal);
        file->addMaker(2, QStringLiteral("トヨタ"));
        file->addMaker(4, QStringLiteral("三菱"));
        file->addType(2, QStringLiteral("カローラ"), QStringLiteral("Ｇ"), 2);
        file->addType(3, QStringLiteral("ヤリス"), QStringLiteral("Ｘ"), 2);
        file->addPartner(2, QStringLiteral("ディーラー"), QStringLiteral("東京トヨペット"));
        file->addPartner(3, QStringLiteral("損保会社"), QStringLiteral("東京海上"));
        file->addPartner(4, QStringLiteral("ディーラー"), QStringLiteral("日産プリンス"));
        // Vehicle 2 ties type 2 and dealer 2 to another table.
        file->exec(QStringLiteral("INSERT INTO T_車両 (車両_ＩＤ, 車両_車両番号, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ) "
                                  "VALUES (2, '品川 300 あ 12-34', 2, 2)"));
        // The insurance kind ties insurer 3 to another table.
        file->exec(QStringLiteral("INSERT INTO T_保険種類 (保険種類_ＩＤ, 保険種類_名前, 保険種類_損保会社_ＩＤ) "
                                  "VALUES (2, '総合自動車保険', 3)"));
        file->exec(QStringLiteral("INSERT INTO T_従業員 (従業員_ＩＤ, 従業員_名前) VALUES (2, '佐藤一郎')"));
        const Kind k = kindNamed(kind);
        // Table and key come from the family word; for a dealer this gives T_取引先 and 取引先_ＩＤ.
        const QString table = QStringLiteral("T_") + datafile::familyWord(k.parent);
        const QString key = datafile::familyWord(k.parent) + QStringLiteral("_ＩＤ");
        const qint64 before = file->count(table);

        auto edit = editClass();
        // Deletion goes straight through EditClass; no window is built.
        const auto result = edit.Delete_Function(k.id, k.parent, k.cls, id);
        QVERIFY(tp->modal.ran.isEmpty()); // never shown for a deletion
        // The ID asked for is reported back whether or not the row is deleted.
        QCOMPARE(edit.DataID(), id);
        // The first message is always the Yes/No question naming the record. The test platform's
        // answer lets unused records be deleted.
        QVERIFY(tp->messages.shown.size() >= 1);
        QCOMPARE(tp->messages.shown.first().text, question);
        QCOMPARE(tp->messages.shown.first().buttons, platform::MessageBoxes::Buttons::YesNo);
        const bool stays = !file->row(table, key, id.toLongLong(), {key}).isEmpty();
        if (refusal.isEmpty()) {
            QCOMPARE(result, std::int16_t(-1));
            // A deletion shows only the question.
            QCOMPARE(tp->messages.shown.size(), 1);
            QVERIFY(!stays);
            // Exactly one row is gone.
            QCOMPARE(file->count(table), before - 1);
        } else {
            QCOMPARE(result, std::int16_t(0));
            // A refusal is the second message, shown after the question.
            QCOMPARE(tp->messages.texts().mid(1), QStringList{refusal});
            QVERIFY(stays);
        }
    }

    void placeholdersAreNeverDeleted_data()
    {
        QTest::addColumn<QString>("kind");
        // The insurer is left out; it shares the dealer's family and table.
        for (const char* kind : {"車種", "メーカー", "ディーラー", "従業員"})
            QTest::newRow(kind) << QString::fromUtf8(kind);
    }
    void placeholdersAreNeverDeleted()
    {
        QFETCH(QString, kind);
        const Kind k = kindNamed(kind);
        auto edit = editClass();
        // The placeholder, ID 1, is refused with 0.
        QCOMPARE(edit.Delete_Function(k.id, k.parent, k.cls, QStringLiteral("1")), std::int16_t(0));
        // Only a fixed message is shown here; no Yes/No question is asked first.
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("このデータは削除できません。")});
        // The placeholder is still the table's only row.
        QCOMPARE(file->count(QStringLiteral("T_") + datafile::familyWord(k.parent)), 1);
    }

    // ---- partners ------------------------------------------------------------------------------

    void aDealerAddedFromItsListBelongsToIt()
    {
        tp->clock.set(2026, 6, 10);
        auto edit = editClass();
        QStringList shown;
        const auto result = add(edit, kDealer, [&](QDialog& d) {
            shown << d.windowTitle() << child<QLabel>(d, QStringLiteral("lbl_Company_ID"))->text()
                  << child<QLabel>(d, QStringLiteral("lbl_Company_Name"))->text();
            QVERIFY(!child<QPushButton>(d, "cmd_Print")->isVisibleTo(&d)); // printed only once saved
            // The category field is hidden, yet the category is stored in the row.
            QVERIFY(!child<QLineEdit>(d, QStringLiteral("txt_Company_Class"))->isVisibleTo(&d));
            const std::pair<const char*, QString> typed[] = {
                {"txt_Company_Name", "東京トヨペット株式会社"}, {"txt_Company_Furigana", "ﾄｳｷｮｳﾄﾖﾍﾟｯﾄ"},
                {"txt_Company_Yubinn", "108-0075"},          {"txt_Company_Todoufukenn", "東京都"},
                {"txt_Company_Shichousonn", "港区港南2-3"},   {"txt_Company_Tatemono", "品川ビル5F"},
                {"txt_Company_Tel_No", "03-1111-2222"},      {"txt_Company_Fax_No", "03-1111-2223"},
                {"txt_Company_Keitai_No", "090-1234-5678"},  {"txt_Company_Tantou_1", "鈴木"},
                {"txt_Company_Tantou_2", "高橋"},             {"txt_Company_Mail", "sales@toyopet.example.jp"},
            };
            for (const auto& [field, text] : typed)
                type(d, QString::fromLatin1(field), text);
            typeInto(child<QPlainTextEdit>(d, QStringLiteral("txt_Company_Memo")), QStringLiteral("月末締め"));
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        // Caption and labels are built from the category word, with ＩＤ added for the ID label.
        QCOMPARE(shown, QStringList({"ディーラーの追加", "ディーラーＩＤ", "ディーラー"}));
        QCOMPARE(edit.DataName(), QStringLiteral("東京トヨペット株式会社"));
        // For a partner the second reported value is the reading.
        QCOMPARE(edit.DataNext(), QStringLiteral("ﾄｳｷｮｳﾄﾖﾍﾟｯﾄ"));
        const QStringList columns = {"取引先_ＩＤ",         "取引先_区分",     "取引先_名前",       "取引先_名前_フリガナ",
                                     "取引先_郵便番号",     "取引先_都道府県", "取引先_市町村名",   "取引先_建物内住所",
                                     "取引先_電話番号",     "取引先_ＦＡＸ番号", "取引先_携帯電話番号", "取引先_担当１",
                                     "取引先_担当２",       "取引先_メールアドレス", "取引先_メモ", "取引先_登録日",
                                     "取引先_更新日"};
        // The category column receives the class, and both days receive the set clock day.
        const QVariantList expected = {2, "ディーラー", "東京トヨペット株式会社", "ﾄｳｷｮｳﾄﾖﾍﾟｯﾄ", "108-0075", "東京都",
                                       "港区港南2-3", "品川ビル5F", "03-1111-2222", "03-1111-2223", "090-1234-5678",
                                       "鈴木", "高橋", "sales@toyopet.example.jp", "月末締め", "2026-06-10",
                                       "2026-06-10"};
        QCOMPARE(file->row(QStringLiteral("T_取引先"), QStringLiteral("取引先_ＩＤ"), 2, columns), expected);
    }

    void aPartnerOpensOnlyFromItsOwnCategoryAndKeepsIt()
    {
        // The partner is stored under the dealer category and given a reading.
        file->addPartner(2, QStringLiteral("ディーラー"), QStringLiteral("東京トヨペット"), QStringLiteral("ﾄｳｷｮｳ"));
        tp->clock.set(2026, 8, 20);
        auto edit = editClass();
        QStringList shown;
        const auto result = update(edit, kDealer, QStringLiteral("2"), [&](QDialog& d) {
            shown << d.windowTitle() << child<QLabel>(d, QStringLiteral("lbl_Company_ID"))->text()
                  << child<QLineEdit>(d, QStringLiteral("txt_Company_ID"))->text()
                  << child<QLineEdit>(d, QStringLiteral("txt_Company_Name"))->text()
                  << child<QLineEdit>(d, QStringLiteral("txt_Update_Date"))->text();
            type(d, QStringLiteral("txt_Company_Tantou_1"), QStringLiteral("田中"));
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        // The update field shows the clock day as soon as the record opens.
        QCOMPARE(shown, QStringList({"ディーラーの編集", "ディーラーＩＤ", "2", "東京トヨペット", "2026/8/20"}));
        // Saving keeps the category and the creation day, changes the contact, and writes the new
        // update day.
        QCOMPARE(file->row(QStringLiteral("T_取引先"), QStringLiteral("取引先_ＩＤ"), 2,
                           {"取引先_区分", "取引先_担当１", "取引先_更新日", "取引先_登録日"}),
                 QVariantList({"ディーラー", "田中", "2026-08-20", "2020-01-02"}));

        // Through another category's list the same partner is not found: never shown.
        tp->messages.clear();
        // A fresh EditClass is used, so no value reported by the first edit carries over.
        auto other = editClass();
        // Opening the dealer through the insurer kind finds nothing and returns 0.
        QCOMPARE(other.Update_Function(kInsurer.id, kInsurer.parent, kInsurer.cls, QStringLiteral("2")), std::int16_t(0));
        QCOMPARE(tp->modal.ran, QStringList{QStringLiteral("form_Company")});
        QCOMPARE(tp->messages.shown.size(), 1);
        // The single message is the not-found notice.
        QCOMPARE(tp->messages.shown.first().text, QStringLiteral("データは見つかりませんでした。"));
        // Deleting through the wrong category also returns 0, leaving the placeholder and the
        // dealer.
        QCOMPARE(other.Delete_Function(kInsurer.id, kInsurer.parent, kInsurer.cls, QStringLiteral("2")), std::int16_t(0));
        QCOMPARE(file->count(QStringLiteral("T_取引先")), 2);
    }

    void theLabelColumnFitsTheCategoryName_data()
    {
        QTest::addColumn<QString>("category");
        // A short and a long category name check that the label column widens to fit.
        QTest::newRow("short") << "銀行";
        QTest::newRow("long") << "部品販売会社";
    }
    void theLabelColumnFitsTheCategoryName()
    {
        QFETCH(QString, category);
        // The window is built directly, without EditClass, and told its category by hand.
        datafile::form_Company w(context);
        // The category is passed both as the kind word and as the class.
        w.Set_OBject_Information(category, datafile::Family::Partner, category);
        // Shown so that the layout gives the labels real widths.
        w.show();
        auto* idLabel = child<QLabel>(w, QStringLiteral("lbl_Company_ID"));
        QCOMPARE(idLabel->text(), category + QStringLiteral("ＩＤ"));
        QVERIFY(idLabel->width() >= idLabel->sizeHint().width()); // read whole
        // One label column down the header and the first tab (the two frames differ by a pixel).
        const auto left = [&](const char* field) {
            auto* box = child<QLineEdit>(w, QString::fromLatin1(field));
            // The left edge of a field in window coordinates, so fields in different frames can be
            // compared.
            return box->mapTo(&w, QPoint(0, 0)).x();
        };
        // Allows two pixels, because the header frame and the tab frame are offset by about one
        // pixel.
        QVERIFY(qAbs(left("txt_Company_Name") - left("txt_Company_Shichousonn")) <= 2);
    }

    // ---- employees -----------------------------------------------------------------------------

    void aNewEmployeeStoresItsColumns()
    {
        tp->clock.set(2026, 4, 1);
        auto edit = editClass();
        QStringList shown;
        const auto result = add(edit, kEmployee, [&](QDialog& d) {
            shown << d.windowTitle() << child<QLabel>(d, QStringLiteral("lbl_ServiceMan_ID"))->text()
                  << child<QLabel>(d, QStringLiteral("lbl_ServiceMan_Name"))->text();
            const std::pair<const char*, QString> typed[] = {
                {"txt_ServiceMan_Name", "佐藤一郎"},        {"txt_ServiceMan_Furigana", "ｻﾄｳｲﾁﾛｳ"},
                {"txt_ServiceMan_Section", "サービス部"},    {"txt_ServiceMan_Post", "工場長"},
                {"txt_ServiceMan_Yubinn", "330-0001"},      {"txt_ServiceMan_Todoufukenn", "埼玉県"},
                {"txt_ServiceMan_Shichousonn", "さいたま市浦和区1-1"}, {"txt_ServiceMan_Tatemono", "101号"},
                {"txt_ServiceMan_Tel_No", "048-000-1111"},  {"txt_ServiceMan_Fax_No", "048-000-1112"},
                {"txt_ServiceMan_Keitai_No", "080-0000-1111"}, {"txt_ServiceMan_Mail", "sato@example.jp"},
            };
            for (const auto& [field, text] : typed)
                type(d, QString::fromLatin1(field), text);
            typeInto(child<QPlainTextEdit>(d, QStringLiteral("txt_ServiceMan_Memo")), QStringLiteral("整備士一級"));
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        // The employee labels use the fixed word, not a category.
        QCOMPARE(shown, QStringList({"従業員の追加", "従業員ＩＤ", "従業員"}));
        QCOMPARE(edit.DataName(), QStringLiteral("佐藤一郎"));
        // For an employee the second reported value is the department.
        QCOMPARE(edit.DataNext(), QStringLiteral("サービス部"));
        const QStringList columns = {"従業員_ＩＤ",     "従業員_名前",       "従業員_名前_フリガナ", "従業員_部署",
                                     "従業員_役職",     "従業員_郵便番号",   "従業員_都道府県",     "従業員_市町村名",
                                     "従業員_建物内住所", "従業員_電話番号", "従業員_ＦＡＸ番号",   "従業員_携帯電話番号",
                                     "従業員_メールアドレス", "従業員_メモ", "従業員_登録日",       "従業員_更新日"};
        // Every typed field lands in its own column, and both days receive the set clock day.
        const QVariantList expected = {2, "佐藤一郎", "ｻﾄｳｲﾁﾛｳ", "サービス部", "工場長", "330-0001", "埼玉県",
                                       "さいたま市浦和区1-1", "101号", "048-000-1111", "048-000-1112", "080-0000-1111",
                                       "sato@example.jp", "整備士一級", "2026-04-01", "2026-04-01"};
        QCOMPARE(file->row(QStringLiteral("T_従業員"), QStringLiteral("従業員_ＩＤ"), 2, columns), expected);
    }

    void anOpenedEmployeeIsChangedAndReportsItsDepartment()
    {
        // The seeded employee has a department and creation and update days older than the clock
        // day set below.
        file->exec(QStringLiteral("INSERT INTO T_従業員 (従業員_ＩＤ, 従業員_名前, 従業員_部署, 従業員_登録日, 従業員_更新日) "
                                  "VALUES (2, '佐藤一郎', '営業部', '2021-04-01', '2021-04-01')"));
        tp->clock.set(2026, 6, 10);
        auto edit = editClass();
        QString caption;
        const auto result = update(edit, kEmployee, QStringLiteral("2"), [&](QDialog& d) {
            caption = d.windowTitle();
            // The print button is visible when an existing employee is opened.
            QVERIFY(child<QPushButton>(d, "cmd_Print")->isVisibleTo(&d));
            type(d, QStringLiteral("txt_ServiceMan_Section"), QStringLiteral("サービス部"));
            click(d, "cmd_OK");
        });
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(caption, QStringLiteral("従業員の編集"));
        QCOMPARE(edit.DataID(), QStringLiteral("2"));
        QCOMPARE(edit.DataName(), QStringLiteral("佐藤一郎"));
        // The reported second value is the department as changed, not as it was stored before.
        QCOMPARE(edit.DataNext(), QStringLiteral("サービス部"));
        QCOMPARE(file->row(QStringLiteral("T_従業員"), QStringLiteral("従業員_ＩＤ"), 2,
                           {"従業員_部署", "従業員_登録日", "従業員_更新日"}),
                 QVariantList({"サービス部", "2021-04-01", "2026-06-10"}));
    }
};

MV_TEST_CLASS(TestMasters)
#include "tst_masters.moc"
