/*
 * Connects the windows to server databases. connectServer probes a database and, while the server
 * wants a password or rejects one, asks through the session's prompt (askPassword and its
 * form_Password by default). It keeps the password that worked in the shared session, so later
 * calls on the same bare handle reuse it. prepareServerDatabase runs that connection at start and
 * turns a cancel or an unusable probe into message text; for an empty database it announces the
 * creation and builds the tables from the kind's template file.
 */
#include "app/ServerDatabases.h"

#include "platform/core/Platform.h"
#include "schedule/core/NewScheduleDatabase.h"
#include "shell/DialogParts.h"
#include "shell/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mv::app {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString databaseCaption(db::pg::DatabaseKind kind)
{
    // The kind's name followed by 用データベース, used as the subject of every message
    // prepareServerDatabase builds.
    return db::pg::kindName(kind) + QStringLiteral("用データベース");
}

form_Password::form_Password(const QString& database, const QString& user, const QString& note, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Password"));
    setWindowTitle(QStringLiteral("パスワード"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    if (!note.isEmpty()) {
        auto* noteLabel = new QLabel(note);
        noteLabel->setObjectName(QStringLiteral("lbl_Note"));
        noteLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
        layout->addWidget(noteLabel);
    }
    auto* intro = new QLabel(QStringLiteral("データベースサーバーのパスワードを入力してください。"));
    intro->setObjectName(QStringLiteral("lbl_Message"));
    layout->addWidget(intro);
    auto* grid = new QGridLayout;
    auto* where = new QLabel(database);
    where->setObjectName(QStringLiteral("lbl_Database"));
    grid->addWidget(new QLabel(QStringLiteral("接続先")), 0, 0);
    grid->addWidget(where, 0, 1);
    // An empty user name is shown as the default user rather than as a blank label.
    auto* who = new QLabel(user.isEmpty() ? QStringLiteral("（既定のユーザー）") : user);
    who->setObjectName(QStringLiteral("lbl_User"));
    grid->addWidget(new QLabel(QStringLiteral("ユーザー")), 1, 0);
    grid->addWidget(who, 1, 1);
    m_password = shell::textBox(QStringLiteral("txt_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    // No input method and no completion: the password is typed as it is, and nowhere kept.
    m_password->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_password->setMinimumWidth(240);
    grid->addWidget(new QLabel(QStringLiteral("パスワード")), 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // okCancelRow fills in ok and cancel, and both are dereferenced right after, so it must set
    // both.
    layout->addLayout(shell::okCancelRow(ok, cancel));
    // A one-field prompt: Enter in the box confirms it, Esc cancels.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    shell::tabOrder({m_password, ok, cancel});
    m_password->setFocus();
    adjustSize();
    setFixedSize(sizeHint());
}

QString form_Password::password() const
{
    return m_password->text();
}

std::optional<QString> askPassword(QWidget* parent, const db::DatabaseHandle& database, const QString& note)
{
    form_Password dialog(database.displayText(), database.serverSettings().value(QStringLiteral("user")), note, parent);
    // Any result other than Accepted, closing the window included, counts as a cancel and gives
    // nothing.
    if (platform::runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

ServerProbe connectServer(QWidget* parent, const db::DatabaseHandle& database, db::pg::DatabaseKind kind,
                          ServerSession& session, bool* cancelled)
{
    using Result = ServerProbe::Result;
    if (cancelled)
        *cancelled = false;
    // The handle as configured, without a password; the one typed is added for each try.
    const db::DatabaseHandle bare = withoutPassword(database);
    // A password kept earlier in the run for the same bare handle is tried first; with none, the
    // handle is tried as configured.
    std::optional<QString> typed = session.passwords.find(bare);
    for (;;) {
        const db::DatabaseHandle attempt = typed ? bare.withPassword(*typed) : database;
        ServerProbe probe = probeServerDatabase(attempt, kind);
        // A result other than a password problem ends the loop. Ready after a typed password keeps
        // that password for the run, while Unreachable returns without keeping it, since the
        // server never checked it.
        if (probe.result != Result::NeedsPassword && probe.result != Result::WrongPassword) {
            if (typed && probe.result != Result::Unreachable)
                session.passwords.keep(bare, *typed);
            return probe;
        }
        // A password that failed or was wanted is dropped before asking, so a cancelled prompt
        // leaves nothing stale in the session.
        session.passwords.forget(bare);
        // Only a refused password gets the warning note; a first request shows the prompt without
        // one.
        const QString note = probe.result == Result::WrongPassword
                                 ? QStringLiteral("ユーザー名またはパスワードが正しくありません。もう一度入力してください。")
                                 : QString();
        // A session without a prompt acts as a cancel.
        typed = session.prompt ? session.prompt(parent, bare, note) : std::nullopt;
        if (!typed) {
            if (cancelled)
                *cancelled = true;
            return probe;
        }
    }
}

std::optional<QString> prepareServerDatabase(QWidget* parent, const db::DatabaseHandle& database,
                                             db::pg::DatabaseKind kind, ServerSession& session)
{
    using Result = ServerProbe::Result;
    const QString caption = databaseCaption(kind);
    bool cancelled = false;
    const ServerProbe probe = connectServer(parent, database, kind, session, &cancelled);
    // This is checked first because a cancelled prompt leaves a password result in the probe,
    // which would otherwise fall through to the generic cannot-open text.
    if (cancelled)
        return caption + QStringLiteral("のパスワードが入力されなかったため、接続できません。");
    switch (probe.result) {
    case Result::Ready:
        return std::nullopt;
    case Result::Empty: {
        shell::Show_Message(caption + QStringLiteral("（") + database.displayText() + QStringLiteral("）には、まだテーブルがありません。")
                                + kCrLf + QStringLiteral("データベースを作成します。"),
                            shell::Icon::Information, shell::Buttons::Ok, shell::kMessageTitle, parent);
        // The template is chosen by kind: DataFile takes 初期化DB1.mdb, and any other kind takes
        // 初期化DB2.mdb.
        const QString templateName = kind == db::pg::DatabaseKind::DataFile ? QStringLiteral("\\初期化DB1.mdb")
                                                                            : QStringLiteral("\\初期化DB2.mdb");
        const db::DatabaseHandle bare = withoutPassword(database);
        // When a password is kept for the bare handle it is applied here, so building the tables
        // does not ask again.
        const db::DatabaseHandle connectable = session.passwords.find(bare) ? session.passwords.applied(bare) : database;
        // A new server schedule starts as a new schedule file does: its sample tasks on today.
        TemplatePreparer prepare;
        if (kind == db::pg::DatabaseKind::Schedule)
            prepare = [today = platform::clock().today()](const db::DatabaseHandle& copy) -> std::optional<QString> {
                if (const auto failure = schedule::Prepare_New_Schedule_Database(copy, today))
                    return failure->second;
                return std::nullopt;
            };
        // A failure text is appended to the cannot-create message, and the success notice is
        // skipped.
        if (const auto failure = createServerDatabase(connectable, kind, platform::programFolder().file(templateName), prepare))
            return caption + QStringLiteral("を作成できませんでした。") + kCrLf + *failure;
        shell::Show_Message(QStringLiteral("データベースの作成は正常終了しました。"), shell::Icon::None, shell::Buttons::Ok,
                            shell::kApplicationTitle, parent);
        return std::nullopt;
    }
    case Result::NeedsPassword:
    case Result::WrongPassword:
    case Result::Unreachable:
    case Result::Refused:
        // These results fall through to the common cannot-open message, which ends with the
        // probe's own text.
        break;
    }
    return caption + QStringLiteral("（") + database.displayText() + QStringLiteral("）を開けません。") + kCrLf
        + probe.message;
}

} // namespace mv::app
