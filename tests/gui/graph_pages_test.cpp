// The Graph pages: a small store gives a drawn picture, an empty one the
// status label; the controls reach the core; a saved picture has the pixels
// shown.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/pages/graph1_page.h"
#include "gui/pages/graph2_page.h"
#include "gui/pages/sl_drawcell.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// The mask drops the alpha byte of each QRgb, so two pixels that differ only in opacity count as
// the same colour. The search ends at the first differing pixel.
bool hasColourOtherThan(const QImage& img, QRgb background)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                return true;
    return false;
}

// Looks at every second pixel in both directions, about a quarter of the picture. The result is
// therefore a lower bound, good for "more than" checks but not for an exact count. Alpha is part
// of the compared value here.
int distinctColours(const QImage& img)
{
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            seen.insert(img.pixel(x, y));
    return int(seen.size());
}

class GraphPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<gui::TF1>(wb, ui);
        // A fixed starting size keeps the picture sizes comparable between runs, and the test that
        // grows the window to 1000 by 600 relies on starting smaller.
        window->resize(834, 570);
        window->show();
        // A page of another type gives a null pointer, which the two assertions below turn into a
        // failed setup before a test can use it.
        g1 = dynamic_cast<gui::Graph1PageWidget*>(window->page(zem::PageGraph1));
        g2 = dynamic_cast<gui::Graph2PageWidget*>(window->page(zem::PageGraph2));
        ASSERT_NE(g1, nullptr);
        ASSERT_NE(g2, nullptr);
    }
    // Puts 1+3+5+7+9 = 25 points into the store, the number behind each "cnt=25" in the tests. It
    // writes to the map directly and draws nothing, so a test calls it before bringing a page to
    // the front, or calls RefreshViews after a later change.
    void fill()
    {
        // Both ends of the first entry are opened so that the range does not cut off part of the
        // points.
        RangeTable& t = wb.s1.current();
        t.r1min[0] = RangeUnboundedMin;
        t.r1max[0] = RangeUnboundedMax;
        for (int n = 0; n <= 4; ++n)
            for (int k1 = -n; k1 <= n; ++k1) {
                Lk k;
                k.coo[0] = n;
                k.coo[1] = k1;
                // For a given n the values run from 1 to 2n+1, so none is zero and the smallest
                // and largest in the store are 1 and 9.
                wb.store.map.set_point(k, cotyp(k1 + n + 1));
            }
    }

    // wb is built on ui, and the window on both, so they are declared in this order and destroyed
    // in the reverse one. g1 and g2 only point at pages of the window.
    test::GuiTestUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;
    gui::Graph1PageWidget* g1 = nullptr;
    gui::Graph2PageWidget* g2 = nullptr;
};

TEST_F(GraphPagesTest, Graph1DrawsTheStore)
{
    fill();
    window->setActivePage(zem::PageGraph1);
    // The status text is printed on failure because it is where the page says why it has drawn
    // nothing.
    ASSERT_TRUE(g1->image()->isVisible()) << g1->area()->status()->text().toStdString();
    EXPECT_FALSE(g1->area()->status()->isVisible());
    const QImage img = g1->image()->canvas().image();
    EXPECT_GT(img.width(), 300);
    EXPECT_GT(img.height(), 100);
    EXPECT_TRUE(hasColourOtherThan(img, qRgb(255, 255, 255)));
    EXPECT_EQ(g1->label("Label_g1_cnt1")->text().toStdString(), "cnt=25");
    EXPECT_EQ(g1->label("Label_g1_x1")->text().toStdString(), "x=k1");
    EXPECT_EQ(g1->checkBox(0, g1_qre)->text().toStdString(), "Re(q)");
    EXPECT_TRUE(g1->checkBox(0, g1_qre)->isChecked());
}

TEST_F(GraphPagesTest, Graph1ShowsTheStatusForAnEmptyStore)
{
    // No fill() here: the empty store is the case under test.
    window->setActivePage(zem::PageGraph1);
    EXPECT_FALSE(g1->image()->isVisible());
    EXPECT_TRUE(g1->area()->status()->isVisible());
    EXPECT_EQ(g1->area()->status()->text().toStdString(), " Lattices are empty. ");
}

