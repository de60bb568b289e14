// The policy window, the insurance-kind window and the documents tab, driven as a user
// would through EditClass on a copy of the data-file template, with SQL to show what
// each path stores.

#include "datafile/DataDocPanel.h"
#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/ReferDialog.h"
#include "datafile/edit/InsKind.h"
#include "datafile/edit/InsOrderDialog.h"
#include "datafile/edit/InsSpecDialog.h"
#include "datafile/edit/Insurance.h"
#include "datafile/edit/RefInsSpec.h"
#include "db/Database.h"
#include "attachments/DocumentDialog.h"
#include "shell/core/Config.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// Holds a temporary copy of the data-file template. It adds two customers, a vehicle owned by
// customer 3, an insurer and a dealer, kind 2 with categories 10 to 12, and policy 2, whose two
// lines use categories 10 and 11. Members are destroyed in reverse order, so `engine` goes before
// `dir` removes the directory that holds the file.
struct DataFile {
    QTemporaryDir dir;
    QString path;
    mv::test::EngineDatabase engine;

    DataFile()
    {
        // The copy, the inserts and then the engine must come in this order. Until `engine` is
        // assigned, `db()` still opens `path` directly, so the fixture rows go straight into the
        // file.
        path = dir.filePath(u"data.mdb"_s);
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        exec(u"INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前) VALUES (2, '山田太郎'), (3, '佐藤花子')"_s);
        exec(u"INSERT INTO T_車両 (車両_ＩＤ, 車両_車両番号, 車両_顧客_ＩＤ, 車両_初年度登録日) VALUES "
             "(4, '品川 300 あ 12-34', 3, '2019-04-15')"_s);
        exec(u"INSERT INTO T_取引先 (取引先_ＩＤ, 取引先_区分, 取引先_名前) VALUES (2, '損保会社', '東京海上'), "
             "(3, 'ディーラー', '港トヨタ')"_s);
        exec(u"INSERT INTO T_保険種類 (保険種類_ＩＤ, 保険種類_名前, 保険種類_損保会社_ＩＤ) VALUES (2, '総合自動車保険', 2)"_s);
        exec(u"INSERT INTO T_損保種目 (損保種目_ＩＤ, 損保種目_保険種類_ＩＤ, 損保種目_内容) VALUES "
             "(10, 2, '対人賠償'), (11, 2, '対物賠償'), (12, 2, '車両保険')"_s);
        exec(u"INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ) VALUES "
             "(2, 'P-0001', 2, 2, 4)"_s);
        exec(u"INSERT INTO T_保険明細 (保険明細_ＩＤ, 保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, 保険明細_保険料) "
             "VALUES (5, 2, 10, '無制限', 30000), (6, 2, 11, '1000万円', 12000)"_s);
        // The engine is built only once the fixture rows are in, so whatever copy it makes of the
        // file already holds them.
        engine = mv::test::EngineDatabase(path);
    }
    // The file until the fixture's own rows are in; then this run's database (the file, or its server copy).
    db::Database db() const { return engine.filePath().isEmpty() ? db::Database::open(path) : engine.db(); }
    const db::DatabaseHandle& handle() const { return engine.handle(); }
    void exec(const QString& sql) const { db().execute(sql); }
    QStringList rows(const QString& sql) const
    {
        QStringList out;
        for (const db::Row& row : db().snapshot(sql)) {
            QStringList cells;
            for (const QVariant& v : row.values())
                cells << (v.isNull() ? u"NULL"_s : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }
    // Returns a policy's lines in line-ID order as category|content|premium. For the fixture's
    // policy 2 this gives "10|無制限|30000" and "11|1000万円|12000".
    QStringList lines(qint64 policy) const
    {
        return rows(u"SELECT 保険明細_損保種目_ＩＤ, 保険明細_内容, 保険明細_保険料 FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = %1 "
                    "ORDER BY 保険明細_ＩＤ"_s.arg(policy));
    }
    // Takes a snapshot of the five tables a policy or kind edit can write. Each table is ordered
    // by its first column, so two snapshots compare equal only if nothing in any of them changed.
    QStringList everything() const
    {
        QStringList all;
        for (const char* table : {"T_保険", "T_保険明細", "T_保険種類", "T_損保種目", "T_データドキュメント"})
            all += rows(u"SELECT * FROM %1 ORDER BY 1"_s.arg(QString::fromUtf8(table)));
        return all;
    }
};

// Finds a descendant widget by object name. When none matches it logs the name before returning
// null, so a renamed widget shows in the log before the caller dereferences the pointer.
template <typename T>
T* child(QWidget& w, const QString& name)
{
    auto* found = w.findChild<T*>(name);
    if (!found)
        qWarning("no %s", qPrintable(name));
    return found;
}

void click(QWidget& w, const QString& name)
{
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

void setText(QWidget& w, const QString& name, const QString& text)
{
    child<QLineEdit>(w, name)->setText(text);
}

// Clears the selection before selecting, so exactly one row is selected afterwards. The row must
// exist: a row past the end gives a null item.
void selectRow(QWidget& w, const QString& list, int row)
{
    auto* view = child<QTreeWidget>(w, list);
    view->clearSelection();
    view->topLevelItem(row)->setSelected(true);
}

// Joins every column of each top-level item, empty ones included. That is why a line with no
// content and no fourth column reads "対人賠償||￥0|", with four cells.
QStringList listed(QWidget& w, const QString& list)
{
    QStringList out;
    auto* view = child<QTreeWidget>(w, list);
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < view->columnCount(); ++c)
            cells << view->topLevelItem(i)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// Each test gets a new TestPlatform and a new data file from init and drops both in cleanup. The
// context is default-constructed once and reused by every EditClass the tests make.
class TestInsurance : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    std::unique_ptr<DataFile> file;
    datafile::DataFileContext context;

    // Runs `act` on the shown edit window `form` of an add (empty id) or a change.
    std::int16_t edit(const QString& form, const QString& kind, const QString& id, std::function<void(QDialog&)> act)
    {
        // The handler is registered under the form's name before the window opens. The window is
        // shown first, so that clicks and isVisible checks act on a visible window, and then `act`
        // drives it.
        tp->modal.on(form, [act](QDialog& d) {
            d.show();
            act(d);
            return 0;
        });
        // A new EditClass on the file's handle for each call. The family follows the kind word:
        // 保険種類 gives InsuranceKind, 顧客 gives Customer, and any other word gives Insurance.
        datafile::EditClass ec(context);
        ec.DBName = file->handle();
        // Each kind here is its own family's table word.
        const datafile::Family family = kind == u"保険種類" ? datafile::Family::InsuranceKind
            : kind == u"顧客"                              ? datafile::Family::Customer
                                                            : datafile::Family::Insurance;
        // An empty ID opens an add, any other ID a change of that record. As the tests assert, the
        // result is -1 after a stored OK and 0 after Cancel or a refused save.
        return id.isEmpty() ? ec.Add_Function(kind, family, {}) : ec.Update_Function(kind, family, {}, id);
    }
    // The line editor, when shown, takes these texts and confirms.
    void scriptLine(const QString& name, const QString& price)
    {
        // The handler fills the next line editor and presses its OK through cmd_OK_Click. The
        // tests register it again before each click that opens the editor.
        tp->modal.on(u"form_InsOrder"_s, [name, price](QDialog& d) {
            auto& editor = static_cast<datafile::form_InsOrder&>(d);
            editor.txt_InsOrder_Name->setPlainText(name);
            editor.txt_InsOrder_Price->setText(price);
            editor.cmd_OK_Click();
            return 0;
        });
    }

private slots:
    // The Japanese default locale gives the yen sign and digit grouping the tests compare against,
    // as in ￥30,012.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        file = std::make_unique<DataFile>();
    }
    void cleanup()
    {
        file.reset();
        tp.reset();
    }

    // A new policy: the first 追加 takes every category of its kind, a second offers the
    // picker and refuses a category already on the policy; premiums are typed; OK stores
    // the policy and its lines together.
    void aNewPolicyWithThreeLines()
    {
        // A new policy starts on kind 1. After switching to kind 2, the first 追加 lists that kind's
        // three categories at ￥0 each.
        const auto result = edit(u"form_Insurance"_s, u"保険"_s, {}, [&](QDialog& w) {
            QCOMPARE(child<QLineEdit>(w, u"txt_InsKind_ID"_s)->text(), u"1"_s);
            setText(w, u"txt_Insurance_No"_s, u"P-0100"_s);
            setText(w, u"txt_InsKind_ID"_s, u"2"_s);
            click(w, u"cmd_Add_Collection"_s);
            QCOMPARE(listed(w, u"ListView1"_s),
                     (QStringList{u"対人賠償||￥0|"_s, u"対物賠償||￥0|"_s, u"車両保険||￥0|"_s}));
            QCOMPARE(child<QLineEdit>(w, u"txt_Insurance_Goukei"_s)->text(), u"￥0"_s);

            // The picker's OK takes its first row, 対人賠償, which the policy already has. The second
            // 追加 is therefore refused with exactly one message.
            tp->modal.on(u"form_Ref_InsSpec"_s, [](QDialog& d) {
                auto& picker = static_cast<datafile::form_Ref_InsSpec&>(d);
                picker.cmd_OK_Click(); // the first row, 対人賠償
                return 0;
            });
            click(w, u"cmd_Add_Collection"_s);
            QCOMPARE(tp->messages.texts(), QStringList{u"選択した損保種目は既に登録されています。"_s});

            // The premiums typed are "30000", "12a" and an empty text. The expected total of
            // ￥30,012, and the stored 30000, 12 and 0, show that "12a" counts as 12 and the empty
            // premium as 0.
            const QStringList premiums = {u"30000"_s, u"12a"_s, QString()};
            for (int i = 0; i < 3; ++i) {
                scriptLine(u"内容"_s + QString::number(i), premiums[i]);
                selectRow(w, u"ListView1"_s, i);
                click(w, u"cmd_Edit_Collection"_s);
            }
            QCOMPARE(child<QLineEdit>(w, u"txt_Insurance_Goukei"_s)->text(), u"￥30,012"_s);
            click(w, u"cmd_OK"_s);
        });
        QCOMPARE(int(result), -1);
        // Policy 2 is the only other policy, so the highest ID is the one just stored.
        const qint64 id = file->db().firstRow(u"SELECT max(保険_ＩＤ) FROM T_保険"_s)->value(0).toLongLong();
        QCOMPARE(file->rows(u"SELECT 保険_証券番号, 保険_保険種類_ＩＤ FROM T_保険 WHERE 保険_ＩＤ = %1"_s.arg(id)),
                 QStringList{u"P-0100|2"_s});
        QCOMPARE(file->lines(id), (QStringList{u"10|内容0|30000"_s, u"11|内容1|12"_s, u"12|内容2|0"_s}));
    }

    // Changes to lines stay in the window until OK; Cancel leaves the file as it was.
    void cancelDropsEveryLineChangeAndOkStoresThem()
    {
        // The loop runs Cancel first and OK second on the same policy. After the Cancel pass, the
        // five-table snapshot must still match the one taken before.
        const QStringList before = file->everything();
        for (const bool confirm : {false, true}) {
            edit(u"form_Insurance"_s, u"保険"_s, u"2"_s, [&](QDialog& w) {
                QCOMPARE(listed(w, u"ListView1"_s), (QStringList{u"対人賠償|無制限|￥30,000|"_s, u"対物賠償|1000万円|￥12,000|"_s}));
                QCOMPARE(child<QLineEdit>(w, u"txt_Insurance_Goukei"_s)->text(), u"￥42,000"_s);
                selectRow(w, u"ListView1"_s, 0);
                // The Yes answer is queued before the click, so the confirmation the delete asks
                // for is answered with it.
                tp->messages.script(platform::MessageBoxes::Answer::Yes);
                click(w, u"cmd_Delete_Collection"_s);
                QCOMPARE(tp->messages.shown.last().text, u"保険明細＝ 対人賠償 を削除してもいいですか？"_s);
                QCOMPARE(tp->messages.shown.last().title, u"メッセージ"_s);
                // After deleting row 0, the former second line (対物賠償) is row 0. Editing it to
                // 15000 leaves that as the only line, hence the ￥15,000 total.
                scriptLine(u"2000万円"_s, u"15000"_s);
                selectRow(w, u"ListView1"_s, 0);
                click(w, u"cmd_Edit_Collection"_s);
                QCOMPARE(child<QLineEdit>(w, u"txt_Insurance_Goukei"_s)->text(), u"￥15,000"_s);
                click(w, confirm ? u"cmd_OK"_s : u"cmd_Cancel"_s);
            });
            if (!confirm)
                QCOMPARE(file->everything(), before);
        }
        QCOMPARE(file->lines(2), QStringList{u"11|2000万円|15000"_s});
    }

    // A line stored without a premium is listed with an empty premium, not ￥0; the total
    // counts it as 0, and OK without touching it leaves it empty in the file.
    void anEmptyPremiumIsListedEmpty()
    {
        file->exec(u"UPDATE T_保険明細 SET 保険明細_保険料 = NULL WHERE 保険明細_ＩＤ = 6"_s);
        edit(u"form_Insurance"_s, u"保険"_s, u"2"_s, [&](QDialog& w) {
            QCOMPARE(listed(w, u"ListView1"_s), (QStringList{u"対人賠償|無制限|￥30,000|"_s, u"対物賠償|1000万円||"_s}));
            QCOMPARE(child<QLineEdit>(w, u"txt_Insurance_Goukei"_s)->text(), u"￥30,000"_s);
            click(w, u"cmd_OK"_s);
        });
        QCOMPARE(file->lines(2), (QStringList{u"10|無制限|30000"_s, u"11|1000万円|NULL"_s}));
    }

    // Each button is pressed with nothing to act on, and exactly four messages come out, in order.
    // On the empty new policy, 変更 and 削除 each say there is no data. After the lines of kind 2 are
    // added, 変更 without a selected row says no row is selected. A kind ID of "x" refuses the add.
    void nothingToActOnAnswersLikeTheListWindows()
    {
        edit(u"form_Insurance"_s, u"保険"_s, {}, [&](QDialog& w) {
            click(w, u"cmd_Edit_Collection"_s);
            click(w, u"cmd_Delete_Collection"_s);
            setText(w, u"txt_InsKind_ID"_s, u"2"_s);
            click(w, u"cmd_Add_Collection"_s);
            click(w, u"cmd_Edit_Collection"_s);
            // A kind that is no number, or names no kind, cannot give lines.
            setText(w, u"txt_InsKind_ID"_s, u"x"_s);
            click(w, u"cmd_Add_Collection"_s);
            click(w, u"cmd_Cancel"_s);
        });
        QCOMPARE(tp->messages.texts(),
                 (QStringList{u"編集するデータがありません。"_s, u"削除するデータがありません。"_s,
                              u"編集する行が選択されていません。"_s,
                              u"保険種類ＩＤに誤りがあるため追加できません。\r\n正しい保険種類ＩＤを設定してください。"_s}));
    }

    // A refusal while the lines are written: reported, nothing half written, and the
    // window does not report a confirmed save.
    void aRefusedLineUndoesThePolicyToo()
    {
        file->engine.refuse(u"T_保険明細"_s, u"保険明細_内容"_s, u"FAIL"_s, u"UPDATE"_s);
        const QStringList before = file->everything();
        const auto result = edit(u"form_Insurance"_s, u"保険"_s, u"2"_s, [&](QDialog& w) {
            setText(w, u"txt_Insurance_No"_s, u"P-CHANGED"_s);
            scriptLine(u"FAIL"_s, u"1"_s);
            selectRow(w, u"ListView1"_s, 1);
            click(w, u"cmd_Edit_Collection"_s);
            click(w, u"cmd_OK"_s);
        });
        // Although OK was pressed, the result is 0. The snapshot also keeps the old policy number,
        // so the changed 証券番号 was undone with the refused line.
        QCOMPARE(int(result), 0);
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown.first().text.contains(u"refused"_s));
        QCOMPARE(file->everything(), before);
    }

