// The selection formula and the formula definitions: what the grammar accepts, how it
// becomes bound SQL, and hostile texts that must end in a clear error and never in SQL.

#include "report/Selection.h"

#include "ReportFixture.h"
#include "support/TestMain.h"

#include <QTest>

using namespace mv::report;

namespace {
// Returns the parser's message when the variant holds a FormulaError and an empty string
// otherwise, so QVERIFY2 can show why a parse failed. It takes both the parseSelection and the
// parseFormulas result types.
template <typename Variant>
QString errorOf(const Variant& result)
{
    const auto* error = std::get_if<FormulaError>(&result);
    return error ? error->text : QString();
}
} // namespace

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // Each expected term is written as "view.column op value", and terms are joined by "|". An
    // empty or blank formula must parse to no terms, not to an error.
    void accepted_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("terms"); // view.column op value | ...

        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("detail, no blanks") << "{Q_車両_印刷.車両_顧客_ＩＤ}=12" << "Q_車両_印刷.車両_顧客_ＩＤ = 12";
        // The blanks around the operator are not part of the value: "=  12" gives the number 12.
        QTest::newRow("Str with its leading blank") << "{Q_顧客_印刷.顧客_ＩＤ} =  12" << "Q_顧客_印刷.顧客_ＩＤ = 12";
        QTest::newRow("all but the placeholder") << "{Q_顧客_印刷.顧客_ＩＤ} <>  1" << "Q_顧客_印刷.顧客_ＩＤ <> 1";
        QTest::newRow("or-chain") << "{Q_顧客_印刷.顧客_ＩＤ} =  2 or {Q_顧客_印刷.顧客_ＩＤ} =  5"
                                  << "Q_顧客_印刷.顧客_ＩＤ = 2|Q_顧客_印刷.顧客_ＩＤ = 5";
        // Double quotes delimit a text. The quotes themselves are not part of the value.
        QTest::newRow("category in quotes") << "{Q_取引先_印刷.取引先_区分} = \"ディーラー\""
                                            << "Q_取引先_印刷.取引先_区分 = ディーラー";
        // Inside a text, a doubled double quote stands for one quote character, so "A""B" yields
        // A"B.
        QTest::newRow("doubled quote") << "{Q_取引先_印刷.取引先_区分} = \"A\"\"B\"" << "Q_取引先_印刷.取引先_区分 = A\"B";
        // Braces, an apostrophe and the word or inside quotes stay in the value. They must not
        // split the term or start a new column reference.
        QTest::newRow("apostrophe and or inside a text")
            << "{Q_取引先_印刷.取引先_区分} = \"O'Neil or {x}\"" << "Q_取引先_印刷.取引先_区分 = O'Neil or {x}";
        // Both "or" and "OR" join terms. Signed and decimal numbers are accepted as values.
        QTest::newRow("negative and decimal") << "{V.a} = -3 OR {V.b} <> 2.5" << "V.a = -3|V.b <> 2.5";
    }
    // Rebuilds each parsed term from its fields: equal true prints "=" and false prints "<>". The
    // value goes through QVariant::toString, so a decimal such as 2.5 comes back as 2.5.
    void accepted()
    {
        QFETCH(QString, formula);
        QFETCH(QString, terms);
        auto result = parseSelection(formula);
        QVERIFY2(std::holds_alternative<Selection>(result), qPrintable(errorOf(result)));
        QStringList got;
        for (const SelectionTerm& t : std::get<Selection>(result).terms)
            got << QStringLiteral("%1.%2 %3 %4").arg(t.view, t.column, t.equal ? "=" : "<>", t.value.toString());
        QCOMPARE(got.join(u'|'), terms);
    }

    // Every row must end in a FormulaError. The rows cover text after or inside a term that is not
    // a value, any conjunction or operator other than or, "=" and "<>", broken braces or quotes,
    // unquoted words, and the size limits.
    void refused_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::newRow("SQL after a term") << "{Q_顧客_印刷.顧客_ＩＤ} = 1; DROP TABLE T_顧客";
        // The closing parenthesis inside the braces must not be accepted as part of a column name.
        QTest::newRow("SQL in the column") << "{Q_顧客_印刷.顧客_ＩＤ) OR 1=1 --} = 1";
        QTest::newRow("and is not in the grammar") << "{V.a} = 1 and {V.b} = 2";
        QTest::newRow("other operator") << "{V.a} > 1";
        QTest::newRow("like") << "{V.a} LIKE \"%\"";
        QTest::newRow("unclosed brace") << "{V.a = 1";
        // A column reference must name its view: {a} without a dot is refused.
        QTest::newRow("no view") << "{a} = 1";
        QTest::newRow("unclosed text") << "{V.a} = \"abc";
        QTest::newRow("single quotes") << "{V.a} = 'abc'";
        QTest::newRow("bare word") << "{V.a} = abc";
        QTest::newRow("no value") << "{V.a} =";
        QTest::newRow("dangling or") << "{V.a} = 1 or ";
        // The or keyword needs a blank on both sides, and two terms need an or between them.
        QTest::newRow("or without blank") << "{V.a} = 1 or{V.a} = 2";
        QTest::newRow("two terms without or") << "{V.a} = 1 {V.a} = 2";
        // A literal of 23 digits is refused rather than being rounded or wrapped into some other
        // number.
        QTest::newRow("number too long") << "{V.a} = 12345678901234567890123";
        QTest::newRow("function") << "{V.a} = abs(1)";
        QTest::newRow("control character") << QStringLiteral("{V.a\u0001} = 1");
        // One character more than maxSelectionLength is refused, whatever the characters are.
        QTest::newRow("huge") << QString(maxSelectionLength + 1, u'x');
    }
    // Besides the error kind, checks that the message is not empty, so a refused formula always
    // comes with a reason to show.
    void refused()
    {
        QFETCH(QString, formula);
        auto result = parseSelection(formula);
        QVERIFY(std::holds_alternative<FormulaError>(result));
        QVERIFY(!std::get<FormulaError>(result).text.isEmpty());
    }

    // Bound values, and equal terms of one column joined into one IN: a chain of thousands
    // of IDs is one short statement, where a literal OR chain would pass SQLite's limit
    // on the depth of an expression.
    void conditionsRunOnTheViews()
    {
        mv::test::ReportFixture f;
        const QList<qint64> ids = f.addCustomers(3000);
        QStringList terms;
        for (int i = 0; i < ids.size(); i += 2)
            terms << QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} = %1").arg(ids[i]);
        auto chain = parseSelection(terms.join(QStringLiteral(" or ")));
        const mv::db::Condition c = toCondition(std::get<Selection>(chain), f.handle().open().dialect());
        QVERIFY(c.sql().size() < 200);
        QCOMPARE(f.handle().open().firstRow("SELECT count(*) FROM Q_顧客_印刷 WHERE " + c.sql(), c.values())->value(0).toInt(), 1500);

        // The view holds ID 1 plus the 3000 added customers, so "<> 1" must count exactly 3000.
        auto notPlaceholder = parseSelection(QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} <>  1"));
        const mv::db::Condition all = toCondition(std::get<Selection>(notPlaceholder), f.handle().open().dialect());
        QCOMPARE(f.handle().open().firstRow("SELECT count(*) FROM Q_顧客_印刷 WHERE " + all.sql(), all.values())->value(0).toInt(), 3000);

        // A text that looks like SQL is only ever a value.
        auto hostile = parseSelection(QStringLiteral("{Q_取引先_印刷.取引先_区分} = \"x\"\") OR (1=1\""));
        const mv::db::Condition h = toCondition(std::get<Selection>(hostile), f.handle().open().dialect());
        QCOMPARE(f.handle().open().firstRow("SELECT count(*) FROM Q_取引先_印刷 WHERE " + h.sql(), h.values())->value(0).toInt(), 0);

        // An IdSelection of the first seven IDs must select exactly those seven rows through the
        // same Condition path.
        const mv::db::Condition byIds = toCondition(IdSelection{QStringLiteral("Q_顧客_印刷"), QStringLiteral("顧客_ＩＤ"), ids.mid(0, 7)}, f.handle().open().dialect());
        QCOMPARE(f.handle().open().firstRow("SELECT count(*) FROM Q_顧客_印刷 WHERE " + byIds.sql(), byIds.values())->value(0).toInt(), 7);
    }

    // Chains as long as the formula limit allows, of "=" and of "<>" terms, each select
    // exactly their rows: the statement stays short and never nests per term.
    void longChainsSelectExactlyTheirRows_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("stride"); // the chain names every stride-th customer, over and over
        QTest::newRow("= over every other ID") << "=" << 2;
        QTest::newRow("<> one ID repeated") << "<>" << 0;
        QTest::newRow("<> over every third ID") << "<>" << 3;
    }
    // The named list grows by stride; stride 0 stops after one ID. The formula takes terms in turn
    // through n % named.size(). It stops before " or " plus the next term would pass
    // maxSelectionLength. The size check then proves the chain really came close to the limit.
    void longChainsSelectExactlyTheirRows()
    {
        QFETCH(QString, op);
        QFETCH(int, stride);
        mv::test::ReportFixture f;
        const QList<qint64> ids = f.addCustomers(2000);
        QList<qint64> named;
        for (int i = 0; i < ids.size(); i += qMax(stride, 1)) {
            named << ids[i];
            if (stride == 0)
                break;
        }
        QString formula;
        for (int n = 0;; ++n) {
            const QString term = QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} %1 %2").arg(op).arg(named[n % named.size()]);
            if (formula.size() + 4 + term.size() > maxSelectionLength)
                break;
            if (!formula.isEmpty())
                formula += QStringLiteral(" or ");
            formula += term;
        }
        QVERIFY(formula.size() > maxSelectionLength - 100);
        auto parsed = parseSelection(formula);
        QVERIFY2(std::holds_alternative<Selection>(parsed), qPrintable(errorOf(parsed)));
        const mv::db::Condition c = toCondition(std::get<Selection>(parsed), f.handle().open().dialect());

        // Expected rows are ID 1 followed by the added IDs, in the order addCustomers returned
        // them. That order must match ORDER BY 1. With a single "<>" value, every row but that one
        // is expected. With two values, x <> a or x <> b is true for every row.
        QList<qint64> expected;
        QList<qint64> all{1};
        all += ids;
        for (qint64 id : all) {
            const bool isNamed = named.contains(id);
            // "<>" over two or more values holds for every row
            if (op == u"=" ? isNamed : (named.size() > 1 || !isNamed))
                expected << id;
        }
        QList<qint64> got;
        for (const mv::db::Row& row :
             f.handle().open().snapshot("SELECT 顧客_ＩＤ FROM Q_顧客_印刷 WHERE " + c.sql() + " ORDER BY 1", c.values()))
            got << row.value(0).toLongLong();
        QCOMPARE(got, expected);
    }

    // Texts holding a NUL, or the characters that stand in for it in a bound list, compare
    // with every character.
    void nulInsideTexts_data()
    {
        QTest::addColumn<QStringList>("values"); // the "=" terms of one formula
        QTest::addColumn<QStringList>("selected");
        const QString nul(1, QChar(0));
        QTest::newRow("text with a NUL") << QStringList{"A" + nul + "B", "X"} << QStringList{"A" + nul + "B"};
        QTest::newRow("NUL alone") << QStringList{nul, "X"} << QStringList{nul};
        QTest::newRow("the stand-ins themselves") << QStringList{"~0", "~1" + nul} << QStringList{"~0", "~1" + nul};
        // "A" must not match "A\0B" or "A\0C": a NUL does not end the comparison. "Z\0" matches
        // nothing.
        QTest::newRow("prefix before a NUL") << QStringList{"A", "Z" + nul} << QStringList{"A"};
    }
    void nulInsideTexts()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, selected);
        // On a server back end the test is skipped before any data is written.
        if (mv::test::onServer())
            QSKIP("a server text holds no NUL: such texts exist only in files");
        mv::test::ReportFixture f;
        const QString nul(1, QChar(0));
        for (const QString& category : {"A" + nul + "B", "A" + nul + "C", QStringLiteral("A"), nul, QStringLiteral("~0"),
                                        QStringLiteral("~1") + nul, QStringLiteral("~") + nul})
            f.db().execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前) VALUES (?, 'x')"), {category});
        QStringList terms;
        for (const QString& v : values)
            terms << QStringLiteral("{Q_取引先_印刷.取引先_区分} = \"%1\"").arg(v);
        auto parsed = parseSelection(terms.join(QStringLiteral(" or ")));
        QVERIFY2(std::holds_alternative<Selection>(parsed), qPrintable(errorOf(parsed)));
        const mv::db::Condition c = toCondition(std::get<Selection>(parsed));
        QStringList got;
        for (const mv::db::Row& row :
             f.handle().open().snapshot("SELECT 取引先_区分 FROM Q_取引先_印刷 WHERE " + c.sql() + " ORDER BY 取引先_ＩＤ", c.values()))
            got << row.value(0).toString();
        // Both lists are sorted before comparing, because the expected list is not given in
        // insertion order.
        std::sort(got.begin(), got.end());
        std::sort(selected.begin(), selected.end());
        QCOMPARE(got, selected);
    }

    // A definition has the form name= 'value'. The value is everything between the first quote and
    // the final one, leading blank included. Empty strings in the list are skipped. A row marked
    // "error" must be refused.
    void formulas_data()
    {
        QTest::addColumn<QStringList>("definitions");
        QTest::addColumn<QString>("values"); // name=value|...; "error" for a refusal

        QTest::newRow("plain") << QStringList{"Company= 'モーターベール'", "Object= '顧客'"}
                               << "Company=モーターベール|Object=顧客";
        QTest::newRow("Str keeps its blank") << QStringList{"Kokyaku_ID= ' 12'"} << "Kokyaku_ID= 12";
        // The apostrophe inside O'Neil does not end the value: only the last quote closes it.
        QTest::newRow("apostrophes print as typed")
            << QStringList{"Kokyaku_Name= 'O'Neil'", "Memo= 'オブライエン's'"} << "Kokyaku_Name=O'Neil|Memo=オブライエン's";
        QTest::newRow("empty value and unused slots") << QStringList{"Fax_No= ''", "", ""} << "Fax_No=";
        QTest::newRow("no quotes") << QStringList{"Company= abc"} << "error";
        QTest::newRow("text after the value") << QStringList{"Company= 'a' + 'b' x"} << "error";
        QTest::newRow("bad name") << QStringList{"Com pany= 'a'"} << "error";
        QTest::newRow("no name") << QStringList{"= 'a'"} << "error";
        // A list of 41 definitions is refused as a whole, even though each one is valid alone.
        QTest::newRow("41 definitions") << QStringList(41, QStringLiteral("A= 'x'")) << "error";
    }
    // For a refusal, only the variant kind is checked. For success, each FormulaValue is printed
    // as name=value and joined with "|" in list order.
    void formulas()
    {
        QFETCH(QStringList, definitions);
        QFETCH(QString, values);
        auto result = parseFormulas(definitions);
        if (values == u"error") {
            QVERIFY(std::holds_alternative<FormulaError>(result));
            return;
        }
        QVERIFY2(std::holds_alternative<std::vector<FormulaValue>>(result), qPrintable(errorOf(result)));
        QStringList got;
        for (const FormulaValue& v : std::get<std::vector<FormulaValue>>(result))
            got << v.name + u'=' + v.value;
        QCOMPARE(got.join(u'|'), values);
    }
};

MV_TEST_CLASS(TestSelection)
#include "tst_selection.moc"
