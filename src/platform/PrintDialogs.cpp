/*
 * Sends a PageSource's pages to a printer, a PDF file or an on-screen preview. pageLayoutOf turns
 * the source's page size into a zero-margin layout, and paintAll draws each page onto a paged
 * device for both QtPrintDialogs::print and writePdf. The preview draws only the page in view and
 * prints through the PrintDialogs that opened it, or saves through savePdfAs. QtPrintDialogs keeps
 * one QPrinter, so settings chosen in its dialogs carry over to later prints.
 */
#include "PrintDialogs.h"

#include "platform/core/Platform.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace mv::platform {

namespace {

QPageLayout pageLayoutOf(const PageSource& pages)
{
    const QSizeF mm = pages.pageSizeMm();
    // A page wider than tall is landscape and is passed as its portrait size: 297 × 210 mm becomes
    // a 210 × 297 page turned landscape. A square page stays portrait.
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints every page onto a paged device already set up for the source's paper.
std::optional<QString> paintAll(PageSource& pages, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("出力先を開けません。");
    const int count = pages.pageCount();
    for (int i = 0; i < count; ++i) {
        // The device starts on its first page, so a new page is begun only before each later one.
        if (i > 0 && !device.newPage())
            return QStringLiteral("改ページできません。");
        // save/restore keeps one page's pen, transform or clip from reaching the next.
        painter.save();
        pages.paintPage(painter, i);
        painter.restore();
    }
    if (!painter.end())
        return QStringLiteral("出力を完了できません。");
    return std::nullopt;
}

// The preview: one page at a time, drawn when it is shown, so that a list of thousands of
// pages opens at once. Its buttons move through the pages, zoom, print and save a PDF.
class PreviewWindow final : public QDialog {
public:
    PreviewWindow(QWidget* parent, const QString& title, std::shared_ptr<PageSource> pages, PrintDialogs& dialogs)
        : QDialog(parent, Qt::Window), m_pages(std::move(pages)), m_dialogs(dialogs)
    {
        setObjectName(QStringLiteral("form_Preview"));
        // The window is created with new by preview() and deletes itself when closed.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(title);
        m_title = title;

        auto* bar = new QHBoxLayout;
        auto button = [&](const char* name, const QString& text) {
            auto* b = new QPushButton(text, this);
            b->setObjectName(QString::fromLatin1(name));
            // With autoDefault off, Return does not press the focused button, such as print.
            b->setAutoDefault(false);
            bar->addWidget(b);
            return b;
        };
        QPushButton* first = button("cmd_First", QStringLiteral("|◀"));
        QPushButton* previous = button("cmd_Previous", QStringLiteral("◀"));
        m_page = new QSpinBox(this);
        m_page->setObjectName(QStringLiteral("spn_Page"));
        // The range starts at 1 even with no pages, because render shows a notice instead of
        // painting.
        m_page->setRange(1, std::max(1, m_pages->pageCount()));
        bar->addWidget(m_page);
        m_count = new QLabel(QStringLiteral("/ %1").arg(m_pages->pageCount()), this);
        bar->addWidget(m_count);
        QPushButton* next = button("cmd_Next", QStringLiteral("▶"));
        QPushButton* last = button("cmd_Last", QStringLiteral("▶|"));
        m_zoom = new QComboBox(this);
        m_zoom->setObjectName(QStringLiteral("cmb_Zoom"));
        // Zoom data 0 fits the whole page, -1 fits the width, and a positive value is a percentage
        // of the screen resolution.
        m_zoom->addItem(QStringLiteral("ページ全体"), 0);
        m_zoom->addItem(QStringLiteral("幅に合わせる"), -1);
        for (int percent : {50, 75, 100, 150, 200})
            m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
        bar->addWidget(m_zoom);
        bar->addStretch();
        QPushButton* print = button("cmd_Print", QStringLiteral("印刷..."));
        QPushButton* pdf = button("cmd_Pdf", QStringLiteral("PDFに保存..."));
        QPushButton* close = button("cmd_Close", QStringLiteral("閉じる"));

        m_image = new QLabel(this);
        m_image->setAlignment(Qt::AlignCenter);
        m_scroll = new QScrollArea(this);
        m_scroll->setWidget(m_image);
        m_scroll->setWidgetResizable(true);
        m_scroll->setAlignment(Qt::AlignCenter);
        m_scroll->setBackgroundRole(QPalette::Dark);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addWidget(m_scroll, 1);

        connect(first, &QPushButton::clicked, this, [this] { m_page->setValue(1); });
        connect(previous, &QPushButton::clicked, this, [this] { m_page->stepDown(); });
        connect(next, &QPushButton::clicked, this, [this] { m_page->stepUp(); });
        connect(last, &QPushButton::clicked, this, [this] { m_page->setValue(m_page->maximum()); });
        // Changing the page or the zoom redraws; stepUp and stepDown stop at the ends of the
        // range.
        connect(m_page, &QSpinBox::valueChanged, this, [this] { render(); });
        connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
        connect(print, &QPushButton::clicked, this, [this] {
            if (const auto copies = m_dialogs.choosePrinter(this)) {
                if (const auto error = m_dialogs.print(*m_pages, *copies, m_title))
                    messages().show(this, QStringLiteral("エラーメッセージ"), *error, MessageBoxes::Icon::Critical,
                                    MessageBoxes::Buttons::Ok);
            }
        });
        connect(pdf, &QPushButton::clicked, this, [this] { savePdfAs(this, *m_pages, m_title); });
        connect(close, &QPushButton::clicked, this, &QDialog::close);

        // Without a screen, a 1280 × 900 area is assumed; the window is at most 1100 wide and 80
        // less than the screen height.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 900);
        resize(std::min(screen.width() - 80, 1100), screen.height() - 80);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        // The first render happens here, once the viewport has its real size for the fit modes.
        render();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        // Only the fit modes depend on the viewport size; a fixed percentage keeps its image.
        if (isVisible() && m_zoom->currentData().toInt() <= 0)
            render();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_PageDown: m_page->stepUp(); return;
        case Qt::Key_PageUp: m_page->stepDown(); return;
        default: QDialog::keyPressEvent(event);
        }
    }

private:
    void render()
    {
        if (m_pages->pageCount() == 0) {
            m_image->setText(QStringLiteral("印刷するページがありません。"));
            return;
        }
        const QSizeF mm = m_pages->pageSizeMm();
        const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
        const int zoom = m_zoom->currentData().toInt();
        const QSize view = m_scroll->viewport()->size() - QSize(16, 16);
        double dpi = screenDpi * zoom / 100.0;
        if (zoom <= 0) {
            // Fitting computes pixels per inch: a 210 mm (8.27 in) page in an 800-pixel-wide view
            // gives about 96.8 dpi for fit width. Fit page takes the smaller of the width and
            // height fits.
            const double fitWidth = view.width() / (mm.width() / 25.4);
            const double fitHeight = view.height() / (mm.height() / 25.4);
            dpi = zoom == 0 ? std::min(fitWidth, fitHeight) : fitWidth;
        }
        // The clamp keeps a tiny or huge viewport from producing a near-empty or enormous image.
        dpi = std::clamp(dpi, 20.0, 600.0);
        const qreal ratio = devicePixelRatioF();
        // The image is sized in device pixels: A4 at 100% on a 96 dpi screen is 793 pixels wide,
        // or 1587 with a ratio of 2. The dots-per-meter give the painter that same resolution, and
        // setDevicePixelRatio shows it at logical size.
        QImage image(QSize(int(mm.width() / 25.4 * dpi * ratio), int(mm.height() / 25.4 * dpi * ratio)),
                     QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dpi * ratio / 0.0254));
        image.setDotsPerMeterY(int(dpi * ratio / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // The painter ends at the close of this block, before the image becomes a pixmap.
            m_pages->paintPage(painter, m_page->value() - 1);
        }
        image.setDevicePixelRatio(ratio);
        m_image->setPixmap(QPixmap::fromImage(image));
    }

    std::shared_ptr<PageSource> m_pages;
    PrintDialogs& m_dialogs;
    QString m_title;
    QSpinBox* m_page = nullptr;
    QLabel* m_count = nullptr;
    QComboBox* m_zoom = nullptr;
    QLabel* m_image = nullptr;
    QScrollArea* m_scroll = nullptr;
};

class QtPrintDialogs final : public PrintDialogs {
public:
    // HighResolution makes the printer paint at its device resolution, not the screen's.
    QtPrintDialogs() : m_printer(QPrinter::HighResolution) {}

