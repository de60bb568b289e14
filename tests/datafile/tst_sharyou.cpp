// The vehicle window, driven through EditClass on a copy of the data-file template: its
// links, dates, price and class, what it refuses, and exactly what it stores.

#include "calendar/CalendarDialog.h"
#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "datafile/edit/Kokyaku.h"
#include "datafile/edit/Sharyou.h"
#include "db/Database.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/ImeMode.h"
#include "support/Keyboard.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;
using Answer = platform::MessageBoxes::Answer;

namespace {

// The common tail of every refusal message checked here, after a CRLF; expected texts are compared
// whole, so each one is built as the field's label, its reason and then this.
const QString kCorrect = QStringLiteral("\r\n正しい値を入力してください。");

// Each test gets a fresh copy of the data-file template in its own temporary directory, made in
// init() and dropped in cleanup(). Members are destroyed in reverse order, so the engine goes
// before the directory holding its file is removed.
struct DataFile {
    QTemporaryDir dir;
    QString path;
    mv::test::EngineDatabase engine;

    DataFile()
    {
        // The copy's path lies inside the temporary directory, so nothing outside it is written.
        path = dir.filePath(QStringLiteral("data.mdb"));
        // The template is copied before the engine is built, because the engine is given this path
        // and the file must already be there.
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        engine = mv::test::EngineDatabase(path);
    }
    // The file until the fixture's own rows are in; then this run's database (the file, or its server copy).
    db::Database db() const { return engine.filePath().isEmpty() ? db::Database::open(path) : engine.db(); }
    // This handle is what both EditClass (as DBName) and the directly opened windows are pointed
    // at.
    const db::DatabaseHandle& handle() const { return engine.handle(); }
    // Each statement goes through db(), and values are bound to the statement's ? placeholders in
    // order.
    void exec(const QString& sql, const QVariantList& values = {}) const { db().execute(sql, values); }
    // This counts every row of T_車両, including the one the template already holds. So a count of 1
    // after a test means nothing was added, and 3 after fillVehicle plus one insert means nothing
    // was deleted.
    qint64 vehicles() const
    {
        // The result is dereferenced without a check, since a count query always returns exactly
        // one row.
        return db().firstRow(QStringLiteral("SELECT count(*) FROM T_車両"))->value(0).toLongLong();
    }
    // The named columns of one vehicle, in the order given; for "typeof:column" how the value is
    // stored, in SQLite's words ("integer", "text", "null"; a server's integer types are "integer").
    QVariantList vehicle(qint64 id, const QStringList& columns) const
    {
        // On a server, smallint, integer and bigint all read as "integer" and NULL as "null", so
        // expectations written in SQLite's typeof() words hold on both backends. %1 occurs several
        // times and arg() fills every occurrence.
        const QString storedAs = mv::test::onServer()
            ? QStringLiteral("CASE WHEN %1 IS NULL THEN 'null' WHEN pg_typeof(%1)::text IN ('smallint', 'integer', "
                             "'bigint') THEN 'integer' ELSE pg_typeof(%1)::text END")
            : QStringLiteral("typeof(%1)");
        // The selected expressions keep the caller's column order, so the returned values line up
        // with the requested names.
        QStringList selected;
        // A "typeof:" entry has its seven-character prefix dropped and the rest wrapped. For
        // example, "typeof:車両_車両_価格" becomes typeof(車両_車両_価格) on SQLite.
        for (const QString& column : columns)
            selected << (column.startsWith(u"typeof:") ? storedAs.arg(column.mid(7)) : column);
        // The ID is bound rather than spliced into the SQL, while the column list is spliced in,
        // since it is built from fixed test names.
        const auto row = db().firstRow(
            QStringLiteral("SELECT %1 FROM T_車両 WHERE 車両_ＩＤ = ?").arg(selected.join(QStringLiteral(", "))), {id});
        // With no matching row the list stays empty, so a QCOMPARE against expected values fails
        // cleanly instead of reading past the end.
        QVariantList values;
        if (row) {
            for (int i = 0; i < columns.size(); ++i)
                values << row->value(i);
        }
        return values;
    }

