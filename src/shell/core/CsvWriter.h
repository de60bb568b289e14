#pragma once
// Writing a CSV file as RFC 4180 has it and as the spreadsheet programs of Japanese
// offices open it directly: UTF-8 with a byte-order mark, lines ended by CR LF, a field
// quoted when it holds a comma, a quote or a line break (its quotes doubled), and a text
// that a spreadsheet would run as a formula led by an apostrophe. The file takes its
// place only when whole: a failed or cancelled export leaves any earlier file as it was.

#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <optional>

namespace mv::shell {

// One field as it is written.
QString csvField(const QString& text);

class CsvWriter {
public:
    explicit CsvWriter(const QString& path);

    // Nothing when the file could be opened; else the message to show.
    std::optional<QString> open();
    void writeRow(const QStringList& fields);
    // Nothing when the whole file was written; else the message to show.
    std::optional<QString> commit();
    // Drops what was written; the file on disk stays as it was.
    void cancel();

private:
    QString failure() const;
    void flush();

    QString m_path;
    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_failed = false;
    int m_errno = 0; // as the failing call left it
};

} // namespace mv::shell
