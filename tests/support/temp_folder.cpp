/*
 * Makes a folder and removes it at the end only if this object made it; a path taken from the
 * environment is not owned.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zem::test {

TempFolder::TempFolder(const std::string& prefix)
{
    std::string tmpl = ::testing::TempDir() + prefix + "XXXXXX";
    // mkdtemp writes the chosen name into tmpl itself; on failure the path stays empty and nothing
    // is owned.
    if (::mkdtemp(tmpl.data()) != nullptr) {
        m_path = tmpl;
        m_owned = true;
    }
}

TempFolder::TempFolder(const std::string& prefix, const char* shared)
{
    if (const char* given = std::getenv(shared)) {
        m_path = given;
        return;
    }
    std::string tmpl = ::testing::TempDir() + prefix + "XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) {
        m_path = tmpl;
        m_owned = true;
        m_shared = shared;
        ::setenv(shared, m_path.c_str(), 1);
    }
}

TempFolder::~TempFolder()
{
    if (!m_owned)
        return;
    if (m_shared)
        ::unsetenv(m_shared);
    std::error_code ec;
    // Owner rights come back first, so that a folder made read-only can be emptied; ec keeps file
    // system errors from being thrown.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace zem::test