    void holderFromTheVehicleOnlyWhileItIsThePlaceholder()
    {
        // The handler makes the refer dialog report a choice (-1) of vehicle 4. That vehicle
        // belongs to customer 3 (佐藤花子) and was first registered in April 2019.
        auto pickVehicle = [&] {
            tp->modal.on(u"form_Refer_Dialog"_s, [](QDialog& d) {
                auto& dialog = static_cast<datafile::form_Refer_Dialog&>(d);
                dialog.iRef_Action = -1;
                dialog.iRef_Object1 = 4;
                return 0;
            });
        };
        // On a new policy with no holder, picking the vehicle fills the registration number and
        // the first-registration date. It also fills the holder from the vehicle's owner.
        edit(u"form_Insurance"_s, u"保険"_s, {}, [&](QDialog& w) {
            pickVehicle();
            click(w, u"cmd_Sharyou_Refer"_s);
            QCOMPARE(child<QLineEdit>(w, u"txt_Sharyou_No"_s)->text(), u"品川 300 あ 12-34"_s);
            QCOMPARE(child<QLineEdit>(w, u"txt_Shonenn_Date"_s)->text(), u"2019/4/15"_s);
            QCOMPARE(child<QLineEdit>(w, u"txt_Kokyaku_ID"_s)->text(), u"3"_s);
            QCOMPARE(child<QLineEdit>(w, u"txt_Kokyaku_Name"_s)->text(), u"佐藤花子"_s);
            click(w, u"cmd_Cancel"_s);
        });
        // Policy 2 already has holder 2, which picking the vehicle keeps. Only cmdOwner copies the
        // vehicle's owner (3) into the holder.
        edit(u"form_Insurance"_s, u"保険"_s, u"2"_s, [&](QDialog& w) {
            pickVehicle();
            click(w, u"cmd_Sharyou_Refer"_s);
            QCOMPARE(child<QLineEdit>(w, u"txt_Kokyaku_ID"_s)->text(), u"2"_s); // kept
            click(w, u"cmdOwner"_s);
            QCOMPARE(child<QLineEdit>(w, u"txt_Kokyaku_ID"_s)->text(), u"3"_s);
            click(w, u"cmd_Cancel"_s);
        });
    }

