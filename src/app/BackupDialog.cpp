/*
 * Builds the manual backup-and-restore dialog for either of the two registered databases.
 * Set_Backup_Mode chooses backup (0) or restore (any other value) and shows the matching
 * instructions and arrow. Choosing a database fills the database box from the settings and clears
 * the backup box. execute checks both boxes and asks for confirmation. For a restore it first
 * takes a safety generation through keepBeforeRestore. It then either copies a file database
 * whole, or moves a server database to or from an SQLite file laid out by the program's templates.
 * runBackupDialog sets the mode and runs the dialog modally.
 */
#include "BackupDialog.h"

#include "app/core/Backups.h"
#include "app/core/DatabaseSettings.h"
#include "app/core/FileCopy.h"
#include "shell/Windows.h"

#include "platform/core/Platform.h"
#include "shell/core/Config.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mv::app {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A thick arrow pointing down (from the database to the backup) or up.
QPixmap arrowPicture(bool down)
{
    QPixmap pixmap(40, 44);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow's points sit inside the 40×44 pixmap: a shaft from x 14 to 26 running down to y
    // 24, then a head from x 4 to 36 whose tip is at (20, 42).
    QPolygonF arrow{{14, 2}, {26, 2}, {26, 24}, {36, 24}, {20, 42}, {4, 24}, {14, 24}};
    if (!down) {
        QTransform flip;
        // The transform maps y to 44 − y. The tip at (20, 42) moves to (20, 2), so the arrow
        // points up.
        flip.translate(0, 44).scale(1, -1);
        arrow = flip.map(arrow);
    }
    p.setPen(QPen(QColor(20, 60, 140), 1.5));
    // The down arrow (backup) is blue and the up arrow (restore) is green.
    p.setBrush(down ? QColor(60, 130, 220) : QColor(60, 170, 90));
    p.drawPolygon(arrow);
    return pixmap;
}

} // namespace

form_Backup::form_Backup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Backup"));
    setWindowTitle(QStringLiteral("バックアップ・リストア"));
    shell::noDefaultButton(this);

    // Three lines: the operation, and the instruction that wraps once.
    m_comment = shell::descriptionBox(QStringLiteral("txt_Comment"), 3);

    auto* frame = new QGroupBox(QStringLiteral("データベースの選択"));
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* frameLayout = new QHBoxLayout(frame);
    const QString captions[2] = {QStringLiteral("データファイル用データベース"),
                                 QStringLiteral("ワークスケジュール用データベース")};
    for (int n = 0; n < 2; ++n) {
        m_optDB[n] = new QRadioButton(captions[n]);
        m_optDB[n]->setObjectName(QStringLiteral("optDB(%1)").arg(n));
        frameLayout->addWidget(m_optDB[n]);
        // Each button passes its own index: 0 for the data-file database, 1 for the schedule
        // database.
        connect(m_optDB[n], &QRadioButton::clicked, this, [this, n] { chooseDatabase(n); });
    }

    auto* grid = new QGridLayout;
    auto* label1 = new QLabel(QStringLiteral("データベースファイル"));
    label1->setObjectName(QStringLiteral("Label1"));
    m_database = new QLineEdit;
    m_database->setObjectName(QStringLiteral("txt_Database"));
    m_database->setMinimumWidth(340);
    auto* refer1 = new QPushButton(QStringLiteral("参照"));
    refer1->setObjectName(QStringLiteral("cmd_Refer1"));
    auto* label2 = new QLabel(QStringLiteral("バックアップファイル"));
    label2->setObjectName(QStringLiteral("Label2"));
    m_backup = new QLineEdit;
    m_backup->setObjectName(QStringLiteral("txt_Backup"));
    auto* refer = new QPushButton(QStringLiteral("参照"));
    refer->setObjectName(QStringLiteral("cmd_Refer"));
    for (int i = 0; i < 2; ++i) {
        m_arrow[i] = new QLabel;
        m_arrow[i]->setObjectName(QStringLiteral("pic_Arrow(%1)").arg(i));
        m_arrow[i]->setPixmap(arrowPicture(i == 0));
        m_arrow[i]->setAlignment(Qt::AlignCenter);
        QSizePolicy policy = m_arrow[i]->sizePolicy();
        // A hidden arrow gives up its space, so the row holds only the arrow that is shown.
        policy.setRetainSizeWhenHidden(false);
        m_arrow[i]->setSizePolicy(policy);
    }
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(m_arrow[0]);
    arrows->addWidget(m_arrow[1]);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_database, 0, 1);
    grid->addWidget(refer1, 0, 2);
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(label2, 2, 0);
    grid->addWidget(m_backup, 2, 1);
    grid->addWidget(refer, 2, 2);
    connect(refer1, &QPushButton::clicked, this, &form_Backup::referDatabase);
    connect(refer, &QPushButton::clicked, this, &form_Backup::referBackup);

    auto* exec = new QPushButton(QStringLiteral("実行"));
    exec->setObjectName(QStringLiteral("cmd_Exec"));
    auto* end = new QPushButton(QStringLiteral("終了"));
    end->setObjectName(QStringLiteral("cmd_End"));
    for (QPushButton* b : {exec, end})
        b->setMinimumWidth(100);
    connect(exec, &QPushButton::clicked, this, &form_Backup::execute);
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exec);
    buttons->addWidget(end);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_comment);
    layout->addWidget(frame);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    shell::Apply_IME_Modes({{m_database, 8}, {m_backup, 8}});
    // Setting the mode here fills the boxes and the instructions before the dialog is sized.
    Set_Backup_Mode(0);
    adjustSize();
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
}

