#pragma once
// A folder of the test's own under the temporary folder, made with mkdtemp
// so that no other test or run of the suite can have the same name.

#include <string>

namespace zem::test {

class TempFolder {
public:
    // A new folder, `prefix` and six random characters, removed with all it
    // holds at the end.
    explicit TempFolder(const std::string& prefix);
    // For a death test whose child runs the test body again: the child
    // takes its parent's folder, named in the environment variable `shared`,
    // and leaves it alone; the parent makes a new one and names it there
    // until the end.
    TempFolder(const std::string& prefix, const char* shared);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    const char* m_shared = nullptr;
    bool m_owned = false;
};

}  // namespace zem::test
