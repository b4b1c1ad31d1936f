#pragma once
// The help window: the program's guide zem.hlp (an HTML document shipped
// with the program) in a text browser, with a search field.

#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;

namespace zem::gui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    enum Place { Start, Index, Search };

    explicit HelpWindow(QWidget* parent = nullptr);

    // Where the help file is looked for: beside the program, then in the
    // installed data folder.
    static QString helpFilePath();
    static constexpr const char* fileName = "zem.hlp";

    // Shows the file at its start, at its index, or with the search field
    // focused. False (and the reason in `error`) when it cannot be read.
    bool open(Place place, QString* error);
    // The same for a given file.
    bool openFile(const QString& path, Place place, QString* error);

    QTextBrowser* browser() const { return m_browser; }
    QLineEdit* searchField() const { return m_search; }
    // Selects the next occurrence of the search text; false when none.
    bool findNext();

private:
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_search = nullptr;
    QString m_loaded;
};

}  // namespace zem::gui
