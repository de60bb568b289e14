/*
 * Builds the environment settings dialog, with five tabs: database locations, owner details,
 * defaults, partner categories and the automatic backup options. The constructor builds the tabs
 * and then loads in a fixed order: descriptions, the settings file (or defaults when it is
 * missing), the fields, and the input modes. Each database is either a file or a server database;
 * the buttons beside it create or register a file, test a server, or copy the database between the
 * two through moveDatabase. Nothing is saved until confirm writes the settings file and then the
 * backup and database choices; any refusal along the way restores the in-memory settings.
 */
#include "EnvironmentDialog.h"

#include "app/ServerDatabases.h"
#include "app/core/Backups.h"
#include "app/core/DatabaseSettings.h"
#include "db/DatabaseCopy.h"
#include "app/core/FileCopy.h"
#include "shell/Windows.h"

#include "platform/core/Platform.h"
#include "schedule/core/NewScheduleDatabase.h"
#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/TextLimit.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mv::app {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDataFileCaption = QStringLiteral("データファイル用データベース");
const QString kScheduleCaption = QStringLiteral("ワークスケジュール用データベース");

// A multi-line text as a text box shows it: CR LF is one line break.
QString shown(const QString& text)
{
    QString out = text;
    out.replace(kCrLf, QStringLiteral("\n"));
    return out;
}

} // namespace

