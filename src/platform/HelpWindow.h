#pragma once
// The program's help window: the help file's contents, its keyword index with a
// search box, and the text. The help file is an HTML file whose topics are the
// <h2 id="..."> headings and whose index entries are comments of the form
// <!-- keyword: word = anchor -->.

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTextBrowser;

namespace mv::platform {

struct HelpTopic {
    QString anchor;
    QString title;
};

struct HelpKeyword {
    QString word;
    QString anchor;
};

struct HelpDocument {
    QString html;
    QList<HelpTopic> topics;
    QList<HelpKeyword> keywords; // sorted by word
    bool loaded = false;

    static HelpDocument parse(const QString& html);
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void load(const QString& helpFile);
    void showContents();
    void showIndex();
    void showAnchor(const QString& anchor);

    const HelpDocument& document() const { return m_document; }

private:
    void fillKeywords(const QString& prefix);
    void fitContents();

    QString m_file;
    HelpDocument m_document;
    QTabWidget* m_tabs = nullptr;
    QSplitter* m_splitter = nullptr;
    QListWidget* m_contents = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_keywords = nullptr;
    QTextBrowser* m_text = nullptr;
};

} // namespace mv::platform