    void datesAreCheckedBeforeTheSave()
    {
        const QStringList before = file->everything();
        edit(u"form_Insurance"_s, u"保険"_s, u"2"_s, [&](QDialog& w) {
            // Month 13 and day 45 are refused before anything is written. The window stays visible
            // and shows one message, and a valid date then saves.
            setText(w, u"txt_Insurance_End_Date"_s, u"2026/13/45"_s);
            click(w, u"cmd_OK"_s);
            QVERIFY(w.isVisible());
            QCOMPARE(tp->messages.texts(), QStringList{u"保証終了日の指定に誤りがあります。\r\n正しい値を入力してください。"_s});
            setText(w, u"txt_Insurance_End_Date"_s, u"2027/4/1"_s);
            click(w, u"cmd_OK"_s);
        });
        // The date typed with slashes and no leading zeros is stored in year-month-day form with
        // zeros.
        QCOMPARE(file->rows(u"SELECT 保険_保証終了日 FROM T_保険 WHERE 保険_ＩＤ = 2"_s), QStringList{u"2027-04-01"_s});
    }

    void deletingAPolicyTakesItsLinesAndDocuments()
    {
        // Both documents carry table ID 2, one under 保険 and one under 顧客. Only the policy's
        // document may go with the policy.
        file->exec(u"INSERT INTO T_データドキュメント (内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ) VALUES "
                   "('証券', '/d/p.pdf', '保険', 2), ('顧客の', '/d/c.pdf', '顧客', 2)"_s);
        datafile::EditClass ec(context);
        ec.DBName = file->handle();
        // No answer is queued here, and the assertions expect the confirmation to be shown and the
        // policy deleted.
        QCOMPARE(int(ec.Delete_Function(u"保険"_s, datafile::Family::Insurance, {}, u"2"_s)), -1);
        QCOMPARE(tp->messages.texts(), QStringList{u"保険＝ P-0001 を削除してもいいですか？"_s});
        QVERIFY(file->rows(u"SELECT * FROM T_保険 WHERE 保険_ＩＤ = 2"_s).isEmpty());
        QVERIFY(file->lines(2).isEmpty());
        QCOMPARE(file->rows(u"SELECT 内容 FROM T_データドキュメント"_s), QStringList{u"顧客の"_s});
    }

