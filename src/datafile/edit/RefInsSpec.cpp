/*
 * A modal picker that lists the categories of T_損保種目 for one insurance kind and hands back the one
 * chosen. The constructor builds a read-only grid with single-row selection over dat_InsSpec_Ref
 * through m_model. Its columns are sized from the twip widths in columns(), and Enter or a
 * double-click call cmd_OK_Click. Window_Refresh must run next: it points the source at a
 * database, runs the filtered query and makes the first row current. confirm() then copies the
 * current row's ID and content into iRef_Object1 and iRef_InsSpec_Name.
 */
#include "datafile/edit/RefInsSpec.h"

#include "db/Result.h"

#include "platform/Twips.h"
#include "shell/DbErrors.h"
#include "shell/DialogParts.h"
#include "shell/core/Utilities.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace mv::datafile {
namespace {

// Each spec is caption, source column, width in twips and a flag. The grid header shows the
// caption, and the constructor converts the width to pixels.
const QList<db::ColumnSpec>& columns()
{
    static const QList<db::ColumnSpec> specs = {
        {QStringLiteral("損保種目"), QStringLiteral("損保種目_内容"), 2400, false},
        {QStringLiteral("メモ"), QStringLiteral("損保種目_メモ"), 3600, false},
    };
    return specs;
}

} // namespace

form_Ref_InsSpec::form_Ref_InsSpec(QWidget* parent)
    : ConfirmDialog(QStringLiteral("form_Ref_InsSpec"), QStringLiteral("損保種目の選択"), parent)
{

    dbg_InsSpec_Ref = new QTableView;
    dbg_InsSpec_Ref->setObjectName(QStringLiteral("dbg_InsSpec_Ref"));
    dbg_InsSpec_Ref->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg_InsSpec_Ref->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg_InsSpec_Ref->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_InsSpec_Ref->setTabKeyNavigation(false);
    dbg_InsSpec_Ref->verticalHeader()->setDefaultSectionSize(dbg_InsSpec_Ref->fontMetrics().height() + 6);
    dbg_InsSpec_Ref->horizontalHeader()->setHighlightSections(false);
    dbg_InsSpec_Ref->setAlternatingRowColors(true);
    m_model = std::make_unique<db::RecordModel>(dat_InsSpec_Ref, columns());
    dbg_InsSpec_Ref->setModel(m_model.get());
    // The minimum width starts from a 40-pixel allowance and adds each converted column width, so
    // the table fits both columns without scrolling.
    int width = 40;
    for (int i = 0; i < columns().size(); ++i) {
        dbg_InsSpec_Ref->setColumnWidth(i, platform::twipsX(*dbg_InsSpec_Ref, columns().at(i).widthTwips));
        width += dbg_InsSpec_Ref->columnWidth(i);
    }
    // The height leaves room for eight rows plus 30 pixels. For example, with a 13-pixel font a
    // row is 19 pixels, giving 8 × 19 + 30 = 182.
    dbg_InsSpec_Ref->setMinimumSize(width, dbg_InsSpec_Ref->verticalHeader()->defaultSectionSize() * 8 + 30);
    shell::chooseOnEnterOrDoubleClick(dbg_InsSpec_Ref, [this] { cmd_OK_Click(); });

    auto* hint = shell::descriptionBox(QStringLiteral("txt_Comment"), 2);
    hint->setPlainText(QStringLiteral("選択したい損保種目の損保種目ＩＤまたは行をクリックして[ＯＫ]をクリックしてください。"));

    QHBoxLayout* buttons = buttonRow();

    auto* root = new QVBoxLayout(this);
    root->addWidget(dbg_InsSpec_Ref, 1);
    root->addWidget(shell::descriptionFrame(hint));
    root->addLayout(buttons);

    fixSizeAndCentre(dbg_InsSpec_Ref);
}

form_Ref_InsSpec::~form_Ref_InsSpec()
{
    // The model is released before the source it reads from.
    m_model.reset();
}

bool form_Ref_InsSpec::Window_Refresh(const QString& sInsKind, const db::DatabaseHandle& sDBName)
{
    dat_InsSpec_Ref.setDatabase(sDBName);
    bool ok = false;
    // A kind that parses as an integer after trimming is bound as a number, so " 12 " becomes 12.
    // Any other text is bound as given, untrimmed.
    const qint64 kind = sInsKind.trimmed().toLongLong(&ok);
    dat_InsSpec_Ref.setSource(QStringLiteral("SELECT *  FROM T_損保種目 WHERE (T_損保種目.損保種目_保険種類_ＩＤ  = ?) "
                                             "ORDER BY 損保種目_ＩＤ;"),
                              {ok ? QVariant(kind) : QVariant(sInsKind)});
    // The error is reported here against the dialog, so the caller only sees false.
    if (const auto read = db::attempt([this] { dat_InsSpec_Ref.refresh(); }); !read) {
        shell::Report_DB_Error(read.error(), QStringLiteral("損保種目"), this);
        return false;
    }
    // Like the system's grid, the first row is the current one from the start.
    if (m_model->rowCount() > 0)
        dbg_InsSpec_Ref->selectRow(0);
    return true;
}

std::optional<std::int16_t> form_Ref_InsSpec::confirm()
{
    const QModelIndex current = dbg_InsSpec_Ref->currentIndex();
    // With no current row, or a source that is not open, the dialog answers 0 and the earlier iRef
    // values stay as they were.
    if (!current.isValid() || !dat_InsSpec_Ref.isOpen())
        return std::int16_t(0);
    const int row = current.row();
    // Both columns are found by name because the statement selects all columns and fixes no order.
    const int id = dat_InsSpec_Ref.columns().indexOf(u"損保種目_ＩＤ");
    const int name = dat_InsSpec_Ref.columns().indexOf(u"損保種目_内容");
    // The ID is read as 64 bits and narrowed to 32 for iRef_Object1.
    iRef_Object1 = std::int32_t(dat_InsSpec_Ref.valueAt(row, id).toLongLong());
    iRef_InsSpec_Name = shell::Null_To_Str(dat_InsSpec_Ref.valueAt(row, name));
    return std::int16_t(-1);
}

} // namespace mv::datafile
