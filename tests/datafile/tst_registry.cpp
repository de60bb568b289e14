// The registry of data kinds, the list columns and the list statements of every kind,
// run on a copy of the templates, and the Japanese order of readings.

#include "db/JapaneseCollation.h"
#include "datafile/core/Registry.h"
#include "db/Database.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/DbErrors.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mv::datafile;

namespace {

// The list ran: no engine error, and the kind has a list.
bool ran(const ListRun& run)
{
    // Both parts must hold, so a run that failed in the engine and a run for an entry with no list
    // both count as not run.
    return run.ok() && *run;
}

// The Y/N form the expected table lines in defaultSettingsGiveTwentyKindsInOrder use for the
// boolean fields.
QString flag(bool f)
{
    return f ? QStringLiteral("Y") : QStringLiteral("N");
}

// One entry as a line of the registry's table (the query by its name).
QString describe(const MgObj& o)
{
    QString query = QStringLiteral("-");
    // Maps each known query text to a short word for the table. The match is on the whole text, so
    // an entry whose GetQuery equals none of these keeps "-".
    const std::pair<const QString*, const char*> names[] = {
        {&queries::customer, "customer"}, {&queries::vehicle, "vehicle"},   {&queries::vehicleType, "vehicle type"},
        {&queries::maker, "maker"},       {&queries::insurance, "insurance"}, {&queries::insuranceKind, "insurance kind"},
        {&queries::partner, "partner"},   {&queries::employee, "employee"}, {&queries::task, "task"}};
    for (const auto& [text, name] : names) {
        // The loop does not stop at a match, so if two queries had the same text, the later name
        // in the table would win.
        if (o.GetQuery == *text)
            query = QString::fromLatin1(name);
    }
    // Empty text fields print as "-". Each line then has twelve fields in a fixed order: ID,
    // family word, class, LvFlag, LvParent, ListFlag, BtnSelect, BtnPrint, Schedule, GetField1,
    // GetField2, query. For example, "在庫車両|車両|在庫|…" is the entry 在庫車両 of family 車両 with class 在庫.
    auto dash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    return QStringList{dash(o.ID),        dash(familyWord(o.Parent)), dash(o.Class), flag(o.LvFlag),
                       dash(o.LvParent),  flag(o.ListFlag),  flag(o.BtnSelect), flag(o.BtnPrint),
                       flag(o.Schedule),  dash(o.GetField1), dash(o.GetField2), query}
        .join(u'|');
}

QStringList describeAll()
{
    QStringList lines;
    // Lines follow the registry's own order, so comparing the lists checks the order of the
    // entries as well as their contents.
    for (const MgObj& o : cMgObjs())
        lines << describe(o);
    return lines;
}

void setCategories(const QStringList& names)
{
    auto& d = mv::shell::configData();
    // Clears every slot first, so names from an earlier call cannot survive past the new count.
    d.Company_Kubunn = {};
    // The registry reads these settings only when Make_Object_Collection runs again; each test
    // that calls this rebuilds afterwards.
    d.Company_Kubunn_Count = std::int16_t(names.size());
    for (int i = 0; i < names.size(); ++i)
        d.Company_Kubunn[std::size_t(i + 1)] = names[i];
}

// A copy of a template in a temporary folder.
struct TemplateCopy {
    // Declared first, so it is destroyed last: the engine lets go of the copied file before the
    // folder and the copy are removed.
    QTemporaryDir dir;
    QString path;
    mv::test::EngineDatabase engine;
    // Most tests use the first template. The task rows of everyKindListsItsOwnRows go into a copy
    // of 初期化DB2.mdb.
    explicit TemplateCopy(const char* name = "初期化DB1.mdb")
    {
        // The copy always has the same name inside its own temporary folder, so two copies in one
        // test never clash.
        path = dir.filePath(QStringLiteral("data.mdb"));
        mv::test::copyProgramFile(QString::fromUtf8(name), path);
        engine = mv::test::EngineDatabase(path);
    }
    // The file until the fixture's own rows are in; then this run's database (the file, or its server copy).
    mv::db::Database db() const { return engine.filePath().isEmpty() ? mv::db::Database::open(path) : engine.db(); }
    // This handle is what a RecordSource is pointed at, so the list runs against this copy.
    const mv::db::DatabaseHandle& handle() const { return engine.handle(); }
};

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. Resetting the settings and rebuilding keeps categories set by one
    // test out of the next.
    void init()
    {
        mv::shell::Default_Config();
        Make_Object_Collection();
    }

