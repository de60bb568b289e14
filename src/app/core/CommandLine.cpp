/*
 * Turns the program's arguments into one action and a CommandLineResult: text for standard output
 * and standard error and an exit status, or a request to start the windows. wantsCommandLine
 * decides whether to come here at all. runCommandLine removes Qt's own options, refuses "--backup"
 * or "--copy-database" followed by a dash word, lets QCommandLineParser parse, and refuses stray
 * words and combined options. It then hands over to runBackup, runCopy or installDesktopEntry,
 * which map the problem kinds of takeBackup or copyDatabase onto the CommandExit codes through
 * fail.
 */
#include "app/core/CommandLine.h"

#include "app/core/Backups.h"
#include "app/core/DatabaseSettings.h"
#include "app/Version.h"

#include "db/DatabaseCopy.h"

#include "platform/core/Platform.h"
#include "shell/core/ConfigFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace mv::app {
namespace {

// Printed by --help and added after every argument error. The exit codes it lists have to agree
// with CommandExit in the header.
const QString kUsage = QStringLiteral(
    "使い方: motorvale [オプション]\n"
    "オプションを付けずに起動すると、自動車販売店管理システムのウィンドウを開きます。\n"
    "\n"
    "オプション:\n"
    "  -h, --help                 このオプションの一覧を表示します。\n"
    "  --version                  バージョンを表示します。\n"
    "  --backup <フォルダ>        環境設定に登録されたデータファイルとワークスケジュールの\n"
    "                             データベースを、フォルダ内に日時の名前で作るフォルダへ\n"
    "                             バックアップします。今日のものはすべて、それより前は日ごとに\n"
    "                             最新のものを、環境設定の日数分残します。\n"
    "  --copy-database <元> <先>  データベースを、ファイルとデータベースサーバーの間でコピーします。\n"
    "                             <元> と <先> には、ファイルのパスか、サーバーの接続URI\n"
    "                             (postgresql://ユーザー@ホスト:ポート/データベース名) を指定します。\n"
    "                             コピー先は、まだないファイルか空のファイル、またはテーブルのない\n"
    "                             空のデータベースでなければなりません。URIにパスワードは書かず、\n"
    "                             パスワードファイル (~/.pgpass) かサービスファイルを使ってください。\n"
    "  --install-desktop-entry    デスクトップのメニューにこのプログラムを登録します（アイコン付き）。\n"
    "\n"
    "終了コード: 0 正常, 2 引数の誤り, 3 設定ファイルまたはデータベースの登録がない,\n"
    "            4 データベースがないか読み込めない, 5 バックアップフォルダまたはコピー先に書き込めない,\n"
    "            6 ディスクの空き容量不足, 7 その他のエラー, 8 コピー先が空でない\n");

// A failing result: the message plus one line break goes to standard error, standard output stays
// empty and runWindows stays false.
CommandLineResult fail(int code, const QString& message)
{
    CommandLineResult r;
    r.exitCode = code;
    r.err = message + QStringLiteral("\n");
    return r;
}

// Qt's own options (`-platform offscreen`), which the windows accept, with the value of
// those that take one.
const QStringList& qtOptionsWithValue()
{
    // Built once. Each of these takes the following word as its value, so withoutQtOptions and
    // wantsCommandLine both skip that word as well.
    static const QStringList options{
        QStringLiteral("-platform"), QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"), QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"), QStringLiteral("-session"), QStringLiteral("-style"),
        QStringLiteral("-stylesheet"), QStringLiteral("-display"), QStringLiteral("-geometry"),
        QStringLiteral("-title"), QStringLiteral("-name")};
    return options;
}

const QStringList& qtFlags()
{
    // Qt options that take no value, so only the word itself is dropped.
    static const QStringList flags{QStringLiteral("-reverse"), QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                                   QStringLiteral("-sync"), QStringLiteral("-widgetcount")};
    return flags;
}

// The arguments without Qt's own options.
QStringList withoutQtOptions(const QStringList& arguments)
{
    // Index 0, the program's name, is always kept. Example: {"motorvale", "-platform",
    // "offscreen", "--backup", "/b"} becomes {"motorvale", "--backup", "/b"}. A valued option
    // given last pushes the index past the end and the loop simply ends.
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i > 0 && qtOptionsWithValue().contains(a)) {
            ++i;
            continue;
        }
        if (i > 0 && (qtFlags().contains(a) || a.startsWith(QStringLiteral("-qmljsdebugger="))))
            continue;
        out << a;
    }
    return out;
}