TEST_F(GraphPagesTest, Graph1CheckBoxesReachTheCore)
{
    fill();
    window->setActivePage(zem::PageGraph1);
    // A real click rather than setChecked(), so the whole way from the widget to the core is
    // exercised. Both the flag and the registry entry must follow, since they are stored
    // separately.
    QTest::mouseClick(g1->checkBox(1, g1_qa), Qt::LeftButton);
    EXPECT_TRUE(wb.graphs.g1_checked[1][g1_qa]);
    EXPECT_EQ(wb.cpar.kmi("Graph1_CB1qa_checked"), 1);
    // Range 2 is empty: only Range 1's curve is drawn, Label_g1_oplot offers the pair.
    EXPECT_TRUE(g1->oplotLabel()->isVisible());
    EXPECT_EQ(g1->oplotLabel()->text().toStdString(), "T");
    // The label is also a switch: one click turns "T" into "o" and sets g1_oplot.
    QTest::mouseClick(g1->oplotLabel(), Qt::LeftButton);
    EXPECT_EQ(g1->oplotLabel()->text().toStdString(), "o");
    EXPECT_TRUE(wb.graphs.g1_oplot);
}

TEST_F(GraphPagesTest, StoreChangesRedrawThePageInFront)
{
    fill();
    window->setActivePage(zem::PageGraph1);
    EXPECT_EQ(g1->label("Label_g1_cnt1")->text().toStdString(), "cnt=25");
    Lk k;
    // fill() uses only -4 to 4 for this coordinate, so 7 is a new key and the count goes from 25
    // to 26.
    k.coo[1] = 7;
    wb.store.map.set_point(k, 3);
    // Writing to the map does not go through a command, so the views are told of the change here.
    RefreshViews(wb);
    EXPECT_EQ(g1->label("Label_g1_cnt1")->text().toStdString(), "cnt=26");
    // The page is brought up while the store still has points, so the status text below has to
    // come from the refresh and not from opening the page.
    window->setActivePage(zem::PageGraph2);
    wb.store.map.clear();
    RefreshViews(wb);
    EXPECT_EQ(g2->area()->status()->text().toStdString(), " Lattices are empty. ");
}

TEST_F(GraphPagesTest, Graph1RedrawsWhenTheWindowGrows)
{
    fill();
    window->setActivePage(zem::PageGraph1);
    const int before = g1->image()->canvas().width();
    window->resize(1000, 600);
    // Lets pending resize and layout events run before the new width is read.
    QApplication::processEvents();
    EXPECT_GT(g1->image()->canvas().width(), before);
}

TEST_F(GraphPagesTest, SavedImageHasThePixelsShown)
{
    fill();
    window->setActivePage(zem::PageGraph1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g1.png"));
    ASSERT_TRUE(g1->image()->saveTo(path));
    QImage back(path);
    ASSERT_FALSE(back.isNull());
    // PNG loses nothing, so the pixels must match exactly. The conversion is needed because QImage
    // treats images of different formats as unequal, and a file may load in another format than
    // the canvas uses.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), g1->image()->canvas().image());
}

// Answers the next file dialog with a name, from inside its loop.
void answerFileDialog(const QString& path, QString& title)
{
    // The dialog runs its own event loop, so the call that opens it does not return until it is
    // closed. The timer is therefore started beforehand and fires inside that loop, looking every
    // 10 ms for a modal file dialog. It has no parent and deletes itself. The caller's title must
    // live until the dialog has closed.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path, &title] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Taken before the dialog is accepted, while it is certain to be still there.
            title = dialog->windowTitle();
            // The name typed into the dialog, as a user does.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
            timer->deleteLater();
        }
    });
    timer->start(10);
    // After five seconds a modal widget still open is closed, so the test fails instead of
    // hanging. The timer is the context object, so this fallback is dropped once the timer has
    // been deleted.
    QTimer::singleShot(5000, timer, [timer] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
        timer->deleteLater();
    });
}

