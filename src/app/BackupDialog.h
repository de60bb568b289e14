#pragma once
// form_Backup: copies a database file to a backup file, or a backup file back
// over the database file. A server database is backed up to, and restored from, an
// SQLite file of the templates' layout.

#include "app/core/Backups.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace mv::app {

class form_Backup : public QDialog {
    Q_OBJECT
public:
    explicit form_Backup(QWidget* parent = nullptr);

    // 0 backup, 1 restore; called after loading and before showing.
    void Set_Backup_Mode(int mode);
    int mode() const { return m_mode; }

    void chooseDatabase(int n);
    void referDatabase();
    void referBackup();
    void execute();

private:
    // The database chosen above: a restore into a server database takes only its kind.
    db::pg::DatabaseKind chosenKind() const;
    // The generation taken before a restore overwrites `database`.
    BackupResult keepBeforeRestore(const db::DatabaseHandle& database) const;

    int m_mode = 0;
    QPlainTextEdit* m_comment = nullptr;
    std::array<QRadioButton*, 2> m_optDB{};
    QLineEdit* m_database = nullptr;
    QLineEdit* m_backup = nullptr;
    std::array<QLabel*, 2> m_arrow{};
};

void runBackupDialog(QWidget* parent, int mode);

} // namespace mv::app
