#pragma once
// Runs zem-batch in a temporary folder of the test's own, as a user would.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace zem::test {

struct BatchResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string shellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A command line that ends with exit code 0; what it writes is read and
// dropped.
inline bool succeeds(const std::string& line)
{
    FILE* p = ::popen((line + " 2>&1").c_str(), "r");
    if (!p)
        return false;
    char buf[4096];
    while (std::fread(buf, 1, sizeof buf, p) > 0) {
    }
    const int st = ::pclose(p);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

class BatchFolder : public ::testing::Test {
protected:
    TempFolder folder{"zem_batch_"};
    std::filesystem::path dir = folder.path();

    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    // A shell command line run in the folder; its exit code.
    int shell(const std::string& line) const
    {
        const int st = std::system(("cd " + shellQuote(dir.string()) + " && " + line).c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    BatchResult run(const std::vector<std::string>& args) const
    {
        // Standard input is an empty pipe.
        std::string cmd = ": | " + shellQuote(ZEM_BATCH_EXE);
        for (const auto& a : args)
            cmd += " " + shellQuote(a);
        cmd += " >" + shellQuote(file(".out")) + " 2>" + shellQuote(file(".err"));
        BatchResult r;
        r.code = shell(cmd);
        r.out = slurp(file(".out"));
        r.err = slurp(file(".err"));
        return r;
    }
};

}  // namespace zem::test
