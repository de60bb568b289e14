// The customer window: what it shows, what it refuses, and exactly what it stores.

#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/edit/Kokyaku.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "shell/ImeMode.h"
#include "support/Keyboard.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;

namespace {

// The kind word passed both to EditClass and to the window's object information.
const QString kCustomer = QStringLiteral("顧客");

// A plain template copy with no rows added. The template already holds one customer, so the tests
// expect a count of 1 and give the first added customer ID 2.
struct CustomerFile {
    QTemporaryDir dir;
    QString path;
    mv::test::EngineDatabase engine;

    CustomerFile()
    {
        path = dir.filePath(QStringLiteral("data.mdb"));
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        engine = mv::test::EngineDatabase(path);
    }
    // The file until the fixture's own rows are in; then this run's database (the file, or its server copy).
    db::Database db() const { return engine.filePath().isEmpty() ? db::Database::open(path) : engine.db(); }
    const db::DatabaseHandle& handle() const { return engine.handle(); }
    void exec(const QString& sql, const QVariantList& values = {}) const { db().execute(sql, values); }
    // Binds the ID as a parameter. It returns an empty optional when no such customer exists.
    std::optional<db::Row> customer(qint64 id) const
    {
        return db().firstRow(QStringLiteral("SELECT * FROM T_顧客 WHERE 顧客_ＩＤ = ?"), {id});
    }
    // The tests use this count to show that a refused or cancelled window stored no row (the count
    // stays 1).
    qint64 customers() const
    {
        return db().firstRow(QStringLiteral("SELECT count(*) FROM T_顧客"))->value(0).toLongLong();
    }
};

// Unlike a warning lookup, this one returns null silently when the name matches nothing.
template <typename T>
T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

using mv::test::typeInto;

// Types through the keyboard helper rather than setText, so maximum lengths and key handling apply
// as they would for a user.
void type(QWidget& w, const char* field, const QString& text)
{
    typeInto(child<QLineEdit>(w, field), text);
}

void click(QWidget& w, const char* button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// Every column of a customer row, in table order, as the test writes and expects it.
const QStringList kColumns = {
    QStringLiteral("顧客_ＩＤ"),         QStringLiteral("顧客_名前"),           QStringLiteral("顧客_名前_フリガナ"),
    QStringLiteral("顧客_名前１"),       QStringLiteral("顧客_名前１_フリガナ"), QStringLiteral("顧客_郵便番号"),
    QStringLiteral("顧客_都道府県"),     QStringLiteral("顧客_市町村名"),       QStringLiteral("顧客_建物内住所"),
    QStringLiteral("顧客_電話番号"),     QStringLiteral("顧客_ＦＡＸ番号"),     QStringLiteral("顧客_携帯電話番号"),
    QStringLiteral("顧客_メールアドレス"), QStringLiteral("顧客_区分"),         QStringLiteral("顧客_ランク"),
    QStringLiteral("顧客_メモ"),         QStringLiteral("顧客_登録日"),         QStringLiteral("顧客_更新日"),
};

// Reads the row's values in kColumns order, so a mismatch in QCOMPARE points to a column by its
// position in that list.
QVariantList rowValues(const db::Row& row)
{
    QVariantList values;
    for (const QString& column : kColumns)
        values << row.value(column);
    return values;
}

} // namespace

// init replaces the settings with fresh defaults before each test, because several tests change
// the class count or the input-mode option.
class TestKokyaku : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    datafile::DataFileContext context;
    std::unique_ptr<CustomerFile> file;

    // Builds the window directly, without EditClass, and does not show it. An empty ID runs
    // Add_Proc, any other ID Update_Proc, and a failing proc gives null for the caller's QVERIFY.
    std::unique_ptr<datafile::form_Kokyaku> open(const QString& id)
    {
        auto w = std::make_unique<datafile::form_Kokyaku>(context);
        w->Set_DBName(file->handle());
        w->Set_OBject_Information(kCustomer, datafile::Family::Customer, QString());
        const bool inHand = id.isEmpty() ? w->Add_Proc() : w->Update_Proc(id);
        return inHand ? std::move(w) : nullptr;
    }