// The option words as the user wrote them (with their dashes) that the parser did not know.
QStringList unknownAsGiven(const QStringList& arguments, const QStringList& unknownNames)
{
    QStringList out;
    // Starts after the program's name and stops at "--", since later words are positional.
    // Example: "--foo=bar" gives the word "--foo" and the name "foo", which is matched against the
    // parser's names. A word is listed once even when repeated. When nothing matches, the parser's
    // dashless names are returned as they are.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--")
            break;
        if (!a.startsWith(u'-') || a.size() < 2)
            continue;
        const QString word = a.section(u'=', 0, 0);
        const QString name = word.mid(word.startsWith(QStringLiteral("--")) ? 2 : 1);
        if (unknownNames.contains(name) && !out.contains(word))
            out << word;
    }
    if (out.isEmpty())
        out = unknownNames;
    return out;
}

// The folder comes from the argument, but the number of days comes from the program's settings and
// the time from the platform clock. A settings file that is not read, or a database that is not
// registered, ends with ExitSettings before anything is copied.
CommandLineResult runBackup(const QString& folder)
{
    shell::Settings settings;
    const shell::ConfigFileRead read = shell::readConfigFile(settings);
    if (read.status != shell::ConfigRead::Read) {
        // The reader's own message is used when it has one; otherwise the text names the settings
        // file's path as missing.
        return fail(ExitSettings, read.message.isEmpty()
                                      ? QStringLiteral("設定ファイル(") + shell::configFilePath()
                                            + QStringLiteral(")が存在しません。環境設定を行ってから再実行してください。")
                                      : read.message);
    }
    // Each database as the program opens it: its file, or its server when 環境設定 chose one.
    const DatabaseHandles handles = databaseHandles(settings.data, readDatabaseSettings());
    if (handles.dataFile.isNull())
        return fail(ExitSettings, QStringLiteral("データファイル用データベースが登録されていません。"));
    if (handles.schedule.isNull())
        return fail(ExitSettings, QStringLiteral("ワークスケジュール用データベースが登録されていません。"));

    BackupRequest request;
    request.dataFile = handles.dataFile;
    request.schedule = handles.schedule;
    request.folder = folder;
    request.days = readBackupSettings().days;
    request.now = platform::clock().now();
    request.templates = programTemplates();
    const BackupResult result = takeBackup(request);
    // Every BackupProblem has a case. A busy database has no exit code of its own and shares
    // ExitOtherFailure. Only None reaches the listing below.
    switch (result.problem) {
    case BackupProblem::None: break;
    case BackupProblem::DatabaseMissing:
    case BackupProblem::DatabaseUnreadable: return fail(ExitDatabase, result.message);
    case BackupProblem::DatabaseBusy: return fail(ExitOtherFailure, result.message);
    case BackupProblem::FolderUnwritable: return fail(ExitFolderUnwritable, result.message);
    case BackupProblem::DiskFull: return fail(ExitDiskFull, result.message);
    case BackupProblem::Other: return fail(ExitOtherFailure, result.message);
    }
    CommandLineResult r;
    for (const QString& file : result.written)
        r.out += QStringLiteral("バックアップしました: ") + file + QStringLiteral("\n");
    for (const QString& old : result.removed)
        r.out += QStringLiteral("古い世代を削除しました: ") + old + QStringLiteral("\n");
    // Generations named after now are warnings only: they go to standard error while the exit code
    // stays ExitOk.
    for (const QString& future : result.future)
        r.err += QStringLiteral("警告: 現在の日時より後の日時の名前のバックアップがあります"
                                "（時計が進んでいた可能性があります。削除していません）: ")
            + future + QStringLiteral("\n");
    return r;
}

// One side of --copy-database. A password in a URI is refused without the URI being
// repeated: a command line is readable by every user of the machine (ps, /proc) and stays
// in shell histories and cron logs; libpq reads the password from ~/.pgpass or a service
// file instead.
std::optional<CommandLineResult> readCopySide(const QString& text, const QString& side, db::DatabaseHandle& handle)
{
    // `side` names which argument is meant in the message. The return is empty when the text was
    // accepted and `handle` was filled; a value is the refusal the caller returns at once.
    const auto named = db::databaseNamedBy(text);
    if (!named)
        return fail(ExitWrongArguments, QStringLiteral("引数が正しくありません: %1の接続URIを読み取れません。").arg(side));
    // Only a server handle can carry a password. The refusal names the side but never repeats the
    // URI.
    if (named->isServer() && !named->serverSettings().value(QStringLiteral("password")).isEmpty())
        return fail(ExitWrongArguments,
                    QStringLiteral("引数が正しくありません: %1の接続URIにパスワードが含まれています。\n"
                                   "コマンドラインは他のユーザーからも見えるため、パスワードはURIに書かず、"
                                   "パスワードファイル (~/.pgpass) かサービスファイル (~/.pg_service.conf) に書いてください。")
                        .arg(side));
    handle = *named;
    return std::nullopt;
}