    void defaultSettingsGiveTwentyKindsInOrder()
    {
        // The first fifteen lines are the built-in entries. The last five come from the default
        // categories, in their slot order.
        const QStringList expected{
            "データファイル|-|-|Y|-|N|N|N|N|-|-|-",
            "顧客|顧客|-|Y|データファイル|Y|N|Y|Y|顧客_名前|顧客_名前_フリガナ|customer",
            "車両|車両|-|Y|データファイル|N|N|N|Y|車両_車両番号|車種_名前|vehicle",
            "顧客所有車両|車両|顧客所有|Y|車両|Y|Y|Y|N|車両_車両番号|車種_名前|vehicle",
            "在庫車両|車両|在庫|Y|車両|Y|Y|Y|N|車両_車両番号|車種_名前|vehicle",
            "車両構成情報|-|-|Y|データファイル|N|N|N|N|-|-|-",
            "車種|車種|-|Y|車両構成情報|Y|N|N|N|車種_名前|車種_グレード|vehicle type",
            "メーカー|メーカー|-|Y|車両構成情報|Y|N|N|N|メーカー_名前|-|maker",
            "保険|保険|-|Y|データファイル|Y|Y|Y|Y|保険_証券番号|保険種類_名前|insurance",
            "保険構成情報|-|-|Y|データファイル|N|N|N|N|-|-|-",
            "保険種類|保険種類|-|Y|保険構成情報|Y|N|N|N|保険種類_名前|取引先_名前|insurance kind",
            "損保会社|取引先|損保会社|Y|保険構成情報|Y|N|Y|Y|取引先_名前|取引先_名前_フリガナ|partner",
            "取引先|-|-|Y|データファイル|N|N|N|N|取引先_名前|取引先_名前_フリガナ|-",
            "従業員|従業員|-|Y|データファイル|Y|N|Y|Y|従業員_名前|従業員_部署|employee",
            "作業テンプレート|作業|作業テンプレート|N|-|N|N|N|N|内容|関連１_名前|task",
            "ディーラー|取引先|ディーラー|Y|取引先|Y|N|Y|Y|取引先_名前|取引先_名前_フリガナ|partner",
            "修理工場|取引先|修理工場|Y|取引先|Y|N|Y|Y|取引先_名前|取引先_名前_フリガナ|partner",
            "部品販売会社|取引先|部品販売会社|Y|取引先|Y|N|Y|Y|取引先_名前|取引先_名前_フリガナ|partner",
            "車検場|取引先|車検場|Y|取引先|Y|N|Y|Y|取引先_名前|取引先_名前_フリガナ|partner",
            "銀行|取引先|銀行|Y|取引先|Y|N|Y|Y|取引先_名前|取引先_名前_フリガナ|partner",
        };
        // The check below keeps every non-empty query ending in exactly one space, because
        // listStatement appends its WHERE clause straight after the query text.
        QCOMPARE(describeAll(), expected);
        // Every query ends in one space, ready for its filter.
        for (const MgObj& o : cMgObjs())
            QVERIFY(o.GetQuery.isEmpty() || (o.GetQuery.endsWith(u' ') && !o.GetQuery.endsWith(QStringLiteral("  "))));
    }