    // A customer with every column filled, two vehicles, a policy, and a neighbour with
    // a vehicle of his own.
    void fillCustomer()
    {
        // Customer 2 fills every column. Its memo is bound as a parameter so the CR LF reaches the
        // file as typed.
        file->exec(QStringLiteral(
            "INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前, 顧客_名前_フリガナ, 顧客_名前１, 顧客_名前１_フリガナ, 顧客_郵便番号, "
            "顧客_都道府県, 顧客_市町村名, 顧客_建物内住所, 顧客_電話番号, 顧客_ＦＡＸ番号, 顧客_携帯電話番号, "
            "顧客_メールアドレス, 顧客_区分, 顧客_ランク, 顧客_メモ, 顧客_登録日, 顧客_更新日) VALUES "
            "(2, '山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ', '山田花子', 'ﾔﾏﾀﾞﾊﾅｺ', '100-0001', '東京都', '千代田区千代田1-1', 'ｻﾝﾌﾟﾙﾋﾞﾙ101', "
            "'03-1234-5678', '03-1234-5679', '090-1111-2222', 'taro@example.jp', '会社', 'Ｂ', "
            "?, '2024-03-05', '2025-11-20')"),
                   {QStringLiteral("一行目\r\n二行目")});
        file->exec(QStringLiteral("INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前) VALUES (3, '隣人')"));
        file->exec(QStringLiteral("INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前) VALUES (2, 'トヨタ')"));
        file->exec(QStringLiteral("INSERT INTO T_車種 (車種_ＩＤ, 車種_名前, 車種_グレード, 車種_メーカー_ＩＤ) "
                                  "VALUES (2, 'カローラ', 'Ｇ', 2)"));
        // Customer 2 owns vehicles 2 and 3 and customer 3 owns vehicle 4. The tests check that the
        // neighbour's vehicle never shows in customer 2's list.
        file->exec(QStringLiteral(
            "INSERT INTO T_車両 (車両_ＩＤ, 車両_車両番号, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_車体番号, 車両_排気量, "
            "車両_初年度登録日, 車両_車検満了日) VALUES "
            "(2, '品川 300 あ 12-34', 2, 2, 'ZRE212-0001', '1800', '2019-04-15', '2027-04-14'), "
            "(3, '品川 500 い 56-78', 2, 1, '', '', NULL, NULL), "
            "(4, '練馬 300 う 99-99', 3, 2, '', '', NULL, NULL)"));
        file->exec(QStringLiteral("INSERT INTO T_保険種類 (保険種類_ＩＤ, 保険種類_名前) VALUES (2, '総合自動車保険')"));
        // Policy 2 links customer 2 with vehicle 2. It is the only row the policy list of customer
        // 2 should show.
        file->exec(QStringLiteral(
            "INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ, "
            "保険_保証開始日, 保険_保証終了日) VALUES (2, 'P-0001', 2, 2, 2, '2026-04-01', '2027-04-01')"));
    }

private Q_SLOTS:
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        // The defaults are reset before Default_Config, so each test starts from the same class
        // and rank lists.
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        file = std::make_unique<CustomerFile>();
    }
    void cleanup()
    {
        file.reset();
        tp.reset();
    }

    // Each field's maximum length as the window sets it. 32767 is QLineEdit's own default, so for
    // mail no limit is set at all.
    void layoutAndLimits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("name") << "txt_Kokyaku_Name" << 50;
        QTest::newRow("reading") << "txt_Kokyaku_Furigana" << 50;
        QTest::newRow("postcode") << "txt_Kokyaku_Yubinn" << 10;
        QTest::newRow("prefecture") << "txt_Kokyaku_Todoufukenn" << 8;
        QTest::newRow("municipality") << "txt_Kokyaku_Shichousonn" << 50;
        QTest::newRow("building") << "txt_Kokyaku_Tatemono" << 50;
        QTest::newRow("telephone") << "txt_Kokyaku_Tel_No" << 14;
        QTest::newRow("fax") << "txt_Kokyaku_Fax_No" << 14;
        QTest::newRow("mobile") << "txt_Kokyaku_Keitai_No" << 14;
        QTest::newRow("second name") << "txt_Kokyaku_Name_1" << 50;
        QTest::newRow("second reading") << "txt_Kokyaku_Furigana_1" << 50;
        QTest::newRow("mail: no limit") << "txt_Kokyaku_Mail" << 32767;
    }
    void layoutAndLimits()
    {
        QFETCH(QString, field);
        QFETCH(int, maxLength);
        datafile::form_Kokyaku w(context);
        auto* box = w.findChild<QLineEdit*>(field);
        QVERIFY(box);
        QCOMPARE(box->maxLength(), maxLength);
        // Every field listed here must also accept input, while the ID and date fields are checked
        // as locked elsewhere.
        QVERIFY(!box->isReadOnly());
    }

    void captionsTabsAndLocks()
    {
        datafile::form_Kokyaku w(context);
        QCOMPARE(w.windowTitle(), QStringLiteral("顧客情報"));
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("FORM_顧客"));
        auto* tabs = child<QTabWidget>(w, "SSTab1");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QCOMPARE(captions, QStringList({"顧客", "車両･保険", "メモ", "ドキュメント"}));
        QStringList labels;
        for (const char* name : {"lbl_Kokyaku_ID", "lbl_Kokyaku_Name", "lbl_Kokyaku_Furigana", "lbl_Kokyaku_Yubinn",
                                 "lbl_Kokyaku_Keitai_No", "lbl_Kokyaku_Name_1", "lbl_Kokyaku_Mail", "lbl_Kokyaku_Kubunn",
                                 "lbl_Kokyaku_Lank", "lbl_Create_Date", "lbl_Update_Date"})
            labels << child<QLabel>(w, name)->text();
        QCOMPARE(labels, QStringList({"顧客ＩＤ", "顧客", "ﾌﾘｶﾞﾅ", "郵便番号", "携帯電話", "氏名１", "ﾒｰﾙｱﾄﾞﾚｽ", "区分",
                                      "ランク", "作成日", "更新日"}));
        for (const char* locked : {"txt_Kokyaku_ID", "txt_Create_Date", "txt_Update_Date"})
            QVERIFY2(child<QLineEdit>(w, locked)->isReadOnly(), locked);
        QCOMPARE(child<QComboBox>(w, "cmb_Kokyaku_Lank")->lineEdit()->maxLength(), 2);
        QStringList buttons;
        for (const char* name : {"cmd_OK", "cmd_Cancel", "cmd_Print"}) {
            auto* b = child<QPushButton>(w, name);
            buttons << b->text();
            // Neither auto-default nor default, so Enter in a field presses no button.
            QVERIFY(!b->autoDefault() && !b->isDefault()); // Enter presses nothing
        }
        QCOMPARE(buttons, QStringList({"ＯＫ", "キャンセル", "印刷"}));
        // Lists from the settings, in order.
        auto items = [](QComboBox* combo) {
            QStringList out;
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
            return out;
        };
        QCOMPARE(items(child<QComboBox>(w, "cmb_Kokyaku_Kubunn")), QStringList({"個人", "会社"}));
        QCOMPARE(items(child<QComboBox>(w, "cmb_Kokyaku_Lank")), QStringList({"Ａ", "Ｂ", "Ｃ"}));
        // Nothing is open before Set_DBName.
        QVERIFY(w.dbName().isNull());
    }

    // The mode numbers are the values of the input-mode property as the window sets them. They are
    // compared as they stand.
    void inputModes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("mode");
        QTest::newRow("name") << "txt_Kokyaku_Name" << 4;
        QTest::newRow("reading") << "txt_Kokyaku_Furigana" << 6;
        QTest::newRow("postcode") << "txt_Kokyaku_Yubinn" << 8;
        QTest::newRow("prefecture") << "txt_Kokyaku_Todoufukenn" << 4;
        QTest::newRow("municipality") << "txt_Kokyaku_Shichousonn" << 4;
        QTest::newRow("building") << "txt_Kokyaku_Tatemono" << 4;
        QTest::newRow("telephone") << "txt_Kokyaku_Tel_No" << 8;
        QTest::newRow("fax") << "txt_Kokyaku_Fax_No" << 8;
        QTest::newRow("mobile") << "txt_Kokyaku_Keitai_No" << 8;
        QTest::newRow("second name") << "txt_Kokyaku_Name_1" << 4;
        QTest::newRow("second reading") << "txt_Kokyaku_Furigana_1" << 6;
        QTest::newRow("mail") << "txt_Kokyaku_Mail" << 8;
        QTest::newRow("class") << "cmb_Kokyaku_Kubunn" << 4;
        QTest::newRow("rank") << "cmb_Kokyaku_Lank" << 7;
        QTest::newRow("memo") << "txt_Kokyaku_Memo" << 4;
    }
    void inputModes()
    {
        QFETCH(QString, field);
        QFETCH(int, mode);
        // With the option on, each field carries its mode. The first window is scoped so it is
        // gone before the second is built with the option off.
        shell::settings().extra.Opt_IMEMode = 1;
        {
            datafile::form_Kokyaku w(context);
            QWidget* f = w.findChild<QWidget*>(field);
            QVERIFY(f);
            QCOMPARE(f->property(shell::kImeModeProperty).toInt(), mode);
        }
        shell::settings().extra.Opt_IMEMode = 0;
        datafile::form_Kokyaku w(context);
        // With the option off, the property is not set at all (invalid), not set to some neutral
        // value.
        QVERIFY(!w.findChild<QWidget*>(field)->property(shell::kImeModeProperty).isValid());
    }

    // The handler notes the caption and the print button's visibility before typing, then fills
    // every field and presses OK.
    void newCustomerStoresWhatWasTyped()
    {
        datafile::EditClass edit(context);
        edit.DBName = file->handle();
        QString caption;
        bool printShown = true;
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            d.show();
            caption = d.windowTitle();
            printShown = child<QPushButton>(d, "cmd_Print")->isVisibleTo(&d);
            type(d, "txt_Kokyaku_Name", QStringLiteral("株式会社ミナト商事"));
            type(d, "txt_Kokyaku_Furigana", QStringLiteral("ﾐﾅﾄｼｮｳｼﾞ"));
            type(d, "txt_Kokyaku_Yubinn", QStringLiteral("231-0001"));
            type(d, "txt_Kokyaku_Todoufukenn", QStringLiteral("神奈川県"));
            type(d, "txt_Kokyaku_Shichousonn", QStringLiteral("横浜市中区新港1-2"));
            type(d, "txt_Kokyaku_Tatemono", QStringLiteral("みなとビル3F"));
            type(d, "txt_Kokyaku_Tel_No", QStringLiteral("045-111-2222"));
            type(d, "txt_Kokyaku_Fax_No", QStringLiteral("045-111-2223"));
            type(d, "txt_Kokyaku_Keitai_No", QStringLiteral("080-3333-4444"));
            type(d, "txt_Kokyaku_Name_1", QStringLiteral("港 一郎"));
            type(d, "txt_Kokyaku_Furigana_1", QStringLiteral("ﾐﾅﾄ ｲﾁﾛｳ"));
            type(d, "txt_Kokyaku_Mail", QStringLiteral("info@minato.example.jp"));
            // Class index 1 is 会社 and rank index 0 is Ａ in the default lists.
            child<QComboBox>(d, "cmb_Kokyaku_Kubunn")->setCurrentIndex(1);
            child<QComboBox>(d, "cmb_Kokyaku_Lank")->setCurrentIndex(0);
            auto* memo = child<QPlainTextEdit>(d, "txt_Kokyaku_Memo");
            typeInto(memo, QStringLiteral("法人契約"));
            // Return in the memo gives a line break that is stored as CR LF, as the expected memo
            // shows.
            QTest::keyClick(memo, Qt::Key_Return);
            typeInto(memo, QStringLiteral("担当：港"));
            click(d, "cmd_OK");
            return 0;
        });
        QCOMPARE(edit.Add_Function(kCustomer, datafile::Family::Customer, QString()), std::int16_t(-1));
        QCOMPARE(caption, QStringLiteral("顧客の追加"));
        QVERIFY(!printShown); // a record is printed only once it is saved
        const auto row = file->customer(2);
        QVERIFY(row);
        // The two date columns expect the test platform clock's default day, which this test does
        // not set.
        const QVariantList expected = {
            2, "株式会社ミナト商事", "ﾐﾅﾄｼｮｳｼﾞ", "港 一郎", "ﾐﾅﾄ ｲﾁﾛｳ", "231-0001", "神奈川県", "横浜市中区新港1-2",
            "みなとビル3F", "045-111-2222", "045-111-2223", "080-3333-4444", "info@minato.example.jp", "会社", "Ａ",
            "法人契約\r\n担当：港", "2026-06-10", "2026-06-10",
        };
        QCOMPARE(rowValues(*row), expected);
    }

    // Checks the untouched class combo with two default classes and with none.
    void untouchedCombosGiveTheFirstClassAndNoRank_data()
    {
        QTest::addColumn<int>("classCount");
        QTest::addColumn<QString>("storedClass");
        QTest::newRow("default classes") << 2 << "個人";
        QTest::newRow("no classes") << 0 << "";
    }
    void untouchedCombosGiveTheFirstClassAndNoRank()
    {
        QFETCH(int, classCount);
        QFETCH(QString, storedClass);
        // With two classes the untouched class combo shows and stores the first one, 個人. With none
        // it shows and stores an empty text.
        shell::settings().data.Def_Kubunn_Count = std::int16_t(classCount);
        // The clock fixes both dates. The window shows them as year/month/day without leading
        // zeros and stores them in year-month-day form with zeros.
        tp->clock.set(2027, 1, 4, 8, 30);
        datafile::EditClass edit(context);
        edit.DBName = file->handle();
        QString shownClass, shownRank, shownCreated, shownUpdated;
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            shownClass = child<QComboBox>(d, "cmb_Kokyaku_Kubunn")->currentText();
            shownRank = child<QComboBox>(d, "cmb_Kokyaku_Lank")->currentText();
            shownCreated = child<QLineEdit>(d, "txt_Create_Date")->text();
            shownUpdated = child<QLineEdit>(d, "txt_Update_Date")->text();
            type(d, "txt_Kokyaku_Name", QStringLiteral("田中"));
            click(d, "cmd_OK");
            return 0;
        });
        QCOMPARE(edit.Add_Function(kCustomer, datafile::Family::Customer, QString()), std::int16_t(-1));
        QCOMPARE(shownClass, storedClass);
        // The untouched rank shows a single space, and the same space is stored.
        QCOMPARE(shownRank, QStringLiteral(" "));
        QCOMPARE(shownCreated, QStringLiteral("2027/1/4"));
        QCOMPARE(shownUpdated, QStringLiteral("2027/1/4"));
        const auto row = file->customer(2);
        QVERIFY(row);
        const QVariantList expected = {2,  "田中", "", "", "", "", "", "", "", "", "", "", "", storedClass, " ", "",
                                       "2027-01-04", "2027-01-04"};
        QCOMPARE(rowValues(*row), expected);
    }

    void aMissingNameIsRefusedAndTheWindowStaysOpen()
    {
        datafile::EditClass edit(context);
        edit.DBName = file->handle();
        QStringList afterRefusal;
        bool stayedOpen = false;
        bool nameFocused = false;
        tp->modal.on(QStringLiteral("form_Kokyaku"), [&](QDialog& d) {
            // The window must be active for focusWidget to report the field that has focus.
            d.show();
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            type(d, "txt_Kokyaku_Furigana", QStringLiteral("ﾅﾅｼ"));
            // Focus is put on the telephone field first, so the later check proves the refusal
            // moved focus to the name field.
            child<QLineEdit>(d, "txt_Kokyaku_Tel_No")->setFocus();
            click(d, "cmd_OK");
            afterRefusal = tp->messages.texts();
            // The count is still 1 here, so nothing was written while the window stayed up.
            stayedOpen = d.isVisible() && file->customers() == 1;
            nameFocused = d.focusWidget() == child<QLineEdit>(d, "txt_Kokyaku_Name");
            type(d, "txt_Kokyaku_Name", QStringLiteral("名無し"));
            click(d, "cmd_OK");
            return 0;
        });
        QCOMPARE(edit.Add_Function(kCustomer, datafile::Family::Customer, QString()), std::int16_t(-1));
        QCOMPARE(afterRefusal, QStringList{QStringLiteral("氏名が指定されていません。")});
        QCOMPARE(tp->messages.shown.first().icon, Icon::Exclamation);
        QCOMPARE(tp->messages.shown.first().title, QStringLiteral("メッセージ"));
        QVERIFY(stayedOpen);
        QVERIFY(nameFocused);
        QCOMPARE(file->customer(2)->value(QStringLiteral("顧客_名前")).toString(), QStringLiteral("名無し"));
    }

    void anOpenedCustomerShowsItsFieldsVehiclesAndPolicies()
    {
        fillCustomer();
        // Opening for a change shows today's clock date as the update date, not the stored one
        // (the stored update date is in 2025).
        tp->clock.set(2026, 7, 1);
        auto w = open(QStringLiteral("2"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("顧客の編集"));
        QCOMPARE(w->mode(), int(datafile::EditWindow::UpdateMode));
        const std::pair<const char*, QString> shown[] = {
            {"txt_Kokyaku_ID", "2"},           {"txt_Kokyaku_Name", "山田太郎"},     {"txt_Kokyaku_Furigana", "ﾔﾏﾀﾞﾀﾛｳ"},
            {"txt_Kokyaku_Name_1", "山田花子"}, {"txt_Kokyaku_Yubinn", "100-0001"}, {"txt_Kokyaku_Mail", "taro@example.jp"},
            {"txt_Create_Date", "2024/3/5"},   {"txt_Update_Date", "2026/7/1"},   {"txt_Kokyaku_Keitai_No", "090-1111-2222"},
        };
        for (const auto& [name, text] : shown)
            QCOMPARE(child<QLineEdit>(*w, name)->text(), text);
        QCOMPARE(child<QComboBox>(*w, "cmb_Kokyaku_Kubunn")->currentText(), QStringLiteral("会社"));
        QCOMPARE(child<QComboBox>(*w, "cmb_Kokyaku_Lank")->currentText(), QStringLiteral("Ｂ"));
        // The memo stored with CR LF is shown with plain line feeds.
        QCOMPARE(child<QPlainTextEdit>(*w, "txt_Kokyaku_Memo")->toPlainText(), QStringLiteral("一行目\n二行目"));
        QVERIFY(child<QPushButton>(*w, "cmd_Print")->isVisibleTo(w.get()));

        QAbstractItemModel* vehicles = child<QTableView>(*w, "dbg_Sharyou")->model();
        // Customer 2 has exactly vehicles 2 and 3. Vehicle 4 belongs to customer 3.
        QCOMPARE(vehicles->rowCount(), 2); // not the neighbour's
        QStringList headers;
        for (int c = 0; c < vehicles->columnCount(); ++c)
            headers << vehicles->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"車両ＩＤ", "車両番号", "車種", "グレード", "メーカー", "初年度登録日", "車検日",
                                       "車検満了日", "点検日", "点検満了日", "車体番号", "排気量"}));
        QStringList first;
        for (int c = 0; c < vehicles->columnCount(); ++c)
            first << vehicles->index(0, c).data().toString();
        // Dates without a value show as empty cells, and stored dates show without leading zeros.
        QCOMPARE(first, QStringList({"2", "品川 300 あ 12-34", "カローラ", "Ｇ", "トヨタ", "2019/4/15", "", "2027/4/14", "",
                                     "", "ZRE212-0001", "1800"}));

        QAbstractItemModel* policies = child<QTableView>(*w, "dbg_Insurance")->model();
        QCOMPARE(policies->rowCount(), 1);
        QStringList policy;
        for (int c = 0; c < policies->columnCount(); ++c)
            policy << policies->headerData(c, Qt::Horizontal).toString() + "=" + policies->index(0, c).data().toString();
        QCOMPARE(policy, QStringList({"保険ＩＤ=2", "証券番号=P-0001", "保険種類=総合自動車保険", "車両ＩＤ=2",
                                      "保証開始日=2026/4/1", "保証終了日=2027/4/1"}));
        QVERIFY(child<QTableView>(*w, "dbg_Sharyou")->editTriggers() == QAbstractItemView::NoEditTriggers);
    }

    void theListsAreEmptyWithoutVehiclesAndWhileAdding()
    {
        fillCustomer();
        file->exec(QStringLiteral("INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前) VALUES (5, '新顔')"));
        // Runs once for customer 5, who has no vehicles, and once for a new customer (empty ID).
        for (const QString& id : {QStringLiteral("5"), QString()}) {
            auto w = open(id);
            QVERIFY(w);
            QCOMPARE(child<QTableView>(*w, "dbg_Sharyou")->model()->rowCount(), 0);
            QCOMPARE(child<QTableView>(*w, "dbg_Insurance")->model()->rowCount(), 0);
            // As asserted, these queries return -1 when rows are found and 0 when none are: an
            // empty ID gives 0, customer 2's vehicles give -1, and customer 3's policies (none)
            // give 0. No message is shown for any of them.
            QCOMPARE(w->Query_Sharyou_Table(QString()), std::int16_t(0));
            QCOMPARE(w->Query_Sharyou_Table(QStringLiteral("2")), std::int16_t(-1));
            QCOMPARE(w->Query_Insurance_Table(QStringLiteral("3")), std::int16_t(0));
        }
        QVERIFY(tp->messages.shown.isEmpty());
    }

    void theMemoHoldsAtMost255Characters()
    {
        auto w = open(QString());
        QVERIFY(w);
        w->show();
        auto* memo = child<QPlainTextEdit>(*w, "txt_Kokyaku_Memo");
        // 253 characters plus a line break, which counts as two, reach the limit of 255.
        memo->setPlainText(QString(253, QChar(u'あ')));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return); // a line break counts two: 255
        // At the limit, the typed characters are dropped, and the stored memo ends with the CR LF.
        typeInto(memo, QStringLiteral("いう"));  // nothing more fits
        type(*w, "txt_Kokyaku_Name", QStringLiteral("長文"));
        w->cmd_OK_Click();
        QCOMPARE(w->iReturn_Value, std::int16_t(-1));
        QCOMPARE(file->customer(2)->value(QStringLiteral("顧客_メモ")).toString(),
                 QString(253, QChar(u'あ')) + QStringLiteral("\r\n"));
    }

    // A memo saved without an edit keeps its bytes, whatever its line ends; an edited one
    // is stored with CR LF.
    void theMemoKeepsItsBytesUnlessEdited_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF, untouched") << "一行目\r\n二行目\r\n" << false << "一行目\r\n二行目\r\n";
        QTest::newRow("LF, untouched") << "一行目\n二行目" << false << "一行目\n二行目";
        QTest::newRow("CR, untouched") << "一行目\r二行目" << false << "一行目\r二行目";
        // Once the memo is edited, every line end is stored as CR LF, including the original LF
        // and the newly typed break.
        QTest::newRow("LF, edited") << "一行目\n二行目" << true << "一行目\r\n二行目\r\n三行目";
    }
    void theMemoKeepsItsBytesUnlessEdited()
    {
        QFETCH(QString, stored);
        QFETCH(bool, edit);
        QFETCH(QString, expected);
        file->exec(QStringLiteral("INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前, 顧客_メモ) VALUES (2, '港', ?)"), {stored});
        auto w = open(QStringLiteral("2"));
        QVERIFY(w);
        w->show();
        if (edit) {
            auto* memo = child<QPlainTextEdit>(*w, "txt_Kokyaku_Memo");
            memo->moveCursor(QTextCursor::End);
            QTest::keyClick(memo, Qt::Key_Return);
            typeInto(memo, QStringLiteral("三行目"));
        }
        w->cmd_OK_Click();
        QCOMPARE(w->iReturn_Value, std::int16_t(-1));
        QCOMPARE(file->customer(2)->value(QStringLiteral("顧客_メモ")).toString(), expected);
    }

    void escAndEnterDoNotCloseTheWindow()
    {
        auto w = open(QString());
        QVERIFY(w);
        w->show();
        type(*w, "txt_Kokyaku_Name", QStringLiteral("入力中"));
        // Return in a field and Escape on the window both leave it open with nothing stored. Only
        // Cancel closes it, with return value 0.
        QTest::keyClick(child<QLineEdit>(*w, "txt_Kokyaku_Name"), Qt::Key_Return);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(file->customers(), 1);
        w->cmd_Cancel_Click();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->iReturn_Value, std::int16_t(0));
        QCOMPARE(file->customers(), 1);
    }

    void theEditMenu()
    {
        fillCustomer();
        auto w = open(QStringLiteral("2"));
        QVERIFY(w);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* menu = child<QMenu>(*w, "mnu_Edit");
        auto* cut = child<QAction>(*w, "mnu_Cut");
        auto* copy = child<QAction>(*w, "mnu_Copy");
        auto* paste = child<QAction>(*w, "mnu_Paste");
        auto* erase = child<QAction>(*w, "mnu_Delete");
        // The system clipboard is set or cleared before each check, because whether 貼り付け is
        // enabled depends on it holding text.
        QClipboard* clipboard = QGuiApplication::clipboard();
        auto* tel = child<QLineEdit>(*w, "txt_Kokyaku_Tel_No");

        // On a combo box only paste (with text on the clipboard) is offered.
        clipboard->setText(QStringLiteral("999"));
        child<QComboBox>(*w, "cmb_Kokyaku_Lank")->setFocus();
        // Emitting aboutToShow refreshes the actions' enabled states without opening the menu.
        emit menu->aboutToShow();
        QCOMPARE(QList<bool>({cut->isEnabled(), copy->isEnabled(), paste->isEnabled(), erase->isEnabled()}),
                 QList<bool>({false, false, true, false}));

        tel->setFocus();
        // In "03-1234-5678", the selection from 3 for 4 characters is "1234".
        tel->setSelection(3, 4); // "1234"
        clipboard->clear();
        emit menu->aboutToShow();
        QCOMPARE(QList<bool>({cut->isEnabled(), copy->isEnabled(), paste->isEnabled(), erase->isEnabled()}),
                 QList<bool>({true, true, false, true}));
        copy->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("1234"));
        // Cutting leaves "03--5678" with the cursor at 3. Pasting the clipboard there restores the
        // original number.
        cut->trigger();
        QCOMPARE(tel->text(), QStringLiteral("03--5678"));
        emit menu->aboutToShow(); // the clipboard holds text now
        QVERIFY(paste->isEnabled());
        paste->trigger();
        QCOMPARE(tel->text(), QStringLiteral("03-1234-5678"));
        // The first 3 characters, "03-", are erased without touching the clipboard, leaving
        // "1234-5678".
        tel->setSelection(0, 3);
        erase->trigger();
        QCOMPARE(tel->text(), QStringLiteral("1234-5678"));

        // A locked field gives its text but keeps it.
        auto* id = child<QLineEdit>(*w, "txt_Kokyaku_ID");
        // The locked ID field is given focus on purpose, so the edit menu acts on it: 切り取り copies
        // its text to the clipboard but leaves the field unchanged.
        id->setFocusPolicy(Qt::StrongFocus);
        id->setFocus();
        id->selectAll();
        cut->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("2"));
        QCOMPARE(id->text(), QStringLiteral("2"));
    }
};

MV_TEST_CLASS(TestKokyaku)
#include "tst_kokyaku.moc"