    void aKindWithItsCategories()
    {
        const auto result = edit(u"form_InsKind"_s, u"保険種類"_s, {}, [&](QDialog& w) {
            setText(w, u"txt_InsKind_Name"_s, u"自賠責保険"_s);
            // ID 3 is the fixture's dealer, not its insurer, and the kind is still stored with it.
            setText(w, u"txt_InsCompany_ID"_s, u"3"_s); // a dealer is accepted as well
            // Each category goes through its own form_InsSpec handler, registered before the 追加
            // click that opens it.
            for (const QString& name : {u"対人"_s, u"死亡"_s}) {
                tp->modal.on(u"form_InsSpec"_s, [name](QDialog& d) {
                    auto& editor = static_cast<datafile::form_InsSpec&>(d);
                    editor.txt_InsSpec_Name->setPlainText(name);
                    editor.cmd_OK_Click();
                    return 0;
                });
                click(w, u"cmd_Add_Lvw"_s);
            }
            QCOMPARE(listed(w, u"ListView1"_s), (QStringList{u"対人|"_s, u"死亡|"_s}));
            click(w, u"cmd_OK"_s);
        });
        QCOMPARE(int(result), -1);
        // The categories are found through the new kind's name and company, because the kind's new
        // ID is not read back.
        QCOMPARE(file->rows(u"SELECT 損保種目_内容 FROM T_損保種目 JOIN T_保険種類 ON 保険種類_ＩＤ = 損保種目_保険種類_ＩＤ "
                            "WHERE 保険種類_名前 = '自賠責保険' AND 保険種類_損保会社_ＩＤ = 3 ORDER BY 1"_s),
                 (QStringList{u"対人"_s, u"死亡"_s}));
    }

