/*
 * Carries out the program's Ui calls with Qt dialogs and with the attached main window. Dialogs
 * run their own event loop and return only when answered. Calls about window state do nothing, or
 * return a default, while no window is attached. Long commands call processEvents to let events
 * in, and there a pending close becomes the break flag.
 */
#include "gui/qt_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/qt_text.h"

namespace zem::gui {

// Example: "Text|*.txt;*.dat|All|*.*" becomes "Text (*.txt *.dat);;All (*.*)".
QString qtFileFilter(const std::string& filter)
{
    QStringList parts = qs(filter).split(QLatin1Char('|'));
    QStringList out;
    // Takes complete pairs only; a part left over is handled after the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i], pattern = parts[i + 1];
        // Qt separates the patterns of one filter by spaces, not semicolons.
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends in its pattern, such as "Text (*.txt)", is not given it
        // twice. The test uses the pattern with spaces, so "(*.a;*.b)" in a description does not
        // count as present.
        if (desc.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
            out << desc;
        else
            out << desc + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    // A last part without a pattern is passed on as it stands. A closing bar leaves an empty last
    // part, which is dropped.
    if (parts.size() % 2 == 1 && !parts.back().isEmpty())
        out << parts.back();
    return out.join(QStringLiteral(";;"));
}

QWidget* QtUi::dialogParent() const
{
    // A modal dialog comes first, so a box opened from within it lies above it and not behind.
    // Without any window the result is null and the dialog has no parent.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return m_window;
}

void QtUi::beep()
{
    QApplication::beep();
}

MsgAnswer QtUi::messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(QStringLiteral("zem"));
    box.setText(qs(text));
    // Keeps text that looks like markup from being shown as rich text.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    }
    // Set only for OkAll. The "All" button is not a standard button, so it can be recognised only
    // by its pointer.
    QAbstractButton* all = nullptr;
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // In each set the escape button is the one that declines or merely confirms, so Esc never
        // means Yes or All.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MsgButtons::YesAbort:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Abort);
        box.setEscapeButton(QMessageBox::Abort);
        break;
    case MsgButtons::OkAll:
        box.setStandardButtons(QMessageBox::Ok);
        all = box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
    box.exec();
    if (all && box.clickedButton() == all)
        return MsgAnswer::All;
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    default: break;
    }
    // Closed without a button: the safe answer of each set.
    switch (buttons) {
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesAbort: return MsgAnswer::Abort;
    // Also the normal way out for a clicked Ok, which has no case in the switch above.
    default: return MsgAnswer::Ok;
    }
}

