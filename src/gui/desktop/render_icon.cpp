// Renders the program's SVG icon as square PNGs for the hicolor theme:
// render_icon ICON.svg OUTDIR SIZE... writes OUTDIR/SIZExSIZE/apps/zem.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("usage: render_icon ICON.svg OUTDIR SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int n = QString::fromLatin1(argv[i]).toInt();
        // toInt gives 0 for text that is no number, so that is refused here too. PNGs of earlier
        // sizes are already written by then.
        if (n < 8 || n > 1024)
            return 2;
        QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p);
        }
        // One arg call fills both %2 places: 48 gives 48x48/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(n);
        if (!QDir().mkpath(dir) || !img.save(dir + QStringLiteral("/zem.png"), "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
