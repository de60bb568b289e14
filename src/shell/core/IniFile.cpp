// The initialisation files "\MtrvlSys.ini" and "\MtrvlUser.ini": CP932 text (UTF-8
// when the file starts with a byte-order mark), one entry per line (CR LF, LF or a
// lone CR), a tag and a value separated by a comma, either
// optionally in double quotes (a value holding a comma must be quoted).

#include "shell/core/Config.h"

#include "platform/core/Platform.h"
#include "shell/core/Cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace mv::shell {

namespace {

enum class Folder { Report, Sound };

struct PathTag {
    QStringView tag;
    QString IniPaths::*path;
    Folder folder;
};

const PathTag PathTags[] = {
    {u"<Report_Kokyaku_Detail>", &IniPaths::Report_Kokyaku_Detail, Folder::Report},
    {u"<Report_Kokyaku_Detail_a>", &IniPaths::Report_Kokyaku_Detail_a, Folder::Report},
    {u"<Report_Kokyaku_Detail_1>", &IniPaths::Report_Kokyaku_Detail_1, Folder::Report},
    {u"<Report_Kokyaku_Detail_1a>", &IniPaths::Report_Kokyaku_Detail_1a, Folder::Report},
    {u"<Report_Kokyaku_List>", &IniPaths::Report_Kokyaku_List, Folder::Report},
    {u"<Report_Kokyaku_Letter>", &IniPaths::Report_Kokyaku_Letter, Folder::Report},
    {u"<Report_Sharyou_Detail>", &IniPaths::Report_Sharyou_Detail, Folder::Report},
    {u"<Report_Sharyou_Detail_a>", &IniPaths::Report_Sharyou_Detail_a, Folder::Report},
    {u"<Report_Sharyou_List>", &IniPaths::Report_Sharyou_List, Folder::Report},
    {u"<Report_Insurance_Detail>", &IniPaths::Report_Insurance_Detail, Folder::Report},
    {u"<Report_Insurance_Detail_a>", &IniPaths::Report_Insurance_Detail_a, Folder::Report},
    {u"<Report_Insurance_List>", &IniPaths::Report_Insurance_List, Folder::Report},
    {u"<Report_Company_Detail>", &IniPaths::Report_Company_Detail, Folder::Report},
    {u"<Report_Company_List>", &IniPaths::Report_Company_List, Folder::Report},
    {u"<Report_Company_Letter>", &IniPaths::Report_Company_Letter, Folder::Report},
    {u"<Report_ServiceMan_Detail>", &IniPaths::Report_ServiceMan_Detail, Folder::Report},
    {u"<Report_ServiceMan_List>", &IniPaths::Report_ServiceMan_List, Folder::Report},
    {u"<Report_ServiceMan_Letter>", &IniPaths::Report_ServiceMan_Letter, Folder::Report},
    {u"<Sound_StartUp>", &IniPaths::Sound_StartUp, Folder::Sound},
    {u"<Sound_Ending>", &IniPaths::Sound_Ending, Folder::Sound},
    {u"<Sound_Youkoso>", &IniPaths::Sound_Youkoso, Folder::Sound},
    {u"<Sound_BeginMsg>", &IniPaths::Sound_BeginMsg, Folder::Sound},
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The fields of one line, as the text-file reader of the system splits them:
// blanks around a field are skipped, a quoted field runs to the next quote and
// keeps everything inside it. Nothing when the line cannot be read as fields
// (an unclosed quote, or text after a closing quote).
std::optional<QStringList> splitFields(QStringView line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0)
                return std::nullopt;
            fields.append(line.sliced(i + 1, close - i - 1).toString());
            i = close + 1;
            while (i < n && isBlank(line[i]))
                ++i;
            if (i < n && line[i] != u',')
                return std::nullopt;
        } else {
            qsizetype end = line.indexOf(u',', i);
            if (end < 0)
                end = n;
            qsizetype last = end;
            while (last > i && isBlank(line[last - 1]))
                --last;
            fields.append(line.sliced(i, last - i).toString());
            i = end;
        }
        if (i >= n)
            return fields;
        ++i; // the comma
    }
}

// The lines of a text file, each ended by CR LF, LF or a lone CR.
QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::int16_t Read_Ini_File(const QString& name, IniPlace place)
{
    const platform::ProgramFolder& folder = platform::programFolder();
    const QString path = place == IniPlace::SettingsFolder ? folder.settingsFile(name) : folder.file(name);
    if (!QFileInfo::exists(path))
        return 1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    file.close();

    // "#" stands for the program folder; any other folder is used as written, so
    // it must carry its own trailing separator.
    const auto folderValue = [&folder](const QString& value) {
        return value == u"#" ? folder.withSeparator() : value;
    };

    // Report and sound folders hold for the rest of this file only.
    QString reportPath;
    QString soundPath;
    IniPaths& paths = settings().paths;

    // A file saved by an editor that marks UTF-8 with a byte-order mark is UTF-8.
    constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
    const bool utf8 = QByteArrayView(bytes).startsWith(Utf8Bom);
    const QByteArrayView body = QByteArrayView(bytes).sliced(utf8 ? Utf8Bom.size() : 0);

    // Lines are split on the bytes (CR LF, LF, or a lone CR): CR, LF, comma and
    // quote never occur inside a CP932 double-byte character or a UTF-8 sequence.
    for (const QByteArrayView line : splitLines(body)) {
        const std::optional<QString> text = utf8 ? decodeUtf8(line) : cp932::decode(line);
        if (!text)
            continue; // an unreadable entry is skipped
        const std::optional<QStringList> fields = splitFields(*text);
        if (!fields || fields->size() < 2)
            continue;
        const QString& tag = fields->at(0);
        const QString& value = fields->at(1);

        if (tag == u"<Report_Path_Name>") {
            reportPath = folderValue(value);
        } else if (tag == u"<Sound_Path_Name>") {
            soundPath = folderValue(value);
        } else if (tag == u"<Help_Path_Name>") {
            paths.Help_File = folderValue(value);
        } else if (tag == u"<Help_File_Name>") {
            paths.Help_File += value;
        } else {
            for (const PathTag& entry : PathTags) {
                if (tag == entry.tag) {
                    paths.*entry.path = (entry.folder == Folder::Report ? reportPath : soundPath) + value;
                    break;
                }
            }
        }
    }
    return 0;
}

} // namespace mv::shell
