#pragma once
// A copy of the data-file template with a few rows, layouts written into a temporary
// folder, and the text of rendered PDF pages read back with poppler's tools.
//
// The rows go into the file until the test first asks for handle(): from then on the test
// works on this run's database (the file, or its copy on the test server).

#include "db/Database.h"

#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace mv::test {

struct ReportFixture {
    QTemporaryDir dir;
    QString dataPath = dir.filePath(QStringLiteral("data.mdb"));

    ReportFixture()
    {
        test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), dataPath);
    }
    mutable std::optional<EngineDatabase> engine;

    const db::DatabaseHandle& handle() const
    {
        if (!engine)
            engine.emplace(dataPath);
        return engine->handle();
    }
    db::Database db() const { return engine ? engine->db() : db::Database::open(dataPath); }

    qint64 addCustomer(const QString& name, const QString& reading = {}, const QString& post = {},
                       const QString& pref = {}, const QString& city = {}, const QString& building = {}) const
    {
        db().execute(QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_郵便番号, 顧客_都道府県, "
                                    "顧客_市町村名, 顧客_建物内住所) VALUES (?, ?, ?, ?, ?, ?)"),
                     {name, reading.isEmpty() ? name : reading, post, pref, city, building});
        return db().firstRow(QStringLiteral("SELECT max(顧客_ＩＤ) FROM T_顧客"))->value(0).toLongLong();
    }
    // `count` customers "客0001", "客0002", ... in one statement; their IDs in order.
    QList<qint64> addCustomers(int count) const
    {
        const qint64 before = db().firstRow(QStringLiteral("SELECT max(顧客_ＩＤ) FROM T_顧客"))->value(0).toLongLong();
        db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                    "INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) "
                                    "SELECT printf('客%04d', i), printf('ｷｬｸ%04d', i) FROM n"),
                     {count});
        QList<qint64> ids;
        for (qint64 id = before + 1; id <= before + count; ++id)
            ids << id;
        return ids;
    }
    qint64 addVehicle(qint64 customer, const QString& number) const
    {
        db().execute(QStringLiteral("INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ) VALUES (?, '顧客所有', ?)"),
                     {number, customer});
        return db().firstRow(QStringLiteral("SELECT max(車両_ＩＤ) FROM T_車両"))->value(0).toLongLong();
    }

    QString writeLayout(const QString& name, const QString& text) const
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
        return path;
    }
};

// The text of a PDF (one page, or all when page is 0), as pdftotext lays it out, in NFKC:
// the CJK fonts share glyphs between ideographs and Kangxi radicals (一 and ⼀), and the
// PDF's text map may name either.
// `raw` keeps the order in which the text was drawn (vertical writing).
inline QString pdfText(const QString& pdf, int page = 0, bool raw = false)
{
    QStringList args{raw ? QStringLiteral("-raw") : QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// A line of pdfinfo's report ("Pages", "Page size"), without its label.
inline QString pdfInfo(const QString& pdf, const QString& label)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(label + u':'))
            return line.mid(label.size() + 1).trimmed();
    return {};
}

inline int pdfPages(const QString& pdf)
{
    bool ok = false;
    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

inline QString pdfPageSize(const QString& pdf)
{
    return pdfInfo(pdf, QStringLiteral("Page size"));
}

} // namespace mv::test
