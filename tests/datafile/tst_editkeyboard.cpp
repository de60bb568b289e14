// The edit windows by keyboard alone: Tab visits the fields in reading order on every
// page (never a tab header), Enter presses the focused button and nothing else, Esc
// cancels where the window has it.

#include "datafile/DataFileContext.h"
#include "datafile/EditWindow.h"
#include "datafile/edit/Company.h"
#include "datafile/edit/InsKind.h"
#include "datafile/edit/Insurance.h"
#include "datafile/edit/Kokyaku.h"
#include "datafile/edit/Maker.h"
#include "datafile/edit/ServiceMan.h"
#include "datafile/edit/Sharyou.h"
#include "datafile/edit/Shashu.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TextFit.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

using Maker = std::function<std::unique_ptr<datafile::EditWindow>(const datafile::DataFileContext&)>;

// Describes one edit window for the tests: a factory that builds it from the shared context, plus
// the three values handed to Set_OBject_Information in order (id, parent family, class). Only the
// vehicle and partner windows get a non-empty class here.
struct Kind {
    Maker make;
    QString id;
    datafile::Family parent;
    QString cls;
};

// Maps a window objectName to its Kind by exact comparison. Any name that matches none of the
// branches falls through to form_ServiceMan, so a mistyped window name in a data row quietly tests
// the employee window instead of failing.
Kind kind(const QString& window)
{
    if (window == u"form_Kokyaku")
        return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_Kokyaku>(c); }, u"顧客"_s, datafile::Family::Customer, {}};
    if (window == u"form_Sharyou")
        return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_Sharyou>(c); }, u"在庫車両"_s, datafile::Family::Vehicle, u"在庫"_s};
    if (window == u"form_Shashu")
        return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_Shashu>(c); }, u"車種"_s, datafile::Family::VehicleType, {}};
    if (window == u"form_Maker")
        return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_Maker>(c); }, u"メーカー"_s, datafile::Family::Maker, {}};
    if (window == u"form_Company")
        return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_Company>(c); }, u"ディーラー"_s, datafile::Family::Partner,
                u"ディーラー"_s};
    if (window == u"form_Insurance")
        return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_Insurance>(c); }, u"保険"_s, datafile::Family::Insurance, {}};
    if (window == u"form_InsKind")
        return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_InsKind>(c); }, u"保険種類"_s, datafile::Family::InsuranceKind, {}};
    return {[](const datafile::DataFileContext& c) { return std::make_unique<datafile::form_ServiceMan>(c); }, u"従業員"_s, datafile::Family::Employee, {}};
}

