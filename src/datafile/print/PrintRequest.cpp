/*
 * Turns a report tag and the caller's state into a report request: the report file, a selection
 * formula or an ID list, and named formula values. buildRequest makes a Builder for one call. fill
 * branches on the tag, picks the full or "_a" report file by whether the record has child rows,
 * and chooses rows through detailId, singleRow or manyRows. It then adds company, owner, customer,
 * vehicle or policy values read from the database. A rule that finds nothing throws Fail, and an
 * engine error comes back through db::attempt; build turns either into an empty request with the
 * failure set. reportsFor lists the choices the dialog shows.
 */
#include "PrintRequest.h"

#include "datafile/core/Family.h"
#include "datafile/edit/Sharyou.h"
#include "db/Database.h"
#include "db/Dates.h"
#include "db/RecordSource.h"
#include "db/Result.h"
#include "shell/core/Config.h"
#include "shell/core/Utilities.h"

namespace mv::datafile::print {

namespace {

using Failure = BuiltRequest::Failure;

// Thrown out of fill by the row rules and caught only in Builder::build.
struct Fail {
    Failure failure;
};

// Stored text is turned into a date shown as year, month and day without leading zeros, each
// followed by a slash; null or unreadable text gives an empty value.
QString slashDate(const QVariant& stored)
{
    const QDate date = db::dates::fromStorage(shell::Null_To_Str(stored));
    return date.isValid() ? date.toString(QStringLiteral("yyyy/M/d/")) : QString();
}

// The same date in the era form from db::dates::toEra; empty when the stored value is not a date.
QString eraDate(const QVariant& stored)
{
    const QDate date = db::dates::fromStorage(shell::Null_To_Str(stored));
    return date.isValid() ? db::dates::toEra(date) : QString();
}

// A number goes through Str and so gets its leading space (42 gives " 42"). A null or non-numeric
// value fails the conversion and is shown as its text.
QString strOf(const QVariant& value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? Str(number) : shell::Null_To_Str(value);
}

// Surrounding spaces are trimmed first, so " 15" (as singleRow returns it) gives 15; text that is
// not a number gives 0.
qint64 idNumber(const QString& id)
{
    return id.trimmed().toLongLong();
}

class Builder {
public:
    Builder(const PrintCaller& caller, const QList<int>& selected) : m_caller(caller), m_selected(selected) {}

    BuiltRequest build(const QString& tag);

private:
    // Fills the request for `tag`; throws Fail or the engine's exception.
    void fill(const QString& tag);
    // Opened on first use from the caller's handle and then reused for every query of this build.
    db::Database& database()
    {
        if (!m_db.isOpen())
            m_db = m_caller.database.open();
        return m_db;
    }
    db::RecordSource& data() const { return *m_caller.data; }
    // False without a data source; a source that is not open is refreshed first, so the test sees
    // its rows.
    bool listHasRows() const
    {
        if (!m_caller.data)
            return false;
        if (!data().isOpen())
            data().refresh();
        return !data().isEmpty();
    }
    // A missing column is raised as an engine exception rather than Fail, so build reports it as a
    // database failure.
    int column(const QString& name) const
    {
        const int index = data().columns().indexOf(name);
        if (index < 0)
            throw db::Exception(db::Error{db::UnknownColumn, name, QStringLiteral("印刷")});
        return index;
    }
    // An empty ID answers false without a query.
    bool exists(const QString& sql, const QString& id)
    {
        if (id.trimmed().isEmpty())
            return false;
        return database().exists(sql, {idNumber(id)});
    }

    // The single-row rule: the first selected row gives the selection and the id.
    std::pair<QString, QString> singleRow(const QString& query, const QString& key, const QString& listColumn)
    {
        // An empty list is reported before a missing selection. With rows 3 and 7 selected and row
        // 3 holding 15, the selection is "{query.key} =  15" (Str's space included), and the ID is
        // " 15".
        if (!listHasRows())
            throw Fail{Failure::NoPrintData};
        if (m_selected.isEmpty())
            throw Fail{Failure::NoRowSelected};
        data().moveTo(m_selected.front());
        const qint64 value = data().value(column(listColumn)).toLongLong();
        return {u'{' + query + u'.' + key + QStringLiteral("} = ") + Str(value), Str(value)};
    }

