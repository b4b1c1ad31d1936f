#pragma once
// What the Qt canvases keep between calls alike: pen, brush and font colour
// and the current position; and the conversions of colours and texts to Qt.

#include <QColor>
#include <QString>
#include <string>

#include "core/graphs/canvas.h"

namespace zem::render {

inline QColor qcolor(Color c)
{
    return QColor(c.r, c.g, c.b);
}

inline QString qtext(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class DrawingState : public Canvas {
public:
    Color penColor() const override { return m_pen; }
    void setPenColor(Color c) override { m_pen = c; }
    void setBrushColor(Color c) override { m_brush = c; }
    void setFontColor(Color c) override { m_fontColor = c; }
    void moveTo(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }

protected:
    Color m_pen;
    Color m_brush = colors::white;
    Color m_fontColor;
    int m_x = 0;  // the current position
    int m_y = 0;
};

}  // namespace zem::render
