#pragma once
// Reaching the server databases from the windows: the password asked in a dialog and kept
// for the run, and a server database made ready when the program opens it (its tables
// made in an empty database, a newer or foreign one refused).

#include "app/core/DatabaseSettings.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

namespace mv::app {

// form_Password: asks the password of one server database. The text is masked and is
// neither stored nor shown anywhere else.
class form_Password : public QDialog {
    Q_OBJECT
public:
    // `database` as a person reads it; `note` a line above the box (a refused password).
    form_Password(const QString& database, const QString& user, const QString& note, QWidget* parent = nullptr);
    QString password() const;

private:
    QLineEdit* m_password = nullptr;
};

// Asks for the password of `database`; nothing when the user cancels.
using PasswordPrompt = std::function<std::optional<QString>(QWidget* parent, const db::DatabaseHandle& database,
                                                            const QString& note)>;
std::optional<QString> askPassword(QWidget* parent, const db::DatabaseHandle& database, const QString& note);

// What a run keeps about its server databases: the passwords typed, and how to ask.
struct ServerSession {
    SessionPasswords passwords;
    PasswordPrompt prompt = askPassword;
};

// Connects to `database` and checks its tables; while the server wants a password (or
// refuses the one given) the user is asked, until the connection is made or the user
// cancels (`cancelled`). A password that let us in is kept for the run.
ServerProbe connectServer(QWidget* parent, const db::DatabaseHandle& database, db::pg::DatabaseKind kind,
                          ServerSession& session, bool* cancelled = nullptr);

// Makes a server database ready to be opened at start: connects (asking for a password),
// makes the tables of an empty database after saying so. Nothing when it is ready; else
// the failure's text for the caller's message (never a password).
std::optional<QString> prepareServerDatabase(QWidget* parent, const db::DatabaseHandle& database,
                                             db::pg::DatabaseKind kind, ServerSession& session);

// "データファイル用データベース", "ワークスケジュール用データベース".
QString databaseCaption(db::pg::DatabaseKind kind);

} // namespace mv::app