TEST_F(GraphPagesTest, CtrlShiftSSavesThePictureOfAGraphPage)
{
    fill();
    QTemporaryDir dir;
    const struct {
        int page;
        const char* file;
    } cases[] = {{zem::PageGraph1, "one.png"}, {zem::PageGraph2, "two.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The dialog of the previous round took the activation away, and shortcuts act only in an
        // active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->setActivePage(c.page);
        gui::GraphImageView* picture = c.page == zem::PageGraph1 ? g1->image() : g2->image();
        ASSERT_TRUE(picture->isVisible());
        // The hint names both menu entries and the key.
        const QString tip = picture->toolTip();
        for (const char* part : {"Save image as...", "Copy image", "Ctrl+Shift+S"})
            EXPECT_TRUE(tip.contains(QString::fromLatin1(part))) << tip.toStdString();

        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QString title;
        // Must come before the key press, which returns only after the dialog has been answered.
        answerFileDialog(path, title);
        // The key goes to the focused widget, as it would for a user. When nothing has the focus,
        // the window itself receives it.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // The title stays empty if no dialog appeared, so this also shows that the key opened one.
        EXPECT_EQ(title, QStringLiteral("Save image as"));
        QImage back(path);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture->canvas().image());
        EXPECT_TRUE(ui.fileDialogTitles.empty()) << "the data file's Save as ran as well";
    }
    // Elsewhere the key is the menu's "Save as" of the data file.
    window->setActivePage(zem::PageLattices);
    // No answer is prepared this time: the data file's dialog goes through the scripted ui, which
    // notes its title.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ui.fileDialogTitles.size(), 1u);
}

TEST_F(GraphPagesTest, VectorPicturesHaveLinesAndTextAndTheAnnotationOnRequest)
{
    fill();
    window->setActivePage(zem::PageGraph1);
    QTemporaryDir dir;
    // A file that cannot be opened reads as empty. The checks that a text is present then fail, so
    // the checks that a text is absent do not pass alone.
    auto read = [&](const QString& name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QImage& img = g1->image()->canvas().image();
    ASSERT_TRUE(g1->image()->saveTo(dir.filePath(QStringLiteral("g1.svg"))));
    QByteArray svg = read(QStringLiteral("g1.svg"));
    // Without annotation the drawing is exactly as wide as the picture on the page.
    EXPECT_TRUE(svg.contains(QStringLiteral("width=\"%1\"").arg(img.width()).toUtf8()));
    EXPECT_FALSE(svg.contains("<image")) << "lines, not a bitmap";
    EXPECT_TRUE(svg.contains("<polyline"));
    EXPECT_TRUE(svg.contains(">0</text>")) << "the grid's lettering as text";
    // The axis label belongs to the page and not to the picture, so it must be missing unless the
    // annotation is asked for.
    EXPECT_FALSE(svg.contains("x=k1"));
    // Annotated: the labels the page shows beside the picture.
    ASSERT_TRUE(g1->image()->saveTo(dir.filePath(QStringLiteral("a.svg")), true));
    svg = read(QStringLiteral("a.svg"));
    // The closing tag and the ">" pin the whole text: for a label "cnt=25" the search is for
    // ">cnt=25</text>", which a longer or shorter number would not match.
    for (const QLabel* l : {g1->label("Label_g1_x1"), g1->label("Label_g1_cnt1"), g1->label("Label_g1_SR1")})
        EXPECT_TRUE(svg.contains((">" + l->text() + "</text>").toUtf8())) << l->text().toStdString();
    // The extension is in capitals to show that the format is chosen without regard to case.
    ASSERT_TRUE(g1->image()->saveTo(dir.filePath(QStringLiteral("g1.PDF"))));
    EXPECT_TRUE(read(QStringLiteral("g1.PDF")).startsWith("%PDF-"));
    // An annotated PNG is larger than the page's picture.
    ASSERT_TRUE(g1->image()->saveTo(dir.filePath(QStringLiteral("a.png")), true));
    const QImage a(dir.filePath(QStringLiteral("a.png")));
    // The labels need room around the picture, so the annotated image must grow in both
    // directions.
    EXPECT_GT(a.width(), img.width());
    EXPECT_GT(a.height(), img.height());
    QString why;
    // An extension that is not supported has to be refused completely: false is returned, no file
    // is left behind and the reason is filled in.
    EXPECT_FALSE(g1->image()->saveTo(dir.filePath(QStringLiteral("g1.bmp")), false, &why));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("g1.bmp"))));
    EXPECT_FALSE(why.isEmpty());

    // Graph2 with its colour scale.
    window->setActivePage(zem::PageGraph2);
    ASSERT_TRUE(g2->image()->isVisible());
    ASSERT_TRUE(g2->image()->saveTo(dir.filePath(QStringLiteral("g2.svg")), true));
    svg = read(QStringLiteral("g2.svg"));
    // The two ends and the middle of the legend stand for the whole scale.
    for (int k : {0, 10, 20})
        EXPECT_TRUE(svg.contains((">" + g2->legendLabel(k)->text() + "</text>").toUtf8()))
            << g2->legendLabel(k)->text().toStdString();
    EXPECT_TRUE(svg.contains((">" + g2->label("Label_g2_y")->text() + "</text>").toUtf8()));
}