    // Removing a category a policy line uses: the save is refused as a whole, the
    // message names the category, and the kind keeps everything.
    void aCategoryInUseIsKept()
    {
        const QStringList before = file->everything();
        const auto result = edit(u"form_InsKind"_s, u"保険種類"_s, u"2"_s, [&](QDialog& w) {
            setText(w, u"txt_InsKind_Name"_s, u"新しい名前"_s);
            selectRow(w, u"ListView1"_s, 0);
            click(w, u"cmd_Delete_Lvw"_s);
            click(w, u"cmd_OK"_s);
        });
        // The kind's rename is also absent from the snapshot, so nothing of the save is kept. The
        // first message asks about the named category, and the last one refuses the delete.
        QCOMPARE(int(result), 0);
        QVERIFY(tp->messages.shown.first().text.startsWith(u"損保種目＝ "_s));
        QCOMPARE(tp->messages.shown.first().title, u"メッセージ"_s);
        QCOMPARE(tp->messages.texts().last(), u"この損保種目は他の情報と関連付けされているため削除できません。\r\n"
                                                u"削除する場合は他の情報から､この損保種目の指定をはずしてください。"_s);
        QCOMPARE(file->everything(), before);
    }

    // Documents added to a new customer are stored under its new ID at OK and vanish at Cancel.
    void documentsOfANewRecordFollowOkAndCancel()
    {
        // The settings are global and this file's init does not reset them. The test therefore
        // sets one .pdf application (the lists count from 1) and sets App_Count back to 0 at the
        // end.
        shell::ConfigData& data = shell::settings().data;
        data.App_Count = 1;
        data.App_Extension[1] = u".pdf"_s;
        data.App_Path[1] = u"viewer"_s;
        // Cancel runs first and OK second. Afterwards exactly one document row exists, so the
        // cancelled add left nothing behind.
        for (const bool confirm : {false, true}) {
            const auto result = edit(u"form_Kokyaku"_s, u"顧客"_s, {}, [&](QDialog& w) {
                setText(w, u"txt_Kokyaku_Name"_s, u"鈴木一郎"_s);
                auto* panel = w.findChild<datafile::DataDocPanel*>();
                // Asking to change a document while the list is empty gives the first message
                // checked below.
                panel->DataDoc_Command_Proc(0); // 変更 on an empty list
                tp->modal.on(u"form_Document_Dialog"_s, [](QDialog& d) {
                    auto& dialog = static_cast<attachments::form_Document_Dialog&>(d);
                    dialog.txtContent->setText(u"免許証"_s);
                    dialog.txtPath->setText(u"/d/免許証.pdf"_s);
                    dialog.cmdOK_Click();
                    return 0;
                });
                click(w, u"cmdDataDoc(1)"_s);
                QCOMPARE(listed(w, u"lvwDataDoc"_s), QStringList{u"免許証|/d/免許証.pdf"_s});
                click(w, confirm ? u"cmd_OK"_s : u"cmd_Cancel"_s);
            });
            QCOMPARE(int(result), confirm ? -1 : 0);
        }
        QCOMPARE(tp->messages.texts().first(), u"ドキュメントが登録されていません。"_s);
        // The document's table ID must be the customer ID assigned at OK, read back here by the
        // customer's name.
        const QString id = file->db().firstRow(u"SELECT 顧客_ＩＤ FROM T_顧客 WHERE 顧客_名前 = '鈴木一郎'"_s)->value(0).toString();
        QCOMPARE(file->rows(u"SELECT 内容, オブジェクト_ＩＤ, テーブル_ＩＤ FROM T_データドキュメント"_s),
                 QStringList{u"免許証|顧客|"_s + id});
        data.App_Count = 0;
    }

