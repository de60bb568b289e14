#pragma once
// The print seam's double: the dialogs answer as scripted, and whatever is printed or
// previewed is written to a PDF file in a temporary folder, so a test reads the pages.
// Installed for the lifetime of the object.

#include "platform/PrintDialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace mv::test {

class FakePrintDialogs final : public platform::PrintDialogs {
public:
    FakePrintDialogs();
    ~FakePrintDialogs() override;
    FakePrintDialogs(const FakePrintDialogs&) = delete;
    FakePrintDialogs& operator=(const FakePrintDialogs&) = delete;

    std::optional<int> choosePrinter(QWidget*) override;
    bool setUpPrinter(QWidget*) override;
    std::optional<QString> print(platform::PageSource& pages, int copies, const QString& documentName) override;
    void preview(QWidget*, const QString& title, std::shared_ptr<platform::PageSource> pages) override;

    // Answers of the print dialog in order (copies, or nothing for a cancel); 1 copy
    // when none is scripted. The setup dialog answers OK unless told otherwise.
    void scriptCopies(std::optional<int> copies) { m_copies.enqueue(copies); }
    bool setupAnswer = true;
    // The failure the next print reports.
    std::optional<QString> failNext;

    struct Output {
        QString kind; // "print" or "preview"
        QString title;
        int copies = 0;
        int pages = 0;
        QString pdf;
    };
    QList<Output> outputs;
    QStringList dialogs; // "printer", "setup" in the order they were shown

private:
    void write(const QString& kind, platform::PageSource& pages, const QString& title, int copies);
    QQueue<std::optional<int>> m_copies;
    QTemporaryDir m_dir;
    std::optional<platform::InstalledServices> m_installed;
};

} // namespace mv::test
