#pragma once
// The report engine: a print request (data file, layout file, selection formula, up to
// 40 formula values) becomes a Document, a set of pages painted one at a time for the
// printer, a PDF file or the preview.

#include "report/Layout.h"
#include "report/Selection.h"

#include "db/DatabaseHandle.h"
#include "db/Result.h"
#include "db/Row.h"
#include "platform/PrintDialogs.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QFontMetricsF;

namespace mv::report {

struct Request {
    db::DatabaseHandle dataFile; // the data file the layout reads
    QString reportFile;       // the layout file
    QString selectionFormula; // empty: every row of the layout's view
    QStringList formulas;     // "Name= 'value'", at most 40
    // Rows chosen by ID instead of a formula (long lists); joined to the formula with "or".
    std::optional<IdSelection> ids;
    // Postcards on plain paper: the postcode boxes are drawn with the digits (official
    // postcards have them printed in red already).
    bool postcodeBoxes = false;
};

// A text as it was drawn: its layout line, the text and the size in points chosen to fit.
struct DrawnText {
    int line = 0;
    QString text;
    double size = 0;
};

// An engine error: what the print dialog shows after "メッセージ：".
struct EngineError {
    QString text;
};

// The views the layouts may read.
const QStringList& printViews();

class Document final : public platform::PageSource {
public:
    Document(Layout layout, std::shared_ptr<const db::ColumnSet> columns, std::vector<db::Row> rows,
             std::vector<FormulaValue> formulas);
    ~Document() override;

    int pageCount() const override { return m_pageCount; }
    QSizeF pageSizeMm() const override { return m_layout.paperMm; }
    void paintPage(QPainter& painter, int index) override;

    const Layout& layout() const { return m_layout; }
    int rowCount() const { return int(m_rows.size()); }
    // The detail rows on page `index`: [first, first + count).
    std::pair<int, int> rowsOnPage(int index) const;
    // Texts that did not fit their box even at the smallest size and were drawn larger than
    // it (never cut): "line n: text".
    const QStringList& overflows() const { return m_overflows; }
    // Every text painted so far, with the size it was drawn at.
    const QList<DrawnText>& drawnTexts() const { return m_drawn; }
    // Draws the postcode boxes even where the layout leaves them to the printed card.
    void setPostcodeBoxes(bool on) { m_postcodeBoxes = on; }
    bool postcodeBoxes() const { return m_postcodeBoxes; }

private:
    struct Compiled;
    struct Painter;
    void compile();

    Layout m_layout;
    std::shared_ptr<const db::ColumnSet> m_columns;
    std::vector<db::Row> m_rows;
    QHash<QString, QString> m_formulas;
    int m_firstPageRows = 0;
    int m_pageRows = 0;
    int m_pageCount = 1;
    std::unique_ptr<Compiled> m_compiled;
    QStringList m_overflows;
    QList<DrawnText> m_drawn;
    bool m_postcodeBoxes = false;
};

// Reads the layout, checks the selection against it and the data file, and reads the rows.
db::Result<std::shared_ptr<Document>, EngineError> prepare(const Request& request);

// Runs a request to the printer (through the print seam, with `copies`) or to the preview
// window titled `title`. The error, or nothing.
enum class Destination { Printer, Preview };
std::optional<EngineError> run(const Request& request, Destination destination, int copies, const QString& title,
                               QWidget* parent = nullptr);

// Digits (half- or full-width) as kanji numerals, for vertical addresses: "1-2-3" gives
// "一-二-三" (the dashes are turned upright when drawn vertically).
QString kanjiNumerals(const QString& text);

} // namespace mv::report