    // The many-rows rule. `skipPlaceholder`: the list column is a link, where ID 1 stands
    // for "nobody" (a stock vehicle's owner), which has no postcard.
    void manyRows(const QString& query, const QString& key, const QString& listColumn, bool skipPlaceholder = false)
    {
        if (!listHasRows())
            throw Fail{Failure::NoPrintData};
        QList<qint64> values;
        // Selected rows win; after the values are read, the caller is asked to clear the grid's
        // selection.
        if (!m_selected.isEmpty()) {
            const int c = column(listColumn);
            for (int row : m_selected) {
                data().moveTo(row);
                values << data().value(c).toLongLong();
            }
            m_built.clearSelection = true;
        } else if (!m_caller.narrowed && (m_caller.family == Family::Customer || m_caller.family == Family::Employee)) {
            m_built.request.selectionFormula = u'{' + query + u'.' + key + QStringLiteral("} <> ") + Str(1);
            return;
        } else if (m_caller.narrowed || m_caller.family == Family::Vehicle || m_caller.family == Family::Insurance) {
            // What the list shows: a narrowed list holds fewer rows than the kind's formula
            // would choose.
            const int c = column(listColumn);
            const int count = data().rowCount();
            for (int row = 0; row < count; ++row)
                values << data().valueAt(row, c).toLongLong();
        } else if (m_caller.family == Family::Partner) {
            // A quote inside the category is doubled, as the formula's texts are written.
            m_built.request.selectionFormula = u'{' + query + QStringLiteral(".取引先_区分} = \"")
                + QString(m_caller.objectClass).replace(u'"', QStringLiteral("\"\"")) + u'"';
            return;
        } else {
            return;
        }
        // Every 1 is removed; a list made only of such rows leaves nothing and is reported as no
        // print data.
        if (skipPlaceholder) {
            values.removeAll(1);
            if (values.isEmpty())
                throw Fail{Failure::NoPrintData};
        }
        // More than maxFormulaTerms values are sent as an ID list instead of a formula.
        if (values.size() > maxFormulaTerms) {
            // A long list goes as data: the formula text stays short and bounded.
            m_built.request.ids = report::IdSelection{query, key, values};
            return;
        }
        // The terms are joined with " or ": values 3 and 5 give "{q.k} =  3 or {q.k} =  5".
        QString selection;
        for (qint64 v : values) {
            if (!selection.isEmpty())
                selection += QStringLiteral(" or ");
            selection += u'{' + query + u'.' + key + QStringLiteral("} = ") + Str(v);
        }
        m_built.request.selectionFormula = selection;
    }

    void formula(const QString& name, const QString& value)
    {
        // Written as name= 'value', for example Company= 'value', and appended to the request's
        // formula list.
        m_built.request.formulas << name + QStringLiteral("= '") + value + u'\'';
    }

    void common()
    {
        // Every detail and list report gets the company name and the object ID.
        formula(QStringLiteral("Company"), shell::configData().Owner_Company);
        formula(QStringLiteral("Object"), m_caller.objectId);
    }

    // The sender block for letters; owner() is called instead of common(), never together with it.
    void owner()
    {
        const shell::ConfigData& c = shell::configData();
        formula(QStringLiteral("Post_No"), c.Owner_Post_No);
        formula(QStringLiteral("Address"), c.Owner_Address1);
        formula(QStringLiteral("Company"), c.Owner_Company);
        formula(QStringLiteral("Daihyou"), c.Owner_Daihyou);
        formula(QStringLiteral("Tel_No"), c.Owner_Tel_No);
        formula(QStringLiteral("Fax_No"), c.Owner_Fax_No);
        formula(QStringLiteral("Keitai_No"), c.Owner_Keitai_No);
        formula(QStringLiteral("Address2"), c.Owner_Address2);
        formula(QStringLiteral("Comment"), c.Owner_Comment);
    }

