/*
 * Runs the program's command-line modes: help, version, a backup into a given folder, and
 * installing a desktop menu entry, or sets runWindows when none is asked for. wantsCommandLine
 * decides from the raw arguments whether runCommandLine is needed at all. runCommandLine parses,
 * allows only one option, and hands off to runBackup or installDesktopEntry. Each returns a
 * CommandLineResult holding the exit code and the text for standard output or standard error, so
 * nothing here prints. The backup mode takes its database paths from the settings file and its
 * generation count from the program's own settings.
 */
#include "app/CommandLine.h"

#include "app/Backups.h"
#include "app/Version.h"

#include "shell/ConfigFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace mv::app {
namespace {

const QString kUsage = QStringLiteral(
    "使い方: motorvale [オプション]\n"
    "オプションを付けずに起動すると、自動車販売店管理システムのウィンドウを開きます。\n"
    "\n"
    "オプション:\n"
    "  -h, --help                 このオプションの一覧を表示します。\n"
    "  --version                  バージョンを表示します。\n"
    "  --backup <フォルダ>        環境設定に登録されたデータファイルとワークスケジュールの\n"
    "                             データベースを、日時の名前のフォルダに作ってフォルダ内へ\n"
    "                             バックアップします。古い世代は環境設定の世代数まで残します。\n"
    "  --install-desktop-entry    デスクトップのメニューにこのプログラムを登録します（アイコン付き）。\n"
    "\n"
    "終了コード: 0 正常, 2 引数の誤り, 3 設定ファイルまたはデータベースの登録がない,\n"
    "            4 データベースがないか読み込めない, 5 バックアップフォルダに書き込めない,\n"
    "            6 ディスクの空き容量不足, 7 その他のエラー\n");

// Each error text ends with a line break, so a caller can print it as it is.
CommandLineResult fail(int code, const QString& message)
{
    CommandLineResult r;
    r.exitCode = code;
    r.err = message + QStringLiteral("\n");
    return r;
}

CommandLineResult runBackup(const QString& folder)
{
    shell::Settings settings;
    const shell::ConfigFileRead read = shell::readConfigFile(settings);
    // Any status other than Read stops here; a read that carries no message of its own is reported
    // as a missing settings file.
    if (read.status != shell::ConfigRead::Read) {
        return fail(ExitSettings, read.message.isEmpty()
                                      ? QStringLiteral("設定ファイル(") + shell::configFilePath()
                                            + QStringLiteral(")が存在しません。環境設定を行ってから再実行してください。")
                                      : read.message);
    }
    const shell::ConfigData& d = settings.data;
    if (d.DB_Path_DataFile.isEmpty())
        return fail(ExitSettings, QStringLiteral("データファイル用データベースが登録されていません。"));
    if (d.DB_Path_Schedule.isEmpty())
        return fail(ExitSettings, QStringLiteral("ワークスケジュール用データベースが登録されていません。"));

    // The folder comes from the command line, the generation count from the program's own
    // settings, and the time from the clock at this moment.
    const BackupResult result = takeBackup(
        {d.DB_Path_DataFile, d.DB_Path_Schedule, folder, readBackupSettings().generations, QDateTime::currentDateTime()});
    // Each problem maps to one exit code; DatabaseMissing and DatabaseUnreadable share the
    // database code.
    switch (result.problem) {
    case BackupProblem::None: break;
    case BackupProblem::DatabaseMissing:
    case BackupProblem::DatabaseUnreadable: return fail(ExitDatabase, result.message);
    case BackupProblem::FolderUnwritable: return fail(ExitFolderUnwritable, result.message);
    case BackupProblem::DiskFull: return fail(ExitDiskFull, result.message);
    case BackupProblem::Other: return fail(ExitOtherFailure, result.message);
    }
    CommandLineResult r;
    // The written files are listed before the removed generations, one per line.
    for (const QString& file : result.written)
        r.out += QStringLiteral("バックアップしました: ") + file + QStringLiteral("\n");
    for (const QString& old : result.removed)
        r.out += QStringLiteral("古い世代を削除しました: ") + old + QStringLiteral("\n");
    return r;
}

// A value of the Exec key: quoted, with the characters the quoting reserves escaped.
QString execQuoted(const QString& path)
{
    QString out;
    // Inside the double quotes these four characters each take a backslash; for example, a$b
    // becomes a\$b.
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    // A lone percent sign would begin a field code of the Exec key, so each one is doubled. The
    // backslash doubling comes after the quoting, so a\b becomes a\\b through the quoting and then
    // a\\\\b.
    out.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // The desktop file's own escapes come on top of the quoting.
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + out + u'"';
}

// Any other key's value: backslash and line breaks escaped.
QString plainValue(const QString& text)
{
    QString out = text;
    // Backslashes are doubled first, so the backslash added for a line break is not doubled again.
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    out.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return out;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    // The file's parent folders are made first; a folder that already exists passes.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("フォルダ(") + QFileInfo(path).absolutePath() + QStringLiteral(")を作成できません。");
        return false;
    }
    // QSaveFile writes to one side and replaces the target only on commit, so a failed write
    // leaves any earlier file as it was. A short write counts as a failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("ファイル(") + path + QStringLiteral(")に書き込めません。") + file.errorString();
        return false;
    }
    return true;
}

