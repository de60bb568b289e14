/*
 * A test double for the print seam: while the object lives, the process's print service points at
 * it. choosePrinter and setUpPrinter log each dialog to `dialogs` and return the scripted answers.
 * print and preview both go through write, which renders the pages to a numbered PDF in the
 * temporary folder and appends an Output entry to `outputs`.
 */
#include "FakePrintDialogs.h"

namespace mv::test {

FakePrintDialogs::FakePrintDialogs()
{
    platform::Services seams = platform::services();
    seams.print = this;
    // The optional holds the installed services, which keep `print` pointing at this object until
    // the object is destroyed.
    m_installed.emplace(seams);
}

FakePrintDialogs::~FakePrintDialogs() = default;

std::optional<int> FakePrintDialogs::choosePrinter(QWidget*)
{
    dialogs.append(QStringLiteral("printer"));
    // With nothing scripted the dialog answers 1 copy; a scripted empty optional stands for a
    // cancel.
    return m_copies.isEmpty() ? std::optional<int>(1) : m_copies.dequeue();
}

bool FakePrintDialogs::setUpPrinter(QWidget*)
{
    dialogs.append(QStringLiteral("setup"));
    return setupAnswer;
}

void FakePrintDialogs::write(const QString& kind, platform::PageSource& pages, const QString& title, int copies)
{
    Output out{kind, title, copies, pages.pageCount(),
               m_dir.filePath(QStringLiteral("%1-%2.pdf").arg(kind).arg(outputs.size() + 1))};
    // When writePdf returns a truthy value, the path is cleared, so that entry's pdf is empty.
    if (platform::writePdf(pages, out.pdf, title))
        out.pdf.clear();
    outputs.append(out);
}

std::optional<QString> FakePrintDialogs::print(platform::PageSource& pages, int copies, const QString& documentName)
{
    // failNext is reported once and then cleared; a failed print writes no PDF and adds no entry
    // to outputs.
    if (failNext) {
        auto failure = failNext;
        failNext.reset();
        return failure;
    }
    write(QStringLiteral("print"), pages, documentName, copies);
    return std::nullopt;
}

void FakePrintDialogs::preview(QWidget*, const QString& title, std::shared_ptr<platform::PageSource> pages)
{
    // A preview has no copy count, so its entry records 0.
    write(QStringLiteral("preview"), *pages, title, 0);
}

} // namespace mv::test
