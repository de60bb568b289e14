#pragma once
// A copy of the data-file template with two insurance kinds and their categories, two
// policies of kind 2 and three policy lines; read back with plain SQL.

#include "db/Database.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <functional>

namespace mv::test {

using namespace Qt::StringLiterals;

struct PolicyFile {
    QTemporaryDir dir;
    QString path;
    mv::test::EngineDatabase engine;

    PolicyFile()
    {
        path = dir.filePath(u"data.mdb"_s);
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        // Kind 2 with three categories, kind 3 with one; policy 2 of kind 2 with two lines.
        exec(u"INSERT INTO T_保険種類 (保険種類_ＩＤ, 保険種類_名前) VALUES (2, '総合自動車保険'), (3, '自賠責')"_s);
        exec(u"INSERT INTO T_損保種目 (損保種目_ＩＤ, 損保種目_保険種類_ＩＤ, 損保種目_内容, 損保種目_メモ) VALUES "
             "(10, 2, '対人賠償', '無制限'), (11, 2, '対物賠償', ''), (12, 2, '車両保険', '一般'), (20, 3, '自賠責', '')"_s);
        exec(u"INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号, 保険_保険種類_ＩＤ) VALUES (2, 'P-0001', 2), (3, 'P-0002', 2)"_s);
        exec(u"INSERT INTO T_保険明細 (保険明細_ＩＤ, 保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, 保険明細_保険料, "
             "保険明細_メモ, 保険明細_登録日, 保険明細_更新日) VALUES "
             "(5, 2, 10, '無制限', 30000, 'メモ', '2025-04-01', '2025-04-01'), "
             "(6, 2, 11, '1000万円', 12000, '', '2025-04-01', '2025-04-01'), "
             "(7, 3, 10, '無制限', 28000, '', '2025-04-01', '2025-04-01')"_s);
        engine = mv::test::EngineDatabase(path);
    }
    // The file until the fixture's own rows are in; then this run's database (the file, or its server copy).
    db::Database db() const { return engine.filePath().isEmpty() ? db::Database::open(path) : engine.db(); }
    const db::DatabaseHandle& handle() const { return engine.handle(); }
    void exec(const QString& sql, const QVariantList& values = {}) const { db().execute(sql, values); }
    // The category names as the policy window's Get_InsSpec gives them.
    std::function<QString(qint64)> insSpecNames() const
    {
        return [this](qint64 id) {
            const auto row = db().firstRow(u"SELECT 損保種目_内容 FROM T_損保種目 WHERE 損保種目_ＩＤ = ?"_s, {id});
            return row ? row->value(0).toString() : QString();
        };
    }
    // Rows of a query as "a|b|c" texts, for comparing whole tables.
    QStringList rows(const QString& sql, const QVariantList& values = {}) const
    {
        QStringList out;
        for (const db::Row& row : db().snapshot(sql, values)) {
            QStringList cells;
            for (const QVariant& v : row.values())
                cells << (v.isNull() ? u"NULL"_s : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList lines(qint64 policy) const
    {
        return rows(u"SELECT 保険明細_損保種目_ＩＤ, 保険明細_内容, 保険明細_保険料, 保険明細_メモ, 保険明細_登録日, 保険明細_更新日 "
                    "FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = ? ORDER BY 保険明細_ＩＤ"_s,
                    {policy});
    }
    QStringList wholeFile() const
    {
        return rows(u"SELECT * FROM T_保険明細 ORDER BY 1"_s) + rows(u"SELECT * FROM T_損保種目 ORDER BY 1"_s)
             + rows(u"SELECT * FROM T_保険種類 ORDER BY 1"_s) + rows(u"SELECT * FROM T_保険 ORDER BY 1"_s)
             + rows(u"SELECT * FROM T_データドキュメント ORDER BY 1"_s);
    }
    // Makes the engine refuse a row of `table` whose `column` reads `value`.
    void refuse(const QString& table, const QString& column, const QString& value, const QString& when = u"INSERT"_s) const
    {
        engine.refuse(table, column, value, when);
    }
};

} // namespace mv::test
