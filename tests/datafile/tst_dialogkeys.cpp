// The data file's dialogs by keyboard: Enter presses the focused button and nothing from
// a text box, the cursor starts in the first field, and what a field names shows as soon
// as the field is left (a linked record's name, a date's era).

#include "datafile/DataFileContext.h"
#include "datafile/EditWindow.h"
#include "datafile/ObjSelDialog.h"
#include "datafile/QryDialog.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "datafile/edit/Company.h"
#include "datafile/edit/InsKind.h"
#include "datafile/edit/InsOrderDialog.h"
#include "datafile/edit/InsSpecDialog.h"
#include "datafile/edit/Insurance.h"
#include "datafile/edit/Kokyaku.h"
#include "datafile/edit/Maker.h"
#include "datafile/edit/RefInsSpec.h"
#include "datafile/edit/ServiceMan.h"
#include "datafile/edit/Sharyou.h"
#include "datafile/edit/Shashu.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "support/Controls.h"
#include "support/Keyboard.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace mv;
using namespace mv::datafile;
using namespace Qt::StringLiterals;
using mv::test::control;

namespace {

// Recipe for one edit window as the tests open it: make builds the window over the shared context,
// and id, parent and cls are the three arguments opened() later passes to Set_OBject_Information.
struct Kind {
    std::function<std::unique_ptr<EditWindow>(const DataFileContext&)> make;
    QString id;
    Family parent;
    QString cls;
};

// The lambda captures nothing, so the only thing a Kind carries about the window is its type W.
// cls defaults to empty for windows that are given no class word.
template <typename W>
Kind kindOf(const QString& id, Family parent, const QString& cls = {})
{
    return {[](const DataFileContext& c) { return std::make_unique<W>(c); }, id, parent, cls};
}

// Maps a window's name to its Kind by exact comparison. Any name not matched above falls through
// to the employee window, so "form_ServiceMan" has no branch of its own. A window added to
// kEditWindows needs its own branch here, or it opens as the employee window.
Kind kind(const QString& window)
{
    if (window == u"form_Kokyaku")
        return kindOf<form_Kokyaku>(u"顧客"_s, Family::Customer);
    // Only the vehicle and dealer windows get a class word. For vehicles it is 顧客所有, the same
    // 車両_区分 value as the vehicle row seeded in init().
    if (window == u"form_Sharyou")
        return kindOf<form_Sharyou>(u"顧客所有車両"_s, Family::Vehicle, u"顧客所有"_s);
    if (window == u"form_Shashu")
        return kindOf<form_Shashu>(u"車種"_s, Family::VehicleType);
    if (window == u"form_Maker")
        return kindOf<form_Maker>(u"メーカー"_s, Family::Maker);
    if (window == u"form_Company")
        return kindOf<form_Company>(u"ディーラー"_s, Family::Partner, u"ディーラー"_s);
    if (window == u"form_Insurance")
        return kindOf<form_Insurance>(u"保険"_s, Family::Insurance);
    if (window == u"form_InsKind")
        return kindOf<form_InsKind>(u"保険種類"_s, Family::InsuranceKind);
    return kindOf<form_ServiceMan>(u"従業員"_s, Family::Employee);
}

// The eight edit windows tried by the table-driven tests. The order matters:
// theCursorStartsInTheFirstField_data pairs entry i with entry i of its own list of first fields.
const QStringList kEditWindows = {u"form_Kokyaku"_s, u"form_Sharyou"_s,   u"form_Shashu"_s,  u"form_Maker"_s,
                                  u"form_Company"_s, u"form_ServiceMan"_s, u"form_Insurance"_s, u"form_InsKind"_s};

// Leaves `field` as the user does: types `text` over what it held and presses Tab.
void typeAndLeave(QLineEdit* field, const QString& text)
{
    // Focus comes with TabFocusReason, as if the user had tabbed in. Select-all plus Delete
    // empties the box, so the text replaces the old content instead of being appended to it. The
    // closing Tab moves focus on, and that is the "leaving" the tests check for. An empty `text`
    // just leaves the box emptied.
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    test::typeInto(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

// Every test function and every data row runs between init() and cleanup(). Each one gets a fresh
// fake platform and a fresh copy of the template data file, so no test sees another's edits or
// messages.
class TestDialogKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    // Owns the temporary folder; path points inside it. cleanup() resets it, which removes the
    // data file.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    DataFileContext context;

    // Builds the window named by `window`, points it at this test's file and gives it its object
    // information. It then loads a new record when id is empty (Add_Proc) or record id otherwise
    // (Update_Proc). If the load or test::activate fails it returns null, so every caller QVERIFYs
    // the result before touching controls. The database name and object information are set before
    // the load is called.
    std::unique_ptr<EditWindow> opened(const QString& window, const QString& id = {})
    {
        const Kind k = kind(window);
        auto w = k.make(context);
        w->Set_DBName(db::DatabaseHandle::file(path));
        w->Set_OBject_Information(k.id, k.parent, k.cls);
        if (!(id.isEmpty() ? w->Add_Proc() : w->Update_Proc(id)))
            return nullptr;
        // A window that cannot be activated is also given back as null rather than half-ready.
        if (!test::activate(*w))
            return nullptr;
        return w;
    }

private Q_SLOTS:
    void init()
    {
        // Fresh fake platform with its clock fixed at 2026-06-10 09:55. The era tests depend on
        // it: "7/1" with no year is expected as 令和8年7月1日 because the year comes from this clock.
        tp = std::make_unique<test::TestPlatform>();
        tp->clock.set(2026, 6, 10, 9, 55);
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(u"data.mdb"_s);
        // The seeded rows take IDs after the template's own row, and the tests rely on those
        // numbers. Customers 山田太郎=2 and 佐藤花子=3; maker トヨタ=2; vehicle type カローラ=2 (maker 2);
        // partners 東京トヨペット=2 and 東海損保=3; insurance kind 自動車保険=2 (insurer 3). Vehicle 2 is
        // 品川500あ1001, owned by customer 3, type 2, dealer 2.
        QVERIFY(test::copyProgramFile(u"初期化DB1.mdb"_s, path));
        db::Database::open(path).executeScript(
            u"INSERT INTO T_顧客 (顧客_名前) VALUES ('山田太郎'), ('佐藤花子');"
            "INSERT INTO T_メーカー (メーカー_名前) VALUES ('トヨタ');"
            "INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_メーカー_ＩＤ) VALUES ('カローラ', 'G', 2);"
            "INSERT INTO T_取引先 (取引先_名前, 取引先_区分) VALUES ('東京トヨペット', 'ディーラー'),"
            "  ('東海損保', '損保会社');"
            "INSERT INTO T_保険種類 (保険種類_名前, 保険種類_損保会社_ＩＤ) VALUES ('自動車保険', 3);"
            "INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ)"
            "  VALUES ('品川500あ1001', '顧客所有', 3, 2, 2);"_s);
        // Global settings are reset, then defaults and the object collection are rebuilt, so state
        // left by an earlier test cannot leak in. The context is rebuilt last and pointed at this
        // test's file.
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        Make_Object_Collection();
        context = DataFileContext{};
        context.database = mv::db::DatabaseHandle::file(path);
    }
    void cleanup()
    {
        // The folder and data file go first, then the fake platform.
        dir.reset();
        tp.reset();
    }

    // Enter on any focused push button presses that one button; Enter in any text box
    // presses none, in every dialog of the data file.
    void enterPressesOnlyTheFocusedButton_data()
    {
        // Each row's tag doubles as the selector the test parses. "selection X" opens the refer
        // dialog on X, "search"/"narrowing" open the query dialog, and the rest name a window
        // directly.
        QTest::addColumn<QString>("dialog");
        for (const QString& window : kEditWindows)
            QTest::newRow(qPrintable(window)) << window;
        for (const char* other : {"selection 顧客", "selection 車両", "object selection", "search 顧客",
                                  "search 車両 by date", "narrowing 車両", "form_InsOrder", "form_InsSpec",
                                  "form_Ref_InsSpec"})
            QTest::newRow(other) << QString::fromUtf8(other);
    }
    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(QString, dialog);
        std::unique_ptr<QWidget> shown;
        // Refer dialog opened on 車両. It is made for every row, but only the search and narrowing
        // rows use it, as the owner passed to Open_Dialog_Modul.
        form_Refer_Dialog owner(context);
        owner.Open_Dialog(u"車両"_s, db::DatabaseHandle::file(path));
        if (kEditWindows.contains(dialog)) {
            shown = opened(dialog);
        } else if (dialog.startsWith(u"selection ")) {
            auto d = std::make_unique<form_Refer_Dialog>(context);
            // mid(10) drops the 10 characters of "selection ", so "selection 車両" opens the refer
            // dialog on 車両.
            d->Open_Dialog(dialog.mid(10), db::DatabaseHandle::file(path));
            shown = std::move(d);
        } else if (dialog == u"object selection") {
            auto d = std::make_unique<form_OBjSel_Dialog>(context);
            d->Open_Dialog(u"対象の選択"_s);
            shown = std::move(d);
        } else if (dialog.startsWith(u"search ") || dialog.startsWith(u"narrowing ")) {
            const bool search = dialog.startsWith(u"search ");
            // A tag containing 顧客 picks the customer family and anything else the vehicle family.
            // The mode argument below is 1 for search and 2 for narrowing.
            const Family family = dialog.contains(u"顧客") ? Family::Customer : Family::Vehicle;
            auto d = std::make_unique<form_Qry_Dialog>(context);
            d->Open_Dialog_Modul(familyWord(family), family, {}, search ? 1 : 2, owner);
            // The "by date" row clicks option item 5 before the check, so the keys are also tried
            // on that variant of the query dialog.
            if (dialog.endsWith(u"by date"))
                d->opt_Item_Click(5);
            shown = std::move(d);
        } else if (dialog == u"form_InsOrder") {
            auto d = std::make_unique<form_InsOrder>();
            d->Window_Reflesh(u"対人賠償"_s);
            shown = std::move(d);
        } else if (dialog == u"form_InsSpec") {
            auto d = std::make_unique<form_InsSpec>();
            d->Window_Reflesh();
            shown = std::move(d);
        } else {
            auto d = std::make_unique<form_Ref_InsSpec>();
            // Loads policy kind "2" from the file. A failed load stops the row here instead of
            // checking an empty dialog.
            QVERIFY(d->Window_Refresh(u"2"_s, db::DatabaseHandle::file(path)));
            shown = std::move(d);
        }
        QVERIFY(shown);
        // An empty list passes. Any entry test::enterFaults returns fails the row and is printed
        // by QCOMPARE.
        QCOMPARE(test::enterFaults(*shown), QStringList{});
    }

    // Every edit window opens with the cursor in its first field: typing goes there.
    void theCursorStartsInTheFirstField_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("field");
        // One expected first field per kEditWindows entry, in the same order.
        const QStringList first = {u"txt_Kokyaku_Name"_s, u"txt_Sharyou_No"_s,      u"txt_Shashu_Name"_s,
                                   u"txt_Maker_Name"_s,   u"txt_Company_Name"_s,    u"txt_ServiceMan_Name"_s,
                                   u"txt_Insurance_No"_s, u"txt_InsKind_Name"_s};
        for (int i = 0; i < kEditWindows.size(); ++i)
            QTest::newRow(qPrintable(kEditWindows[i] + u" add"_s)) << kEditWindows[i] << false << first[i];
        // The update rows open record 2, which init() seeded: vehicle 品川500あ1001 and maker トヨタ.
        QTest::newRow("form_Sharyou update") << u"form_Sharyou"_s << true << u"txt_Sharyou_No"_s;
        QTest::newRow("form_Maker update") << u"form_Maker"_s << true << u"txt_Maker_Name"_s;
    }
    void theCursorStartsInTheFirstField()
    {
        QFETCH(QString, window);
        QFETCH(bool, update);
        QFETCH(QString, field);
        // An empty QString gives an add; "2" gives an update of the seeded record.
        auto w = opened(window, update ? u"2"_s : QString());
        QVERIFY(w);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), field);
        auto* box = control<QLineEdit>(*w, field);
        // Moves the caret to the end without selecting, so typing appends instead of replacing a
        // selection. On "form_Maker update" the box holds トヨタ, so the expected text is トヨタﾃｽﾄ; on
        // an add it starts empty.
        box->end(false);
        const QString before = box->text();
        // The text is typed into whatever has focus, not into `box`. The comparison therefore only
        // holds if the focused widget really is the named field.
        test::typeInto(focused, u"ﾃｽﾄ"_s);
        QCOMPARE(box->text(), before + u"ﾃｽﾄ"_s);
    }

    // An ID typed by hand shows the name it links to once the field is left, as 選択
    // would; one that names nothing (unknown, empty, not a number) clears the name
    // without a message box.
    void aTypedLinkShowsItsNameOnLeaving_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("idField");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // Each call adds two rows: the real link, and the same link with "99", which matches no
        // seeded row and must clear the name.
        auto rows = [](const char* what, const QString& window, const QString& idField, const QString& nameField,
                       const QString& id, const QString& name) {
            const QString tag = QString::fromUtf8(what);
            QTest::newRow(qPrintable(tag)) << window << idField << nameField << id << name;
            QTest::newRow(qPrintable(tag + u", unknown"_s)) << window << idField << nameField << u"99"_s << QString();
        };
        rows("vehicle type of a vehicle", u"form_Sharyou"_s, u"txt_Shashu_ID"_s, u"txt_Shashu_Name"_s, u"2"_s,
             u"カローラ"_s);
        // A full-width ２ must resolve like 2, to maker トヨタ.
        rows("maker of a vehicle type (full-width digit)", u"form_Shashu"_s, u"txt_Maker_ID"_s, u"txt_Maker_Name"_s,
             u"２"_s, u"トヨタ"_s);
        rows("owner of a vehicle", u"form_Sharyou"_s, u"txt_Kokyaku_ID"_s, u"txt_Kokyaku_Name"_s, u"3"_s,
             u"佐藤花子"_s);
        rows("dealer of a vehicle", u"form_Sharyou"_s, u"txt_Company_ID"_s, u"txt_Company_Name"_s, u"2"_s,
             u"東京トヨペット"_s);
        rows("insurance kind of a policy", u"form_Insurance"_s, u"txt_InsKind_ID"_s, u"txt_InsKind_Name"_s, u"2"_s,
             u"自動車保険"_s);
        rows("vehicle of a policy", u"form_Insurance"_s, u"txt_Sharyou_ID"_s, u"txt_Sharyou_No"_s, u"2"_s,
             u"品川500あ1001"_s);
        rows("holder of a policy", u"form_Insurance"_s, u"txt_Kokyaku_ID"_s, u"txt_Kokyaku_Name"_s, u"2"_s,
             u"山田太郎"_s);
        rows("insurer of an insurance kind", u"form_InsKind"_s, u"txt_InsCompany_ID"_s, u"txt_InsCompany_Name"_s,
             u"3"_s, u"東海損保"_s);
        QTest::newRow("owner of a vehicle, emptied") << u"form_Sharyou"_s << u"txt_Kokyaku_ID"_s
                                                     << u"txt_Kokyaku_Name"_s << QString() << QString();
        QTest::newRow("maker of a vehicle type, emptied") << u"form_Shashu"_s << u"txt_Maker_ID"_s
                                                          << u"txt_Maker_Name"_s << QString() << QString();
        QTest::newRow("holder of a policy, not a number") << u"form_Insurance"_s << u"txt_Kokyaku_ID"_s
                                                          << u"txt_Kokyaku_Name"_s << u"abc"_s << QString();
    }
    void aTypedLinkShowsItsNameOnLeaving()
    {
        QFETCH(QString, window);
        QFETCH(QString, idField);
        QFETCH(QString, nameField);
        QFETCH(QString, id);
        QFETCH(QString, name);
        auto w = opened(window);
        QVERIFY(w);
        auto* idBox = control<QLineEdit>(*w, idField);
        auto* nameBox = control<QLineEdit>(*w, nameField);
        // A name shown before, so that clearing it shows too.
        nameBox->setText(u"(前の名前)"_s);
        // The link is typed, then left by Tab. After that, no message may have appeared and the
        // window must still be open, including for the unknown, emptied and non-numeric rows.
        typeAndLeave(idBox, id);
        QCOMPARE(nameBox->text(), name);
        QVERIFY(tp->messages.shown.isEmpty());
        QVERIFY(w->isVisible());
    }

    // 車両の持主 takes the owner of a vehicle whose ID was typed; a policy without a
    // holder takes it at once, as after 選択.
    void theOwnerOfATypedVehicle()
    {
        auto w = opened(u"form_Insurance"_s);
        QVERIFY(w);
        auto* holder = control<QLineEdit>(*w, u"txt_Kokyaku_ID"_s);
        auto* holderName = control<QLineEdit>(*w, u"txt_Kokyaku_Name"_s);
        // Vehicle 2 belongs to customer 3. With the holder still empty, the holder ID and name
        // fill in at once.
        typeAndLeave(control<QLineEdit>(*w, u"txt_Sharyou_ID"_s), u"2"_s);
        QCOMPARE(holder->text(), u"3"_s);
        QCOMPARE(holderName->text(), u"佐藤花子"_s);

        // The holder is changed by hand to customer 2. Pressing Return on the focused 車両の持主 button
        // then puts vehicle 2's owner, customer 3, back.
        typeAndLeave(holder, u"2"_s);
        QCOMPARE(holderName->text(), u"山田太郎"_s);
        auto* owner = control<QPushButton>(*w, u"cmdOwner"_s);
        owner->setFocus();
        QTest::keyClick(owner, Qt::Key_Return);
        QCOMPARE(holder->text(), u"3"_s);
        QCOMPARE(holderName->text(), u"佐藤花子"_s);
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // A date typed by hand shows its era once the field is left; what is no date leaves
    // the era empty (the check at OK names it).
    void aTypedDateShowsItsEraOnLeaving_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("era");
        const QString vehicle = u"form_Sharyou"_s, policy = u"form_Insurance"_s;
        // With the clock in 2026, "2026/6/10" comes out in 令和8.
        QTest::newRow("vehicle, full date") << vehicle << u"txt_Shakenn_Date"_s << u"2026/6/10"_s << u"令和8年6月10日"_s;
        // "98" is taken as 1998, which is 平成10. "2026/2/30" is no real day, so its era stays
        // empty.
        QTest::newRow("vehicle, two-digit year") << vehicle << u"txt_Shonenn_Date"_s << u"98/4/1"_s
                                                 << u"平成10年4月1日"_s;
        QTest::newRow("vehicle, month and day") << vehicle << u"txt_Tenkenn_Purge"_s << u"7/1"_s << u"令和8年7月1日"_s;
        QTest::newRow("vehicle, no such day") << vehicle << u"txt_Shakenn_Date"_s << u"2026/2/30"_s << QString();
        QTest::newRow("vehicle, emptied") << vehicle << u"txt_Shakenn_Date"_s << QString() << QString();
        QTest::newRow("policy, start") << policy << u"txt_Insurance_Start_Date"_s << u"2026/6/10"_s
                                       << u"令和8年6月10日"_s;
        QTest::newRow("policy, end, not a date") << policy << u"txt_Insurance_End_Date"_s << u"abc"_s << QString();
    }
    void aTypedDateShowsItsEraOnLeaving()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, era);
        auto w = opened(window);
        QVERIFY(w);
        // Each date field's era box has the field's name plus "1", e.g. txt_Shakenn_Date1.
        auto* eraBox = control<QLineEdit>(*w, field + u'1');
        // A placeholder is put in first, so that a clearing shows as a change.
        eraBox->setText(u"(前の和暦)"_s);
        typeAndLeave(control<QLineEdit>(*w, field), typed);
        QCOMPARE(eraBox->text(), era);
        QVERIFY(tp->messages.shown.isEmpty());
    }

    // The object selection: Enter on a kind, or a double-click, acts as 選択.
    void aKindIsChosenByEnterOrDoubleClick_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double-click") << true;
    }
    void aKindIsChosenByEnterOrDoubleClick()
    {
        QFETCH(bool, doubleClick);
        form_OBjSel_Dialog d(context);
        d.Open_Dialog(u"対象の選択"_s);
        QVERIFY(test::activate(d));
        auto* list = control<QListWidget>(d, u"LstObject"_s);
        // The kind list holds focus as soon as the dialog is active, which is what lets Enter
        // reach it.
        QCOMPARE(QApplication::focusWidget(), list);
        QString listed;
        // Opening the refer dialog is intercepted. The hook records its caption and returns 0
        // instead of running it, so the test does not block.
        tp->modal.on(u"form_Refer_Dialog"_s, [&](QDialog& refer) {
            listed = refer.windowTitle();
            return 0;
        });
        list->setCurrentRow(1); // 車両
        if (doubleClick) {
            const QRect row = list->visualItemRect(list->currentItem());
            // A single click comes before the double click, as it does when a user double-clicks.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            QTest::keyClick(list, Qt::Key_Return);
        }
        // Exactly one refer dialog ran, and its caption names the row picked.
        QCOMPARE(tp->modal.ran, QStringList{u"form_Refer_Dialog"_s});
        QCOMPARE(listed, u"車両の選択"_s);
    }
};

MV_TEST_CLASS(TestDialogKeys)
#include "tst_dialogkeys.moc"