    db::Row recordRow(const QString& sql, const QString& id)
    {
        const auto row = database().firstRow(sql, {idNumber(id)});
        // A row missing by ID ends the build as no print data.
        if (!row)
            throw Fail{Failure::NoPrintData}; // deleted meanwhile
        return *row;
    }

    void customer(const QString& id)
    {
        const db::Row r = recordRow(QStringLiteral("SELECT * FROM T_顧客 WHERE T_顧客.顧客_ＩＤ = ?"), id);
        // Reads a column by name, with null turned into text by Null_To_Str.
        auto text = [&](const char* column) { return shell::Null_To_Str(r.value(QString::fromUtf8(column))); };
        formula(QStringLiteral("Kokyaku_ID"), strOf(r.value(u"顧客_ＩＤ")));
        formula(QStringLiteral("Kokyaku_Name"), text("顧客_名前"));
        formula(QStringLiteral("Kokyaku_Name_1"), text("顧客_名前１"));
        formula(QStringLiteral("Kokyaku_Furigana"), text("顧客_名前_フリガナ"));
        formula(QStringLiteral("Kokyaku_Furigana_1"), text("顧客_名前１_フリガナ"));
        formula(QStringLiteral("Kokyaku_Yubinn_No"), text("顧客_郵便番号"));
        formula(QStringLiteral("Kokyaku_Todoufukenn"), text("顧客_都道府県"));
        formula(QStringLiteral("Kokyaku_Shichousonn"), text("顧客_市町村名"));
        formula(QStringLiteral("Kokyaku_Tatemono"), text("顧客_建物内住所"));
        formula(QStringLiteral("Kokyaku_Tel_No"), text("顧客_電話番号"));
        formula(QStringLiteral("Kokyaku_Fax_No"), text("顧客_ＦＡＸ番号"));
        formula(QStringLiteral("Kokyaku_Keitai_No"), text("顧客_携帯電話番号"));
        formula(QStringLiteral("Kokyaku_Lank"), text("顧客_ランク"));
        formula(QStringLiteral("Kokyaku_Kubunn"), text("顧客_区分"));
        // The memo's line breaks are removed before it is written into the quoted formula value.
        formula(QStringLiteral("Kokyaku_Memo"), shell::Remove_NewLine(text("顧客_メモ")));
        formula(QStringLiteral("Kokyaku_Touroku_Date"), slashDate(r.value(u"顧客_登録日")));
        formula(QStringLiteral("Kokyaku_Koushinn_Date"), slashDate(r.value(u"顧客_更新日")));
        formula(QStringLiteral("Kokyaku_Mail"), text("顧客_メールアドレス"));
    }

