#include "datafile/edit/RefInsSpec.h"

#include "platform/Twips.h"
#include "shell/DbErrors.h"
#include "shell/DialogParts.h"
#include "shell/Utilities.h"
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
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Ref_InsSpec"));
    setWindowTitle(QStringLiteral("損保種目の選択"));
    setModal(true);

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
    int width = 40;
    for (int i = 0; i < columns().size(); ++i) {
        dbg_InsSpec_Ref->setColumnWidth(i, platform::twipsX(*dbg_InsSpec_Ref, columns().at(i).widthTwips));
        width += dbg_InsSpec_Ref->columnWidth(i);
    }
    dbg_InsSpec_Ref->setMinimumSize(width, dbg_InsSpec_Ref->verticalHeader()->defaultSectionSize() * 8 + 30);
    connect(dbg_InsSpec_Ref, &QTableView::doubleClicked, this, &form_Ref_InsSpec::cmd_OK_Click);

    auto* hint = shell::descriptionBox(QStringLiteral("txt_Comment"), 2);
    hint->setPlainText(QStringLiteral("選択したい損保種目の損保種目ＩＤまたは行をクリックして[ＯＫ]をクリックしてください。"));

    cmd_OK = new QPushButton(QStringLiteral("ＯＫ"));
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_Cancel = new QPushButton(QStringLiteral("キャンセル"));
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    for (QPushButton* button : {cmd_OK, cmd_Cancel}) {
        button->setAutoDefault(true);
        button->setMinimumWidth(96);
    }
    connect(cmd_OK, &QPushButton::clicked, this, &form_Ref_InsSpec::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &form_Ref_InsSpec::cmd_Cancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmd_Cancel);

    auto* root = new QVBoxLayout(this);
    root->addWidget(dbg_InsSpec_Ref, 1);
    root->addWidget(shell::descriptionFrame(hint));
    root->addLayout(buttons);

    adjustSize();
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
    dbg_InsSpec_Ref->setFocus();
}

form_Ref_InsSpec::~form_Ref_InsSpec()
{
    m_model.reset();
}

bool form_Ref_InsSpec::Window_Refresh(const QString& sInsKind, const QString& sDBName)
{
    dat_InsSpec_Ref.setDatabasePath(sDBName);
    bool ok = false;
    const qint64 kind = sInsKind.trimmed().toLongLong(&ok);
    dat_InsSpec_Ref.setSource(QStringLiteral("SELECT *  FROM T_損保種目 WHERE (T_損保種目.損保種目_保険種類_ＩＤ  = ?) "
                                             "ORDER BY 損保種目_ＩＤ;"),
                              {ok ? QVariant(kind) : QVariant(sInsKind)});
    try {
        dat_InsSpec_Ref.refresh();
    } catch (const db::Exception& e) {
        shell::Report_DB_Error(e.error(), QStringLiteral("損保種目"), this);
        return false;
    }
    // Like the system's grid, the first row is the current one from the start.
    if (m_model->rowCount() > 0)
        dbg_InsSpec_Ref->selectRow(0);
    return true;
}

void form_Ref_InsSpec::cmd_OK_Click()
{
    if (m_finished)
        return;
    const QModelIndex current = dbg_InsSpec_Ref->currentIndex();
    if (!current.isValid() || !dat_InsSpec_Ref.isOpen()) {
        iRef_Action = 0;
    } else {
        const int row = current.row();
        const int id = dat_InsSpec_Ref.columns().indexOf(u"損保種目_ＩＤ");
        const int name = dat_InsSpec_Ref.columns().indexOf(u"損保種目_内容");
        iRef_Action = -1;
        iRef_Object1 = std::int32_t(dat_InsSpec_Ref.valueAt(row, id).toLongLong());
        iRef_InsSpec_Name = shell::Null_To_Str(dat_InsSpec_Ref.valueAt(row, name));
    }
    m_finished = true;
    hide();
}

void form_Ref_InsSpec::cmd_Cancel_Click()
{
    if (m_finished)
        return;
    iRef_Action = 0;
    m_finished = true;
    hide();
}

void form_Ref_InsSpec::closeEvent(QCloseEvent* event)
{
    cmd_OK_Click();
    event->accept();
}

void form_Ref_InsSpec::reject()
{
    cmd_Cancel_Click();
}

} // namespace mv::datafile