void form_Backup::Set_Backup_Mode(int mode)
{
    m_mode = mode;
    // setChecked does not emit clicked, so chooseDatabase is called directly to fill the boxes.
    m_optDB[0]->setChecked(true);
    chooseDatabase(0);
    if (mode == 0)
        m_comment->setPlainText(QStringLiteral("・データベースのバックアップ（待避）を実行します。\n"
                                               "・バックアップするデータベースを選択後、バックアップファイルのファイル名を指定してください。"));
    else
        m_comment->setPlainText(QStringLiteral("・データベースのリストア（回復）を実行します。\n"
                                               "・リストアするデータベースを選択後、バックアップファイルのファイル名を指定してください。"));
    // Only one arrow is visible: down for a backup, up for a restore.
    m_arrow[0]->setVisible(mode == 0);
    m_arrow[1]->setVisible(mode != 0);
}

void form_Backup::chooseDatabase(int n)
{
    // A backup file named for the previous database would not fit the new one, so the box is
    // cleared.
    m_backup->clear();
    // The file, or the server database (its URI, never a password) chosen in 環境設定.
    const DatabaseHandles handles = databaseHandles(shell::settings().data, readDatabaseSettings());
    m_database->setText(n == 0 ? handles.dataFile.location() : handles.schedule.location());
}

db::pg::DatabaseKind form_Backup::chosenKind() const
{
    // The kind is passed to the copy when a file is read back into a server database.
    return m_optDB[0]->isChecked() ? db::pg::DatabaseKind::DataFile : db::pg::DatabaseKind::Schedule;
}