    void vehicle(const QString& id)
    {
        // Inner joins only: a vehicle without a matching type, maker, dealer or customer row
        // yields no row and so no print data.
        const db::Row r = recordRow(
            QStringLiteral("SELECT * FROM T_顧客 INNER JOIN (T_取引先 INNER JOIN (T_メーカー INNER JOIN (T_車種 INNER JOIN "
                           "T_車両 ON T_車種.車種_ＩＤ = T_車両.車両_車種_ＩＤ) ON T_メーカー.メーカー_ＩＤ = "
                           "T_車種.車種_メーカー_ＩＤ) ON T_取引先.取引先_ＩＤ = T_車両.車両_ディーラー_ＩＤ) ON "
                           "T_顧客.顧客_ＩＤ = T_車両.車両_顧客_ＩＤ WHERE T_車両.車両_ＩＤ = ?"),
            id);
        auto text = [&](const char* column) { return shell::Null_To_Str(r.value(QString::fromUtf8(column))); };
        // Each date gives two formulas: the slashed form under its name, and the era form under
        // the same name with "1" appended.
        auto dates = [&](const QString& name, const char* column) {
            formula(name, slashDate(r.value(QString::fromUtf8(column))));
            formula(name + u'1', eraDate(r.value(QString::fromUtf8(column))));
        };
        formula(QStringLiteral("Sharyou_ID"), strOf(r.value(u"車両_ＩＤ")));
        formula(QStringLiteral("Sharyou_No"), text("車両_車両番号"));
        formula(QStringLiteral("Shashu"), text("車種_名前"));
        formula(QStringLiteral("Grade"), text("車種_グレード"));
        formula(QStringLiteral("Shiyou"), text("車両_仕様"));
        formula(QStringLiteral("Maker"), text("メーカー_名前"));
        formula(QStringLiteral("Haikiryou"), strOf(r.value(u"車両_排気量")));
        formula(QStringLiteral("Katashiki"), text("車種_型式"));
        formula(QStringLiteral("Shatai_No"), text("車両_車体番号"));
        dates(QStringLiteral("Shonenn_Date"), "車両_初年度登録日");
        dates(QStringLiteral("Shakenn_Date"), "車両_車検日");
        dates(QStringLiteral("Shakenn_Purge_Date"), "車両_車検満了日");
        dates(QStringLiteral("Tenkenn_Date"), "車両_点検日");
        dates(QStringLiteral("Tenkenn_Purge_Date"), "車両_点検満了日");
        formula(QStringLiteral("Create_Date"), slashDate(r.value(u"車両_登録日")));
        formula(QStringLiteral("Update_Date"), slashDate(r.value(u"車両_更新日")));
        formula(QStringLiteral("Kokyaku_ID"), strOf(r.value(u"車両_顧客_ＩＤ")));
        formula(QStringLiteral("Kokyaku_Name"), text("顧客_名前"));
        formula(QStringLiteral("Dealer_ID"), strOf(r.value(u"車両_ディーラー_ＩＤ")));
        formula(QStringLiteral("Dealer"), text("取引先_名前"));
        // A null price gives an empty value; any other price is written in the currency format of
        // form_Sharyou::formatPrice.
        const QVariant price = r.value(u"車両_車両_価格");
        formula(QStringLiteral("Price"), price.isNull() || !price.isValid() ? QString() : form_Sharyou::formatPrice(price.toLongLong()));
        formula(QStringLiteral("Memo"), shell::Remove_NewLine(text("車両_メモ")));
        formula(QStringLiteral("Bikou"), shell::Remove_NewLine(text("車両_備考")));
    }

