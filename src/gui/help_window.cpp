/*
 * Shows one HTML help document in a text browser and searches in it. open() gets the path from
 * helpFilePath() and hands it to openFile(), which loads the text if the path differs from
 * m_loaded, moves to the wanted place and brings the window to the front. Return in the search
 * field runs findNext(), which goes on from the browser's cursor, so opening and searching share
 * that cursor.
 */
#include "gui/help_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zem::gui {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("zem help"));
    resize(700, 560);
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search:"), this));
    m_search = new QLineEdit(this);
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser, 1);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (!findNext())
            QApplication::beep();
    });
}

QString HelpWindow::helpFilePath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        dir + QLatin1Char('/') + QLatin1String(fileName),
        dir + QStringLiteral("/../share/zem/") + QLatin1String(fileName),
    };
    for (const QString& path : candidates)
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    // The empty path makes openFile() fail with its message.
    return {};
}

bool HelpWindow::open(Place place, QString* error)
{
    return openFile(helpFilePath(), place, error);
}

bool HelpWindow::openFile(const QString& path, Place place, QString* error)
{
    QFile file(path);
    // The file is opened even when its text is already loaded, so one that has vanished since is
    // reported and the window is not brought up.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The help file %1 was not found beside the program.").arg(QLatin1String(fileName));
        return false;
    }
    if (m_loaded != path) {
        // Read it as HTML whatever its extension says.
        m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
        // Relative images and links resolve through the search paths, so these must be set first.
        m_browser->setHtml(QString::fromUtf8(file.readAll()));
        m_loaded = path;
    }
    switch (place) {
    case Start:
        m_browser->moveCursor(QTextCursor::Start);
        m_browser->scrollToAnchor(QStringLiteral("contents"));
        break;
    case Index: m_browser->scrollToAnchor(QStringLiteral("index")); break;
    case Search: break;
    }
    show();
    raise();
    activateWindow();
    if (place == Search) {
        m_search->setFocus();
        m_search->selectAll();
    } else {
        m_browser->setFocus();
    }
    return true;
}

bool HelpWindow::findNext()
{
    const QString text = m_search->text();
    if (text.isEmpty())
        return false;
    if (m_browser->find(text))
        return true;
    // Wrap around once from the start.
    m_browser->moveCursor(QTextCursor::Start);
    // If this fails too, the cursor stays at the start and the old selection is gone.
    return m_browser->find(text);
}

}  // namespace zem::gui