    void categoriesNamedLikeAKindAreSkipped_data()
    {
        QTest::addColumn<QStringList>("categories");
        // A category whose name is already an entry's ID, even a folder's, is dropped. A repeated
        // name is added only once.
        QTest::addColumn<QStringList>("added"); // the IDs after row 15
        QTest::newRow("保険 keeps the policy kind") << QStringList{"ディーラー", "保険", "銀行"}
                                                 << QStringList{"ディーラー", "銀行"};
        QTest::newRow("built-in 損保会社 and a folder name")
            << QStringList{"損保会社", "データファイル", "リース会社"} << QStringList{"リース会社"};
        // The first 車検場 is added, the second is a duplicate, and 顧客 is already a built-in ID, so
        // only one entry follows the built-in ones.
        QTest::newRow("a category twice") << QStringList{"車検場", "車検場", "顧客"} << QStringList{"車検場"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }

    void categoriesNamedLikeAKindAreSkipped()
    {
        QFETCH(QStringList, categories);
        QFETCH(QStringList, added);
        setCategories(categories);
        Make_Object_Collection();
        QStringList ids;
        // Index 15 is the first slot after the fifteen built-in entries.
        for (int i = 15; i < cMgObjs().count(); ++i)
            ids << cMgObjs().at(i).ID;
        QCOMPARE(ids, added);
        // The built-in entry of a clashing name is untouched.
        QCOMPARE(familyWord(cMgObjs().find(QStringLiteral("保険"))->Parent), QStringLiteral("保険"));
        QCOMPARE(cMgObjs().find(QStringLiteral("損保会社"))->LvParent, QStringLiteral("保険構成情報"));
    }

    // The two extra builds must give the same lines, which shows that a rebuild does not append a
    // second copy of any entry.
    void rebuildingGivesTheSameRegistry()
    {
        const QStringList once = describeAll();
        Make_Object_Collection();
        Make_Object_Collection();
        QCOMPARE(describeAll(), once);

        // A renamed category replaces the old one; nothing of the old build stays.
        mv::shell::configData().Company_Kubunn[2] = QStringLiteral("板金工場");
        Make_Object_Collection();
        // Find_Object gives -1 for a name it finds and 0 for one it does not. The old name is
        // gone, and the new one takes the same position, with the count still 20.
        QCOMPARE(Find_Object(QStringLiteral("修理工場")), std::int16_t(0));
        QCOMPARE(Find_Object(QStringLiteral("板金工場")), std::int16_t(-1));
        QCOMPARE(cMgObjs().at(16).ID, QStringLiteral("板金工場"));
        QCOMPARE(cMgObjs().count(), 20);
    }

    void findObjectIsExact()
    {
        // Matching is exact: a trailing space, the half-width reading of the same word, and an
        // empty name all find nothing.
        QCOMPARE(Find_Object(QStringLiteral("顧客")), std::int16_t(-1));
        QCOMPARE(Find_Object(QStringLiteral("作業テンプレート")), std::int16_t(-1));
        QCOMPARE(Find_Object(QStringLiteral("顧客 ")), std::int16_t(0));
        QCOMPARE(Find_Object(QStringLiteral("ｺｷｬｸ")), std::int16_t(0));
        QCOMPARE(Find_Object(QString()), std::int16_t(0));
        // find gives a null pointer for an unknown ID, where Find_Object gives 0.
        QVERIFY(cMgObjs().find(QStringLiteral("存在しない")) == nullptr);
    }

    void statementsAreCompletedAsWritten()
    {
        // With no class and no condition, the statement only leaves out ID 1, orders by the
        // reading sort key, and binds no values.
        ListStatement s = listStatement(queries::customer, Family::Customer, {});
        QCOMPARE(s.sql, queries::customer
                     + QStringLiteral("WHERE ((T_顧客.顧客_ＩＤ<>1)) ORDER BY T_顧客.顧客_名前_フリガナ_ソートキー ;"));
        QVERIFY(s.values.isEmpty());

        // The condition carries its own placeholder and value. The class adds a placeholder before
        // it, so the values come in placeholder order: the class value first, then "%青%".
        const mv::db::Condition c(QStringLiteral("\"車両_メモ\" LIKE ? ESCAPE '\\'"), {QStringLiteral("%青%")});
        s = listStatement(queries::vehicle, Family::Vehicle, QStringLiteral("在庫"), c);
        QCOMPARE(s.sql, queries::vehicle
                     + QStringLiteral("WHERE ((T_車両.車両_ＩＤ<>1) AND (T_車両.車両_区分 = ?) AND (\"車両_メモ\" LIKE ? "
                                      "ESCAPE '\\')) ORDER BY T_車両.車両_車両番号 ;"));
        QCOMPARE(s.values, (QVariantList{QStringLiteral("在庫"), QStringLiteral("%青%")}));

        // For the task family the class picks the state-flag test. 作業テンプレート selects flag 99, and
        // no class selects every other flag. The order is by 内容 under the JAPANESE collation.
        s = listStatement(queries::task, Family::Task, QStringLiteral("作業テンプレート"));
        QCOMPARE(s.sql, queries::task + QStringLiteral("WHERE (((T_作業.状態フラグ) = 99)) ORDER BY T_作業.内容 COLLATE JAPANESE;"));
        s = listStatement(queries::task, Family::Task, {});
        QVERIFY(s.sql.contains(QStringLiteral("WHERE (((T_作業.状態フラグ) <> 99))")));

        // A family of None gives an empty statement whatever the query. familyOf gives no family
        // for a word it does not know.
        QVERIFY(listStatement(QStringLiteral("SELECT 1 "), Family::None, {}).isEmpty());
        QVERIFY(!familyOf(u"不明"));
    }

    // Every listed kind: its statement runs, every grid column is a column of the result,
    // the placeholder never shows, the kind's class limits the rows, and they come in the list's order.
    void everyKindListsItsOwnRows()
    {
        TemplateCopy data;
        // The third vehicle has an empty class, so it appears only in the unfiltered 車両 list and
        // in neither class list.
        data.db().executeScript(QStringLiteral(
            "INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES ('山田太郎', 'ﾔﾏﾀﾞﾀﾛｳ');"
            "INSERT INTO T_メーカー (メーカー_名前) VALUES ('トヨタ');"
            "INSERT INTO T_車種 (車種_名前, 車種_メーカー_ＩＤ) VALUES ('カローラ', 2);"
            "INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_初年度登録日) "
            "  VALUES ('品川300あ1', '顧客所有', 2, 2, '2019-04-01'), ('品川300あ2', '在庫', 1, 2, NULL),"
            "         ('品川300あ3', '', 1, 1, NULL);"
            "INSERT INTO T_取引先 (取引先_区分, 取引先_名前, 取引先_名前_フリガナ) VALUES"
            "  ('損保会社', '東京海上', 'ﾄｳｷｮｳｶｲｼﾞｮｳ'), ('ディーラー', '中央自動車', 'ﾁｭｳｵｳ'), ('銀行', 'みずほ', 'ﾐｽﾞﾎ');"
            "INSERT INTO T_保険種類 (保険種類_名前, 保険種類_損保会社_ＩＤ) VALUES ('自動車保険', 2);"
            "INSERT INTO T_保険 (保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ) VALUES ('A-1', 2, 2, 2);"
            "INSERT INTO T_従業員 (従業員_名前, 従業員_名前_フリガナ) VALUES ('鈴木', 'ｽｽﾞｷ');"));
        TemplateCopy schedule("初期化DB2.mdb");
        // The 車検 row has flag 0, so the template list leaves it out.
        schedule.db().executeScript(QStringLiteral(
            "INSERT INTO T_作業 (状態フラグ, 内容) VALUES (99, 'オイル交換'), (0, '車検'), (99, 'タイヤ交換'),"
            "  (99, '車検整備'), (99, 'ｴｱｺﾝ点検');"));

        // kind -> rows expected (by the kind's first name column)
        const QHash<QString, QStringList> expected{
            {"顧客", {"山田太郎"}},
            {"車両", {"品川300あ1", "品川300あ2", "品川300あ3"}},
            {"顧客所有車両", {"品川300あ1"}},
            {"在庫車両", {"品川300あ2"}},
            {"車種", {"カローラ"}},
            {"メーカー", {"トヨタ"}},
            {"保険", {"A-1"}},
            {"保険種類", {"自動車保険"}},
            {"損保会社", {"東京海上"}},
            {"従業員", {"鈴木"}},
            // In Japanese order: a half-width reading among full-width ones, kanji after kana.
            {"作業テンプレート", {"ｴｱｺﾝ点検", "オイル交換", "タイヤ交換", "車検整備"}},
            {"ディーラー", {"中央自動車"}},
            {"銀行", {"みずほ"}},
            {"修理工場", {}},
        };
        int checked = 0;
        for (const MgObj& o : cMgObjs()) {
            // Folder entries have no family and no list to run.
            if (o.Parent == Family::None)
                continue;
            mv::db::RecordSource source;
            // Only the task family reads from the second template's copy.
            source.setDatabase(o.Parent == Family::Task ? schedule.handle() : data.handle());
            mv::db::RecordModel grid(source);
            QVERIFY2(ran(Set_List_Columns(o.ID, o.Parent, o.Class, grid, source)), qPrintable(o.ID));
            QCOMPARE(grid.columnCount(), listColumns(o.Parent, o.Class).size());
            for (const auto& spec : grid.columnSpecs())
                QVERIFY2(source.columns().indexOf(spec.field) >= 0, qPrintable(o.ID + u' ' + spec.field));
            // The ID is the first result column, which the check on each row below reads at index
            // 0.
            QCOMPARE(source.columns().name(0).endsWith(QStringLiteral("ＩＤ")), true);

            QStringList names;
            const int rows = source.rowCount();
            for (int r = 0; r < rows; ++r) {
                QVERIFY2(source.valueAt(r, 0).toLongLong() != 1, qPrintable(o.ID));
                names << source.valueAt(r, source.columns().indexOf(o.GetField1)).toString();
            }
            if (expected.contains(o.ID)) {
                QCOMPARE(names, expected.value(o.ID));
                ++checked;
            }
        }
        // Every expected kind must have been met and listed, so an entry missing from the registry
        // fails here.
        QCOMPARE(checked, expected.size());
    }

    void columnsOfTheFamilies()
    {
        // An unknown family word falls back to Family::None, whose column list is empty, so the
        // result is an empty string.
        auto captions = [](const QString& parent, const QString& cls = {}) {
            QStringList out;
            for (const auto& c : listColumns(familyOf(parent).value_or(Family::None), cls))
                out << c.caption + (c.isDate ? QStringLiteral("(日付)") : QString());
            return out.join(u',');
        };
        // The class name becomes the caption of the second column, the same header checked in
        // namesAndNarrowingAreNeverSpliced.
        QCOMPARE(captions("取引先", "ディーラー"), QStringLiteral("ＩＤ,ディーラー,フリガナ,電話番号,ＦＡＸ番号,携帯電話番号,メモ"));
        QCOMPARE(captions("車両"), QStringLiteral("ＩＤ,車両番号,車種,グレード,メーカー,初年度登録日(日付),車検日(日付),"
                                                  "車検満了日(日付),定期点検日(日付),定期点検満了日(日付),顧客,ディーラー,メモ"));
        QCOMPARE(captions("保険"), QStringLiteral("ＩＤ,証券番号,保険種類,保証開始日(日付),保証終了日(日付),契約顧客,契約車両,メモ"));
        QVERIFY(listColumns(Family::None, {}).isEmpty());
        int total = 0;
        for (const auto& c : listColumns(Family::Employee, {}))
            total += c.widthTwips;
        // The nine widths of the employee columns, in twips, in column order.
        QCOMPARE(total, 500 + 1800 + 1500 + 1000 + 1000 + 1300 + 1300 + 1300 + 5000);
    }

    // A category name and a narrowing value travel as values: quotes and SQL in them are
    // only text.
    void namesAndNarrowingAreNeverSpliced()
    {
        mv::test::TestPlatform tp;
        // Holds both quote kinds and an SQL fragment. It is used as a category, as the list's
        // class and as a bound insert value.
        const QString odd = QStringLiteral("A\"B') OR (1=1");
        setCategories({odd});
        Make_Object_Collection();
        TemplateCopy data;
        mv::db::Database db = data.db();
        // The odd name is bound as the class of the first row. The second row has a different
        // class and must not be listed.
        db.execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前) VALUES (?, '当たり'), ('銀行', 'はずれ')"),
                   {odd});
        mv::db::RecordSource source;
        source.setDatabase(data.handle());
        mv::db::RecordModel grid(source);
        QVERIFY(ran(Set_List_Columns(odd, Family::Partner, odd, grid, source)));
        QCOMPARE(source.rowCount(), 1);
        QCOMPARE(source.value(QStringView(u"取引先_名前")).toString(), QStringLiteral("当たり"));
        // The header shows the name exactly as stored.
        QCOMPARE(grid.headerData(1, Qt::Horizontal).toString(), odd);