    void policy(const QString& id)
    {
        // Also inner joins, from the policy through its kind, insurer, holder, vehicle, type and
        // maker; a break in that chain yields no row.
        const db::Row r = recordRow(
            QStringLiteral("SELECT * FROM T_メーカー INNER JOIN (T_車種 INNER JOIN (T_車両 INNER JOIN (T_顧客 INNER JOIN "
                           "(T_取引先 INNER JOIN (T_保険種類 INNER JOIN T_保険 ON T_保険種類.保険種類_ＩＤ = "
                           "T_保険.保険_保険種類_ＩＤ) ON T_取引先.取引先_ＩＤ = T_保険種類.保険種類_損保会社_ＩＤ) ON "
                           "T_顧客.顧客_ＩＤ = T_保険.保険_契約者_ＩＤ) ON T_車両.車両_ＩＤ = T_保険.保険_車両_ＩＤ) ON "
                           "T_車種.車種_ＩＤ = T_車両.車両_車種_ＩＤ) ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ "
                           "WHERE T_保険.保険_ＩＤ = ?"),
            id);
        auto text = [&](const char* column) { return shell::Null_To_Str(r.value(QString::fromUtf8(column))); };
        auto dates = [&](const QString& name, const char* column) {
            formula(name, slashDate(r.value(QString::fromUtf8(column))));
            formula(name + u'1', eraDate(r.value(QString::fromUtf8(column))));
        };
        formula(QStringLiteral("Insurance_ID"), strOf(r.value(u"保険_ＩＤ")));
        formula(QStringLiteral("Insurance_No"), text("保険_証券番号"));
        formula(QStringLiteral("Insurance_InsKind_Name"), text("保険種類_名前"));
        formula(QStringLiteral("Insurance_Kokyaku_Name"), text("顧客_名前"));
        formula(QStringLiteral("Insurance_Kokyaku_ID"), strOf(r.value(u"保険_契約者_ＩＤ")));
        formula(QStringLiteral("Insurance_Sharyou_No"), text("車両_車両番号"));
        formula(QStringLiteral("Insurance_Sharyou_ID"), strOf(r.value(u"保険_車両_ＩＤ")));
        formula(QStringLiteral("Insurance_Shashu_Name"), text("車種_名前"));
        formula(QStringLiteral("Insurance_Shiharai"), text("保険_支払方法"));
        formula(QStringLiteral("Insurance_Bikou"), shell::Remove_NewLine(text("保険_備考")));
        formula(QStringLiteral("Insurance_Memo"), shell::Remove_NewLine(text("保険_メモ")));
        dates(QStringLiteral("Insurance_Start_Date"), "保険_保証開始日");
        dates(QStringLiteral("Insurance_End_Date"), "保険_保証終了日");
        dates(QStringLiteral("Insurance_Shonenn_Date"), "車両_初年度登録日");
        dates(QStringLiteral("Insurance_Shakenn_Purge_Date"), "車両_車検満了日");
        formula(QStringLiteral("Insurance_Touroku_Date"), slashDate(r.value(u"保険_登録日")));
        formula(QStringLiteral("Insurance_Koushinn_Date"), slashDate(r.value(u"保険_更新日")));
    }

    // A detail report: mode 1 takes the record's ID, mode 2 the single-row rule.
    QString detailId(const QString& query, const QString& key, const QString& listColumn, const QString& editPrefix)
    {
        // The edit mode appends the record's ID to the given prefix and returns the ID as the
        // caller passed it.
        if (m_caller.mode == Mode::Edit) {
            m_built.request.selectionFormula = editPrefix + m_caller.dataId;
            return m_caller.dataId;
        }
        // The list mode uses the single-row rule; its formula replaces any earlier one.
        auto [selection, id] = singleRow(query, key, listColumn);
        m_built.request.selectionFormula = selection;
        return id;
    }

    // An existence test of the record's children, by the engine's own statement.
    bool has(const QString& table, const QString& column, const QString& id)
    {
        // The table and column are put into the statement text, and only the ID is bound as a
        // parameter.
        return exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, column), id);
    }

    // References to the caller's objects; the Builder lives only for one buildRequest call, so
    // they outlive it.
    const PrintCaller& m_caller;
    const QList<int>& m_selected;
    db::Database m_db;
    BuiltRequest m_built;
};

