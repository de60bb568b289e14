/*
 * Writes a CSV file row by row through m_file, which commit() makes final and cancelWriting()
 * drops. Calls go open(), then writeRow() for each row, then commit() or cancel(). writeRow()
 * quotes each field, adds the row as UTF-8 ending in CR LF, and writes the buffer out once it
 * reaches kFlushBytes. A failed write is kept in m_failed and reported by commit(), not at the row
 * that failed.
 */
#include "shell/CsvWriter.h"

namespace mv::shell {
namespace {

// Written in pieces of about this size, so that a long list never sits whole in memory.
constexpr qsizetype kFlushBytes = 1 << 20;

} // namespace

QString csvField(const QString& text)
{
    // Quoting is only used when the text holds a comma, quote, CR or LF. For example a"b becomes
    // "a""b" and a,b becomes "a,b", while plain or empty text comes back unchanged.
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
    // With the fallback off, a file that cannot be written by way of a temporary copy makes open()
    // fail rather than writing the target in place.
    m_file.setDirectWriteFallback(false);
}

QString CsvWriter::failure() const
{
    return QStringLiteral("ファイル(") + m_path + QStringLiteral(")に書き込めません。\r\n") + m_file.errorString();
}

std::optional<QString> CsvWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly))
        return failure();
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
    // Once a write has failed, later rows skip the write, and commit() reports the failure.
    if (m_buffer.size() >= kFlushBytes && !m_failed) {
        m_failed = m_file.write(m_buffer) != m_buffer.size();
        m_buffer.clear();
    }
}

std::optional<QString> CsvWriter::commit()
{
    if (!m_failed && !m_buffer.isEmpty())
        m_failed = m_file.write(m_buffer) != m_buffer.size();
    m_buffer.clear();
    if (m_failed) {
        // The message is taken before cancelWriting, so it still carries the file's error from the
        // failed write.
        const QString message = failure();
        m_file.cancelWriting();
        return message;
    }
    if (!m_file.commit())
        return failure();
    return std::nullopt;
}

void CsvWriter::cancel()
{
    m_buffer.clear();
    m_file.cancelWriting();
}

} // namespace mv::shell