// The source is read first, so when both sides are refused the source's error is the one reported.
// The copy uses the program's templates, the same layout used for a server database's backup.
CommandLineResult runCopy(const QString& fromText, const QString& toText)
{
    db::DatabaseHandle from, to;
    if (auto refused = readCopySide(fromText, QStringLiteral("コピー元"), from))
        return *refused;
    if (auto refused = readCopySide(toText, QStringLiteral("コピー先"), to))
        return *refused;
    const auto copied = db::copyDatabase(from, to, programTemplates());
    if (!copied) {
        using Kind = db::CopyFailure::Kind;
        const db::CopyFailure& failure = copied.error();
        // The source's problems and WrongKind exit with ExitDatabase. SameDatabase counts as an
        // argument error. A target with data gets its own code, so that a script can tell "left
        // alone" from a failure.
        switch (failure.kind) {
        case Kind::SameDatabase: return fail(ExitWrongArguments, failure.message);
        case Kind::SourceMissing:
        case Kind::SourceEmpty:
        case Kind::SourceUnreadable:
        case Kind::SourceNotOurs:
        case Kind::WrongKind: return fail(ExitDatabase, failure.message);
        case Kind::TargetNotEmpty: return fail(ExitTargetNotEmpty, failure.message);
        case Kind::TargetUnwritable: return fail(ExitFolderUnwritable, failure.message);
        case Kind::DiskFull: return fail(ExitDiskFull, failure.message);
        case Kind::Mismatch:
        case Kind::Other: return fail(ExitOtherFailure, failure.message);
        }
    }
    CommandLineResult r;
    r.out = QStringLiteral("%1をコピーしました: %2 → %3\n")
                .arg(db::pg::kindName(copied->kind), from.displayText(), to.displayText());
    // One line per copied table with its row count, after the line naming the kind and both sides.
    for (const auto& table : copied->tables)
        r.out += QStringLiteral("  %1: %2 行\n").arg(table.name).arg(table.rows);
    return r;
}

// A value of the Exec key: quoted, with the characters the quoting reserves escaped.
QString execQuoted(const QString& path)
{
    // Example: /opt/a$b/x%y becomes /opt/a\$b/x%y after this loop, then /opt/a\$b/x%%y, then
    // /opt/a\\$b/x%%y, and is finally quoted. The backslash doubling must come last so that the
    // escapes added here are doubled too. A "%" is doubled so it is not read as a field code.
    QString out;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // The desktop file's own escapes come on top of the quoting.
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + out + u'"';
}

// Any other key's value: backslash and line breaks escaped.
QString plainValue(const QString& text)
{
    // Backslashes are doubled before line breaks are escaped, so the backslash of "\n" is not
    // doubled as well. Example: a\b becomes a\\b.
    QString out = text;
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    out.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return out;
}

// Makes the parent folder first. QSaveFile replaces the file only on commit, so a failed or short
// write leaves any earlier file at `path` as it was. `error` is set only when false is returned.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("フォルダ(") + QFileInfo(path).absolutePath() + QStringLiteral(")を作成できません。");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("ファイル(") + path + QStringLiteral(")に書き込めません。") + file.errorString();
        return false;
    }
    return true;
}

// The icon is written first, and a failure there stops before the entry is written, so the entry
// is never written without its icon. If the entry fails, the icon stays. The entry names the icon
// by its full path.
CommandLineResult installDesktopEntry(const DesktopInstall& install)
{
    if (install.dataHome.isEmpty())
        return fail(ExitOtherFailure, QStringLiteral("ユーザーのデータフォルダが見つかりません。"));
    const QString iconPath = install.dataHome + QStringLiteral("/icons/hicolor/scalable/apps/motorvale.svg");
    const QString entryPath = install.dataHome + QStringLiteral("/applications/motorvale.desktop");
    QString error;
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

// Any double-dash word, "-h", "-?" or a word without a dash sends the arguments to runCommandLine;
// stray words are refused there. Any other single-dash word leaves the windows to start. Example:
// "-platform offscreen" gives false; "-style fusion --version" gives true.
bool wantsCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.startsWith(QStringLiteral("--")) || a == u"-h" || a == u"-?" || !a.startsWith(u'-'))
            return true;
        // The value of one of Qt's options is not taken for a stray word.
        if (qtOptionsWithValue().contains(a))
            ++i;
    }
    return false;
}