TEST_F(GraphPagesTest, Graph2DrawsAColourMapWithItsLegend)
{
    fill();
    // Set before the page comes to the front, so the first drawing already uses this mode.
    wb.cpar.setkmi_1("Graph2_color_mode", 1);
    window->setActivePage(zem::PageGraph2);
    ASSERT_TRUE(g2->image()->isVisible()) << g2->area()->status()->text().toStdString();
    EXPECT_FALSE(g2->area()->status()->isVisible());
    const QImage img = g2->image()->canvas().image();
    // More than four colours in the sampled pixels tells a map from a plain background with a few
    // lines.
    EXPECT_GT(distinctColours(img), 4);
    EXPECT_TRUE(g2->legendLabel(20)->isVisible());
    // The top of the scale is the largest value in the store: n=4 and k1=4 give 4+4+1 = 9.
    EXPECT_EQ(g2->legendLabel(20)->text().toStdString(), "9");
    // With ny at 0 the page shows the map and its legend. The list belongs to the curves, which
    // need ny above 0.
    EXPECT_FALSE(g2->list()->isVisible());
    EXPECT_EQ(g2->label("Label_g2_distribution")->text().toStdString(), "^c         q->");
    EXPECT_EQ(g2->label("Label_g2_cnt")->text().toStdString(), "cnt=25");
    EXPECT_EQ(g2->label("Label_g2_y")->text().toStdString(), "y=n");
    EXPECT_EQ(g2->nyButton()->text().toStdString(), "set ny:0");
    EXPECT_TRUE(g2->radio(0)->isChecked());
}

TEST_F(GraphPagesTest, Graph2ShowsTheStatusForAnEmptyStore)
{
    window->setActivePage(zem::PageGraph2);
    EXPECT_FALSE(g2->image()->isVisible());
    EXPECT_FALSE(g2->nyButton()->isVisible());
    EXPECT_TRUE(g2->area()->status()->isVisible());
    EXPECT_EQ(g2->area()->status()->text().toStdString(), " Lattices are empty. ");
}

TEST_F(GraphPagesTest, Graph2RadioButtonsAndCurves)
{
    fill();
    window->setActivePage(zem::PageGraph2);
    // The choice is kept twice, in the graph state and in the registry, and both must take the
    // index of the clicked button.
    QTest::mouseClick(g2->radio(4), Qt::LeftButton);
    EXPECT_EQ(wb.graphs.g2_rb, 4);
    EXPECT_EQ(wb.cpar.kmi("Graph2_RB_re_im_qa_qq_cntAt_12"), 4);
    // ny = 3 by the button's dialog: the list and the curves replace the map.
    ui.inputs.push_back("3");
    // The button asks for the number during the click, so the answer has been queued above.
    QTest::mouseClick(g2->nyButton(), Qt::LeftButton);
    EXPECT_EQ(wb.cpar.kmi("Graph2a_ny"), 3);
    EXPECT_TRUE(g2->list()->isVisible());
    EXPECT_FALSE(g2->legendLabel(0)->isVisible());
    EXPECT_EQ(g2->list()->cell(1, 1), "b4");
    EXPECT_EQ(g2->list()->cell(1, 3), "r0");
    EXPECT_EQ(g2->nyButton()->text().toStdString(), "set ny:3");
    const QImage img = g2->image()->canvas().image();
    // The flag in both loop conditions ends the search at the first hit. Only pure blue counts, so
    // a blended edge pixel is not enough.
    bool blue = false;
    for (int y = 0; y < img.height() && !blue; ++y)
        for (int x = 0; x < img.width() && !blue; ++x)
            blue = (img.pixel(x, y) & 0xffffff) == 0x0000ff;
    EXPECT_TRUE(blue);
    // Row 1 of the list belongs to states[0], because row 0 holds no curve. The click sets the
    // state to 0 and the "b" in front of the 4 goes away.
    g2->listClicked(1);
    EXPECT_EQ(wb.g2at.states[0], 0);
    EXPECT_EQ(g2->list()->cell(1, 1), "4");
}

