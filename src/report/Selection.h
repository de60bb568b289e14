#pragma once
// The record-selection formula and the formula definitions a print request carries.
//
// Selection grammar (nothing else is accepted):
//   selection := empty | term { " or " term }
//   term      := "{" view "." column "}" ( "=" | "<>" ) value
//   value     := number | '"' text '"'          (a doubled "" inside a text is one ")
// Blanks around the operator and the value are allowed ("{Q.K} =  12"). The result is
// an SQL condition whose values are all bound, never spliced: the terms that compare one
// column with one operator become one condition over a bound list, so a chain of any
// length the formula limit allows stays one short statement.

#include "db/Condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <variant>
#include <vector>

namespace mv::report {

struct SelectionTerm {
    QString view;
    QString column;
    bool equal = true; // "=" or "<>"
    QVariant value;    // qint64, double or QString
    friend bool operator==(const SelectionTerm&, const SelectionTerm&) = default;
};

struct Selection {
    std::vector<SelectionTerm> terms; // joined by "or"; none: every row
    bool isEmpty() const { return terms.empty(); }
};

struct FormulaError {
    QString text;
};

// The longest selection formula accepted (it bounds the number of terms too).
inline constexpr int maxSelectionLength = 1 << 20;

std::variant<Selection, FormulaError> parseSelection(const QString& formula);

// The condition over the view's columns (quoted), with the values bound.
db::Condition toCondition(const Selection& selection, db::Dialect dialect = db::Dialect::SQLite);

// IDs handed over as data instead of a formula: the rows of `view` whose `column` is one
// of `ids`.
struct IdSelection {
    QString view;
    QString column;
    QList<qint64> ids;
};
db::Condition toCondition(const IdSelection& ids, db::Dialect dialect = db::Dialect::SQLite);

// Formula definitions "Name= 'value'". The value runs from the first apostrophe after
// "=" to the last one on the line, so a value holding apostrophes ("O'Neil") comes out
// as typed. At most 40 definitions; an empty text is an unused slot.
struct FormulaValue {
    QString name;
    QString value;
};
inline constexpr int maxFormulas = 40;
std::variant<std::vector<FormulaValue>, FormulaError> parseFormulas(const QStringList& definitions);

} // namespace mv::report
