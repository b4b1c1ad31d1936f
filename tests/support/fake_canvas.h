/*
 * Lets a test ask both what was drawn and how the pixels ended up. Lines, rectangles and texts are
 * stored with the colours set at that moment; rectangles and setPixel also write into a row-by-row
 * buffer, which lines and texts leave untouched. resize clears the pixels but keeps the records,
 * and clearRecords does the reverse.
 */
#pragma once
// A Canvas for tests: records every line, rectangle and text, and keeps the
// single pixels in a buffer. Text is 6 pixels per character, 10 high.

#include <string>
#include <vector>

#include "core/graphs/canvas.h"

namespace zem::test {

struct CanvasLine {
    int x1, y1, x2, y2;
    Color pen;
};
struct CanvasText {
    int x, y;
    std::string text;
    Color font;
};
struct CanvasRect {
    int x1, y1, x2, y2;
    Color pen, brush;
};

class FakeCanvas : public Canvas {
public:
    FakeCanvas(int w = 0, int h = 0) { resize(w, h); }

    int width() const override { return m_w; }
    int height() const override { return m_h; }
    void resize(int w, int h) override
    {
        m_w = w;
        m_h = h;
        // A zero or negative size gives an empty buffer, though width() and height() still report
        // the numbers passed in.
        pixels.assign(std::size_t(w > 0 ? w : 0) * (h > 0 ? h : 0), Color{});
        ++resizes;
    }
    Color penColor() const override { return pen; }
    void setPenColor(Color c) override { pen = c; }
    void setBrushColor(Color c) override { brush = c; }
    void setFontColor(Color c) override { font = c; }
    void moveTo(int x, int y) override
    {
        cx = x;
        cy = y;
        ++moves;
    }
    void lineTo(int x, int y) override
    {
        lines.push_back({cx, cy, x, y, pen});
        cx = x;
        cy = y;
    }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        rects.push_back({x1, y1, x2, y2, pen, brush});
        // Clipped to the canvas, right and bottom excluded: 2 to 6 fills 2 to 5. The border gets
        // the brush colour too; the pen is just recorded.
        for (int y = y1 < 0 ? 0 : y1; y < y2 && y < m_h; ++y)
            for (int x = x1 < 0 ? 0 : x1; x < x2 && x < m_w; ++x)
                pixels[std::size_t(y) * m_w + x] = brush;
    }
    void textOut(int x, int y, const std::string& text) override { texts.push_back({x, y, text, font}); }
    int textWidth(const std::string& text) override { return 6 * int(text.size()); }
    int textHeight(const std::string&) override { return 10; }
    void setPixel(int x, int y, Color c) override
    {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            pixels[std::size_t(y) * m_w + x] = c;
    }

    Color pixel(int x, int y) const { return pixels[std::size_t(y) * m_w + x]; }
    void clearRecords()
    {
        lines.clear();
        texts.clear();
        rects.clear();
        moves = 0;
    }
    // Returns the first match. The pointer goes into texts, so it must not be used after another
    // textOut or clearRecords.
    const CanvasText* findText(const std::string& s) const
    {
        for (const auto& t : texts)
            if (t.text == s)
                return &t;
        return nullptr;
    }

    Color pen, brush, font;
    int cx = 0, cy = 0;
    int moves = 0;
    // Already 1 after construction, and not reset by clearRecords.
    int resizes = 0;
    std::vector<CanvasLine> lines;
    std::vector<CanvasText> texts;
    std::vector<CanvasRect> rects;
    std::vector<Color> pixels;

private:
    int m_w = 0;
    int m_h = 0;
};

}  // namespace zem::test