void form_Backup::referDatabase()
{
    // A cancelled dialog returns nothing, and the box keeps its text.
    if (auto chosen = platform::fileDialogs().openFile(this, QString(), QStringLiteral("*.mdb"),
                                                       QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙ (*.mdb)")))
        m_database->setText(*chosen);
}

void form_Backup::referBackup()
{
    const QString filter = QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ (*.mdb)");
    const QString folder = readBackupSettings().folder;
    std::optional<QString> chosen;
    if (m_mode == 1) {
        // A restore starts among the generations of the automatic backups, the newest first.
        chosen = platform::fileDialogs().openFileNewestFirst(this, QString(), folder, filter);
    } else {
        // A backup names a new file: in the backup folder, after the database and the day.
        QDir().mkpath(folder);
        // A server database is named by its database name (or service), not by the last
        // piece of its URI, which is the query's user or socket folder.
        const auto named = db::databaseNamedBy(m_database->text());
        QString base;
        if (named && named->isServer()) {
            base = named->serverSettings().value(QStringLiteral("dbname"));
            if (base.isEmpty())
                base = named->serverSettings().value(QStringLiteral("service"));
            // Slashes become underscores, so the name cannot point into a subfolder.
            base.replace(u'/', u'_');
        } else {
            // For a file the name comes from the path, so "D:/work/data.mdb" gives "data".
            base = QFileInfo(m_database->text()).completeBaseName();
        }
        // The name is "data_yyyyMMdd.mdb" with the current day filled in. An empty base falls back
        // to バックアップ.
        const QString name = (base.isEmpty() ? QStringLiteral("バックアップ") : base) + u'_'
            + platform::clock().now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
        chosen = platform::fileDialogs().saveFile(this, QString(), QDir(folder).filePath(name), filter);
    }
    if (chosen)
        m_backup->setText(*chosen);
}

void form_Backup::execute()
{
    const QString database = m_database->text();
    const QString backup = m_backup->text();
    if (database.isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("データベースファイル"), this);
        return;
    }
    if (backup.isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("バックアップファイル"), this);
        return;
    }
    // The text must read as a database, either a file path or a server URI, before anything is
    // copied.
    const auto named = db::databaseNamedBy(database);
    if (!named) {
        shell::Show_Message(QStringLiteral("データベースの接続URIを読み取れません。"), shell::Icon::Exclamation,
                            shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
    // A copy onto itself would empty the file.
    if (!named->isServer() && isSameFile(database, backup)) {
        shell::Show_Message(QStringLiteral("データベースファイルとバックアップファイルに同じファイルが指定されています。") + kCrLf
                                + QStringLiteral("別のファイルを指定してから再実行してください。"),
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
    const bool backingUp = m_mode == 0;
    const QString question = backingUp ? QStringLiteral("バックアップ処理を実行します。よろしいですか？")
                                       : QStringLiteral("リストア処理を実行します。よろしいですか？");
    // Only a Yes answer goes on. No, or closing the message, leaves everything as it was.
    if (shell::Show_Message(question, shell::Icon::None, shell::Buttons::YesNo, shell::kApplicationTitle, this)
        != shell::Answer::Yes)
        return;

    // A restore first keeps the databases as they are, so that a wrong one can be undone.
    BackupResult safety;
    if (!backingUp) {
        // If the safety backup fails, the user is asked whether to restore anyway, and No is the
        // default answer. A failed safety backup also leaves no generation to report at the end.
        safety = keepBeforeRestore(*named);
        if (!safety.ok()
            && shell::Show_Message(QStringLiteral("リストアの前に、現在のデータベースをバックアップできませんでした。") + kCrLf
                                       + safety.message + kCrLf + QStringLiteral("このままリストアしますか？"),
                                   shell::Icon::Exclamation, shell::Buttons::YesNoDefaultNo, shell::kMessageTitle, this)
                != shell::Answer::Yes)
            return;
    }

    if (named->isServer()) {
        // A server database is written to an SQLite file of the templates' layout, and such a
        // file is read back into it, replacing its content in one transaction.
        const db::DatabaseHandle file = db::DatabaseHandle::file(backup);
        // A backup copies the server into the file. A restore copies the file into the server as
        // the chosen kind of database.
        const auto copied = backingUp ? db::copyDatabase(*named, file, programTemplates(), db::CopyMode::Replace)
                                      : db::copyDatabase(file, *named, programTemplates(), db::CopyMode::Replace,
                                                         chosenKind());
        if (!copied) {
            shell::Show_Message(copied.error().message, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
            return;
        }
    } else {
        // The direction of the copy is swapped between backup and restore. The database box is the
        // source for a backup and the target for a restore.
        const auto failure = backingUp ? copyWholeFile(database, backup) : copyWholeFile(backup, database);
        if (failure) {
            // Two failure numbers have their own messages. Any other failure shows its number and
            // description.
            if (failure->number == 70)
                shell::xMsg_Err_File_In_Use(this);
            else if (failure->number == 53)
                shell::xMsg_Err_Input_Missing(this);
            else
                shell::xMsg_Err_File_Copy(failure->number, failure->description, this);
            return;
        }
    }
    QString done = backingUp ? QStringLiteral("バックアップ処理は正常終了しました。")
                             : QStringLiteral("リストア処理は正常終了しました。");
    // The folder is reported only when the safety backup made a generation.
    if (!safety.generation.isEmpty())
        done += kCrLf + QStringLiteral("リストア前のデータベースは、次のフォルダに保存しました。") + kCrLf
            + safety.generation;
    shell::Show_Message(done, shell::Icon::None, shell::Buttons::Ok, shell::kApplicationTitle, this);
}

// Takes a generation of both databases before a restore. With the data-file button checked, the
// data file is the database from the box and the schedule is the registered one. With the schedule
// button checked, the roles are reversed.
BackupResult form_Backup::keepBeforeRestore(const db::DatabaseHandle& database) const
{
    // The generation holds both registered databases; the one about to be overwritten
    // is the file named in the box, under the name of the database chosen above.
    const DatabaseHandles registered = databaseHandles(shell::settings().data, readDatabaseSettings());
    const bool dataFile = m_optDB[0]->isChecked();
    const BackupSettings settings = readBackupSettings();
    BackupRequest request;
    request.dataFile = dataFile ? database : registered.dataFile;
    request.schedule = dataFile ? registered.schedule : database;
    request.templates = programTemplates();
    request.folder = settings.folder;
    request.days = settings.days;
    request.now = platform::clock().now();
    // The request is marked as made before a restore.
    request.beforeRestore = true;
    return takeBackup(request);
}

void runBackupDialog(QWidget* parent, int mode)
{
    // The dialog lives on the stack, so it is destroyed when runModal returns.
    form_Backup dialog(parent);
    dialog.Set_Backup_Mode(mode);
    platform::runModal(dialog);
}

} // namespace mv::app