TEST_F(GraphPagesTest, Graph2aListRightClickBelowTheRowsAndItsPainter)
{
    fill();
    wb.cpar.setkmi_1("Graph2a_ny", 3);
    window->setActivePage(zem::PageGraph2);
    gui::GridWidget* list = g2->list();
    ASSERT_TRUE(list->isVisible());
    // Three curves and the heading row.
    ASSERT_EQ(list->rowCount(), 4);
    // The read-only grids share one cell painter.
    EXPECT_NE(dynamic_cast<gui::SlDrawcellDelegate*>(list->itemDelegate()), nullptr);
    // The right button anywhere on the list, also below its last row, asks
    // for the mode of all curves.
    const QPoint below(10, list->viewport()->height() - 5);
    // Filled by cellAt() and reused in the search for row 2 further down.
    int col = -1, row = -1;
    // Makes sure that the point really lies below the rows. Otherwise the click would only repeat
    // the case of a click on a row.
    ASSERT_FALSE(list->cellAt(below, col, row));
    ui.inputs.push_back("2");
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, below);
    // One prompt for the whole list, although its answer changes three curves.
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(wb.g2at.states[0], 2);
    EXPECT_EQ(wb.g2at.states[1], 2);
    EXPECT_EQ(wb.g2at.states[2], 2);
    EXPECT_EQ(list->cell(1, 2), "r2");
    // On a row it is the same dialog, once.
    QPoint onRow2;
    // Walks down the viewport at x=30 until a point lies in row 2, so the test does not depend on
    // row heights. A point found has x=30 and is never null, so a null point means that the row
    // was not found.
    for (int y = 0; y < list->viewport()->height(); ++y)
        if (list->cellAt(QPoint(30, y), col, row) && row == 2) {
            onRow2 = QPoint(30, y);
            break;
        }
    ASSERT_FALSE(onRow2.isNull());
    ui.inputs.push_back("0");
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, onRow2);
    // The total rises from 1 to 2: a click on a row must not open the dialog a second time through
    // the handling for the empty area.
    EXPECT_EQ(ui.prompts.size(), 2u);
    // Row 2 belongs to states[1].
    EXPECT_EQ(wb.g2at.states[1], 0);
}

TEST_F(GraphPagesTest, SaveDialogWritesTheChosenFormatWithTheAnnotationWhenTicked)
{
    fill();
    window->setActivePage(zem::PageGraph1);
    QTemporaryDir dir;
    // A typed extension wins over the chosen filter: "plain.pdf" with the PNG filter still gives a
    // PDF. A bare name takes its extension from the filter, so "bare" with filter 1 becomes
    // "bare.svg". An empty contains means that the text is not checked, which is the case for the
    // annotated PDF.
    const struct {
        const char* typed;  // the name typed into the dialog
        int filter;         // 0 PNG, 1 SVG, 2 PDF
        bool annotate;
        const char* written;
        const char* starts;
        const char* contains;  // nullptr: the annotation must be absent
    } cases[] = {
        {"plain.pdf", 0, false, "plain.pdf", "%PDF-", nullptr},
        {"ann.svg", 0, true, "ann.svg", "<?xml", ">x=k1</text>"},
        {"bare", 1, false, "bare.svg", "<?xml", nullptr},
        {"bare", 2, true, "bare.pdf", "%PDF-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool sawBox = false;
        auto* timer = new QTimer;
        // The locals are captured by reference, which holds because saveImageAs() does not return
        // before the dialog is closed. The timer pointer is copied.
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped as soon as the dialog is found, so that it is answered only once.
            timer->stop();
            if (auto* box = dialog->findChild<QCheckBox*>()) {
                sawBox = true;
                // Set in both directions, so the result does not hang on the state in which the
                // dialog opens.
                box->setChecked(c.annotate);
            }
            // The filter is chosen before the name is typed, so a change of filter cannot alter
            // the typed extension.
            dialog->selectNameFilter(dialog->nameFilters().value(c.filter));
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(dir.filePath(QString::fromLatin1(c.typed)));
            QMetaObject::invokeMethod(dialog, "accept");
            timer->deleteLater();
        });
        timer->start(10);
        // Blocks in the dialog's loop, where the timer started above gives the answer.
        g1->image()->saveImageAs();
        EXPECT_TRUE(sawBox);
        // Opening the file under the expected name is itself the check of the extension.
        QFile f(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(c.starts));
        if (c.contains == nullptr) {
            EXPECT_FALSE(bytes.contains(">x=k1</text>"));
        } else if (*c.contains) {
            EXPECT_TRUE(bytes.contains(c.contains));
        }
    }
}

}  // namespace
}  // namespace zem