    std::optional<int> choosePrinter(QWidget* parent) override
    {
        QPrintDialog dialog(&m_printer, parent);
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Returns nullopt on cancel; otherwise returns the chosen copy count, at least 1.
        return std::max(1, m_printer.copyCount());
    }

    bool setUpPrinter(QWidget* parent) override
    {
        QPrintDialog dialog(&m_printer, parent);
        dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    }

    std::optional<QString> print(PageSource& pages, int copies, const QString& documentName) override
    {
        if (!m_printer.isValid())
            return QStringLiteral("プリンタが見つかりません。");
        // Native format with an empty file name sends the job to the printer, not to a file set
        // earlier. Full page puts the origin at the paper's corner with no printer margin.
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setOutputFileName({});
        m_printer.setFullPage(true);
        m_printer.setDocName(documentName);
        m_printer.setCopyCount(std::max(1, copies));
        // The layout names its paper (A4, postcard): that is what it is drawn for.
        if (!m_printer.setPageLayout(pageLayoutOf(pages)))
            return QStringLiteral("プリンタがこの用紙に対応していません。");
        return paintAll(pages, m_printer);
    }

    void preview(QWidget* parent, const QString& title, std::shared_ptr<PageSource> pages) override
    {
        // The window keeps a reference to this object, which must outlive it.
        auto* window = new PreviewWindow(parent, title, std::move(pages), *this);
        window->show();
        window->raise();
        window->activateWindow();
    }

private:
    QPrinter m_printer;
};

} // namespace