// The objectNames focus visits from `first`, pressing Tab until it comes back.
QStringList tabRound(QWidget& window, QWidget* first)
{
    // Collects the objectName of each widget that takes focus, in order, starting with `first`
    // itself.
    QStringList names;
    first->setFocus(Qt::TabFocusReason);
    // The 60-step cap stops a focus chain that never returns to `first` from looping forever. Such
    // a chain yields a long list that fails the comparison instead of hanging the run.
    for (int i = 0; i < 60; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // The i > 0 guard matters because `first` is focused on the opening pass. Without it the
        // loop would stop at once and return an empty list.
        if (!focused || (i > 0 && focused == first))
            break;
        names << focused->objectName();
        // Tab is sent to whichever widget holds focus at that moment, as a real keystroke would
        // be, so each press starts from where the previous one left focus.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

} // namespace

// Each test gets a fresh platform, default settings and a fresh copy of the initial database, then
// opens a window that is adding a new record.
class TestEditKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    // A default-constructed context shared by every window the factories build.
    datafile::DataFileContext context;
    // The temporary directory lives as long as the test object. Every test reuses the same file
    // path inside it.
    QTemporaryDir dir;
    QString path;

    // A window adding a new record, shown and active.
    std::unique_ptr<datafile::EditWindow> adding(const QString& window)
    {
        // Order matters here: the database and the object information are set before Add_Proc,
        // which prepares the window for a new record.
        const Kind k = kind(window);
        auto w = k.make(context);
        w->Set_DBName(db::DatabaseHandle::file(path));
        w->Set_OBject_Information(k.id, k.parent, k.cls);
        // A refused Add_Proc or a window that never becomes active gives nullptr. Each test checks
        // that with QVERIFY(w) before using it.
        if (!w->Add_Proc())
            return nullptr;
        w->show();
        w->activateWindow();
        // The window must be the active one so that key clicks and QApplication::focusWidget refer
        // to its widgets. The wait returns false if activation times out.
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            return nullptr;
        return w;
    }

private Q_SLOTS:
    void init()
    {
        // A new TestPlatform per test, so messages and scripted answers from one test never reach
        // the next.
        tp = std::make_unique<test::TestPlatform>();
        // Settings are reset to a default-constructed value before Default_Config runs, so nothing
        // a previous test changed carries over.
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        path = dir.filePath(u"data.mdb"_s);
        // The old file is removed before copying, so each test starts from the unmodified initial
        // database rather than one an earlier test saved into.
        QFile::remove(path);
        QVERIFY(mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path));
    }
    // Dropping the platform after every test pairs with init building a new one.
    void cleanup() { tp.reset(); }

    // Each row gives the complete Tab cycle expected from its first name. Fields above the tabs
    // lead every page of their window, and OK then Cancel close every cycle. No tab header appears
    // in any list.
    void tabVisitsFieldsInReadingOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // Shared tail of every cycle: focus goes from the last field to OK, then Cancel, then back
        // to the start.
        const QStringList buttons = {u"cmd_OK"_s, u"cmd_Cancel"_s};
        const QStringList customer = {u"txt_Kokyaku_Name"_s, u"txt_Kokyaku_Furigana"_s};
        QTest::newRow("customer: 顧客") << "form_Kokyaku" << 0
                                        << customer + QStringList{u"txt_Kokyaku_Yubinn"_s,
                                                                  u"txt_Kokyaku_Todoufukenn"_s,
                                                                  u"txt_Kokyaku_Shichousonn"_s,
                                                                  u"txt_Kokyaku_Tatemono"_s,
                                                                  u"txt_Kokyaku_Tel_No"_s,
                                                                  u"txt_Kokyaku_Fax_No"_s,
                                                                  u"txt_Kokyaku_Keitai_No"_s,
                                                                  u"txt_Kokyaku_Name_1"_s,
                                                                  u"txt_Kokyaku_Furigana_1"_s,
                                                                  u"txt_Kokyaku_Mail"_s,
                                                                  u"cmb_Kokyaku_Kubunn"_s,
                                                                  u"cmb_Kokyaku_Lank"_s} + buttons;
        QTest::newRow("customer: 車両･保険") << "form_Kokyaku" << 1
                                             << customer + QStringList{u"dbg_Sharyou"_s, u"dbg_Insurance"_s} + buttons;
        QTest::newRow("customer: メモ") << "form_Kokyaku" << 2
                                        << customer + QStringList{u"txt_Kokyaku_Memo"_s} + buttons;
        // Used by both the customer and the policy document pages. The button with index 1 comes
        // before index 0 in the expected order.
        const QStringList documents = {u"lvwDataDoc"_s, u"cmdDataDoc(1)"_s, u"cmdDataDoc(0)"_s, u"cmdDataDoc(2)"_s,
                                       u"cmdDataDoc(3)"_s};
        QTest::newRow("customer: ドキュメント") << "form_Kokyaku" << 3 << customer + documents + buttons;

        // The class options are one stop.
        const QStringList vehicle = {u"txt_Sharyou_No"_s, u"opt_CLass(0)"_s};
        // Each date box is followed by its own cmd_Date button, with indices 0 to 4 in reading
        // order.
        QTest::newRow("vehicle: 車両")
            << "form_Sharyou" << 0
            << vehicle + QStringList{u"txt_Shashu_ID"_s,     u"cmd_Shashu_Refer"_s,  u"txt_Shatai_No"_s,
                                     u"txt_Haikiryou"_s,     u"txt_Shiyou"_s,        u"txt_Shonenn_Date"_s,
                                     u"cmd_Date(0)"_s,       u"txt_Shakenn_Date"_s,  u"cmd_Date(1)"_s,
                                     u"txt_Shakenn_Purge"_s, u"cmd_Date(2)"_s,       u"txt_Tenkenn_Date"_s,
                                     u"cmd_Date(3)"_s,       u"txt_Tenkenn_Purge"_s, u"cmd_Date(4)"_s,
                                     u"txt_Bikou"_s} + buttons;
        QTest::newRow("vehicle: 顧客･ﾃﾞｨｰﾗｰ･保険")
            << "form_Sharyou" << 1
            << vehicle + QStringList{u"txt_Kokyaku_ID"_s, u"cmd_Kokyaku_Refer"_s, u"txt_Company_ID"_s,
                                     u"cmd_Company_Refer"_s, u"dbg_Insurance"_s} + buttons;
        QTest::newRow("vehicle: 価格･メモ")
            << "form_Sharyou" << 2 << vehicle + QStringList{u"txt_Sharyou_Price"_s, u"txt_Sharyou_Memo"_s} + buttons;

        QTest::newRow("vehicle type") << "form_Shashu" << 0
                                      << QStringList{u"txt_Shashu_Name"_s, u"txt_Shashu_Grade"_s,
                                                     u"txt_Shashu_Katashiki"_s, u"txt_Maker_ID"_s,
                                                     u"cmd_Maker_Refer"_s, u"txt_Shashu_Memo"_s} + buttons;
        QTest::newRow("maker") << "form_Maker" << 0
                               << QStringList{u"txt_Maker_Name"_s, u"txt_Maker_Memo"_s} + buttons;

        const QStringList partner = {u"txt_Company_Name"_s, u"txt_Company_Furigana"_s};
        QTest::newRow("partner: 情報")
            << "form_Company" << 0
            << partner + QStringList{u"txt_Company_Yubinn"_s,    u"txt_Company_Todoufukenn"_s,
                                     u"txt_Company_Shichousonn"_s, u"txt_Company_Tatemono"_s,
                                     u"txt_Company_Tel_No"_s,    u"txt_Company_Fax_No"_s,
                                     u"txt_Company_Keitai_No"_s, u"txt_Company_Tantou_1"_s,
                                     u"txt_Company_Tantou_2"_s,  u"txt_Company_Mail"_s} + buttons;
        QTest::newRow("partner: メモ") << "form_Company" << 1
                                       << partner + QStringList{u"txt_Company_Memo"_s} + buttons;

        // The employee window has no shared prefix list. Its memo page repeats only name and
        // reading, without section or post.
        QTest::newRow("employee: 情報")
            << "form_ServiceMan" << 0
            << QStringList{u"txt_ServiceMan_Name"_s,        u"txt_ServiceMan_Furigana"_s,
                           u"txt_ServiceMan_Section"_s,     u"txt_ServiceMan_Post"_s,
                           u"txt_ServiceMan_Yubinn"_s,      u"txt_ServiceMan_Todoufukenn"_s,
                           u"txt_ServiceMan_Shichousonn"_s, u"txt_ServiceMan_Tatemono"_s,
                           u"txt_ServiceMan_Tel_No"_s,      u"txt_ServiceMan_Fax_No"_s,
                           u"txt_ServiceMan_Keitai_No"_s,   u"txt_ServiceMan_Mail"_s} + buttons;
        QTest::newRow("employee: メモ")
            << "form_ServiceMan" << 1
            << QStringList{u"txt_ServiceMan_Name"_s, u"txt_ServiceMan_Furigana"_s, u"txt_ServiceMan_Memo"_s} + buttons;

        // On the policy window only the policy number sits above the tabs, so it leads every page.
        const QStringList policy = {u"txt_Insurance_No"_s};
        QTest::newRow("policy: 契約内容１")
            << "form_Insurance" << 0
            << policy + QStringList{u"txt_InsKind_ID"_s,           u"cmd_InsKind_Refer"_s,  u"txt_Insurance_Start_Date"_s,
                                    u"cmd_Date(0)"_s,              u"txt_Insurance_End_Date"_s, u"cmd_Date(1)"_s,
                                    u"txt_Insurance_Bikou"_s,      u"txt_Sharyou_ID"_s,     u"cmd_Sharyou_Refer"_s,
                                    u"txt_Kokyaku_ID"_s,           u"cmd_Kokyaku_Refer"_s,  u"cmdOwner"_s} + buttons;
        QTest::newRow("policy: 契約内容２")
            << "form_Insurance" << 1
            << policy + QStringList{u"ListView1"_s, u"cmd_Add_Collection"_s, u"cmd_Edit_Collection"_s,
                                    u"cmd_Delete_Collection"_s, u"txt_Insurance_Shiharai"_s} + buttons;
        QTest::newRow("policy: メモ") << "form_Insurance" << 2 << policy + QStringList{u"txt_Insurance_Memo"_s} + buttons;
        QTest::newRow("policy: ドキュメント") << "form_Insurance" << 3 << policy + documents + buttons;
        // Single-page window: the page is 0, and the tab switch below is skipped if no SSTab1
        // exists.
        QTest::newRow("insurance kind: 情報")
            << "form_InsKind" << 0
            << QStringList{u"txt_InsKind_Name"_s, u"txt_InsCompany_ID"_s, u"cmd_InsCompany_Refer"_s, u"ListView1"_s,
                           u"cmd_Add_Lvw"_s, u"cmd_Edit_Lvw"_s, u"cmd_Delete_Lvw"_s} + buttons;
    }
    void tabVisitsFieldsInReadingOrder()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QStringList, order);
        auto w = adding(window);
        QVERIFY(w);
        // Windows without a tab widget named SSTab1 ignore the page column.
        if (auto* tabs = w->findChild<QTabWidget*>(u"SSTab1"_s))
            tabs->setCurrentIndex(page);
        // The whole cycle is compared, so a missing, extra or reordered stop all fail the row.
        QCOMPARE(tabRound(*w, w->findChild<QWidget*>(order.first())), order);
    }

    void enterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::newRow("customer") << "form_Kokyaku" << "txt_Kokyaku_Name";
        QTest::newRow("maker") << "form_Maker" << "txt_Maker_Name";
    }
    // Checks that Return and keypad Enter in text boxes and combo boxes leave the window open, and
    // that Return on a focused OK saves.
    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        auto w = adding(window);
        QVERIFY(w);
        auto* name = w->findChild<QLineEdit*>(field);
        name->setFocus();
        // The typed text is what the final query expects to find stored.
        QTest::keyClicks(name, "ABC");
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w->isVisible()); // Enter in a text box submits nothing
        // Nor in a combo box that takes typing (the customer's class and rank).
        for (QComboBox* combo : w->findChildren<QComboBox*>()) {
            combo->setFocus();
            // For an editable combo the key goes to its inner line edit, which is where typing
            // lands. Other combos receive it directly.
            QTest::keyClick(combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : combo, Qt::Key_Return);
            // The combo's objectName is the failure message, so the offending control is named.
            QVERIFY2(w->isVisible(), qPrintable(combo->objectName()));
        }

        auto* ok = w->findChild<QPushButton*>(u"cmd_OK"_s);
        ok->setFocus();
        // With focus on OK, Return must close the window and report success as -1.
        QTest::keyClick(ok, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->iReturn_Value, std::int16_t(-1));
        // sDataID holds the new record's ID. The table queried depends on which of the two windows
        // is being tested.
        const auto saved = db::Database::open(path).firstRow(
            window == u"form_Kokyaku" ? u"SELECT 顧客_名前 FROM T_顧客 WHERE 顧客_ＩＤ = ?"_s
                                      : u"SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ = ?"_s,
            {w->sDataID.toLongLong()});
        QVERIFY(saved);
        QCOMPARE(saved->value(0).toString(), u"ABC"_s);
    }

    // Every caption, label, button and column header fits its control on every page, and
    // so do a date, its era and a record ID of the most digits a link takes.
    void textsFit_data()
    {
        // One row per edit window, named by the window itself.
        QTest::addColumn<QString>("window");
        for (const char* window : {"form_Kokyaku", "form_Sharyou", "form_Shashu", "form_Maker", "form_Company",
                                   "form_ServiceMan", "form_Insurance", "form_InsKind"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void textsFit()
    {
        QFETCH(QString, window);
        auto w = adding(window);
        QVERIFY(w);
        QList<test::SampleText> samples;
        // Only date, era-date and ID boxes get sample text. Every other line edit is checked with
        // whatever the window put in it.
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            const QString name = box->objectName();
            // The suffix tests do not overlap: a name ending in _Date1 does not end in _Date, so
            // their order is irrelevant.
            if (name.endsWith(u"_Date"_s) || name.endsWith(u"_Purge"_s))
                samples.append({name, u"2026/12/31"_s});
            else if (name.endsWith(u"_Date1"_s) || name.endsWith(u"_Purge1"_s))
                samples.append({name, u"平成31年12月31日"_s});
            else if (name.endsWith(u"_ID"_s) && name != u"txt_Sharyou_Kokyaku_ID"_s)
                samples.append({name, u"9999"_s});
        }
        // An empty list is expected, so any name it returns marks text that did not fit its
        // control.
        QCOMPARE(test::cutTexts(*w, samples), QStringList{});
    }

    void escCancelsWhereTheWindowHasIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("cancels");
        // The customer window alone keeps Esc to itself.
        QTest::newRow("customer") << "form_Kokyaku" << false;
        // True means Esc should close the window. Policy and insurance kind are the other windows
        // that keep it.
        QTest::newRow("vehicle") << "form_Sharyou" << true;
        QTest::newRow("vehicle type") << "form_Shashu" << true;
        QTest::newRow("maker") << "form_Maker" << true;
        QTest::newRow("partner") << "form_Company" << true;
        QTest::newRow("employee") << "form_ServiceMan" << true;
        QTest::newRow("policy") << "form_Insurance" << false;
        QTest::newRow("insurance kind") << "form_InsKind" << false;
    }
    void escCancelsWhereTheWindowHasIt()
    {
        QFETCH(QString, window);
        QFETCH(bool, cancels);
        auto w = adding(window);
        QVERIFY(w);
        // Esc is sent to the focused widget, or to the window itself if none has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
        // The window stays visible exactly when it does not cancel.
        QCOMPARE(w->isVisible(), !cancels);
        // Whether Esc closes the window or not, the result stays 0 because nothing was saved.
        QCOMPARE(w->iReturn_Value, std::int16_t(0));
    }
};

MV_TEST_CLASS(TestEditKeyboard)
#include "tst_editkeyboard.moc"
