/*
 * Gives file tests a private working directory, entered before each test and removed after it, and
 * helpers that read, write and split whole files byte for byte.
 */
#pragma once
// Each test runs in a fresh temporary directory, because data files and the
// uniform configuration file are named relative to the current directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem::test {

class InTempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "zem_datafile_XXXXXX").string();
        // mkdtemp replaces the six X in place, so the name must be a writable string, and the real
        // path is read from it afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override
    {
        // Leaving the directory comes first, so that the process does not stand in a folder being
        // deleted.
        std::filesystem::current_path(m_old);
        std::error_code ec;
        // Access is restored in case a test took it away; errors go to ec instead of throwing.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_old;
    std::filesystem::path m_dir;
};

inline std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

}  // namespace zem::test
