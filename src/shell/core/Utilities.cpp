#include "Utilities.h"

#include "Config.h"
#include "db/Dates.h"
#include "platform/core/Platform.h"
#include "platform/core/Width.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace mv::shell {
namespace {

std::optional<std::int16_t> readInt16(const QString& text)
{
    const auto read = readTypedNumber(text);
    if (!read)
        return std::nullopt;
    const double rounded = roundHalfEven(*read);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

// Trims spaces only, as the associations and typed paths are trimmed.
QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// A double quote inside a quoted part is written twice, so that a file name holding
// one still reads back as one argument.
QString quoted(const QString& path)
{
    if (path.startsWith(u'"'))
        return path;
    return u'"' + QString(path).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString unquoted(const QString& path)
{
    QString out = path;
    if (out.startsWith(u'"')) {
        out.remove(0, 1);
        if (out.endsWith(u'"'))
            out.chop(1);
    }
    return out;
}

// A command line's parts: a double-quoted part runs to the next lone double quote
// (quotes dropped, a doubled one inside stands for itself), anything else splits
// on blanks.
QStringList splitCommandLine(const QString& line)
{
    QStringList parts;
    QString part;
    bool inQuotes = false;
    bool started = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"' && inQuotes && i + 1 < line.size() && line.at(i + 1) == u'"') {
            part += c;
            ++i;
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (!inQuotes && (c == u' ' || c == u'\t')) {
            if (started)
                parts.append(part);
            part.clear();
            started = false;
        } else {
            part += c;
            started = true;
        }
    }
    if (started)
        parts.append(part);
    return parts;
}

struct Association {
    QString path;             // trimmed file path, as typed (maybe quoted)
    QString program;          // trimmed program entry, as typed (maybe quoted)
    bool startsItself = false; // .EXE, .BAT: the file is the program
};

// Steps of the association lookup shared by the text and the structured forms.
std::optional<Association> findAssociation(const QString& filePath)
{
    const QList<ConfigData::Association> associations = settings().data.associations();
    if (associations.isEmpty())
        return std::nullopt;

    const QString path = trimSpaces(filePath);
    const qsizetype period = path.lastIndexOf(u'.');
    const QString extension = period < 0 ? QString() : path.mid(period);
    const QString upper = extension.toUpper();
    if (upper == u".EXE" || upper == u".BAT")
        return Association{path, {}, true};

    for (const ConfigData::Association& entry : associations) {
        const QString& candidate = entry.extension;
        // An entry with an empty extension never stands for "no extension": only なし does.
        const bool matches = extension.isEmpty() ? candidate == u"なし"
                                                 : upper == candidate.toUpper();
        if (matches)
            return Association{path, trimSpaces(entry.program), false};
    }
    return std::nullopt;
}

} // namespace

double roundHalfEven(double x)
{
    const double floor = std::floor(x);
    const double diff = x - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
}

std::optional<double> readTypedNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)\\s*$"));
    const auto match = number.match(platform::toHalfWidth(text));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double read = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return std::nullopt;
    return read;
}

std::int16_t Check_Numeric(const QString& text, std::int16_t& value, QString& valueText)
{
    const auto read = readInt16(text);
    if (!read)
        return 0;
    value = *read;
    valueText = QString::number(*read);
    return 1;
}

std::int16_t Check_Range(const QString& text, std::int16_t lower, std::int16_t upper, std::int16_t& value)
{
    const auto read = readInt16(text);
    if (!read)
        return 0;
    value = *read;
    return (lower <= *read && *read <= upper) ? -1 : 0;
}

std::int16_t Check_Date(const QString& text, QString& dateText, QString& eraText)
{
    dateText.clear();
    eraText.clear();
    if (text.isEmpty())
        return 1;
    const auto date = db::dates::parseTyped(text, platform::clock().today());
    if (!date)
        return 0;
    dateText = db::dates::toDisplay(*date);
    eraText = db::dates::toEra(*date);
    return 1;
}

QString Null_To_Str(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

QString Remove_NewLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return out;
}

QString memoShown(const QString& stored)
{
    QString shown = stored;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

QString memoToStore(const QString& shown, const QString& stored)
{
    QString lines = memoShown(shown);
    lines.replace(QChar(QChar::ParagraphSeparator), u'\n');
    if (lines == memoShown(stored))
        return stored;
    return lines.replace(u'\n', QStringLiteral("\r\n"));
}

std::int16_t Make_Command_Line(const QString& filePath, QString& commandLine)
{
    commandLine.clear();
    const auto found = findAssociation(filePath);
    if (!found)
        return 0;
    commandLine = found->startsItself ? quoted(found->path)
                                          : quoted(found->program) + u' ' + quoted(found->path);
    return -1;
}

std::optional<Command> Make_Command(const QString& filePath)
{
    const auto found = findAssociation(filePath);
    if (!found)
        return std::nullopt;
    // The association is found on the trimmed name, but a file whose own name begins or
    // ends with blanks is handed over as it is: trimmed, it would name no file.
    const QString file = QFileInfo::exists(filePath) ? filePath : unquoted(found->path);
    if (found->startsItself)
        return Command{file, {}};
    // The program entry is the user's own setting and may carry arguments of its
    // own; the file travels whole as the last argument.
    QStringList parts = splitCommandLine(quoted(found->program));
    Command command;
    command.program = parts.isEmpty() ? QString() : parts.takeFirst();
    command.arguments = parts;
    command.arguments.append(file);
    return command;
}

} // namespace mv::shell