std::optional<QString> writePdf(PageSource& pages, const QString& path, const QString& title)
{
    QPdfWriter writer(path);
    if (!writer.setPageLayout(pageLayoutOf(pages)))
        return QStringLiteral("PDFの用紙を設定できません。");
    // 600 dpi gives the painter that many device units per inch.
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Motorvale"));
    // Any paint error becomes one message naming the file with native separators.
    if (auto error = paintAll(pages, writer))
        return QStringLiteral("PDFファイル %1 を書けません。").arg(QDir::toNativeSeparators(path));
    return std::nullopt;
}

std::optional<QString> savePdfAs(QWidget* parent, PageSource& pages, const QString& title)
{
    const auto path = fileDialogs().saveFile(parent, QStringLiteral("PDFに保存"), title + QStringLiteral(".pdf"),
                                             QStringLiteral("PDF (*.pdf)"));
    // Cancelling returns nullopt. A failed write also returns nullopt, after its message has been
    // shown.
    if (!path)
        return std::nullopt;
    if (const auto error = writePdf(pages, *path, title)) {
        messages().show(parent, QStringLiteral("エラーメッセージ"), *error, MessageBoxes::Icon::Critical,
                        MessageBoxes::Buttons::Ok);
        return std::nullopt;
    }
    // Nothing on screen changes when the file is written: say where it went.
    const QString written = QDir::toNativeSeparators(*path);
    messages().show(parent, QStringLiteral("メッセージ"), QStringLiteral("PDFファイルを保存しました。\r\n") + written,
                    MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok);
    return written;
}

std::unique_ptr<PrintDialogs> makeQtPrintDialogs()
{
    // Each call gives a new instance with its own printer settings.
    return std::make_unique<QtPrintDialogs>();
}

} // namespace mv::platform