QString desktopEntryText(const QString& programPath, const QString& iconPath)
{
    // Each line, the last included, ends with one line break. Exec is quoted for the program path,
    // while Path and Icon need only the plain escapes.
    const QString lines[] = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.4"),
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

CommandLineResult runCommandLine(const QStringList& allArguments, const DesktopInstall& install)
{
    const QStringList arguments = withoutQtOptions(allArguments);
    QCommandLineParser parser;
    // With this mode "-backup" and "-copy-database" parse like their double-dash forms, which is
    // why the check below tests both spellings.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption backup(QStringLiteral("backup"), QString(), QStringLiteral("folder"));
    const QCommandLineOption desktop(QStringLiteral("install-desktop-entry"));
    const QCommandLineOption version(QStringLiteral("version"));
    // Only the source is the option's value; the target is read as the single positional word
    // after it.
    const QCommandLineOption copy(QStringLiteral("copy-database"), QString(), QStringLiteral("from"));
    parser.addOptions({help, backup, desktop, version, copy});

    const QString usageHint = QStringLiteral("\n\n") + kUsage;
    const QString noFolder = QStringLiteral("引数が正しくありません: --backup の後にフォルダがありません。");
    const QString noCopySides =
        QStringLiteral("引数が正しくありません: --copy-database の後にコピー元とコピー先を指定してください。");
    // The word after --backup that is itself an option ("--backup --help") is no folder;
    // a folder whose name starts with "-" is given as "--backup=-name" or "./-name".
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if ((arguments[i] == u"--backup" || arguments[i] == u"-backup") && arguments[i + 1].startsWith(u'-'))
            return fail(ExitWrongArguments, noFolder + usageHint);
        if ((arguments[i] == u"--copy-database" || arguments[i] == u"-copy-database") && arguments[i + 1].startsWith(u'-'))
            return fail(ExitWrongArguments, noCopySides + usageHint);
    }
    if (!parser.parse(arguments)) {
        // The parser's own texts are English; the two cases it knows are told in Japanese.
        const QStringList unknown = parser.unknownOptionNames();
        // With no unknown names the failure is a missing value. Only --backup and --copy-database
        // take one, and isSet(copy) picks which message is shown.
        if (unknown.isEmpty())
            return fail(ExitWrongArguments, (parser.isSet(copy) ? noCopySides : noFolder) + usageHint);
        return fail(ExitWrongArguments, QStringLiteral("引数が正しくありません: 「")
                                            + unknownAsGiven(arguments, unknown).join(QStringLiteral("」「"))
                                            + QStringLiteral("」は使えないオプションです。") + usageHint);
    }
    // --copy-database takes the target as the one word after its source.
    QStringList positional = parser.positionalArguments();
    // Example: "--copy-database a.db b.db" gives the value "a.db" and positional ["b.db"]. The
    // target is then cleared from the list so that the stray-word check below does not refuse it.
    // Given twice, the option keeps its positionals and is refused below.
    if (parser.isSet(copy) && parser.values(copy).size() == 1) {
        if (positional.size() != 1)
            return fail(ExitWrongArguments, noCopySides + usageHint);
        positional.clear();
    }
    if (!positional.isEmpty())
        return fail(ExitWrongArguments, QStringLiteral("使えない引数です: ") + positional.join(u' ') + usageHint);
    // isSet counts a repeated option once, so the value counts are checked as well. "--backup a
    // --backup b" has chosen 1 but two values and is refused.
    const int chosen = int(parser.isSet(help)) + int(parser.isSet(backup)) + int(parser.isSet(desktop))
        + int(parser.isSet(version)) + int(parser.isSet(copy));
    if (chosen > 1 || parser.values(backup).size() > 1 || parser.values(copy).size() > 1)
        return fail(ExitWrongArguments, QStringLiteral("オプションは一つだけ指定してください。") + usageHint);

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
        // "--backup=" passes the parser with an empty value and is refused here.
        if (folder.isEmpty())
            return fail(ExitWrongArguments, QStringLiteral("バックアップフォルダが指定されていません。") + usageHint);
        return runBackup(folder);
    }
    if (parser.isSet(copy)) {
        // value(0) is empty when there is no positional word, so a missing target also ends here.
        if (parser.value(copy).isEmpty() || parser.positionalArguments().value(0).isEmpty())
            return fail(ExitWrongArguments, noCopySides + usageHint);
        return runCopy(parser.value(copy), parser.positionalArguments().value(0));
    }
    if (parser.isSet(desktop))
        return installDesktopEntry(install);
    // No option was given: the windows start with exit status ExitOk.
    CommandLineResult r;
    r.runWindows = true;
    return r;
}

} // namespace mv::app