// When no session is passed in, one is made and owned here, so m_servers always points at a live
// session for the connections and copies below.
form_Config::form_Config(QWidget* parent, ServerSession* servers)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Config"));
    m_servers = servers;
    if (!m_servers) {
        m_ownServers = std::make_unique<ServerSession>();
        m_servers = m_ownServers.get();
    }
    // createDatabase runs this after copying the schedule template, and skips the step when the
    // function is empty.
    m_prepareSchedule = [](const QString& path, const QDate& today) {
        return schedule::Prepare_New_Schedule_Database(db::DatabaseHandle::file(path), today);
    };
    setWindowTitle(QStringLiteral("環境設定"));
    setModal(true);

    shell::noDefaultButton(this);
    m_tabs = shell::tabControl(QStringLiteral("SSTab1"));

    // ﾃﾞｰﾀﾍﾞｰｽ
    auto* dbPage = new QWidget;
    auto* dbLayout = new QVBoxLayout(dbPage);
    const QString captions[2] = {kDataFileCaption, kScheduleCaption};
    for (int n = 0; n < 2; ++n) {
        auto* frame = new QGroupBox(captions[n]);
        frame->setObjectName(QStringLiteral("frmDB(%1)").arg(n));
        ServerFields& f = m_server[n];
        // Object names carry the frame index; for example, name("txt_DB_Path") with n 1 gives
        // "txt_DB_Path(1)".
        auto name = [n](const char* base) { return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(n); };
        auto* grid = new QGridLayout(frame);
        // ファイル: the path kept in the settings file, made or chosen with 作成 / 登録.
        f.file = new QRadioButton(QStringLiteral("ファイル"));
        f.file->setObjectName(name("opt_DB_File"));
        grid->addWidget(f.file, 0, 0);
        m_dbPath[n] = shell::textBox(name("txt_DB_Path"));
        m_dbPath[n]->setMinimumWidth(330);
        grid->addWidget(m_dbPath[n], 0, 1, 1, 4);
        f.create = new QPushButton(QStringLiteral("作成"));
        f.create->setObjectName(name("cmd_DB_Create"));
        f.update = new QPushButton(QStringLiteral("登録"));
        f.update->setObjectName(name("cmd_DB_Update"));
        auto* fileButtons = new QHBoxLayout;
        fileButtons->addWidget(f.create);
        fileButtons->addWidget(f.update);
        grid->addLayout(fileButtons, 1, 3, 1, 3, Qt::AlignRight);
        // サーバー: a PostgreSQL database by host, port, name and user, or by a service of
        // the user's service file. No password field: libpq's password file, or asked.
        f.server = new QRadioButton(QStringLiteral("サーバー"));
        f.server->setObjectName(name("opt_DB_Server"));
        grid->addWidget(f.server, 2, 0);
        // The group makes the two radio buttons of one frame exclusive, without tying them to the
        // other frame's pair.
        auto* engine = new QButtonGroup(frame);
        engine->addButton(f.file);
        engine->addButton(f.server);
        f.host = shell::textBox(name("txt_DB_Host"), 255);
        f.port = shell::textBox(name("txt_DB_Port"), 5, 70);
        f.dbname = shell::textBox(name("txt_DB_Name"), 63);
        f.user = shell::textBox(name("txt_DB_User"), 63);
        f.service = shell::textBox(name("txt_DB_Service"), 63);
        // The server keeps 63 bytes of a name and would use the shorter one: a name is cut
        // here, where it is seen, as the other boxes cut their characters.
        shell::limitUtf8Bytes(f.host, 255);
        for (QLineEdit* box : {f.dbname, f.user, f.service})
            shell::limitUtf8Bytes(box, db::pg::kMaxNameBytes);
        f.sslmode = new QComboBox;
        f.sslmode->setObjectName(name("cmb_DB_SSLMode"));
        f.sslmode->addItems(sslModes());
        f.test = new QPushButton(QStringLiteral("接続テスト"));
        f.test->setObjectName(name("cmd_DB_Test"));
        // The move between the two: the file named above up to the server named below, or
        // the server's database down to a new file.
        f.toServer = new QPushButton(QStringLiteral("サーバーへコピー"));
        f.toServer->setObjectName(name("cmd_DB_ToServer"));
        f.toFile = new QPushButton(QStringLiteral("ファイルへコピー"));
        f.toFile->setObjectName(name("cmd_DB_ToFile"));
        auto label = [](const QString& text) {
            auto* l = new QLabel(text);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return l;
        };
        grid->addWidget(label(QStringLiteral("ホスト")), 2, 1);
        grid->addWidget(f.host, 2, 2);
        grid->addWidget(label(QStringLiteral("ポート")), 2, 3);
        grid->addWidget(f.port, 2, 4, Qt::AlignLeft);
        grid->addWidget(label(QStringLiteral("データベース名")), 3, 1);
        grid->addWidget(f.dbname, 3, 2);
        grid->addWidget(label(QStringLiteral("ユーザー")), 3, 3);
        grid->addWidget(f.user, 3, 4, 1, 2);
        grid->addWidget(label(QStringLiteral("サービス名")), 4, 1);
        grid->addWidget(f.service, 4, 2);
        grid->addWidget(label(QStringLiteral("SSL")), 4, 3);
        grid->addWidget(f.sslmode, 4, 4, 1, 2);
        auto* moves = new QHBoxLayout;
        moves->addWidget(f.toServer);
        moves->addWidget(f.toFile);
        moves->addStretch();
        grid->addLayout(moves, 5, 1, 1, 3);
        grid->addWidget(f.test, 5, 4, 1, 2, Qt::AlignRight);
        grid->setColumnStretch(2, 1);
        connect(f.create, &QPushButton::clicked, this, [this, n] { createDatabase(n); });
        connect(f.update, &QPushButton::clicked, this, [this, n] { registerDatabase(n); });
        connect(f.test, &QPushButton::clicked, this, [this, n] { testConnection(n); });
        connect(f.toServer, &QPushButton::clicked, this, [this, n] { copyToServer(n); });
        connect(f.toFile, &QPushButton::clicked, this, [this, n] { copyToFile(n); });
        // Only the file button's toggled signal is connected; because the pair is exclusive, any
        // change of choice toggles it.
        connect(f.file, &QRadioButton::toggled, this, [this, n] { showEngine(n); });
        // Sets the Tab order inside the frame; showEngine later drops the unchosen radio button
        // from that chain.
        shell::tabOrder({f.file, m_dbPath[n], f.create, f.update, f.server, f.host, f.port, f.dbname, f.user, f.service,
                         f.sslmode, f.toServer, f.toFile, f.test});
        m_frmDB[n] = frame;
        dbLayout->addWidget(frame);
    }
    m_dbSetumei = shell::descriptionBox(QStringLiteral("txt_DB_Setumei"), 4);
    dbLayout->addWidget(shell::descriptionFrame(m_dbSetumei));
    dbLayout->addStretch();
    m_tabs->addTab(dbPage, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ"));

    // ｵｰﾅｰ情報
    auto* ownerPage = new QWidget;
    auto* ownerLayout = new QVBoxLayout(ownerPage);
    auto* ownerGrid = new QGridLayout;
    m_company = shell::textBox(QStringLiteral("txt_Owner_Company1"), 50);
    m_daihyou = shell::textBox(QStringLiteral("txt_Owner_Daihyou"), 30);
    m_postNo = shell::textBox(QStringLiteral("txt_Owner_Post_No"), 10);
    m_address1 = shell::textBox(QStringLiteral("txt_Owner_Address1"), 50);
    m_address2 = shell::textBox(QStringLiteral("txt_Owner_Address2"), 50);
    m_tel = shell::textBox(QStringLiteral("txt_Owner_Tel_No"), 14);
    m_fax = shell::textBox(QStringLiteral("txt_Owner_Fax_No"), 14);
    m_keitai = shell::textBox(QStringLiteral("txt_Owner_Keitai_No"), 14);
    m_comment = shell::textBox(QStringLiteral("txt_Owner_Comment"), 50);
    const std::pair<const char16_t*, QLineEdit*> owner[] = {
        {u"会社名", m_company},     {u"代表者名", m_daihyou},   {u"郵便番号", m_postNo},
        {u"住所", m_address1},       {u"建物内住所", m_address2}, {u"電話番号", m_tel},
        {u"ＦＡＸ番号", m_fax},      {u"携帯電話番号", m_keitai}, {u"コメント", m_comment},
    };
    int row = 0;
    for (const auto& [label, box] : owner) {
        // Labels go in column 0 and boxes in column 1, one row per pair, in the order of the list
        // above.
        ownerGrid->addWidget(new QLabel(QString::fromUtf16(label)), row, 0);
        ownerGrid->addWidget(box, row, 1);
        ++row;
    }
    m_postNo->setMaximumWidth(120);
    for (QLineEdit* phone : {m_tel, m_fax, m_keitai})
        phone->setMaximumWidth(160);
    ownerLayout->addLayout(ownerGrid);
    m_ownerSetumei = shell::descriptionBox(QStringLiteral("txt_Owner_Setumei"), 4);
    ownerLayout->addWidget(shell::descriptionFrame(m_ownerSetumei));
    ownerLayout->addStretch();
    m_tabs->addTab(ownerPage, QStringLiteral("ｵｰﾅｰ情報"));

    // ﾃﾞﾌｫﾙﾄ
    auto* optionPage = new QWidget;
    auto* optionLayout = new QVBoxLayout(optionPage);
    const char16_t* optionCaptions[3] = {
        u"プログラムの起動・終了時にサウンドを鳴らす",
        u"プログラムの起動時にワークスケジュールを開く",
        u"日本語入力システム（ＩＭＥ）の入力モードを自動設定する",
    };
    // Every one of the three check boxes calls Set_IMEMode on click, though only the third changes
    // the modes.
    for (int i = 0; i < 3; ++i) {
        m_option[i] = new QCheckBox(QString::fromUtf16(optionCaptions[i]));
        m_option[i]->setObjectName(QStringLiteral("chk_Option(%1)").arg(i));
        connect(m_option[i], &QCheckBox::clicked, this, &form_Config::Set_IMEMode);
    }
    // The sound option is hidden but still loaded and saved, so its stored value survives; it is
    // laid out last.
    m_option[0]->setVisible(false);
    optionLayout->addWidget(m_option[1]);
    optionLayout->addWidget(m_option[2]);
    optionLayout->addWidget(m_option[0]);
    m_optSetumei = shell::descriptionBox(QStringLiteral("txt_Opt_Setumei"), 2);
    optionLayout->addWidget(shell::descriptionFrame(m_optSetumei));
    optionLayout->addStretch();
    m_tabs->addTab(optionPage, QStringLiteral("ﾃﾞﾌｫﾙﾄ"));

    // 取引先
    auto* partnerPage = new QWidget;
    auto* partnerLayout = new QVBoxLayout(partnerPage);
    auto* kinds = new QGroupBox(QStringLiteral("取引先の種別"));
    auto* kindsGrid = new QGridLayout(kinds);
    for (int i = 0; i < 20; ++i) {
        m_object[i] = shell::textBox(QStringLiteral("txtObject(%1)").arg(i), 20);
        // Twenty boxes form two blocks of ten. For example, index 13 lands in row 3, with its
        // label "14" in column 2 and its box in column 3.
        const int column = (i / 10) * 2;
        auto* label = new QLabel(QString::number(i + 1));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        kindsGrid->addWidget(label, i % 10, column);
        kindsGrid->addWidget(m_object[i], i % 10, column + 1);
    }
    partnerLayout->addWidget(kinds);
    m_data2Setumei = shell::descriptionBox(QStringLiteral("txt_Data2_Setumei"), 4);
    partnerLayout->addWidget(shell::descriptionFrame(m_data2Setumei));
    partnerLayout->addStretch();
    m_tabs->addTab(partnerPage, QStringLiteral("取引先"));

    // ﾊﾞｯｸｱｯﾌﾟ: the automatic backups, kept in the program's own settings.
    auto* backupPage = new QWidget;
    auto* backupLayout = new QVBoxLayout(backupPage);
    auto* backupFrame = new QGroupBox(QStringLiteral("自動バックアップ"));
    backupFrame->setObjectName(QStringLiteral("frmBackup"));
    auto* backupGrid = new QGridLayout(backupFrame);
    backupGrid->addWidget(new QLabel(QStringLiteral("バックアップフォルダ")), 0, 0);
    m_backupFolder = shell::textBox(QStringLiteral("txt_Backup_Folder"));
    m_backupFolder->setMinimumWidth(220);
    backupGrid->addWidget(m_backupFolder, 0, 1);
    auto* referFolder = new QPushButton(QStringLiteral("参照"));
    referFolder->setObjectName(QStringLiteral("cmd_Backup_Folder"));
    backupGrid->addWidget(referFolder, 0, 2);
    // The folder used until one is chosen, so that the backups can be found.
    auto* defaultFolder = new QLabel(QStringLiteral("既定のフォルダ: ") + defaultBackupFolder());
    defaultFolder->setObjectName(QStringLiteral("lbl_Backup_Default"));
    defaultFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    backupGrid->addWidget(defaultFolder, 1, 1, 1, 2);
    backupGrid->addWidget(new QLabel(QStringLiteral("保存する日数")), 2, 0);
    m_backupDays = new QSpinBox;
    m_backupDays->setObjectName(QStringLiteral("spn_Backup_Days"));
    m_backupDays->setRange(kMinDays, kMaxDays);
    m_backupDays->setSuffix(QStringLiteral(" 日"));
    backupGrid->addWidget(m_backupDays, 2, 1, Qt::AlignLeft);
    backupGrid->setColumnStretch(1, 1);
    connect(referFolder, &QPushButton::clicked, this, &form_Config::referBackupFolder);
    backupLayout->addWidget(backupFrame);
    m_backupSetumei = shell::descriptionBox(QStringLiteral("txt_Backup_Setumei"), 5);
    backupLayout->addWidget(shell::descriptionFrame(m_backupSetumei));
    backupLayout->addStretch();
    shell::tabOrder({m_backupFolder, referFolder, m_backupDays});
    m_tabs->addTab(backupPage, QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ"));

    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* buttons = shell::okCancelRow(ok, cancel);
    // The result of confirm is dropped; a refusal simply leaves the dialog open.
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &form_Config::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    // Load: descriptions, the settings as the file holds them, the input modes.
    Init_Control();
    // Read_Config fills the shared settings. A missing file is replaced by defaults in memory
    // only, written to disk only by OK.
    const std::int16_t read = shell::Read_Config();
    if (read == shell::kConfigMissing)
        shell::Default_Config();
    // A settings file that cannot be read was reported and must not be written over:
    // the dialog closes at once, as cancelled.
    m_closedAtLoad = read == shell::kConfigUnreadable;
    // A dialog already marked done lets its close event accept at once instead of running confirm.
    m_done = m_closedAtLoad;
    Set_Control_Data();
    // Set after the fields are filled, so the next save writes both marks as 1 whatever the file
    // held before.
    shell::settings().header.Format_Mark1 = 1;
    shell::settings().header.Format_Mark2 = 1;
    // Applies the input modes that match the check state just loaded.
    Set_IMEMode();

    setMinimumWidth(580);
    adjustSize();
    // The width is at least 580 and the height follows the contents; after this the size cannot
    // change.
    setFixedSize(sizeHint().expandedTo(QSize(580, 0)));
    shell::Centre_On_Screen(this);
}

void form_Config::Init_Control()
{
    // shown turns the CR LF between the two sentences into a single line break for the text box.
    m_dbSetumei->setPlainText(shown(
        QStringLiteral("･データファイル用データベースおよびワークスケジュール用データベースの作成または登録を行います。") + kCrLf
        + QStringLiteral("･データベースを新規に作成する場合は［作成］を、既存のデータベースを使用する場合は［登録］をクリックしてください。")));
    m_ownerSetumei->setPlainText(shown(
        QStringLiteral("・プログラムを利用される会社の情報を登録します。この情報は葉書を印刷する場合に差出し人として印刷されます") + kCrLf
        + QStringLiteral("・コメントは会社のキャッチフレーズ等を入力してください")));
    m_optSetumei->setPlainText(QStringLiteral("使用するオプションをチェックしてください。"));
    m_backupSetumei->setPlainText(shown(
        QStringLiteral("・プログラムの終了時と、起動中は一日に一度、両方のデータベースを"
                       "バックアップフォルダ内の日時の名前のフォルダへバックアップします。") + kCrLf
        + QStringLiteral("・今日の分はすべて、それより前は日ごとに最新の一つを、保存する日数分残します。") + kCrLf
        + QStringLiteral("・リストアの前には、その時点のデータベースを自動でバックアップします。")));
    m_data2Setumei->setPlainText(shown(
        QStringLiteral("取引先の種別を登録します。初期表示されている項目は変更できます。") + kCrLf
        + QStringLiteral("取引先を登録または変更した場合は、プログラムを再起動してください。")));
}

void form_Config::Set_Control_Data()
{
    // The paths come from the settings file; the engine choice and the server fields come from the
    // separate database settings.
    const shell::ConfigData& d = shell::settings().data;
    m_dbPath[0]->setText(d.DB_Path_DataFile);
    m_dbPath[1]->setText(d.DB_Path_Schedule);
    const DatabaseSettings chosen = readDatabaseSettings();
    for (int n = 0; n < 2; ++n) {
        const DatabaseChoice& c = chosen.databases[n];
        ServerFields& f = m_server[n];
        (c.engine == DatabaseEngine::Server ? f.server : f.file)->setChecked(true);
        f.host->setText(c.server.host);
        f.port->setText(c.server.port);
        f.dbname->setText(c.server.dbname);
        f.user->setText(c.server.user);
        f.service->setText(c.server.service);
        // An empty sslmode is shown as prefer, the counterpart of serverAddress clearing prefer,
        // so a load followed by a save stores it as empty again.
        f.sslmode->setCurrentText(c.server.sslmode.isEmpty() ? QStringLiteral("prefer") : c.server.sslmode);
        // Called directly because toggled fires only on a change, and loading the choice that is
        // already checked would not fire it.
        showEngine(n);
    }
    m_company->setText(d.Owner_Company);
    m_daihyou->setText(d.Owner_Daihyou);
    m_postNo->setText(d.Owner_Post_No);
    m_address1->setText(d.Owner_Address1);
    m_address2->setText(d.Owner_Address2);
    m_tel->setText(d.Owner_Tel_No);
    m_fax->setText(d.Owner_Fax_No);
    m_keitai->setText(d.Owner_Keitai_No);
    m_comment->setText(d.Owner_Comment);
    m_option[0]->setChecked(d.Opt_Sound == 1);
    m_option[1]->setChecked(d.Opt_Open_Schedule == 1);
    m_option[2]->setChecked(shell::settings().extra.Opt_IMEMode == 1);
    // The categories sit at indices 1..20 of Company_Kubunn; index 0 is not used here.
    for (int i = 0; i < 20; ++i)
        m_object[i]->setText(d.Company_Kubunn[i + 1]);
    const BackupSettings backup = readBackupSettings();
    m_backupFolder->setText(backup.folder);
    m_backupDays->setValue(backup.days);
}

// Returns -1 once every field is valid and copied into the shared settings, or 0 after a message
// with focus on the first bad field. Nothing is written to disk here.
std::int16_t form_Config::Set_Config_Data()
{
    // Both databases must be named: a file, or a server database.
    for (int n = 0; n < 2; ++n) {
        // A server database needs a valid address instead of a path, so its path box may stay
        // empty.
        if (m_server[n].server->isChecked()) {
            if (!checkServer(n))
                return 0;
            continue;
        }
        if (m_dbPath[n]->text().isEmpty()) {
            shell::Show_Message(m_frmDB[n]->title() + QStringLiteral("が作成または登録されていません。"),
                                shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
            m_tabs->setCurrentIndex(0);
            m_dbPath[n]->setFocus();
            return 0;
        }
    }
    // Partner categories: trimmed, and each only once.
    for (QLineEdit* box : m_object)
        if (!box->text().isEmpty())
            box->setText(box->text().trimmed());
    // Boxes are compared after trimming, so " A" and "A" count as the same, and empty boxes are
    // skipped. The first box of a duplicate pair gets the focus, on the 取引先 tab.
    for (int i = 0; i < 20; ++i) {
        if (m_object[i]->text().isEmpty())
            continue;
        for (int j = i + 1; j < 20; ++j) {
            if (m_object[j]->text() == m_object[i]->text()) {
                shell::xMsg_Duplicate_Input(QStringLiteral("取引先"), this);
                m_tabs->setCurrentIndex(3);
                m_object[i]->setFocus();
                return 0;
            }
        }
    }

    shell::ConfigData& d = shell::settings().data;
    d.DB_Path_DataFile = m_dbPath[0]->text();
    d.DB_Path_Schedule = m_dbPath[1]->text();
    d.Owner_Company = m_company->text();
    d.Owner_Daihyou = m_daihyou->text();
    d.Owner_Post_No = m_postNo->text();
    d.Owner_Address1 = m_address1->text();
    d.Owner_Address2 = m_address2->text();
    d.Owner_Tel_No = m_tel->text();
    d.Owner_Fax_No = m_fax->text();
    d.Owner_Keitai_No = m_keitai->text();
    d.Owner_Comment = m_comment->text();
    d.Opt_Sound = m_option[0]->isChecked() ? 1 : 0;
    d.Opt_Open_Schedule = m_option[1]->isChecked() ? 1 : 0;
    shell::settings().extra.Opt_IMEMode = m_option[2]->isChecked() ? 1 : 0;
    // Cleared first so that entries from an earlier save cannot linger past the new count.
    for (int i = 1; i <= 20; ++i)
        d.Company_Kubunn[i].clear();
    std::int16_t count = 0;
    // Empty boxes are skipped and the rest packed from index 1: with boxes 1 and 3 filled and box
    // 2 empty, the entries are 1 and 2 and the count is 2.
    for (QLineEdit* box : m_object)
        if (!box->text().isEmpty())
            d.Company_Kubunn[++count] = box->text();
    d.Company_Kubunn_Count = count;
    return -1;
}

void form_Config::Set_IMEMode()
{
    // The mode follows the check box at once, before the dialog is confirmed.
    const bool on = m_option[2]->isChecked();
    // With the option off, every box gets mode 0.
    auto mode = [on](int m) { return on ? m : 0; };
    // Paths, number boxes, server fields and the backup folder get mode 8; the name, address,
    // comment and partner boxes below get mode 4.
    for (QLineEdit* box : {m_dbPath[0], m_dbPath[1], m_postNo, m_tel, m_fax, m_keitai, m_backupFolder})
        shell::Set_IME_Mode(box, mode(8));
    for (const ServerFields& f : m_server)
        for (QLineEdit* box : {f.host, f.port, f.dbname, f.user, f.service})
            shell::Set_IME_Mode(box, mode(8));
    for (QLineEdit* box : {m_company, m_daihyou, m_address1, m_address2, m_comment})
        shell::Set_IME_Mode(box, mode(4));
    for (QLineEdit* box : m_object)
        shell::Set_IME_Mode(box, mode(4));
}

void form_Config::xMsg_NotExist(const QString& what)
{
    shell::Show_Message(what + QStringLiteral("が指定されていません。"), shell::Icon::Exclamation, shell::Buttons::Ok,
                        shell::kMessageTitle, this);
}

void form_Config::xMsg_Data_Error(const QString& what)
{
    shell::Show_Message(what + QStringLiteral("の指定に誤りがあります。") + kCrLf + QStringLiteral("正しい値を入力してください。"),
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

void form_Config::xMsg_Err_FileCopy(int number, const QString& description)
{
    shell::Show_Message(QStringLiteral("ファイルのコピーでエラーが発生しました。") + kCrLf + QStringLiteral("Number: ")
                            + QString::number(number) + kCrLf + QStringLiteral("Description: ") + description + kCrLf
                            + QStringLiteral("※データファイルウインドウまたはワークスケジュールウインドウを開いていれば、閉じてから再実行してください。"),
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

void form_Config::xMsg_Err_FileCopy_70()
{
    shell::Show_Message(QStringLiteral("ファイルが使用中のためコピーできません。") + kCrLf
                            + QStringLiteral("※データファイルウインドウまたはワークスケジュールウインドウを開いていれば、、閉じてから再実行してください。"),
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

void form_Config::xMsg_Err_FileCopy_53()
{
    shell::Show_Message(QStringLiteral("入力ファイルが存在しないためコピーできません。") + kCrLf
                            + QStringLiteral("バックアップの場合はデータベースファイル名を、リストアの場合はバックアップファイル名を確認してから再実行してください。"),
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

// The path box changes only when a file is chosen; a cancelled dialog leaves it as it was.
bool form_Config::selectDatabaseFile(int n)
{
    const auto chosen = platform::fileDialogs().openFile(this, QString(), QStringLiteral("*.mdb"),
                                                         QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙ (*.mdb)"));
    if (!chosen)
        return false;
    m_dbPath[n]->setText(*chosen);
    return true;
}

void form_Config::createDatabase(int n)
{
    // Kept so that choosing a file that already exists can put the previous path back.
    const QString remembered = m_dbPath[n]->text();
    if (!selectDatabaseFile(n))
        return;
    const QString path = m_dbPath[n]->text();
    if (QFileInfo::exists(path)) {
        shell::Show_Message(QStringLiteral("指定したファイルは既に存在します。") + kCrLf
                                + QStringLiteral("ファイル名を変更して再実行してください。"),
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        m_dbPath[n]->setText(remembered);
        return;
    }
    if (path.isEmpty()) {
        xMsg_NotExist(m_frmDB[n]->title());
        return;
    }
    // A path of four characters or fewer, such as ".mdb" on its own, is refused.
    if (path.size() <= 4) {
        xMsg_Data_Error(m_frmDB[n]->title());
        return;
    }

    // n 0 takes the first template and n 1 the second.
    const QString templateName = n == 0 ? QStringLiteral("\\初期化DB1.mdb") : QStringLiteral("\\初期化DB2.mdb");
    // The template is copied beside the target and renamed into place only when
    // whole, so a failed copy never leaves a half-made database to register.
    std::optional<CopyFailure> failure =
        copyWholeFile(platform::programFolder().file(templateName), path, Overwrite::Refuse);
    // Only the schedule database is prepared, and only after its copy succeeded.
    if (!failure && n == 1 && m_prepareSchedule) {
        if (auto prepared = m_prepareSchedule(path, platform::clock().today())) {
            // A failed preparation is reported through the same messages as a failed copy, with
            // the number and description taken from the returned pair.
            failure = CopyFailure{prepared->first, prepared->second};
            // A database whose sample tasks could not be prepared is not left behind.
            QFile::remove(path);
        }
    }
    if (failure) {
        // Numbers 70 and 53 have messages of their own; any other number is shown along with its
        // description.
        if (failure->number == 70)
            xMsg_Err_FileCopy_70();
        else if (failure->number == 53)
            xMsg_Err_FileCopy_53();
        else
            xMsg_Err_FileCopy(failure->number, failure->description);
        return;
    }
    // On success the only change is the path already in the box; the settings are saved only by
    // OK.
    shell::Show_Message(QStringLiteral("データベースの作成は正常終了しました。"), shell::Icon::None, shell::Buttons::Ok,
                        shell::kApplicationTitle, this);
}

void form_Config::showEngine(int n)
{
    const ServerFields& f = m_server[n];
    const bool server = f.server->isChecked();
    // Tab stops at the chosen one of ファイル / サーバー only (the arrow keys or a click
    // change the choice), then walks that choice's fields.
    f.file->setFocusPolicy(server ? Qt::ClickFocus : Qt::StrongFocus);
    f.server->setFocusPolicy(server ? Qt::StrongFocus : Qt::ClickFocus);
    // While the server is chosen, the path box and its buttons are disabled, but their text is
    // kept in case the choice switches back.
    for (QWidget* w : {static_cast<QWidget*>(m_dbPath[n]), static_cast<QWidget*>(f.create), static_cast<QWidget*>(f.update)})
        w->setEnabled(!server);
    // The server's fields stay open while the file is chosen: they name where the file is
    // copied up to. Each move starts from the database in use.
    f.toServer->setEnabled(!server);
    // Exactly one move button is enabled: the one leading away from the engine now chosen.
    f.toFile->setEnabled(server);
}

ServerAddress form_Config::serverAddress(int n) const
{
    const ServerFields& f = m_server[n];
    // Every typed field is trimmed; sslmode is taken as the list shows it.
    ServerAddress address{f.host->text().trimmed(), f.port->text().trimmed(), f.dbname->text().trimmed(),
                          f.user->text().trimmed(), f.service->text().trimmed(), f.sslmode->currentText()};
    // libpq's own default is not written down, so that a changed default is followed.
    if (address.sslmode == u"prefer")
        address.sslmode.clear();
    return address;
}

bool form_Config::checkServer(int n)
{
    const ServerFields& f = m_server[n];
    // A value outside the listed cases falls through to the false at the end.
    switch (checkServerAddress(serverAddress(n))) {
    case AddressProblem::None:
        return true;
    case AddressProblem::NoDatabase:
        xMsg_NotExist(m_frmDB[n]->title() + QStringLiteral("のデータベース名"));
        m_tabs->setCurrentIndex(0);
        f.dbname->setFocus();
        return false;
    case AddressProblem::BadPort:
        xMsg_Data_Error(QStringLiteral("ポート"));
        m_tabs->setCurrentIndex(0);
        f.port->setFocus();
        return false;
    }
    return false;
}

void form_Config::testConnection(int n)
{
    if (!checkServer(n))
        return;
    // n 0 is tested as the data file kind and n 1 as the schedule kind.
    const auto kind = n == 0 ? db::pg::DatabaseKind::DataFile : db::pg::DatabaseKind::Schedule;
    const db::DatabaseHandle database = db::DatabaseHandle::server(connectionSettings(serverAddress(n)));
    bool cancelled = false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored right after the attempt, before any message and on cancel as
    // well.
    const ServerProbe probe = connectServer(this, database, kind, *m_servers, &cancelled);
    QGuiApplication::restoreOverrideCursor();
    // A cancelled connection shows nothing.
    if (cancelled)
        return;
    const QString ok = QStringLiteral("接続テストは正常終了しました。") + kCrLf + database.displayText();
    switch (probe.result) {
    case ServerProbe::Result::Ready:
        shell::Show_Message(ok, shell::Icon::Information, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    // An empty database still counts as a passed test, with a note that the tables are made when
    // it is first opened.
    case ServerProbe::Result::Empty:
        shell::Show_Message(ok + kCrLf + probe.message + kCrLf
                                + QStringLiteral("このデータベースを使用すると、最初に開くときにテーブルを作成します。"),
                            shell::Icon::Information, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    case ServerProbe::Result::Refused:
        shell::Show_Message(QStringLiteral("接続できましたが、このデータベースは使用できません。") + kCrLf + probe.message,
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    // These three results show only the probe's own message, after the switch.
    case ServerProbe::Result::NeedsPassword:
    case ServerProbe::Result::WrongPassword:
    case ServerProbe::Result::Unreachable:
        break;
    }
    shell::Show_Message(probe.message, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

// Returns true, after a message, when either work window is open; Is_Window_Open returning 0 for
// both lets the copy go on.
bool form_Config::refuseWhileWorkWindowsOpen()
{
    // The windows hold the databases open; a copy of one in use may miss its last changes.
    if (shell::Is_Window_Open(QStringLiteral("DataFile")) == 0 && shell::Is_Window_Open(QStringLiteral("WorkSchedule")) == 0)
        return false;
    shell::Show_Message(QStringLiteral("ワークスケジュールまたはデータファイルウィンドウを開いているためデータベースのコピーは実行できません。")
                            + kCrLf + QStringLiteral("ウインドウを閉じてから再実行してください。"),
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
    return true;
}

bool form_Config::moveDatabase(int n, const db::DatabaseHandle& from, const db::DatabaseHandle& to)
{
    const auto kind = n == 0 ? db::pg::DatabaseKind::DataFile : db::pg::DatabaseKind::Schedule;
    const QString question = m_frmDB[n]->title()
        + (to.isServer() ? QStringLiteral("をデータベースサーバーへコピーします。") : QStringLiteral("をファイルへコピーします。"))
        + kCrLf + QStringLiteral("コピー元：") + from.displayText() + kCrLf + QStringLiteral("コピー先：") + to.displayText()
        + kCrLf + QStringLiteral("よろしいですか？");
    // Any answer but Yes stops before any connection is made.
    if (shell::Show_Message(question, shell::Icon::None, shell::Buttons::YesNo, shell::kApplicationTitle, this)
        != shell::Answer::Yes)
        return false;

    // The server side: its password is asked here if libpq finds none, and kept for the run.
    const db::DatabaseHandle& server = from.isServer() ? from : to;
    bool cancelled = false;
    // Only the server side is probed; the file side is left to the copy.
    const ServerProbe probe = connectServer(this, server, kind, *m_servers, &cancelled);
    if (cancelled)
        return false;
    // Ready, Empty and Refused go on to the copy; any other result shows the probe's message and
    // stops.
    if (probe.result != ServerProbe::Result::Ready && probe.result != ServerProbe::Result::Empty
        && probe.result != ServerProbe::Result::Refused) {
        shell::Show_Message(probe.message, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return false;
    }
    // A refused server database (another kind, a newer or foreign one) is left to the copy,
    // which says why it will not write into it or read from it.
    const db::DatabaseHandle connectable = m_servers->passwords.applied(server);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Both directions copy into an empty target with the program's templates and this frame's
    // kind; the server side uses the handle returned by the session's passwords.
    const auto copied = from.isServer()
        ? db::copyDatabase(connectable, to, programTemplates(), db::CopyMode::IntoEmpty, kind)
        : db::copyDatabase(from, connectable, programTemplates(), db::CopyMode::IntoEmpty, kind);
    QGuiApplication::restoreOverrideCursor();
    if (!copied) {
        shell::Show_Message(copied.error().message, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return false;
    }
    // True only when the copy succeeded and the user agreed to switch; answering No keeps the copy
    // but leaves the setting as it was.
    return shell::Show_Message(QStringLiteral("データベースのコピーは正常終了しました。") + kCrLf + m_frmDB[n]->title()
                                   + QStringLiteral("の設定をコピー先のデータベースに切り替えます。よろしいですか？"),
                               shell::Icon::None, shell::Buttons::YesNo, shell::kApplicationTitle, this)
        == shell::Answer::Yes;
}

void form_Config::copyToServer(int n)
{
    // Checked first, before the path or the server fields are looked at.
    if (refuseWhileWorkWindowsOpen())
        return;
    const QString path = m_dbPath[n]->text();
    if (path.isEmpty()) {
        xMsg_NotExist(m_frmDB[n]->title() + QStringLiteral("のファイル"));
        m_tabs->setCurrentIndex(0);
        m_dbPath[n]->setFocus();
        return;
    }
    if (!checkServer(n))
        return;
    const db::DatabaseHandle server = db::DatabaseHandle::server(connectionSettings(serverAddress(n)));
    // Checking the server button unchecks the file button, whose toggled signal runs showEngine;
    // the setting is still saved only by OK.
    if (moveDatabase(n, db::DatabaseHandle::file(path), server))
        m_server[n].server->setChecked(true);
}

void form_Config::copyToFile(int n)
{
    if (refuseWhileWorkWindowsOpen())
        return;
    if (!checkServer(n))
        return;
    // A new file: where the file setting pointed, or the program's folder in the home folder.
    QString suggested = m_dbPath[n]->text();
    // A typed path that names no existing file is offered as it is. Otherwise the kind's name plus
    // .mdb is placed in the existing file's folder, or, with no path, in the parent of the default
    // backup folder.
    if (suggested.isEmpty() || QFileInfo::exists(suggested))
        suggested = QDir(QFileInfo(suggested.isEmpty() ? defaultBackupFolder() : suggested).absolutePath())
                        .filePath(db::pg::kindName(n == 0 ? db::pg::DatabaseKind::DataFile : db::pg::DatabaseKind::Schedule)
                                  + QStringLiteral(".mdb"));
    const auto chosen = platform::fileDialogs().saveFile(this, QString(), suggested, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙ (*.mdb)"));
    if (!chosen)
        return;
    const db::DatabaseHandle server = db::DatabaseHandle::server(connectionSettings(serverAddress(n)));
    if (!moveDatabase(n, server, db::DatabaseHandle::file(*chosen)))
        return;
    // The path and the file choice change only after a successful copy that the user chose to
    // switch to.
    m_dbPath[n]->setText(*chosen);
    m_server[n].file->setChecked(true);
}

void form_Config::referBackupFolder()
{
    // The folder dialog starts at the folder now typed; a cancel leaves the box as it was.
    if (const auto chosen = platform::fileDialogs().chooseFolder(this, QString(), m_backupFolder->text()))
        m_backupFolder->setText(*chosen);
}

void form_Config::registerDatabase(int n)
{
    if (!selectDatabaseFile(n))
        return;
    // A path that is not a file gets a warning but stays in the box.
    if (!QFileInfo(m_dbPath[n]->text()).isFile())
        shell::Show_Message(QStringLiteral("データベースは存在しません。正しいデータベース名を指定してください。"),
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

bool form_Config::confirm()
{
    // A copy of the shared settings, put back whenever confirm refuses after Set_Config_Data has
    // changed them.
    const shell::Settings before = shell::settings();
    if (Set_Config_Data() != -1)
        return false;
    // Checked after Set_Config_Data, so the database and partner checks come first.
    const QString backupFolder = m_backupFolder->text().trimmed();
    if (backupFolder.isEmpty()) {
        shell::settings() = before;
        xMsg_NotExist(QStringLiteral("バックアップフォルダ"));
        // The backup tab is the last one added.
        m_tabs->setCurrentIndex(m_tabs->count() - 1);
        m_backupFolder->setFocus();
        return false;
    }
    if (!shell::Write_Config()) {
        // Nothing was written: memory goes back to what the file holds, and what
        // was typed stays in the dialog for another try.
        shell::settings() = before;
        return false;
    }
    // The backup and database choices are written only after the settings file has been written,
    // so a failed write changes none of them.
    writeBackupSettings({backupFolder, m_backupDays->value()});
    DatabaseSettings databases;
    for (int n = 0; n < 2; ++n) {
        databases.databases[n].engine = m_server[n].server->isChecked() ? DatabaseEngine::Server : DatabaseEngine::File;
        databases.databases[n].server = serverAddress(n);
    }
    writeDatabaseSettings(databases);
    // runEnvironmentDialog returns this value: -1 after a save here, 0 after reject.
    iRetValue = -1;
    m_done = true;
    // m_done is set before done, so a close event that follows does not run confirm a second time.
    done(QDialog::Accepted);
    return true;
}

void form_Config::reject()
{
    // Cancel (and Esc): nothing is written; the settings are those read at load.
    iRetValue = 0;
    // Keeps any later close event from running confirm after a cancel.
    m_done = true;
    QDialog::reject();
}

// A close after OK or Cancel passes at once because m_done is already set.
void form_Config::closeEvent(QCloseEvent* event)
{
    // The close box acts as OK; a refused OK keeps the dialog open.
    if (m_done || confirm()) {
        event->accept();
        return;
    }
    event->ignore();
}

form_Config::~form_Config() = default;

int runEnvironmentDialog(QWidget* parent, ServerSession* servers)
{
    form_Config dialog(parent, servers);
    // A settings file that could not be read was already reported at load, so the dialog is never
    // shown.
    if (dialog.closedAtLoad())
        return dialog.iRetValue;
    // Runs the dialog modally; iRetValue then holds -1 after OK or 0 after Cancel.
    platform::runModal(dialog);
    return dialog.iRetValue;
}

} // namespace mv::app
