/*
 * Reads an HTML help file into topics and keywords and shows them in a window with a contents tab,
 * a keyword tab with a search box, and a text browser. load() parses a path once, refills both
 * lists and widens the contents column. Selecting a contents row, clicking or activating a
 * keyword, or pressing Return in the search box scrolls the text to the matching anchor. Contents
 * rows match topic indexes in m_document, so it is replaced before the lists are rebuilt.
 */
#include "HelpWindow.h"

#include <QCollator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QScrollBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace mv::platform {

HelpDocument HelpDocument::parse(const QString& html)
{
    HelpDocument doc;
    doc.html = html;
    doc.loaded = true;

    // DotMatchesEverything lets a heading's text span lines, and the lazy (.*?) ends it at the
    // first </h2>. The id must be the tag's first attribute, so <h2 class="x" id="y"> is not a
    // topic.
    static const QRegularExpression heading(QStringLiteral(R"re(<h2\s+id="([^"]+)"\s*>(.*?)</h2>)re"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString title = m.captured(2);
        // Inner tags are dropped and whitespace collapsed: <h2 id="p">印刷 <b>設定</b></h2> gives
        // anchor "p" and title "印刷 設定".
        title.remove(tags);
        doc.topics.append({m.captured(1), title.simplified()});
    }

    // Without DotMatchesEverything an entry's word must stay on one line, and the # before the
    // anchor is optional: <!-- keyword: 印刷 = #print --> gives word "印刷" and anchor "print".
    static const QRegularExpression keyword(QStringLiteral(R"re(<!--\s*keyword:\s*(.+?)\s*=\s*#?(\S+?)\s*-->)re"));
    for (auto it = keyword.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        doc.keywords.append({m.captured(1), m.captured(2)});
    }
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    // The stable sort orders words by Japanese collation and keeps the file's order for equal
    // words; fillKeywords lists them in this order.
    std::stable_sort(doc.keywords.begin(), doc.keywords.end(),
                     [&](const HelpKeyword& a, const HelpKeyword& b) { return collator.compare(a.word, b.word) < 0; });
    return doc;
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("form_Help"));
    setWindowTitle(QStringLiteral("Motorvale ヘルプ"));
    resize(860, 600);

    m_tabs = new QTabWidget;
    m_contents = new QListWidget;
    m_contents->setObjectName(QStringLiteral("lst_Contents"));
    m_tabs->addTab(m_contents, QStringLiteral("目次"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(QStringLiteral("キーワードを入力してください：")));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("txt_Keyword"));
    indexLayout->addWidget(m_search);
    m_keywords = new QListWidget;
    m_keywords->setObjectName(QStringLiteral("lst_Keywords"));
    indexLayout->addWidget(m_keywords);
    m_tabs->addTab(indexPage, QStringLiteral("キーワード"));

    m_text = new QTextBrowser;
    m_text->setObjectName(QStringLiteral("txt_Help"));
    m_text->setOpenExternalLinks(false);

    m_splitter = new QSplitter;
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(m_text);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setSizes({230, 630});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_splitter);

    connect(m_contents, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, which is ignored.
        if (row >= 0 && row < m_document.topics.size())
            showAnchor(m_document.topics.at(row).anchor);
    });
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::fillKeywords);
    connect(m_keywords, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showAnchor(item->data(Qt::UserRole).toString()); });
    connect(m_keywords, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showAnchor(item->data(Qt::UserRole).toString()); });
    // Return jumps to the first keyword still listed, the first match of the typed prefix in sort
    // order.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_keywords->count() > 0)
            showAnchor(m_keywords->item(0)->data(Qt::UserRole).toString());
    });
}

void HelpWindow::load(const QString& helpFile)
{
    // A failed load leaves loaded false, so the same path is read again on the next call.
    if (helpFile == m_file && m_document.loaded)
        return;
    m_file = helpFile;
    QFile file(helpFile);
    if (helpFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_document = HelpDocument{};
        m_text->setPlainText(QStringLiteral("ヘルプファイル(%1)が見つかりません。").arg(helpFile));
    } else {
        m_document = HelpDocument::parse(QString::fromUtf8(file.readAll()));
        m_text->setHtml(m_document.html);
    }
    m_contents->clear();
    for (const HelpTopic& topic : std::as_const(m_document.topics))
        m_contents->addItem(topic.title);
    // Applies the current search text to the new keywords.
    fillKeywords(m_search->text());
    fitContents();
}

void HelpWindow::fitContents()
{
    // The contents column is as wide as its longest topic, so that no title is cut.
    const int needed = m_contents->sizeHintForColumn(0) + 2 * m_contents->frameWidth()
                       + m_contents->verticalScrollBar()->sizeHint().width() + 2 * m_tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    // The left pane is at least 230 pixels and the text pane keeps its width, at least 630. The
    // window only grows: with needed 300 and right 630 it is widened to 960 if it is narrower.
    const int left = std::max(230, needed);
    const int right = std::max(m_splitter->sizes().value(1), 630);
    if (width() < left + right + 30)
        resize(left + right + 30, height());
    m_splitter->setSizes({left, right});
}

void HelpWindow::showContents()
{
    m_tabs->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
}

void HelpWindow::showIndex()
{
    m_tabs->setCurrentIndex(1);
    // Clearing a non-empty box emits textChanged, which refills the full keyword list.
    m_search->clear();
    show();
    raise();
    activateWindow();
    m_search->setFocus();
}

void HelpWindow::showAnchor(const QString& anchor)
{
    m_text->scrollToAnchor(anchor);
}

void HelpWindow::fillKeywords(const QString& prefix)
{
    m_keywords->clear();
    for (const HelpKeyword& k : std::as_const(m_document.keywords)) {
        // An empty prefix lists every keyword; otherwise a case-insensitive prefix match keeps the
        // collated order.
        if (!prefix.isEmpty() && !k.word.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(k.word, m_keywords);
        item->setData(Qt::UserRole, k.anchor);
    }
}

} // namespace mv::platform