        // The like condition takes the text as a bound pattern. No name contains it, so nothing is
        // listed.
        const auto hostile = mv::db::Condition::like(QStringLiteral("取引先_名前"), QStringLiteral("x' OR '1'='1"));
        QVERIFY(ran(Set_List_Query(odd, Family::Partner, odd, grid, source, hostile)));
        QCOMPARE(source.rowCount(), 0);
        // None of these runs showed a message.
        QVERIFY(tp.messages.shown.isEmpty());
    }

    void aFailingQueryIsReported()
    {
        mv::test::TestPlatform tp;
        mv::db::RecordSource source;
        // The database file does not exist, so the list statement fails in the engine.
        source.setDatabasePath(tp.folder.file(QStringLiteral("\\missing.mdb")));
        mv::db::RecordModel grid(source);
        // The engine's error comes back for the window to report.
        const ListRun run = Set_List_Columns(QStringLiteral("顧客"), Family::Customer, {}, grid, source);
        QVERIFY(!run.ok());
        // The failure is returned rather than shown. Only Report_DB_Error puts up the message.
        QVERIFY(tp.messages.shown.isEmpty());
        mv::shell::Report_DB_Error(run.error(), QStringLiteral("顧客"));
        QCOMPARE(tp.messages.shown.size(), 1);
        QVERIFY(tp.messages.shown[0].text.startsWith(QStringLiteral("データアクセスオブジェクトでエラーが発生しました。\r\n")));
        // Unknown kinds and folders are never listed (and never run).
        for (const ListRun& never : {Set_List_Query(QStringLiteral("車両構成情報"), Family::None, {}, grid, source),
                                     Set_List_Query(QStringLiteral("どこにもない"), Family::Customer, {}, grid, source)}) {
            QVERIFY(never.ok());
            QVERIFY(!*never);
        }
        QCOMPARE(tp.messages.shown.size(), 1);
    }

    void readingsSortTheJapaneseWay_data()
    {
        QTest::addColumn<QString>("before");
        // Each row must sort strictly before its partner, and the reverse comparison must agree.
        QTest::addColumn<QString>("after");
        QTest::newRow("ｱ row before ｶ row") << "ｱｲｳ" << "ｶｷｸ";
        QTest::newRow("plain before voiced") << "ｶ" << "ｶﾞ";
        QTest::newRow("voiced before the next kana") << "ｶﾞ" << "ｷ";
        // The voiced ｶﾞ sorts within the ｶ row, so it comes before the ｻ row.
        QTest::newRow("voiced next to plain, not after ﾝ") << "ｶﾞｯｺｳ" << "ｻﾄｳ";
        QTest::newRow("half-width among full-width") << "ｶﾄｳ" << "キムラ";
        QTest::newRow("full-width voiced before half-width next") << "ガ" << "ｷ";
        QTest::newRow("semi-voiced after voiced") << "ﾊﾞ" << "ﾊﾟ";
        QTest::newRow("ﾊﾟ before ﾋ") << "ﾊﾟﾝ" << "ﾋ";
        QTest::newRow("small kana with their row") << "ｷｬ" << "ｷﾕ";
        QTest::newRow("hiragana with katakana") << "あい" << "ｲｳ";
        QTest::newRow("ﾝ last") << "ﾜ" << "ﾝ";
    }

    void readingsSortTheJapaneseWay()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // compareJapanese is negative when the first text sorts first. The second check confirms
        // the order is not one-sided.
        QVERIFY2(mv::db::compareJapanese(before, after) < 0, qPrintable(before + " / " + after));
        QVERIFY(mv::db::compareJapanese(after, before) > 0);
    }

    // The customer list itself comes in that order, through the collation on the connection.
    void theCustomerListIsInReadingOrder()
    {
        TemplateCopy data;
        // Each reading is inserted as both name and reading, so the list shows the same text
        // whichever of the two columns is read.
        const QStringList readings{"ﾜﾀﾅﾍﾞ", "ｻﾄｳ", "ｶﾞｯｺｳ", "ｱｲｶﾜ", "ｶﾄｳ", "ｷﾑﾗ", "ｶｷｸ", "ｱｲｳ", "ハセガワ", "ﾊﾞﾝﾄﾞｳ", "ﾊﾟｰｸ"};
        mv::db::Database db = data.db();
        for (const QString& r : readings)
            db.execute(QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES (?, ?)"), {r, r});
        mv::db::RecordSource source;
        source.setDatabase(data.handle());
        mv::db::RecordModel grid(source);
        QVERIFY(ran(Set_List_Columns(QStringLiteral("顧客"), Family::Customer, {}, grid, source)));
        QStringList order;
        for (int r = 0; r < source.rowCount(); ++r)
            order << source.valueAt(r, 2).toString();
        // The long-vowel mark reads as the vowel before it (ﾊﾟｰｸ as ﾊﾟｱｸ), as in a Japanese dictionary.
        QCOMPARE(order, (QStringList{"ｱｲｳ", "ｱｲｶﾜ", "ｶｷｸ", "ｶﾞｯｺｳ", "ｶﾄｳ", "ｷﾑﾗ", "ｻﾄｳ", "ﾊﾟｰｸ", "ハセガワ", "ﾊﾞﾝﾄﾞｳ",
                                     "ﾜﾀﾅﾍﾞ"}));

        // The collation orders the same texts the same way as the sort key.
        QStringList collated;
        // Sorts the raw reading text under the JAPANESE collation instead of the stored sort key.
        // ID 1 is left out as in the list, so both queries cover the same eleven rows.
        db.forEach(QStringLiteral("SELECT 顧客_名前_フリガナ FROM T_顧客 WHERE 顧客_ＩＤ <> 1 "
                                  "ORDER BY 顧客_名前_フリガナ COLLATE JAPANESE"),
                   {}, [&](const mv::db::Row& row) {
                       collated << row.value(0).toString();
                       // Returning true keeps the scan going to the last row.
                       return true;
                   });
        QCOMPARE(collated, order);
    }
};

MV_TEST_CLASS(TestRegistry)
#include "tst_registry.moc"
