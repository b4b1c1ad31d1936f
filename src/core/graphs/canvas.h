#pragma once
// The raster surface every graph draws on. The Qt program implements it on a
// QImage; tests record the calls.

#include <cstdint>
#include <string>

namespace zem {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color rgb(int r, int g, int b)
{
    return Color{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}

namespace colors {
inline constexpr Color black = rgb(0, 0, 0);
inline constexpr Color white = rgb(255, 255, 255);
inline constexpr Color silver = rgb(192, 192, 192);
inline constexpr Color gray = rgb(128, 128, 128);
inline constexpr Color blue = rgb(0, 0, 255);
inline constexpr Color aqua = rgb(0, 255, 255);
inline constexpr Color maroon = rgb(128, 0, 0);
inline constexpr Color red = rgb(255, 0, 0);
inline constexpr Color green = rgb(0, 128, 0);
inline constexpr Color lime = rgb(0, 255, 0);
inline constexpr Color purple = rgb(128, 0, 128);
inline constexpr Color teal = rgb(0, 128, 128);
inline constexpr Color olive = rgb(128, 128, 0);
inline constexpr Color navy = rgb(0, 0, 128);
}  // namespace colors

// Pen, brush and font colour; a current position for moveTo/lineTo; text is
// written with its top-left corner at the given point on the brush colour.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // New size; the content is undefined until cleared.
    virtual void resize(int w, int h) = 0;

    virtual Color penColor() const = 0;
    virtual void setPenColor(Color c) = 0;
    virtual void setBrushColor(Color c) = 0;
    virtual void setFontColor(Color c) = 0;

    virtual void moveTo(int x, int y) = 0;
    // A line from the current position to (x, y), which becomes current.
    virtual void lineTo(int x, int y) = 0;
    // Filled with the brush, outlined with the pen; right and bottom exclusive.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void textOut(int x, int y, const std::string& text) = 0;
    virtual int textWidth(const std::string& text) = 0;
    virtual int textHeight(const std::string& text) = 0;
    virtual void setPixel(int x, int y, Color c) = 0;
};

}  // namespace zem