void Builder::fill(const QString& tag)
{
    const shell::IniPaths& paths = shell::settings().paths;
    report::Request& r = m_built.request;
    // The report reads from the caller's database.
    r.dataFile = m_caller.database;
    const bool edit = m_caller.mode == Mode::Edit;
    // Kokyaku_Detail_1 lists the customer's vehicles and Kokyaku_Detail_2 lists their policies,
    // each filtered on the customer's ID.
    if (tag == u"Kokyaku_Detail_1" || tag == u"Kokyaku_Detail_2") {
        const bool vehicles = tag == u"Kokyaku_Detail_1";
        const QString query = vehicles ? QStringLiteral("Q_車両_印刷") : QStringLiteral("Q_保険_印刷");
        const QString key = vehicles ? QStringLiteral("車両_顧客_ＩＤ") : QStringLiteral("保険_契約者_ＩＤ");
        const QString id = detailId(query, key, QStringLiteral("顧客_ＩＤ"), u'{' + query + u'.' + key + QStringLiteral("}="));
        const bool any = vehicles ? has(QStringLiteral("T_車両"), QStringLiteral("車両_顧客_ＩＤ"), id)
                                  : has(QStringLiteral("T_保険"), QStringLiteral("保険_契約者_ＩＤ"), id);
        r.reportFile = vehicles ? (any ? paths.Report_Kokyaku_Detail : paths.Report_Kokyaku_Detail_a)
                                : (any ? paths.Report_Kokyaku_Detail_1 : paths.Report_Kokyaku_Detail_1a);
        // Without child rows the "_a" report is used unfiltered; only the customer values below
        // fill it.
        if (!any)
            r.selectionFormula.clear();
        common();
        customer(id);
    } else if (tag == u"Kokyaku_List") {
        r.reportFile = paths.Report_Kokyaku_List;
        manyRows(QStringLiteral("Q_顧客_印刷"), QStringLiteral("顧客_ＩＤ"), QStringLiteral("顧客_ＩＤ"));
        common();
    } else if (tag == u"Kokyaku_Letter") {
        r.reportFile = paths.Report_Kokyaku_Letter;
        // A customer's own postcard; a vehicle's or policy's goes to its owner.
        const QString& ownerColumn = familyInfo(m_caller.family).ownerColumn;
        const QString customerColumn = ownerColumn.isEmpty() ? QStringLiteral("顧客_ＩＤ") : ownerColumn;
        if (edit) {
            // The edit mode needs a current record to read the owner from.
            if (!m_caller.data || !m_caller.data->hasCurrent())
                throw Fail{Failure::NoPrintData};
            const qint64 customerId = data().value(column(customerColumn)).toLongLong();
            if (customerId == 1) // a stock vehicle: nobody to write to
                throw Fail{Failure::NoPrintData};
            r.selectionFormula = QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ}=") + Str(customerId);
        } else {
            // Placeholder IDs are dropped only when the column is an owner link, that is for
            // vehicle or policy lists.
            manyRows(QStringLiteral("Q_顧客_印刷"), QStringLiteral("顧客_ＩＤ"), customerColumn,
                     customerColumn != u"顧客_ＩＤ");
        }
        owner();
    } else if (tag == u"Sharyou_Detail") {
        const QString id = detailId(QStringLiteral("Q_保険_印刷"), QStringLiteral("保険_車両_ＩＤ"), QStringLiteral("車両_ＩＤ"),
                                    QStringLiteral("{Q_保険_印刷.保険_車両_ＩＤ}="));
        // A vehicle with policies uses the main report, filtered on its policies; otherwise the
        // "_a" report is filtered on the vehicle itself.
        if (has(QStringLiteral("T_保険"), QStringLiteral("保険_車両_ＩＤ"), id)) {
            r.reportFile = paths.Report_Sharyou_Detail;
        } else {
            r.reportFile = paths.Report_Sharyou_Detail_a;
            r.selectionFormula = QStringLiteral("{Q_車両_印刷.車両_ＩＤ}=") + id;
        }
        common();
        vehicle(id);
    } else if (tag == u"Sharyou_List") {
        r.reportFile = paths.Report_Sharyou_List;
        manyRows(QStringLiteral("Q_車両_印刷"), QStringLiteral("車両_ＩＤ"), QStringLiteral("車両_ＩＤ"));
        common();
    } else if (tag == u"Insurance_Detail") {
        const QString id = detailId(QStringLiteral("Q_保険明細_印刷"), QStringLiteral("保険明細_保険_ＩＤ"),
                                    QStringLiteral("保険_ＩＤ"), QStringLiteral("{Q_保険明細_印刷.保険明細_保険_ＩＤ}="));
        // A policy with detail rows uses the main report; otherwise the "_a" report is filtered on
        // the policy.
        if (has(QStringLiteral("T_保険明細"), QStringLiteral("保険明細_保険_ＩＤ"), id)) {
            r.reportFile = paths.Report_Insurance_Detail;
        } else {
            r.reportFile = paths.Report_Insurance_Detail_a;
            r.selectionFormula = QStringLiteral("{Q_保険_印刷.保険_ＩＤ}=") + id;
        }
        common();
        policy(id);
    } else if (tag == u"Insurance_List") {
        r.reportFile = paths.Report_Insurance_List;
        manyRows(QStringLiteral("Q_保険_印刷"), QStringLiteral("保険_ＩＤ"), QStringLiteral("保険_ＩＤ"));
        common();
    } else if (tag.startsWith(u"Company_") || tag.startsWith(u"ServiceMan_")) {
        const bool company = tag.startsWith(u"Company_");
        const QString query = company ? QStringLiteral("Q_取引先_印刷") : QStringLiteral("Q_従業員_印刷");
        const QString key = company ? QStringLiteral("取引先_ＩＤ") : QStringLiteral("従業員_ＩＤ");
        // The part after the first underscore: "Company_Detail" gives "Detail",
        // "ServiceMan_Letter" gives "Letter".
        const QString kind = tag.mid(tag.indexOf(u'_') + 1);
        if (kind == u"Detail") {
            r.reportFile = company ? paths.Report_Company_Detail : paths.Report_ServiceMan_Detail;
            // Only the selection is needed here; the returned ID is not used and no record values
            // are read.
            detailId(query, key, key, u'{' + query + u'.' + key + QStringLiteral("}="));
            common();
        } else if (kind == u"List") {
            r.reportFile = company ? paths.Report_Company_List : paths.Report_ServiceMan_List;
            manyRows(query, key, key);
            common();
        } else {
            r.reportFile = company ? paths.Report_Company_Letter : paths.Report_ServiceMan_Letter;
            // The edit mode filters on the record's ID as passed; the list mode uses the many-rows
            // rule.
            if (edit)
                r.selectionFormula = u'{' + query + u'.' + key + QStringLiteral("}=") + m_caller.dataId;
            else
                manyRows(query, key, key);
            owner();
        }
    }
}

