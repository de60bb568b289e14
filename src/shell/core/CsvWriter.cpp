#include "shell/core/CsvWriter.h"

#include "shell/core/WriteFailure.h"

#include <QRegularExpression>

#include <cerrno>

namespace mv::shell {
namespace {

// Written in pieces of about this size, so that a long list never sits whole in memory.
constexpr qsizetype kFlushBytes = 1 << 20;

} // namespace

QString csvField(const QString& cell)
{
    // A spreadsheet takes a cell that begins with = + - @ (or a TAB or CR before one) for
    // a formula and runs it; a leading apostrophe keeps it text. Numbers stay numbers.
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?")));
    QString text = cell;
    if (!text.isEmpty()) {
        const QChar first = text.front();
        if ((first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            && !number.match(text).hasMatch())
            text.prepend(u'\'');
    }
    bool quote = false;
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString out = text;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

CsvWriter::CsvWriter(const QString& path) : m_path(path), m_file(path)
{
    m_file.setDirectWriteFallback(false);
}

QString CsvWriter::failure() const
{
    return QStringLiteral("ファイル(") + m_path + QStringLiteral(")に書き込めません。\r\n")
           + writeFailureReason(m_file, m_errno);
}

std::optional<QString> CsvWriter::open()
{
    // Unbuffered: a write cut short shows in its own count, with errno still telling why.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_errno = errno;
        return failure();
    }
    m_buffer = QByteArrayLiteral("\xEF\xBB\xBF");
    return std::nullopt;
}

void CsvWriter::writeRow(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        line += csvField(fields[i]);
    }
    line += QStringLiteral("\r\n");
    m_buffer += line.toUtf8();
    if (m_buffer.size() >= kFlushBytes && !m_failed) {
        flush();
        m_buffer.clear();
    }
}

std::optional<QString> CsvWriter::commit()
{
    if (!m_failed && !m_buffer.isEmpty())
        flush();
    m_buffer.clear();
    if (m_failed) {
        const QString message = failure();
        m_file.cancelWriting();
        return message;
    }
    errno = 0;
    if (!m_file.commit()) {
        m_errno = errno;
        return failure();
    }
    return std::nullopt;
}

void CsvWriter::flush()
{
    errno = 0;
    m_failed = m_file.write(m_buffer) != m_buffer.size();
    m_errno = errno;
}

void CsvWriter::cancel()
{
    m_buffer.clear();
    m_file.cancelWriting();
}

} // namespace mv::shell
