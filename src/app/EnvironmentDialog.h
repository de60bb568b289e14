#pragma once
// form_Config: the environment settings. Creates or registers the two
// databases, keeps the owner's details, the start-up options and the partner
// categories, and writes the settings file on OK.

#include <QDate>
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace mv::db {
class DatabaseHandle;
}

namespace mv::app {

struct ServerSession;
struct ServerAddress;

class form_Config : public QDialog {
    Q_OBJECT
public:
    // Prepares a newly made work-schedule database: the sample tasks are moved to
    // `today`. Returns the failure's number and description, or nothing.
    using SchedulePreparer = std::function<std::optional<std::pair<int, QString>>(const QString& path, const QDate& today)>;

    // `servers`: the passwords typed in this run (接続テスト keeps one it was given);
    // none: the dialog keeps its own.
    explicit form_Config(QWidget* parent = nullptr, ServerSession* servers = nullptr);
    ~form_Config() override;

    std::int16_t iRetValue = 0; // -1 confirmed with OK, 0 cancelled

    void Init_Control();
    void Set_Control_Data();
    std::int16_t Set_Config_Data();
    void Set_IMEMode();

    void xMsg_NotExist(const QString& what);
    void xMsg_Data_Error(const QString& what);
    void xMsg_Err_FileCopy(int number, const QString& description);
    void xMsg_Err_FileCopy_70();
    void xMsg_Err_FileCopy_53();

    // The 作成 and 登録 buttons of database n (0 data file, 1 work schedule).
    void createDatabase(int n);
    void registerDatabase(int n);
    // 接続テスト of database n: connects to the server given and checks its tables.
    void testConnection(int n);
    // サーバーへコピー / ファイルへコピー of database n: the file in use copied up to the
    // server named in the tab, or the server's database down to a new file; after the copy
    // the setting may be switched to it (kept on OK).
    void copyToServer(int n);
    void copyToFile(int n);
    // The ﾊﾞｯｸｱｯﾌﾟ tab's 参照: chooses the backup folder.
    void referBackupFolder();

    void setSchedulePreparer(SchedulePreparer preparer) { m_prepareSchedule = std::move(preparer); }
    // True when the settings file could not be read at load: the dialog is not shown.
    bool closedAtLoad() const { return m_closedAtLoad; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool confirm();
    bool selectDatabaseFile(int n);
    void showEngine(int n);
    ServerAddress serverAddress(int n) const;
    bool checkServer(int n);
    bool refuseWhileWorkWindowsOpen();
    // Copies `from` to the empty `to` after asking; true when it was copied and the user
    // wants the setting switched to the copy.
    bool moveDatabase(int n, const db::DatabaseHandle& from, const db::DatabaseHandle& to);

    QTabWidget* m_tabs = nullptr;
    std::array<QGroupBox*, 2> m_frmDB{};
    std::array<QLineEdit*, 2> m_dbPath{};
    // Per database: ファイル or サーバー, and the server's fields.
    struct ServerFields {
        QRadioButton* file = nullptr;
        QRadioButton* server = nullptr;
        QLineEdit* host = nullptr;
        QLineEdit* port = nullptr;
        QLineEdit* dbname = nullptr;
        QLineEdit* user = nullptr;
        QLineEdit* service = nullptr;
        QComboBox* sslmode = nullptr;
        QPushButton* test = nullptr;
        QPushButton* toServer = nullptr;
        QPushButton* toFile = nullptr;
        QPushButton* create = nullptr;
        QPushButton* update = nullptr;
    };
    std::array<ServerFields, 2> m_server{};
    ServerSession* m_servers = nullptr;
    std::unique_ptr<ServerSession> m_ownServers;
    QPlainTextEdit* m_dbSetumei = nullptr;
    QLineEdit* m_company = nullptr;
    QLineEdit* m_daihyou = nullptr;
    QLineEdit* m_postNo = nullptr;
    QLineEdit* m_address1 = nullptr;
    QLineEdit* m_address2 = nullptr;
    QLineEdit* m_tel = nullptr;
    QLineEdit* m_fax = nullptr;
    QLineEdit* m_keitai = nullptr;
    QLineEdit* m_comment = nullptr;
    QPlainTextEdit* m_ownerSetumei = nullptr;
    std::array<QCheckBox*, 3> m_option{};
    QPlainTextEdit* m_optSetumei = nullptr;
    std::array<QLineEdit*, 20> m_object{};
    QPlainTextEdit* m_data2Setumei = nullptr;
    QLineEdit* m_backupFolder = nullptr;
    QSpinBox* m_backupDays = nullptr;
    QPlainTextEdit* m_backupSetumei = nullptr;
    SchedulePreparer m_prepareSchedule;
    bool m_done = false;
    bool m_closedAtLoad = false;
};

// Runs the dialog modally as the main window does; its result flag.
int runEnvironmentDialog(QWidget* parent, ServerSession* servers = nullptr);

} // namespace mv::app