CommandLineResult installDesktopEntry(const DesktopInstall& install)
{
    if (install.dataHome.isEmpty())
        return fail(ExitOtherFailure, QStringLiteral("ユーザーのデータフォルダが見つかりません。"));
    const QString iconPath = install.dataHome + QStringLiteral("/icons/hicolor/scalable/apps/motorvale.svg");
    const QString entryPath = install.dataHome + QStringLiteral("/applications/motorvale.desktop");
    QString error;
    // The icon is written first, so the entry is written only when the icon it names is in place.
    if (!writeWhole(iconPath, install.iconSvg, error))
        return fail(ExitOtherFailure, error);
    if (!writeWhole(entryPath, desktopEntryText(install.programPath, iconPath).toUtf8(), error))
        return fail(ExitOtherFailure, error);
    CommandLineResult r;
    r.out = QStringLiteral("デスクトップのメニューに登録しました: ") + entryPath + QStringLiteral("\n")
        + QStringLiteral("アイコン: ") + iconPath + QStringLiteral("\n");
    return r;
}

} // namespace

bool wantsCommandLine(const QStringList& arguments)
{
    // Qt's options that take a value, so that the value is not taken for a stray word.
    static const QStringList withValue{
        QStringLiteral("-platform"), QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"), QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"), QStringLiteral("-session"), QStringLiteral("-style"),
        QStringLiteral("-stylesheet"), QStringLiteral("-display"), QStringLiteral("-geometry"),
        QStringLiteral("-title"), QStringLiteral("-name")};
    // Index 0 is the program itself. A long option, -h, -?, or any word without a leading dash
    // calls for command-line handling: "--version" gives true, while "-style fusion" reads as Qt's
    // own option and gives false.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.startsWith(QStringLiteral("--")) || a == u"-h" || a == u"-?" || !a.startsWith(u'-'))
            return true;
        // Skips the value that follows, so in "-style fusion" the word "fusion" is not counted as
        // a stray word.
        if (withValue.contains(a))
            ++i;
    }
    return false;
}

QString desktopEntryText(const QString& programPath, const QString& iconPath)
{
    const QString lines[] = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.5"),
        QStringLiteral("Name=Motorvale"),
        QStringLiteral("Name[ja]=自動車販売店管理システム"),
        QStringLiteral("GenericName=Car dealership management"),
        QStringLiteral("GenericName[ja]=自動車販売店管理"),
        QStringLiteral("Comment=Customers, vehicles, insurance and the work schedule of a car dealership"),
        QStringLiteral("Comment[ja]=顧客・車両・保険と作業予定を管理します"),
        QStringLiteral("Exec=") + execQuoted(programPath),
        QStringLiteral("Path=") + plainValue(QFileInfo(programPath).absolutePath()),
        QStringLiteral("Icon=") + plainValue(iconPath),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Office;"),
        QStringLiteral("StartupNotify=true"),
    };
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

CommandLineResult runCommandLine(const QStringList& arguments, const DesktopInstall& install)
{
    QCommandLineParser parser;
    // A single-dash word is read as a long option, so -backup works like --backup and -version
    // like --version.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption backup(QStringLiteral("backup"), QString(), QStringLiteral("folder"));
    const QCommandLineOption desktop(QStringLiteral("install-desktop-entry"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, backup, desktop, version});

    const QString usageHint = QStringLiteral("\n\n") + kUsage;
    // Parsing fails either on an unknown option or on --backup given without a value.
    if (!parser.parse(arguments)) {
        // The parser's own texts are English; the two cases it knows are told in Japanese.
        const QStringList unknown = parser.unknownOptionNames();
        // When no option names are unknown, the failure can only be the missing folder after
        // --backup.
        const QString detail = unknown.isEmpty()
            ? QStringLiteral("--backup の後にフォルダがありません。")
            : QStringLiteral("「") + unknown.join(QStringLiteral("」「")) + QStringLiteral("」は使えないオプションです。");
        return fail(ExitWrongArguments, QStringLiteral("引数が正しくありません: ") + detail + usageHint);
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(ExitWrongArguments,
                    QStringLiteral("使えない引数です: ") + parser.positionalArguments().join(u' ') + usageHint);
    // Counted so that two different options fail. The same --backup given twice passes this count
    // and is caught by the size of its value list.
    const int chosen = int(parser.isSet(help)) + int(parser.isSet(backup)) + int(parser.isSet(desktop))
        + int(parser.isSet(version));
    if (chosen > 1 || parser.values(backup).size() > 1)
        return fail(ExitWrongArguments, QStringLiteral("オプションは一つだけ指定してください。") + usageHint);

    // Since only one option is allowed, at most one of the branches below can apply.
    if (parser.isSet(help)) {
        CommandLineResult r;
        r.out = kUsage;
        return r;
    }
    if (parser.isSet(version)) {
        CommandLineResult r;
        r.out = QStringLiteral("motorvale ") + QLatin1String(kVersion) + u'\n';
        return r;
    }
    if (parser.isSet(backup)) {
        const QString folder = parser.value(backup);
        // An explicitly empty value, as in "--backup=", is refused here instead of backing up into
        // no folder.
        if (folder.isEmpty())
            return fail(ExitWrongArguments, QStringLiteral("バックアップフォルダが指定されていません。") + usageHint);
        return runBackup(folder);
    }
    if (parser.isSet(desktop))
        return installDesktopEntry(install);
    // No option at all means the windows are to be opened.
    CommandLineResult r;
    r.runWindows = true;
    return r;
}

} // namespace mv::app
