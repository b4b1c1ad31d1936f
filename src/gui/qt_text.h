#pragma once
// The core's texts (UTF-8 std::string) as Qt strings.

#include <QString>

#include <string>

namespace zem::gui {

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace zem::gui