bool QtUi::inputLine(const std::string& caption, const std::string& prompt, std::string& text)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(qs(caption));
    dialog.setLabelText(qs(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(qs(text));
    // On cancel the caller's text stays untouched; it is written only after acceptance.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue().toStdString();
    return true;
}

bool QtUi::fileDialog(const FileDialogRequest& request, std::string& path)
{
    QFileDialog dialog(dialogParent(), qs(request.title));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet, opening insists on an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.empty())
        dialog.setNameFilter(qtFileFilter(request.filter));
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(qs(request.defaultExt));
    // Start in the current directory, as every file of the program is relative to it.
    dialog.setDirectory(QDir::currentPath());
    // Comes after the directory, so a bare name belongs to that directory.
    if (!request.initialName.empty())
        dialog.selectFile(qs(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

void QtUi::progressShow(int lo, int hi, const std::string& caption)
{
    if (!m_window)
        return;
    QProgressBar* bar = m_window->progressBar();
    // The range must be set before the value, because QProgressBar ignores a value outside its
    // current range.
    bar->setRange(lo, hi);
    bar->setValue(lo);
    m_window->progressCaption()->setText(qs(caption));
    QWidget* box = m_window->progressBox();
    box->setVisible(true);
    // The loop may not let events through for a while: lay the strip out
    // and paint it now.
    if (QLayout* strip = box->parentWidget()->layout())
        strip->activate();
    // repaint draws at once; update would wait for the event loop.
    box->repaint();
}

void QtUi::progressSet(int pos)
{
    if (m_window)
        m_window->progressBar()->setValue(pos);
}

void QtUi::progressHide()
{
    if (m_window)
        m_window->progressBox()->setVisible(false);
}

void QtUi::setProgressGrey(bool grey)
{
    // Remembered even without a window, so progressGrey answers correctly.
    m_progressGrey = grey;
    if (!m_window)
        return;
    QWidget* box = m_window->progressBox();
    // A plain child widget does not paint its palette background unless this is on, so the colour
    // alone would not show.
    box->setAutoFillBackground(grey);
    QPalette p = box->palette();
    // Switching grey off takes the colour from the main window again, not from a saved copy.
    p.setColor(QPalette::Window, grey ? QColor(Qt::lightGray) : m_window->palette().color(QPalette::Window));
    box->setPalette(p);
}

void QtUi::setBreakBoxVisible(bool visible)
{
    if (!m_window)
        return;
    QWidget* box = m_window->breakBox();
    box->setVisible(visible);
    if (visible) {
        if (QLayout* strip = box->parentWidget()->layout())
            strip->activate();
        box->repaint();
    }
}

bool QtUi::breakBoxVisible() const
{
    // isHidden looks at the box's own state. isVisible would also be false while the main window
    // itself is not shown.
    return m_window && !m_window->breakBox()->isHidden();
}

void QtUi::processEvents()
{
    // A counter, not a flag, since an event handler may poll again. When the inner poll ends the
    // depth falls from 2 to 1 and polling() stays true.
    ++m_pollDepth;
    // The qualified name is needed: a plain processEvents() would call this method again without
    // end.
    QCoreApplication::processEvents();
    --m_pollDepth;
    // Once the window was asked to close, every poll answers Break, also
    // the poll of a loop that started after the close.
    if (m_window && m_window->closePending())
        m_window->workbench().shell.setBreakFlag(true);
}

void QtUi::setCaption(const std::string& caption)
{
    if (m_window)
        m_window->setWindowTitle(qs(caption));
}

void QtUi::setMenuCaption(MenuItem item, const std::string& caption)
{
    if (m_window)
        m_window->menu().setCaption(item, qs(caption));
}

void QtUi::setMenuEnabled(MenuItem item, bool enabled)
{
    if (m_window)
        m_window->menu().setEnabled(item, enabled);
}

void QtUi::applyGridLayout(const GridLayout& layout)
{
    if (m_window)
        m_window->applyGridLayout(layout);
}

WindowGeometry QtUi::windowGeometry() const
{
    // Without a window the caller gets the default values of WindowGeometry.
    WindowGeometry g;
    if (m_window) {
        // geometry() leaves out the window frame, as setGeometry does, so a position read here and
        // set again does not drift by the height of the title bar.
        QRect r = m_window->geometry();
        g.height = r.height();
        g.width = r.width();
        g.top = r.top();
        g.left = r.left();
    }
    return g;
}

void QtUi::setWindowGeometry(const WindowGeometry& g)
{
    if (m_window)
        m_window->setGeometry(g.left, g.top, g.width, g.height);
}

int QtUi::activePage() const
{
    // Page 0 stands in while no window is attached.
    return m_window ? m_window->activePage() : 0;
}

void QtUi::setActivePage(int index)
{
    if (m_window)
        m_window->setActivePage(index);
}

void QtUi::refreshViews(bool fromPageShow)
{
    if (m_window)
        m_window->refreshViews(fromPageShow);
}

void QtUi::exitProcess(int code)
{
    // At once: no question, nothing saved, no destructors of the windows.
    std::fflush(nullptr);
    // _Exit flushes no streams and runs no exit handlers, which is why the C streams are flushed
    // just before.
    std::_Exit(code);
}

}  // namespace zem::gui
