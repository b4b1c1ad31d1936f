#pragma once
// A drawn graph written as a PNG, SVG or PDF file's bytes, optionally with
// the annotation around it and scaled (fonts and lines grow with the
// picture; the plot keeps the pixels it was computed for).

#include <string>

#include "core/graphs/annotation.h"
#include "render/picture_canvas.h"

namespace zem::render {

enum class ImageFormat { Png, Svg, Pdf };

// The format named by the file name's extension (.png, .svg, .pdf in any
// case); false for any other name.
bool imageFormatFromName(const std::string& path, ImageFormat& format);
// "png", "svg", "pdf".
const char* imageFormatName(ImageFormat format);

// The largest side of a written picture in device pixels.
inline constexpr int maxExportSide = 20000;

struct ExportRequest {
    const PictureCanvas* plot = nullptr;          // the graph as drawn
    const GraphAnnotation* annotation = nullptr;  // around it, when given
    bool sideBlockOnly = false;                   // only the annotation's colour scale or curve list
    double scale = 1;
};

// Size in device pixels (the picture's size times the scale, rounded up).
void exportSize(const ExportRequest& request, int& width, int& height);
// The file's bytes; false with a reason when nothing can be made.
bool renderPicture(const ExportRequest& request, ImageFormat format, std::string& bytes, std::string& error);

}  // namespace zem::render