    void aDocumentOpensWithItsProgram()
    {
        QTemporaryDir dir;
        // The document name begins with a dash and holds a space and quotes. The viewer must
        // receive it unchanged as its single argument.
        const QString doc = dir.filePath(u"-見積 \"A\".pdf"_s);
        QFile(doc).open(QIODevice::WriteOnly);
        const QString viewer = dir.filePath(u"viewer"_s);
        // An empty file made executable by its owner stands in as the program; the test platform
        // records the start.
        QFile(viewer).open(QIODevice::WriteOnly);
        QFile::setPermissions(viewer, QFile::ReadOwner | QFile::ExeOwner);
        shell::ConfigData& data = shell::settings().data;
        data.App_Count = 1;
        data.App_Extension[1] = u".pdf"_s;
        data.App_Path[1] = viewer;
        file->db().execute(u"INSERT INTO T_データドキュメント (内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ) VALUES ('見積', ?, '保険', 2)"_s,
                           {doc});
        edit(u"form_Insurance"_s, u"保険"_s, u"2"_s, [&](QDialog& w) {
            // 開く with no row selected shows a message and starts nothing. After a row is selected,
            // the second press starts the viewer once.
            click(w, u"cmdDataDoc(3)"_s);
            QCOMPARE(tp->messages.texts(), QStringList{u"「編集」または「開く」する行が選択されていません。"_s});
            selectRow(w, u"lvwDataDoc"_s, 0);
            click(w, u"cmdDataDoc(3)"_s);
            click(w, u"cmd_Cancel"_s);
        });
        QCOMPARE(tp->processes.started.size(), 1);
        QCOMPARE(tp->processes.started.first().program, viewer);
        QCOMPARE(tp->processes.started.first().arguments, QStringList{doc});
        data.App_Count = 0;
    }
};

MV_TEST_CLASS(TestInsurance)
#include "tst_insurance.moc"