    // Two customers (one past the 16-bit range), a type with its maker, dealers and a
    // partner of another category.
    void fill() const
    {
        // Customer 40000 lies past 32767, so links wider than a 16-bit integer are exercised.
        // Customer 2 is the owner used by fillVehicle.
        exec(QStringLiteral("INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前, 顧客_名前_フリガナ) VALUES "
                            "(2, '山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ'), (40000, '佐藤花子', 'ｻﾄｳﾊﾅｺ')"));
        exec(QStringLiteral("INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前) VALUES (2, 'トヨタ')"));
        // Both types belong to maker 2. Picking type 3 must therefore show プリウス, Ｓ and ＺＶＷ５０ with
        // maker トヨタ.
        exec(QStringLiteral("INSERT INTO T_車種 (車種_ＩＤ, 車種_名前, 車種_グレード, 車種_型式, 車種_メーカー_ＩＤ) VALUES "
                            "(2, 'カローラ', 'Ｇ', 'ＤＢＡ－ＮＺＥ１６１', 2), (3, 'プリウス', 'Ｓ', 'ＺＶＷ５０', 2)"));
        // Partners 2 and 4 are dealers and 3 is a repair shop. The dealer picker is expected to
        // list 2 and 4 only, unless the dealer category no longer exists.
        exec(QStringLiteral("INSERT INTO T_取引先 (取引先_ＩＤ, 取引先_区分, 取引先_名前, 取引先_名前_フリガナ) VALUES "
                            "(2, 'ディーラー', '港トヨタ', 'ﾐﾅﾄﾄﾖﾀ'), (3, '修理工場', '桜モータース', 'ｻｸﾗﾓｰﾀｰｽ'), "
                            "(4, 'ディーラー', '青葉自動車', 'ｱｵﾊﾞｼﾞﾄﾞｳｼｬ')"));
    }
    // Vehicle 2 with every column filled, owned by customer 2, and a policy on it.
    void fillVehicle() const
    {
        // The memo is bound as a parameter because it holds a CRLF. The tests check that it is
        // shown with a plain line break and written back with the CRLF intact.
        exec(QStringLiteral(
            "INSERT INTO T_車両 (車両_ＩＤ, 車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ, "
            "車両_車体番号, 車両_排気量, 車両_仕様, 車両_初年度登録日, 車両_車検日, 車両_車検満了日, 車両_点検日, "
            "車両_点検満了日, 車両_車両_価格, 車両_備考, 車両_メモ, 車両_登録日, 車両_更新日) VALUES "
            "(2, '品川 300 あ 12-34', '在庫', 2, 2, 2, 'ＮＺＥ１６１－００１', '1500', 'ナビツキ', '2019-04-15', "
            "'2025-04-10', '2027-04-14', '2025-10-01', '2026-09-30', 1850000, '展示車', ?, "
            "'2024-03-05', '2025-11-20')"),
             {QStringLiteral("メモ\r\n二行目")});
        // The policy type must exist first, because the policy row names it by ID 2.
        exec(QStringLiteral("INSERT INTO T_保険種類 (保険種類_ＩＤ, 保険種類_名前) VALUES (2, '総合自動車保険')"));
        // This policy names vehicle 2. That is why deleting vehicle 2 is refused and why its
        // window lists exactly one policy.
        exec(QStringLiteral(
            "INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ, 保険_保証開始日, "
            "保険_保証終了日, 保険_支払方法, 保険_備考, 保険_メモ) VALUES "
            "(2, 'P-0001', 2, 2, 2, '2026-04-01', '2027-04-01', '口座振替', '更新済', '担当：港')"));
    }
};

// Finds a child by object name anywhere below w and returns null when none matches. Callers that
// depend on the result guard it with QVERIFY.
template <typename T>
T* child(QWidget& w, const QString& name)
{
    return w.findChild<T*>(name);
}

QLineEdit* field(QWidget& w, const QString& name)
{
    return child<QLineEdit>(w, name);
}

using mv::test::typeInto;

// Replaces what a field holds, as a user selecting it all and typing would.
void type(QWidget& w, const QString& name, const QString& text)
{
    // A missing field fails here. QVERIFY2 returns only from this helper, so the calling test goes
    // on but is already marked failed.
    auto* box = field(w, name);
    QVERIFY2(box, qPrintable(name));
    // Selecting all and deleting first makes the typed text replace the old value. Otherwise it
    // would be inserted at the cursor.
    box->selectAll();
    box->del();
    typeInto(box, text);
}

void click(QWidget& w, const QString& button)
{
    // Buttons are clicked with the mouse rather than by calling slots, so enabled state and signal
    // wiring are exercised too.
    auto* b = child<QPushButton>(w, button);
    QVERIFY2(b, qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Picks `date` in the calendar a "Ｃ" button opened, as the user does: its year and month
// in the selectors, its day cell, then ＯＫ.
void pickInCalendar(QDialog& calendar, const QDate& date)
{
    // setCurrentIndex alone does not emit activated(), which is the signal a user's choice sends.
    // So it is emitted by hand after the index is set. A failed QVERIFY2 here returns only from
    // the lambda.
    const auto choose = [&](const char* name, const QString& text, Qt::MatchFlags match) {
        auto* box = child<QComboBox>(calendar, QString::fromLatin1(name));
        const int index = box->findText(text, match);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    // Year items are matched by their start with a trailing space. For 2027, "2027 " must begin
    // the item's text.
    choose("cmb_Year", QString::number(date.year()) + u' ', Qt::MatchStartsWith);
    // Months are matched exactly, so "1" cannot pick "10", "11" or "12".
    choose("cmb_Month", QString::number(date.month()), Qt::MatchExactly);
    bool clicked = false;
    // The day cells are lbl_Days(0) to lbl_Days(41). Only an enabled cell showing the day's number
    // is clicked, and the loop stops at the first one.
    for (int i = 0; i < 42 && !clicked; ++i) {
        auto* cell = child<QLabel>(calendar, QStringLiteral("lbl_Days(%1)").arg(i));
        if (cell->isEnabled() && cell->text() == QString::number(date.day())) {
            QTest::mouseClick(cell, Qt::LeftButton);
            clicked = true;
        }
    }
    // If no enabled cell showed the day, the failure names the date in ISO form.
    QVERIFY2(clicked, qPrintable(date.toString(Qt::ISODate)));
    click(calendar, QStringLiteral("cmd_OK"));
}

// id is the object name handed to EditClass; the window caption is built from it, e.g. "在庫車両の追加".
// cls is the class value passed along with it and stored in 車両_区分; it is empty for the
// all-vehicles kind.
struct Kind {
    QString id, cls;
};
const Kind kAll{QStringLiteral("車両"), {}};
const Kind kOwned{QStringLiteral("顧客所有車両"), QStringLiteral("顧客所有")};
const Kind kStock{QStringLiteral("在庫車両"), QStringLiteral("在庫")};

Kind kindNamed(const QString& id)
{
    // Only the three kinds above are known.
    for (const Kind& kind : {kAll, kOwned, kStock}) {
        if (kind.id == id)
            return kind;
    }
    // An unknown name gives a Kind with both strings empty.
    return {};
}

// Picks the row with record ID `id` in a shown selection dialog and confirms it.
int pick(QDialog& d, qint64 id)
{
    // The cast relies on the handler being registered for form_Refer_Dialog, so d is always that
    // type here.
    auto& dialog = static_cast<datafile::form_Refer_Dialog&>(d);
    db::RecordSource& data = dialog.dataSource();
    const int rows = data.rowCount();
    for (int row = 0; row < rows; ++row) {
        // Column 0 of the dialog's source holds the record ID. The first row whose ID matches
        // becomes current and is confirmed.
        if (data.valueAt(row, 0).toLongLong() == id) {
            dialog.model().setCurrentRow(row);
            dialog.cmd_OK_Click();
            // 1 is returned as the modal result after OK; 0 after Cancel, when the ID was not
            // listed.
            return 1;
        }
    }
    dialog.cmd_Cancel_Click();
    return 0;
}

// The record IDs a shown selection dialog lists.
QList<qint64> listedIds(QDialog& d)
{
    // Same column-0 ID reading as pick(), but nothing is chosen.
    db::RecordSource& data = static_cast<datafile::form_Refer_Dialog&>(d).dataSource();
    QList<qint64> ids;
    // A source that never opened yields an empty list rather than an error.
    if (!data.isOpen())
        return ids;
    const int rows = data.rowCount();
    for (int row = 0; row < rows; ++row)
        ids << data.valueAt(row, 0).toLongLong();
    // Sorted so expectations don't depend on the order the dialog lists rows in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Every test starts from a new platform, freshly defaulted settings, a rebuilt object collection
// and its own filled copy of the template. Tests can therefore change settings or data without
// affecting one another.
class TestSharyou : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    // The context is shared by every EditClass and window built in this class.
    datafile::DataFileContext context;
    std::unique_ptr<DataFile> file;
    // The default locale in force before the tests, restored in cleanupTestCase().
    QLocale m_locale;

    datafile::EditClass editClass() const
    {
        // A new EditClass per call, pointed at this test's copy through DBName.
        datafile::EditClass edit(context);
        edit.DBName = file->handle();
        return edit;
    }
    // Adds a vehicle of `kind` with `act` done on the shown window.
    std::int16_t add(datafile::EditClass& edit, const Kind& kind, std::function<void(QDialog&)> act)
    {
        // Registers what happens when the vehicle window is run modally. The window is shown first
        // so focus, visibility and clicks behave as for a user, then act drives it. The handler
        // itself returns 0.
        tp->modal.on(QStringLiteral("form_Sharyou"), [act](QDialog& d) {
            d.show();
            act(d);
            return 0;
        });
        // The tests read -1 as "stored" and 0 as "nothing stored".
        return edit.Add_Function(kind.id, datafile::Family::Vehicle, kind.cls);
    }
    // Same as add(), but for an existing vehicle opened by its record ID.
    std::int16_t update(datafile::EditClass& edit, const Kind& kind, const QString& id,
                        std::function<void(QDialog&)> act)
    {
        tp->modal.on(QStringLiteral("form_Sharyou"), [act](QDialog& d) {
            d.show();
            act(d);
            return 0;
        });
        return edit.Update_Function(kind.id, datafile::Family::Vehicle, kind.cls, id);
    }
    std::unique_ptr<datafile::form_Sharyou> open(const QString& id, const Kind& kind = kAll)
    {
        // The window is driven without EditClass and never shown, so the tests can read what it
        // loaded.
        auto w = std::make_unique<datafile::form_Sharyou>(context);
        w->Set_DBName(file->handle());
        w->Set_OBject_Information(kind.id, datafile::Family::Vehicle, kind.cls);
        // An empty ID means a new vehicle. Null is returned when Add_Proc or Update_Proc reports
        // failure.
        const bool inHand = id.isEmpty() ? w->Add_Proc() : w->Update_Proc(id);
        return inHand ? std::move(w) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The program runs in the Japanese locale: the yen sign and its separators.
        m_locale = QLocale();
        // The price tests expect the yen sign and comma grouping, e.g. 1500000 shown as
        // ￥1,500,000.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    }
    void cleanupTestCase()
    {
        QLocale::setDefault(m_locale);
        // The object collection is cleared so it does not outlive this class's tests.
        datafile::cMgObjs().clear();
    }
    void init()
    {
        // The platform is created first so that every window and message box in the test goes
        // through it.
        tp = std::make_unique<test::TestPlatform>();
        // Settings are reset to a blank state and then given their defaults. The object collection
        // is built after that, since it is made from those settings.
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        datafile::Make_Object_Collection();
        file = std::make_unique<DataFile>();
        // Confirms the template was really copied before any data is written.
        QVERIFY(QFile::exists(file->path));
        // Every test starts with the customers, type, maker and partners already present.
        file->fill();
    }
    void cleanup()
    {
        // The data file is released before the platform.
        file.reset();
        tp.reset();
    }

    // ---- what the window is made of ------------------------------------------------------------

    void fieldsLimitsAndInputModes_data()
    {
        // One row per field: its object name, its expected length limit and the input mode set on
        // it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maxLength"); // 32767: no limit; -1: a locked field
        QTest::addColumn<int>("mode");      // 0: the system's mode is kept
        QTest::newRow("vehicle id") << "txt_Sharyou_ID" << -1 << 0;
        QTest::newRow("plate") << "txt_Sharyou_No" << 40 << 4;
        QTest::newRow("type name") << "txt_Shashu_Name" << -1 << 5;
        QTest::newRow("type id") << "txt_Shashu_ID" << 10 << 8;
        QTest::newRow("grade") << "txt_Gurade" << -1 << 5;
        QTest::newRow("maker") << "txt_Maker_Name" << -1 << 4;
        QTest::newRow("model code") << "txt_Katashiki" << -1 << 7;
        QTest::newRow("chassis") << "txt_Shatai_No" << 40 << 7;
        QTest::newRow("displacement") << "txt_Haikiryou" << 5 << 8;
        QTest::newRow("specification") << "txt_Shiyou" << 50 << 5;
        QTest::newRow("first registered") << "txt_Shonenn_Date" << 10 << 8;
        QTest::newRow("inspection") << "txt_Shakenn_Date" << 10 << 8;
        QTest::newRow("inspection expires") << "txt_Shakenn_Purge" << 10 << 8;
        QTest::newRow("check") << "txt_Tenkenn_Date" << 10 << 8;
        QTest::newRow("check expires") << "txt_Tenkenn_Purge" << 10 << 8;
        QTest::newRow("era of first registered") << "txt_Shonenn_Date1" << -1 << 0;
        QTest::newRow("era of check expires") << "txt_Tenkenn_Purge1" << -1 << 0;
        QTest::newRow("remarks") << "txt_Bikou" << 50 << 4;
        QTest::newRow("owner name") << "txt_Kokyaku_Name" << -1 << 4;
        QTest::newRow("owner id") << "txt_Kokyaku_ID" << 10 << 8;
        QTest::newRow("dealer name") << "txt_Company_Name" << -1 << 4;
        QTest::newRow("dealer id") << "txt_Company_ID" << 10 << 8;
        QTest::newRow("price") << "txt_Sharyou_Price" << 32767 << 8;
        QTest::newRow("memo") << "txt_Sharyou_Memo" << 0 << 4;
        QTest::newRow("created") << "txt_Create_Date" << -1 << 0;
    }
    // Checks each field's lock or length limit and its input-mode property. The check is made
    // first with the input-mode option on, then again with it off.
    void fieldsLimitsAndInputModes()
    {
        QFETCH(QString, name);
        QFETCH(int, maxLength);
        QFETCH(int, mode);
        // The option is set before the window is built, so the modes are applied while the window
        // is constructed.
        shell::settings().extra.Opt_IMEMode = 1;
        datafile::form_Sharyou w(context);
        QWidget* f = w.findChild<QWidget*>(name);
        QVERIFY(f);
        if (auto* line = qobject_cast<QLineEdit*>(f)) {
            // A field is read-only exactly when its row gives -1. Only editable fields have their
            // maxLength checked.
            QCOMPARE(line->isReadOnly(), maxLength == -1);
            if (maxLength != -1)
                QCOMPARE(line->maxLength(), maxLength);
        } else {
            QVERIFY(qobject_cast<QPlainTextEdit*>(f)); // the memo: 255 with line breaks counted two
        }
        const QVariant set = f->property(shell::kImeModeProperty);
        // A missing property counts as 0, matching the rows that keep the system's mode.
        QCOMPARE(set.isValid() ? set.toInt() : 0, mode);

        shell::settings().extra.Opt_IMEMode = 0;
        datafile::form_Sharyou plain(context);
        // With the option off, no field carries the property at all, not even a 0.
        QVERIFY(!plain.findChild<QWidget*>(name)->property(shell::kImeModeProperty).isValid());
    }

    void captionsTabsLabelsAndButtons()
    {
        // Built without Set_DBName, so only what the constructor lays out is checked here.
        datafile::form_Sharyou w(context);
        QCOMPARE(w.windowTitle(), QStringLiteral("車両情報"));
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("FORM_車両"));
        QVERIFY(w.dbName().isNull()); // nothing opens before Set_DBName
        auto* tabs = child<QTabWidget>(w, QStringLiteral("SSTab1"));
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QCOMPARE(captions, QStringList({"車両", "顧客･ﾃﾞｨｰﾗｰ･保険", "価格･メモ", "ドキュメント"}));

        const QStringList labels = {
            "lbl_Sharyou_ID=車両ＩＤ",    "lbl_Sharyou_No=車両番号",       "lbl_Shashu_Name=車種",
            "lbl_Shashu_ID=車種ＩＤ",     "lbl_Gurade=グレード",           "lbl_Maker_Name=メーカー",
            "lbl_Katashiki=型式",        "lbl_Shatai_No=車体番号",        "lbl_Haikiryou=排気量",
            "lbl_Shiyou=仕様",           "lbl_Shonenn_Date=初年度登録日", "lbl_Shakenn_Date=車検日",
            "lbl_Shakenn_Purge=車検満了日", "lbl_Tenkenn_Date=定期点検日",  "lbl_Tenkenn_Purge=点検満了日",
            "lbl_Bikou=備考",            "lbl_Kokyaku_ID=顧客ＩＤ",       "lbl_Company_ID=ﾃﾞｨｰﾗｰID",
            "lbl_Sharyou_Price=価格",    "lbl_Create_Date=作成日",        "lbl_Update_Date=更新日",
        };
        // Each entry is "object name=expected caption", split at the one '='.
        for (const QString& pair : labels) {
            const QStringList parts = pair.split(u'=');
            auto* label = child<QLabel>(w, parts.at(0));
            QVERIFY2(label, qPrintable(parts.at(0)));
            QCOMPARE(label->text(), parts.at(1));
        }
        QStringList frames;
        for (const char* name : {"fra_Class", "fra_Kokyaku", "fra_Company", "fra_Insurance"})
            frames << child<QGroupBox>(w, QString::fromLatin1(name))->title();
        QCOMPARE(frames, QStringList({"区分", "顧客", "ディーラー", "保険"}));
        for (int i = 0; i < 2; ++i) {
            auto* option = child<QRadioButton>(w, QStringLiteral("opt_CLass(%1)").arg(i));
            QCOMPARE(option->text(), i == 0 ? QStringLiteral("顧客所有") : QStringLiteral("在庫"));
            QCOMPARE(option->property("Tag").toString(), option->text());
        }
        // isVisibleTo(&w) checks visibility relative to the window, which works even though the
        // window is never shown.
        QVERIFY(!field(w, QStringLiteral("txt_Class"))->isVisibleTo(&w));

        QStringList buttons;
        for (const char* name : {"cmd_OK", "cmd_Cancel", "cmd_Print", "cmd_Shashu_Refer", "cmd_Kokyaku_Refer",
                                 "cmd_Company_Refer", "cmd_Date(0)", "cmd_Date(4)"}) {
            auto* b = child<QPushButton>(w, QString::fromLatin1(name));
            QVERIFY2(b, name);
            QVERIFY(!b->autoDefault() && !b->isDefault()); // Enter presses nothing
            buttons << b->text();
        }
        QCOMPARE(buttons, QStringList({"ＯＫ", "キャンセル", "印刷", "選択", "選択", "選択", "Ｃ", "Ｃ"}));
        // The date button for 車検満了日 exists and is enabled; the calendar test clicks it.
        QVERIFY(child<QPushButton>(w, QStringLiteral("cmd_Date(2)"))->isEnabled());
    }

    // ---- adding ---------------------------------------------------------------------------------

    void aNewVehicleStartsAtThePlaceholdersWithTheKindsClass_data()
    {
        // The kind opened, which option that kind checks, and the kinds whose list should then
        // contain the new vehicle.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("checked"); // -1: no option
        QTest::addColumn<QStringList>("listedUnder");
        QTest::newRow("all vehicles") << "車両" << -1 << QStringList({"車両"});
        QTest::newRow("owned") << "顧客所有車両" << 0 << QStringList({"車両", "顧客所有車両"});
        QTest::newRow("stock") << "在庫車両" << 1 << QStringList({"車両", "在庫車両"});
    }
    void aNewVehicleStartsAtThePlaceholdersWithTheKindsClass()
    {
        QFETCH(QString, kind);
        QFETCH(int, checked);
        QFETCH(QStringList, listedUnder);
        // The clock is fixed so the creation and update dates are known: 2027-01-04 is stored and
        // 2027/1/4 is shown.
        tp->clock.set(2027, 1, 4, 8, 30);
        auto edit = editClass();
        QString caption;
        QStringList links;
        // -2 stays only if the handler never ran. -1 means it ran but found no option checked.
        int shownOption = -2;
        // Starts true so that a handler that never runs also fails the later check.
        bool printShown = true;
        const auto result = add(edit, kindNamed(kind), [&](QDialog& d) {
            caption = d.windowTitle();
            printShown = child<QPushButton>(d, QStringLiteral("cmd_Print"))->isVisibleTo(&d);
            for (const char* name : {"txt_Shashu_ID", "txt_Kokyaku_ID", "txt_Company_ID", "txt_Create_Date",
                                     "txt_Update_Date", "txt_Shonenn_Date", "txt_Sharyou_Price"})
                links << field(d, QString::fromLatin1(name))->text();
            shownOption = -1;
            for (int i = 0; i < 2; ++i) {
                if (child<QRadioButton>(d, QStringLiteral("opt_CLass(%1)").arg(i))->isChecked())
                    shownOption = i;
            }
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("品川 500 さ 10-01"));
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(caption, kind + QStringLiteral("の追加"));
        QVERIFY(!printShown);
        // The three link IDs start at 1, the template's placeholder records. Both dates show the
        // clock's day, and the first-registration date and the price start empty.
        QCOMPARE(links, QStringList({"1", "1", "1", "2027/1/4", "2027/1/4", "", ""}));
        QCOMPARE(shownOption, checked);
        // The new row takes ID 2, the next after the template's own vehicle.
        QCOMPARE(edit.DataID(), QStringLiteral("2"));
        QCOMPARE(edit.DataName(), QStringLiteral("品川 500 さ 10-01"));
        QCOMPARE(edit.DataNext(), QString()); // the placeholder type has no name
        // The placeholder links are stored as 1, and the empty date and price are stored as NULL.
        // The class column holds the kind's class.
        QCOMPARE(file->vehicle(2, {"車両_車両番号", "車両_区分", "車両_顧客_ＩＤ", "車両_車種_ＩＤ", "車両_ディーラー_ＩＤ",
                                   "車両_初年度登録日", "車両_車両_価格", "車両_登録日", "車両_更新日"}),
                 QVariantList({"品川 500 さ 10-01", kindNamed(kind).cls, 1, 1, 1, QVariant(), QVariant(),
                               "2027-01-04", "2027-01-04"}));

        // Listed, placeholders and all, under exactly the kinds of its class.
        QStringList listed;
        // A kind counts only when its list is exactly one row with ID 2. The template's own
        // vehicle must therefore be listed under none of them.
        for (const Kind& k : {kAll, kOwned, kStock}) {
            const auto statement = datafile::listStatement(datafile::queries::vehicle, datafile::Family::Vehicle, k.cls);
            const auto rows = file->db().snapshot(statement.sql, statement.values);
            if (rows.size() == 1 && rows.at(0).value(0).toLongLong() == 2)
                listed << k.id;
        }
        QCOMPARE(listed, listedUnder);
    }

    // The radio button decides the stored class, not the kind the window was opened for and not
    // whether an owner is named.
    void theClassIsWhatWasClickedWhateverTheOwner()
    {
        auto edit = editClass();
        const auto result = add(edit, kOwned, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("在庫 1"));
            // Opened as an owned vehicle, but the stock option is clicked before OK.
            QTest::mouseClick(child<QRadioButton>(d, QStringLiteral("opt_CLass(1)")), Qt::LeftButton);
            type(d, QStringLiteral("txt_Kokyaku_ID"), QStringLiteral("2")); // a stock vehicle may name an owner
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(file->vehicle(2, {"車両_区分", "車両_顧客_ＩＤ"}), QVariantList({"在庫", 2}));

        // And an owned vehicle may keep the placeholder owner.
        const auto second = update(edit, kStock, QStringLiteral("2"), [&](QDialog& d) {
            // Reopened under the stock kind, the stored class shows as the second option. It is
            // then switched to owned and the owner set back to the placeholder 1.
            QVERIFY(child<QRadioButton>(d, QStringLiteral("opt_CLass(1)"))->isChecked());
            QTest::mouseClick(child<QRadioButton>(d, QStringLiteral("opt_CLass(0)")), Qt::LeftButton);
            type(d, QStringLiteral("txt_Kokyaku_ID"), QStringLiteral("1"));
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(second, std::int16_t(-1));
        QCOMPARE(file->vehicle(2, {"車両_区分", "車両_顧客_ＩＤ"}), QVariantList({"顧客所有", 1}));
    }

    void cancelAndEscStoreNothing()
    {
        auto edit = editClass();
        const auto cancelled = add(edit, kStock, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("取消"));
            // Text is typed first, so a result of 0 shows that the typed plate was dropped, not
            // that nothing had changed.
            click(d, QStringLiteral("cmd_Cancel"));
        });
        QCOMPARE(cancelled, std::int16_t(0));
        bool closed = false;
        const auto escaped = add(edit, kStock, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("取消"));
            // Esc is sent to a field, not to the window.
            QTest::keyClick(field(d, QStringLiteral("txt_Sharyou_No")), Qt::Key_Escape);
            closed = !d.isVisible();
        });
        QCOMPARE(escaped, std::int16_t(0));
        QVERIFY(closed); // Esc is the cancel button's here
        // Only the template's own vehicle remains after both attempts.
        QCOMPARE(file->vehicles(), 1);
        // Neither cancel nor Esc asks for confirmation.
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // ---- links ----------------------------------------------------------------------------------

    void typedLinksAreCheckedShownAndStored()
    {
        // Three link fields are checked on one OK. The two valid ones fill their names before the
        // third is refused, and a second OK then stores everything.
        auto edit = editClass();
        QStringList shownAfterRefusal;
        const auto result = add(edit, kOwned, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("練馬 300 た 77-77"));
            type(d, QStringLiteral("txt_Shashu_ID"), QStringLiteral("３"));      // full-width
            type(d, QStringLiteral("txt_Kokyaku_ID"), QStringLiteral("40000"));  // past 32767
            type(d, QStringLiteral("txt_Company_ID"), QStringLiteral("99"));     // none such
            // This first OK is refused over dealer 99, so the window stays open and the lambda
            // goes on with it.
            click(d, QStringLiteral("cmd_OK"));
            // The checks that passed have already brought the linked names.
            for (const char* name : {"txt_Shashu_Name", "txt_Gurade", "txt_Maker_Name", "txt_Katashiki",
                                     "txt_Kokyaku_Name"})
                shownAfterRefusal << field(d, QString::fromLatin1(name))->text();
            type(d, QStringLiteral("txt_Company_ID"), QStringLiteral("3")); // a repair shop: any partner will do
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        // Exactly one message was shown, for the dealer. The full-width type ID and the large
        // customer ID were accepted.
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("ディーラーＩＤのデータは見つかりませんでした。") + kCorrect});
        QCOMPARE(shownAfterRefusal, QStringList({"プリウス", "Ｓ", "トヨタ", "ＺＶＷ５０", "佐藤花子"}));
        // After a store, DataNext holds the vehicle type's name.
        QCOMPARE(edit.DataNext(), QStringLiteral("プリウス"));
        // The typeof column shows the full-width "３" stored as an integer, not as text.
        QCOMPARE(file->vehicle(2, {"車両_車種_ＩＤ", "typeof:車両_車種_ＩＤ", "車両_顧客_ＩＤ", "車両_ディーラー_ＩＤ"}),
                 QVariantList({3, "integer", 40000, 3}));
    }

    void aWrongLinkIsRefusedWithItsMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The tab expected in front after the refusal: the type ID sits on the first tab, the
        // owner and dealer IDs on the second.
        QTest::addColumn<int>("tab");
        const QString wrong = QStringLiteral("の指定に誤りがあります。") + kCorrect;
        const QString missing = QStringLiteral("のデータは見つかりませんでした。") + kCorrect;
        QTest::newRow("type: letters") << "txt_Shashu_ID" << "abc" << "車種ＩＤ" + wrong << 0;
        QTest::newRow("type: none such") << "txt_Shashu_ID" << "99" << "車種ＩＤ" + missing << 0;
        // An emptied owner field is refused as malformed, not as missing.
        QTest::newRow("owner: cleared") << "txt_Kokyaku_ID" << "" << "顧客ＩＤ" + wrong << 1;
        // 32768, one past the 16-bit range, is accepted as a number and refused only because no
        // such customer exists.
        QTest::newRow("owner: none such") << "txt_Kokyaku_ID" << "32768" << "顧客ＩＤ" + missing << 1;
        QTest::newRow("dealer: letters") << "txt_Company_ID" << "1a" << "ディーラーＩＤ" + wrong << 1;
        // ID 0 parses but names no partner.
        QTest::newRow("dealer: none such") << "txt_Company_ID" << "0" << "ディーラーＩＤ" + missing << 1;
    }
    void aWrongLinkIsRefusedWithItsMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, tab);
        // The refusals are tried on an existing vehicle, so the test can confirm its stored links
        // stay as they were.
        file->fillVehicle();
        auto edit = editClass();
        bool stayedOpen = false;
        bool focused = false;
        int shownTab = -1;
        const auto result = update(edit, kAll, QStringLiteral("2"), [&](QDialog& d) {
            // The window is activated and awaited so that focusWidget() reports where the refusal
            // put focus.
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            type(d, name, text);
            click(d, QStringLiteral("cmd_OK"));
            stayedOpen = d.isVisible();
            focused = d.focusWidget() == field(d, name);
            shownTab = child<QTabWidget>(d, QStringLiteral("SSTab1"))->currentIndex();
            // After the refusal the window is cancelled, which is why the expected result is 0.
            click(d, QStringLiteral("cmd_Cancel"));
        });
        QCOMPARE(result, std::int16_t(0));
        QCOMPARE(tp->messages.texts(), QStringList{message});
        // The refusal is an exclamation box with the fixed title checked below.
        QCOMPARE(tp->messages.shown.first().icon, Icon::Exclamation);
        QCOMPARE(tp->messages.shown.first().title, QStringLiteral("メッセージ"));
        QVERIFY(stayedOpen);
        QVERIFY(focused);
        QCOMPARE(shownTab, tab);
        // The update date is unchanged too, so a refused OK writes nothing at all.
        QCOMPARE(file->vehicle(2, {"車両_車種_ＩＤ", "車両_顧客_ＩＤ", "車両_ディーラー_ＩＤ", "車両_更新日"}),
                 QVariantList({2, 2, 2, "2025-11-20"}));
    }

    void linksArePickedWithTheSelectionDialog()
    {
        auto edit = editClass();
        QStringList titles;
        QList<QList<qint64>> lists;
        QStringList lockedDuring;
        QStringList afterPicks;
        // Runs while each picker is shown. It records the picker's title, the IDs it lists, and
        // whether the matching ID field in the vehicle window behind it is read-only meanwhile.
        auto during = [&](QDialog& d, const char* idField) {
            titles << d.windowTitle();
            lists << listedIds(d);
            lockedDuring << (field(*d.parentWidget(), QString::fromLatin1(idField))->isReadOnly() ? "locked" : "open");
        };
        // One handler for each of the four clicks below, registered in the same order. The fourth
        // cancels, leaving the dealer picked on the third click in place.
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& d) {
            during(d, "txt_Shashu_ID");
            return pick(d, 3);
        });
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& d) {
            during(d, "txt_Kokyaku_ID");
            return pick(d, 40000);
        });
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& d) {
            during(d, "txt_Company_ID");
            return pick(d, 4);
        });
        // Cancelled: nothing changes.
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& d) {
            static_cast<datafile::form_Refer_Dialog&>(d).cmd_Cancel_Click();
            return 0;
        });
        const auto result = add(edit, kOwned, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("横浜 300 な 1-1"));
            // Each click opens a picker, and the handler's pick fills the ID and its names before
            // the next line runs.
            click(d, QStringLiteral("cmd_Shashu_Refer"));
            click(d, QStringLiteral("cmd_Kokyaku_Refer"));
            click(d, QStringLiteral("cmd_Company_Refer"));
            click(d, QStringLiteral("cmd_Company_Refer"));
            for (const char* name : {"txt_Shashu_ID", "txt_Shashu_Name", "txt_Maker_Name", "txt_Kokyaku_ID",
                                     "txt_Kokyaku_Name", "txt_Company_ID", "txt_Company_Name"})
                afterPicks << field(d, QString::fromLatin1(name))->text();
            // After the cancelled pick the dealer ID field is editable again.
            QVERIFY(!field(d, QStringLiteral("txt_Company_ID"))->isReadOnly());
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        QCOMPARE(titles, QStringList({"車種の選択", "顧客の選択", "ディーラーの選択"}));
        QCOMPARE(lists, (QList<QList<qint64>>{{2, 3}, {2, 40000}, {2, 4}})); // dealers only
        // Each ID field is locked while its picker is open.
        QCOMPARE(lockedDuring, QStringList({"locked", "locked", "locked"}));
        // Every pick brought its linked names along with the ID; the type also brings its maker.
        QCOMPARE(afterPicks, QStringList({"3", "プリウス", "トヨタ", "40000", "佐藤花子", "4", "青葉自動車"}));
        QCOMPARE(file->vehicle(2, {"車両_車種_ＩＤ", "車両_顧客_ＩＤ", "車両_ディーラー_ＩＤ"}), QVariantList({3, 40000, 4}));
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void withoutTheDealerCategoryTheDealerIsPickedAmongAllPartners()
    {
        // The categories were renamed: "ディーラー" is no kind any more.
        auto& data = shell::configData();
        // Renaming this category entry and rebuilding the collection leaves no "ディーラー" object.
        // This is the case the dealer picker has to fall back from.
        data.Company_Kubunn[1] = QStringLiteral("販売店");
        datafile::Make_Object_Collection();
        QVERIFY(!datafile::cMgObjs().find(QStringLiteral("ディーラー")));
        QList<qint64> listed;
        tp->modal.on(QStringLiteral("form_Refer_Dialog"), [&](QDialog& d) {
            listed = listedIds(d);
            return pick(d, 3);
        });
        auto edit = editClass();
        QString shownName;
        const auto result = add(edit, kStock, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("代替"));
            click(d, QStringLiteral("cmd_Company_Refer"));
            shownName = field(d, QStringLiteral("txt_Company_Name"))->text();
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        // Without the dealer category, every partner is listed, the repair shop 3 among them.
        QCOMPARE(listed, (QList<qint64>{2, 3, 4}));
        QCOMPARE(shownName, QStringLiteral("桜モータース"));
        // The repair shop picked this way is stored as the dealer.
        QCOMPARE(file->vehicle(2, {"車両_ディーラー_ＩＤ"}), QVariantList({3}));
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // ---- dates, price, what is shown -------------------------------------------------------------

    void datesAreStoredExactlyAndShownWithTheirEra()
    {
        auto edit = editClass();
        const auto result = add(edit, kAll, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("日付"));
            // "00/1/5" is stored as 2000-01-05.
            type(d, QStringLiteral("txt_Shonenn_Date"), QStringLiteral("00/1/5")); // two-digit year
            type(d, QStringLiteral("txt_Shakenn_Date"), QStringLiteral("2026/6/10"));
            // A dashed date is accepted alongside slashed ones.
            type(d, QStringLiteral("txt_Shakenn_Purge"), QStringLiteral("2028-06-09"));
            // 1989/1/8 is shown below in the era form 平成元年1月8日.
            type(d, QStringLiteral("txt_Tenkenn_Date"), QStringLiteral("1989/1/8"));
            // 点検満了日 left empty; no order between the dates is required.
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        // Dates are stored as ISO text; the date left empty stays NULL.
        QCOMPARE(file->vehicle(2, {"車両_初年度登録日", "車両_車検日", "車両_車検満了日", "車両_点検日", "車両_点検満了日"}),
                 QVariantList({"2000-01-05", "2026-06-10", "2028-06-09", "1989-01-08", QVariant()}));

        // Reopened directly, to read how the stored dates are shown.
        auto w = open(QStringLiteral("2"));
        QVERIFY(w);
        QStringList shown;
        for (const char* name : {"txt_Shonenn_Date", "txt_Shakenn_Date", "txt_Shakenn_Purge", "txt_Tenkenn_Date",
                                 "txt_Tenkenn_Purge"}) {
            // Each date field is paired with the field of the same name plus "1", which shows that
            // date in its era form.
            shown << field(*w, QString::fromLatin1(name))->text() + u'|'
                    + field(*w, QString::fromLatin1(name) + u'1')->text();
        }
        // An empty date leaves both fields empty, giving "|".
        QCOMPARE(shown, QStringList({"2000/1/5|平成12年1月5日", "2026/6/10|令和8年6月10日", "2028/6/9|令和10年6月9日",
                                     "1989/1/8|平成元年1月8日", "|"}));
    }

    void aDateThatIsNoDateIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("first registered") << "txt_Shonenn_Date" << "初年度登録日";
        QTest::newRow("inspection") << "txt_Shakenn_Date" << "車検日";
        QTest::newRow("inspection expires") << "txt_Shakenn_Purge" << "車検満了日";
        QTest::newRow("check") << "txt_Tenkenn_Date" << "定期点検日";
        QTest::newRow("check expires") << "txt_Tenkenn_Purge" << "点検満了日";
    }
    void aDateThatIsNoDateIsRefused()
    {
        // Each of the five date fields is tried with the same impossible date, 2026/2/30.
        QFETCH(QString, name);
        QFETCH(QString, label);
        auto edit = editClass();
        bool focused = false;
        const auto result = add(edit, kAll, [&](QDialog& d) {
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("日付"));
            type(d, name, QStringLiteral("2026/2/30"));
            click(d, QStringLiteral("cmd_OK"));
            // After the refusal the window must still be shown, with focus on the offending field.
            focused = d.isVisible() && d.focusWidget() == field(d, name);
            click(d, QStringLiteral("cmd_Cancel"));
        });
        QCOMPARE(result, std::int16_t(0));
        QCOMPARE(tp->messages.texts(), QStringList{label + QStringLiteral("の指定に誤りがあります。") + kCorrect});
        QVERIFY(focused);
        // Only the template's vehicle remains, so the refused add stored nothing.
        QCOMPARE(file->vehicles(), 1);
    }

    void theCalendarOpensOnTodayAndFillsTheDateAndItsEra()
    {
        // The clock sets the month each calendar opens on, whatever date the field holds.
        tp->clock.set(2026, 6, 10);
        // The month each picker opened on; the second one is cancelled.
        QStringList openedOn;
        // Answers for the three calendars in the order they open. An empty answer picks nothing.
        for (const std::optional<QDate>& answer : {std::optional(QDate(2027, 3, 31)), std::optional<QDate>(),
                                                   std::optional(QDate(2019, 5, 1))}) {
            // answer is captured by value, because each handler must keep its own answer after the
            // loop variable moves on. openedOn is shared by reference.
            tp->modal.on(QStringLiteral("form_Calender"), [&openedOn, answer](QDialog& d) {
                const auto& calendar = static_cast<const mv::calendar::form_Calender&>(d);
                openedOn << QStringLiteral("%1/%2").arg(calendar.shownYear()).arg(calendar.shownMonth());
                if (answer)
                    pickInCalendar(d, *answer);
                // The dialog's own result is handed back, so it is the calendar that decides
                // whether a pick counts.
                return d.result();
            });
        }
        file->fillVehicle();
        auto edit = editClass();
        QStringList shown;
        const auto result = update(edit, kStock, QStringLiteral("2"), [&](QDialog& d) {
            click(d, QStringLiteral("cmd_Date(2)")); // 車検満了日, filled with 2027/4/14
            click(d, QStringLiteral("cmd_Date(2)")); // cancelled: stays
            // The first-registration date is picked the same way after the cancelled attempt.
            click(d, QStringLiteral("cmd_Date(0)"));
            for (const char* name : {"txt_Shakenn_Purge", "txt_Shakenn_Purge1", "txt_Shonenn_Date", "txt_Shonenn_Date1"})
                shown << field(d, QString::fromLatin1(name))->text();
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        // All three calendars opened on the clock's month, not on the 2027/4/14 already in the
        // field.
        QCOMPARE(openedOn, QStringList({"2026/6", "2026/6", "2026/6"}));
        // Each picked date fills both its field and its era field.
        QCOMPARE(shown, QStringList({"2027/3/31", "令和9年3月31日", "2019/5/1", "令和元年5月1日"}));
        // The inspection date, never touched, keeps its stored value.
        QCOMPARE(file->vehicle(2, {"車両_初年度登録日", "車両_車検満了日", "車両_車検日"}),
                 QVariantList({"2019-05-01", "2027-03-31", "2025-04-10"}));
    }

    void thePriceIsStoredInWholeYenAndShownAsCurrency_data()
    {
        // What is typed, the value expected in the price column, and how the reopened window shows
        // it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "1500000" << QVariant(1500000) << "￥1,500,000";
        QTest::newRow("as shown") << "￥2,480,000" << QVariant(2480000) << "￥2,480,000";
        QTest::newRow("half-width yen") << "¥ 98,000" << QVariant(98000) << "￥98,000";
        QTest::newRow("full-width digits") << "１２３４５" << QVariant(12345) << "￥12,345";
        // Half a yen rounds up: 2499.5 becomes 2500.
        QTest::newRow("decimals rounded") << "2499.5" << QVariant(2500) << "￥2,500";
        // 45000000000 does not fit in 32 bits, so it is compared as a 64-bit value.
        QTest::newRow("beyond 16 bits") << "45000000000" << QVariant(45000000000LL) << "￥45,000,000,000";
        // The expected display comes from the locale rather than a literal, since the form a
        // negative currency takes depends on the locale.
        QTest::newRow("negative in brackets") << "(￥1,500)" << QVariant(-1500) << QLocale().toCurrencyString(-1500);
        QTest::newRow("zero") << "0" << QVariant(0) << "￥0";
        // An empty field stores NULL and shows nothing.
        QTest::newRow("empty") << "" << QVariant() << "";
    }
    void thePriceIsStoredInWholeYenAndShownAsCurrency()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        auto edit = editClass();
        const auto result = add(edit, kStock, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("価格"));
            type(d, QStringLiteral("txt_Sharyou_Price"), typed);
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));
        // No input here is refused, not even the bracketed negative or the empty one.
        QVERIFY(tp->messages.shown.isEmpty());
        const QVariantList row = file->vehicle(2, {"車両_車両_価格", "typeof:車両_車両_価格"});
        QCOMPARE(row.at(0), stored);
        // Every non-empty price is stored as an integer, and the empty one as NULL.
        QCOMPARE(row.at(1).toString(), stored.isValid() ? QStringLiteral("integer") : QStringLiteral("null"));
        // Reopened to check how the stored value is shown.
        auto w = open(QStringLiteral("2"), kStock);
        QVERIFY(w);
        QCOMPARE(field(*w, QStringLiteral("txt_Sharyou_Price"))->text(), shown);
    }

    void aPriceThatIsNoNumberIsRefused()
    {
        file->fillVehicle();
        auto edit = editClass();
        bool focused = false;
        const auto result = update(edit, kStock, QStringLiteral("2"), [&](QDialog& d) {
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            type(d, QStringLiteral("txt_Sharyou_Price"), QStringLiteral("応相談"));
            click(d, QStringLiteral("cmd_OK"));
            // A refused price must bring the third tab to the front with focus on the price field.
            focused = d.isVisible() && d.focusWidget() == field(d, QStringLiteral("txt_Sharyou_Price"))
                && child<QTabWidget>(d, QStringLiteral("SSTab1"))->currentIndex() == 2;
            click(d, QStringLiteral("cmd_Cancel"));
        });
        QCOMPARE(result, std::int16_t(0));
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("価格の指定に誤りがあります。") + kCorrect});
        QVERIFY(focused);
        // The price fillVehicle stored is untouched.
        QCOMPARE(file->vehicle(2, {"車両_車両_価格"}), QVariantList({1850000}));
    }

    void anOpenedVehicleShowsItsRecordLinksAndPolicies()
    {
        file->fillVehicle();
        // The clock differs from the stored update date, so the update-date field showing 2026/7/1
        // shows it follows the clock.
        tp->clock.set(2026, 7, 1);
        auto w = open(QStringLiteral("2"), kStock);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("在庫車両の編集"));
        const std::pair<const char*, QString> shown[] = {
            {"txt_Sharyou_ID", "2"},          {"txt_Sharyou_No", "品川 300 あ 12-34"},
            {"txt_Shashu_ID", "2"},           {"txt_Shashu_Name", "カローラ"},
            {"txt_Gurade", "Ｇ"},             {"txt_Maker_Name", "トヨタ"},
            {"txt_Katashiki", "ＤＢＡ－ＮＺＥ１６１"}, {"txt_Shatai_No", "ＮＺＥ１６１－００１"},
            {"txt_Haikiryou", "1500"},        {"txt_Shiyou", "ナビツキ"},
            {"txt_Shonenn_Date", "2019/4/15"}, {"txt_Shonenn_Date1", "平成31年4月15日"},
            {"txt_Tenkenn_Purge", "2026/9/30"}, {"txt_Tenkenn_Purge1", "令和8年9月30日"},
            {"txt_Bikou", "展示車"},          {"txt_Kokyaku_ID", "2"},
            {"txt_Kokyaku_Name", "山田太郎"},  {"txt_Company_ID", "2"},
            {"txt_Company_Name", "港トヨタ"},  {"txt_Sharyou_Price", "￥1,850,000"},
            {"txt_Create_Date", "2024/3/5"},  {"txt_Update_Date", "2026/7/1"},
        };
        for (const auto& [name, text] : shown)
            QCOMPARE(field(*w, QString::fromLatin1(name))->text(), text);
        // The stored CRLF is shown as a single line break.
        QCOMPARE(child<QPlainTextEdit>(*w, QStringLiteral("txt_Sharyou_Memo"))->toPlainText(),
                 QStringLiteral("メモ\n二行目"));
        QVERIFY(child<QRadioButton>(*w, QStringLiteral("opt_CLass(1)"))->isChecked());
        QVERIFY(!child<QRadioButton>(*w, QStringLiteral("opt_CLass(0)"))->isChecked());

        auto* grid = child<QTableView>(*w, QStringLiteral("dbg_Insurance"));
        // The policy grid cannot be edited in place.
        QVERIFY(grid->editTriggers() == QAbstractItemView::NoEditTriggers);
        QAbstractItemModel* policies = grid->model();
        QCOMPARE(policies->rowCount(), 1);
        QStringList cells;
        // Each column is recorded as "header=value" for the one policy row.
        for (int c = 0; c < policies->columnCount(); ++c)
            cells << policies->headerData(c, Qt::Horizontal).toString() + "=" + policies->index(0, c).data().toString();
        QCOMPARE(cells, QStringList({"保険ＩＤ=2", "証券番号=P-0001", "保険種類=総合自動車保険", "保証開始日=2026/4/1",
                                     "保証終了日=2027/4/1", "契約者ＩＤ=2", "支払方法=口座振替", "備考=更新済",
                                     "メモ=担当：港"}));

        // Confirmed unchanged, only the updated date moves; the price stays in whole yen.
        w->cmd_OK_Click();
        // cmd_OK_Click sets iReturn_Value to -1 when stored and sDataName to the plate.
        QCOMPARE(w->iReturn_Value, std::int16_t(-1));
        QCOMPARE(w->sDataName, QStringLiteral("品川 300 あ 12-34"));
        QCOMPARE(file->vehicle(2, {"車両_区分", "車両_車両_価格", "車両_初年度登録日", "車両_登録日", "車両_更新日",
                                   "車両_メモ"}),
                 QVariantList({"在庫", 1850000, "2019-04-15", "2024-03-05", "2026-07-01", "メモ\r\n二行目"}));
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void aNewVehicleListsNoPolicies()
    {
        file->fillVehicle();
        auto w = open(QString());
        QVERIFY(w);
        // A new vehicle's policy grid is empty even though vehicle 2 has a policy.
        QCOMPARE(child<QTableView>(*w, QStringLiteral("dbg_Insurance"))->model()->rowCount(), 0);
        // These lookups give -1 when the ID is found and 0 otherwise. An empty ID counts as not
        // found.
        QCOMPARE(w->Query_Insurance_Table(QString()), std::int16_t(0));
        QCOMPARE(w->Query_Insurance_Table(QStringLiteral("2")), std::int16_t(-1));
        QCOMPARE(w->Query_Kokyaku_Table(QString()), std::int16_t(0));
        // Partner 3 is found although it is no dealer, so this lookup does not check the category.
        QCOMPARE(w->Query_Company_Table(QStringLiteral("3")), std::int16_t(-1));
        QCOMPARE(w->Query_Shashu_Table(QStringLiteral("9")), std::int16_t(0));
        // The failed type lookup leaves the type name empty.
        QCOMPARE(field(*w, QStringLiteral("txt_Shashu_Name"))->text(), QString());
    }

    // ---- deleting -------------------------------------------------------------------------------

    void deleteAsksByThePlateAndIsRefusedWhileAPolicyNamesIt()
    {
        file->fillVehicle();
        // Vehicle 3 has no links and no policy, so nothing blocks its delete.
        file->exec(QStringLiteral("INSERT INTO T_車両 (車両_ＩＤ, 車両_車両番号, 車両_区分) VALUES (3, '足立 500 ま 3-3', '在庫')"));
        auto edit = editClass();
        // Two messages are shown: the confirmation naming the kind and plate, then the refusal,
        // because a policy names vehicle 2.
        QCOMPARE(edit.Delete_Function(kStock.id, datafile::Family::Vehicle, kStock.cls, QStringLiteral("2")), std::int16_t(0));
        QCOMPARE(tp->messages.texts(),
                 QStringList({"在庫車両＝ 品川 300 あ 12-34 を削除してもいいですか？",
                              "この在庫車両は他の情報と関連付けされているため削除できません。\r\n"
                              "削除する場合は他の情報から､この在庫車両の指定をはずしてください。"}));
        QCOMPARE(file->vehicles(), 3);

        tp->messages.clear();
        // The scripted No answers the first confirmation. The first delete is declined and returns
        // 0; the second goes through and returns -1.
        tp->messages.script(Answer::No);
        QCOMPARE(edit.Delete_Function(kAll.id, datafile::Family::Vehicle, kAll.cls, QStringLiteral("3")), std::int16_t(0));
        QCOMPARE(edit.Delete_Function(kAll.id, datafile::Family::Vehicle, kAll.cls, QStringLiteral("3")), std::int16_t(-1));
        QCOMPARE(tp->messages.texts().first(), QStringLiteral("車両＝ 足立 500 ま 3-3 を削除してもいいですか？"));
        QCOMPARE(file->vehicles(), 2);
        tp->messages.clear();
        // The template's own vehicle is refused with a single message and no confirmation first.
        QCOMPARE(edit.Delete_Function(kAll.id, datafile::Family::Vehicle, kAll.cls, QStringLiteral("1")), std::int16_t(0));
        QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("このデータは削除できません。")});
    }

    // ---- the customer's side ------------------------------------------------------------------

    void theOwnersWindowListsTheNewVehicle()
    {
        auto edit = editClass();
        const auto result = add(edit, kOwned, [&](QDialog& d) {
            type(d, QStringLiteral("txt_Sharyou_No"), QStringLiteral("多摩 330 ら 55-55"));
            // Owner 2 and type 2 are set so the customer's window can show the vehicle with its
            // type, grade and maker.
            type(d, QStringLiteral("txt_Kokyaku_ID"), QStringLiteral("2"));
            type(d, QStringLiteral("txt_Shashu_ID"), QStringLiteral("2"));
            type(d, QStringLiteral("txt_Shonenn_Date"), QStringLiteral("2024/4/1"));
            click(d, QStringLiteral("cmd_OK"));
        });
        QCOMPARE(result, std::int16_t(-1));

        // The customer's window is opened directly on customer 2, the new vehicle's owner.
        datafile::form_Kokyaku customer(context);
        customer.Set_DBName(file->handle());
        customer.Set_OBject_Information(QStringLiteral("顧客"), datafile::Family::Customer, QString());
        QVERIFY(customer.Update_Proc(QStringLiteral("2")));
        QAbstractItemModel* vehicles = child<QTableView>(customer, QStringLiteral("dbg_Sharyou"))->model();
        QCOMPARE(vehicles->rowCount(), 1);
        QStringList first;
        // The first six columns: ID, plate, type, grade, maker and first-registration date, the
        // date shown in slashed form.
        for (int c = 0; c < 6; ++c)
            first << vehicles->index(0, c).data().toString();
        QCOMPARE(first, QStringList({"2", "多摩 330 ら 55-55", "カローラ", "Ｇ", "トヨタ", "2024/4/1"}));
    }
};

MV_TEST_CLASS(TestSharyou)
#include "tst_sharyou.moc"
