#pragma once
// The printing seam: the printer dialogs, printing pages on the chosen printer, and the
// preview window. What is printed is a PageSource, which paints one page at a time, so
// that a preview draws only the page it shows.

#include "platform/core/Platform.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QWidget;

namespace mv::platform {

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // The paper in millimetres, orientation applied (a landscape A4 is 297 x 210).
    virtual QSizeF pageSizeMm() const = 0;
    // Paints page `index` (0-based) with the paper's top-left corner at the painter's
    // origin, in the device's pixels (its logical dpi gives the scale).
    virtual void paintPage(QPainter& painter, int index) = 0;
};

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The print dialog (no selection, no page range, no printing to a file): the number
    // of copies chosen, or nothing when the user cancelled.
    virtual std::optional<int> choosePrinter(QWidget* parent) = 0;
    // The printer-setup dialog; false when cancelled. What is chosen there applies to
    // later printing.
    virtual bool setUpPrinter(QWidget* parent) = 0;
    // Prints every page on the chosen printer; the failure's text, or nothing.
    virtual std::optional<QString> print(PageSource& pages, int copies, const QString& documentName) = 0;
    // Shows the pages in a preview window titled `title` (modeless; it keeps the pages
    // for as long as it is open).
    virtual void preview(QWidget* parent, const QString& title, std::shared_ptr<PageSource> pages) = 0;
};

// The installed print seam (one of the set in Platform.h).
inline PrintDialogs& printDialogs() { return *services().print; }

// Writes every page into a PDF file; the failure's text, or nothing.
std::optional<QString> writePdf(PageSource& pages, const QString& path, const QString& title = {});

// The preview's 「PDFに保存」: asks where (the file dialog seam, named after `title`), writes
// the pages and tells the user the file it wrote, or the failure. The path written, or
// nothing when cancelled or failed.
std::optional<QString> savePdfAs(QWidget* parent, PageSource& pages, const QString& title);

} // namespace mv::platform

namespace mv::platform {
// The real seam: Qt's print dialogs on one QPrinter kept for the run, and the preview window.
std::unique_ptr<PrintDialogs> makeQtPrintDialogs();
} // namespace mv::platform
