#pragma once
// The main window's place and size as the F1_Screen_Default_* parameters
// keep it.

namespace zem {

struct WindowGeometry {
    int height = 570;
    int width = 834;
    int top = 135;
    int left = 185;
};

}  // namespace zem