BuiltRequest Builder::build(const QString& tag)
{
    // A rule that finds nothing to print stops the build by throwing Fail; an engine
    // error comes back as a result.
    try {
        // db::attempt turns an engine exception inside fill into an error result, reported as a
        // database failure with its error.
        if (const auto filled = db::attempt([&] { fill(tag); }); !filled) {
            // The request is reset, so nothing partly filled reaches the dialog with a failure.
            m_built = BuiltRequest{};
            m_built.failure = Failure::Database;
            m_built.error = filled.error();
        }
    } catch (const Fail& f) {
        m_built = BuiltRequest{};
        m_built.failure = f.failure;
    }
    return m_built;
}

} // namespace

QString Str(qint64 value)
{
    // Non-negative numbers get a leading space: 42 gives " 42" and 0 gives " 0", while -3 stays
    // "-3".
    return value < 0 ? QString::number(value) : u' ' + QString::number(value);
}

std::vector<ReportChoice> reportsFor(const QString& objectId, Family family, Mode mode)
{
    const FamilyInfo& info = familyInfo(family);
    std::vector<ReportChoice> choices;
    // The edit mode offers the family's edit reports, the list mode its list reports, in that
    // table's order.
    for (const FamilyReport& report : mode == Mode::Edit ? info.editReports : info.listReports) {
        QString caption = report.caption;
        // Every "%1" in the caption is replaced by the object ID.
        choices.push_back(ReportChoice{caption.replace(QStringLiteral("%1"), objectId), report.tag});
    }
    return choices;
}

BuiltRequest buildRequest(const QString& tag, const PrintCaller& caller, const QList<int>& selectedRows)
{
    // A fresh Builder each call, so the database connection and the result never carry over
    // between builds.
    return Builder(caller, selectedRows).build(tag);
}

} // namespace mv::datafile::print
