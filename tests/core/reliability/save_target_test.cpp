// What a save does to what is at its name: devices, FIFOs, sockets and
// folders are refused, links followed, read-only files asked about, owner,
// group, mode, extended attributes (ACLs) and hard links kept, and a second process never interleaves.
// Every node and link is made in the test's own folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <thread>

#include "core/base/save_target.h"
#include "core/datafile/datafile_fixture.h"

namespace zem::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The writer keeps its own copy of the text, so it stays valid after the argument is gone and can
// be run more than once.
SaveWriter text(const std::string& t)
{
    return [t](std::ostream& out) { out << t; };
}

// By default links are followed, so a link to a FIFO reports S_IFIFO. If the call fails, the test
// is marked as failed and the zeroed struct is returned.
struct stat statOf(const std::string& name, bool follow = true)
{
    struct stat st {};
    EXPECT_EQ(follow ? ::stat(name.c_str(), &st) : ::lstat(name.c_str(), &st), 0) << name;
    return st;
}

class SaveTarget : public InTempDir {
protected:
    // Everything in the folder, links and nodes included.
    std::set<std::string> entries() const
    {
        // Only the names directly in the folder are listed, not what lies in its subfolders. A
        // temporary file left behind by a save appears here as an extra name.
        std::set<std::string> out;
        for (const auto& f : fs::directory_iterator(dir()))
            out.insert(f.path().filename().string());
        return out;
    }
};

TEST_F(SaveTarget, NamesThatAreNoRegularFilesAreRefusedAndKept)
{
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    ASSERT_EQ(::mknod("null", S_IFCHR | 0666, ::makedev(1, 3)), 0);
    fs::create_directory("folder");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir() / "socket").string();
    // sun_path is a small fixed array. The size must be strictly below it, because strcpy also
    // writes the terminating zero.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    // It is bind that creates the socket's node in the folder; socket alone leaves nothing there
    // to save over.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink("fifo", "link-to-fifo");
    fs::create_symlink("null", "link-to-null");

    struct Case {
        const char* name;
        const char* kind;
        mode_t type;
    };
    const Case cases[] = {{"fifo", "a FIFO", S_IFIFO},         {"null", "a device", S_IFCHR},
                          {"folder", "a folder", S_IFDIR},     {"socket", "a socket", S_IFSOCK},
                          {"link-to-fifo", "a FIFO", S_IFIFO}, {"link-to-null", "a device", S_IFCHR}};
    // Taken after all nodes and links are made, so that any difference at the end comes from the
    // saves.
    const std::set<std::string> before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message uses the name that was passed in but the kind of what it leads to, as in
        // "link-to-fifo is a FIFO, not a regular file: not changed". CheckSaveTarget and SaveFile
        // must give the same text.
        const std::string expected = std::string(c.name) + " is " + c.kind + ", not a regular file: not changed";
        EXPECT_EQ(CheckSaveTarget(c.name), expected);
        // Forcing does not make a device writable.
        SaveChecks forced;
        // Force only stands in for the Yes on a read-only file. It does not get past the check for
        // the kind of file.
        forced.force = true;
        const SaveResult r = SaveFile(c.name, text("data\n"), forced);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.refused);
        EXPECT_FALSE(r.started);
        EXPECT_EQ(r.reason, expected);
        EXPECT_EQ(statOf(c.name).st_mode & S_IFMT, c.type);
    }
    // A save that renames a new file over the name would turn the device into a regular file. The
    // unchanged device number shows that the node is still the one made above.
    EXPECT_EQ(statOf("null").st_rdev, ::makedev(1, 3));
    EXPECT_EQ(entries(), before) << "nothing was added or replaced";
    ::close(sock);
}

TEST_F(SaveTarget, LinksAreFollowedAlsoWhenTheyDangle)
{
    fs::create_directory("sub");
    writeFile("sub/real.aa1", "old\n");
    fs::create_symlink("sub/real.aa1", "link.aa1");
    fs::create_symlink("link.aa1", "chain.aa1");
    // The target has to be resolved from the folder of the link: sub/dangling.aa1 leads to
    // sub/new.aa1. Resolved from the current folder it would create new.aa1 beside sub, which the
    // check of the entries would catch.
    fs::create_symlink("new.aa1", "sub/dangling.aa1");  // relative to its own folder
    fs::create_symlink(dir() / "sub" / "abs.aa1", "absolute.aa1");
    struct Case {
        const char* name;
        const char* written;
    };
    for (const Case& c : {Case{"link.aa1", "sub/real.aa1"}, Case{"chain.aa1", "sub/real.aa1"},
                          Case{"sub/dangling.aa1", "sub/new.aa1"}, Case{"absolute.aa1", "sub/abs.aa1"}}) {
        SCOPED_TRACE(c.name);
        // Two of the cases write to the same real file. The link's name in the contents makes each
        // write distinct, so the second cannot pass on what the first left there.
        const std::string contents = std::string("through ") + c.name + "\n";
        EXPECT_EQ(CheckSaveTarget(c.name), "");
        ASSERT_TRUE(SaveFile(c.name, text(contents)).ok);
        EXPECT_EQ(readFile(c.written), contents);
        EXPECT_TRUE(fs::is_symlink(c.name)) << "the link itself stays";
    }
    // No link was replaced and no new.aa1 or temporary file appeared at this level.
    EXPECT_EQ(entries(), (std::set<std::string>{"sub", "link.aa1", "chain.aa1", "absolute.aa1"}));
    std::set<std::string> sub;
    for (const auto& f : fs::directory_iterator("sub"))
        sub.insert(f.path().filename().string());
    EXPECT_EQ(sub, (std::set<std::string>{"real.aa1", "dangling.aa1", "new.aa1", "abs.aa1"}));
}

TEST_F(SaveTarget, ReadOnlyFilesNeedAYesOrForce)
{
    // One row for each way a save can meet a read-only file. The answer is 0 for No and 1 for Yes,
    // and with -1 the ask function stays unset.
    struct Case {
        const char* what;
        bool force;
        int answer;  // -1: no question can be asked
        bool written;
    };
    const Case cases[] = {{"no question possible", false, -1, false},
                          {"answered No", false, 0, false},
                          {"answered Yes", false, 1, true},
                          {"forced", true, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("ro.aa1", "old\n");
        ::chmod("ro.aa1", 0444);
        SaveChecks checks;
        checks.force = c.force;
        // The hint is added to the end of the refusal as it stands. It lets the caller say how the
        // file could be overwritten, and it is not part of the question.
        checks.refusalHint = " (hint)";
        std::vector<std::string> asked;
        // With ask left empty the save cannot put the question and has to treat the file as
        // refused, unless force is set.
        if (c.answer >= 0)
            checks.ask = [&](const std::string& q) {
                asked.push_back(q);
                return c.answer == 1;
            };
        const SaveResult r = SaveFile("ro.aa1", text("new\n"), checks);
        EXPECT_EQ(r.ok, c.written);
        EXPECT_EQ(readFile("ro.aa1"), c.written ? "new\n" : "old\n");
        // This holds for the written cases as well: after a Yes the new contents are in a file
        // that is again read-only.
        EXPECT_EQ(statOf("ro.aa1").st_mode & 07777, 0444u) << "the mode is kept";
        if (!c.written) {
            EXPECT_EQ(r.reason, "ro.aa1 is read-only: not changed (hint)");
        }
        // The question comes exactly once, and a forced save puts none at all.
        if (c.answer >= 0)
            EXPECT_EQ(asked, std::vector<std::string>{"ro.aa1 is read-only. Overwrite it?"});
        else
            EXPECT_TRUE(asked.empty());
    }
}

TEST_F(SaveTarget, OwnerGroupAndModeOfTheTargetAreKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    struct Case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    };
    // Both ids foreign, only the group, only the user, and none. A newly created file would belong
    // to root here, so the first three fail if the ids are not carried over.
    for (const Case& c : {Case{1234, 5678, 0600}, Case{0, 4321, 0640}, Case{4321, 0, 0604}, Case{0, 0, 0755}}) {
        SCOPED_TRACE(std::to_string(c.uid) + ":" + std::to_string(c.gid));
        writeFile("user.aa1", "old\n");
        ASSERT_EQ(::chown("user.aa1", c.uid, c.gid), 0);
        ASSERT_EQ(::chmod("user.aa1", c.mode), 0);
        ASSERT_TRUE(SaveFile("user.aa1", text("new\n")).ok);
        const struct stat st = statOf("user.aa1");
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(readFile("user.aa1"), "new\n");
    }
    // A new file gets the usual mode.
    const mode_t mask = ::umask(022);
    // With the umask set to 022 the usual 0666 becomes 0644. The umask belongs to the whole
    // process, so the old one is put back afterwards.
    ASSERT_TRUE(SaveFile("fresh.aa1", text("x")).ok);
    EXPECT_EQ(statOf("fresh.aa1").st_mode & 07777, 0644u);
    ::umask(mask);
}

// Every extended attribute of a file, name -> value.
std::map<std::string, std::string> attributesOf(const std::string& name)
{
    std::map<std::string, std::string> out;
    char names[4096];
    // The names come back one after the other, each ended by a zero byte. On an error n is -1,
    // which fails the check and keeps the loop from running.
    const ssize_t n = ::listxattr(name.c_str(), names, sizeof names);
    EXPECT_GE(n, 0) << std::strerror(errno);
    // Each step skips one name and its zero byte: for "user.origin" that is 11 + 1 = 12 bytes.
    for (ssize_t at = 0; at < n; at += ssize_t(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = ::getxattr(name.c_str(), names + at, value, sizeof value);
        EXPECT_GE(size, 0) << names + at;
        // The value is built by length because it may hold zero bytes. The max turns the -1 of a
        // failed getxattr into an empty value instead of an enormous length.
        out[names + at] = std::string(value, std::size_t(std::max<ssize_t>(size, 0)));
    }
    return out;
}

// A new file that takes no extended attribute (a file system that refuses
// one of them).
class RefusedAttributes : public SaveOutput {
public:
    int setAttribute(int, const char*, const void*, std::size_t) override
    {
        // The count lets the test see how often the save tried. It must give up after the first
        // refusal, since a new file lacking one attribute is of no use.
        ++refused;
        errno = EPERM;
        return -1;
    }
    int refused = 0;
};

TEST_F(SaveTarget, ExtendedAttributesAndAclsOfTheTargetAreKept)
{
    writeFile("a.aa1", "old\n");
    // The 5 is the length of "run 7" without its terminating zero. Where user attributes are not
    // supported there is nothing to test.
    if (::setxattr("a.aa1", "user.origin", "run 7", 5, 0) != 0)
        GTEST_SKIP() << "no extended attributes in this folder: " << std::strerror(errno);
    // An access ACL that lets user 4321 read and write: version 2, then
    // entries of tag, rights and id (little-endian), sorted by tag.
    const unsigned char acl[] = {2,    0, 0, 0,                           //
                                 1,    0, 6, 0, 0xff, 0xff, 0xff, 0xff,   // owner rw
                                 2,    0, 6, 0, 0xe1, 0x10, 0,    0,      // user 4321 rw
                                 4,    0, 4, 0, 0xff, 0xff, 0xff, 0xff,   // group r
                                 0x10, 0, 6, 0, 0xff, 0xff, 0xff, 0xff,   // mask rw
                                 0x20, 0, 4, 0, 0xff, 0xff, 0xff, 0xff};  // others r
    // A file system may know user attributes but no ACLs. The test then goes on with the first
    // attribute alone, and the count below expects the ACL only if it was accepted.
    const bool withAcl = ::setxattr("a.aa1", "system.posix_acl_access", acl, sizeof acl, 0) == 0;
    const std::map<std::string, std::string> kept = attributesOf("a.aa1");
    ASSERT_EQ(kept.count("system.posix_acl_access"), withAcl ? 1u : 0u);
    // Read after the ACL is set, because with an ACL in place the group bits of the mode show its
    // mask and may have changed.
    const mode_t mode = statOf("a.aa1").st_mode & 07777;

    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "the new file refuses them" : "copied");
        SaveOutput plain;
        RefusedAttributes refusing;
        // The inode number tells the two ways of saving apart. A replacement is created while the
        // old file still exists, so it has to get another number; writing in place keeps it.
        const ino_t ino = statOf("a.aa1").st_ino;
        const std::string contents = refuse ? "in place\n" : "replaced\n";
        ASSERT_TRUE(SaveFile("a.aa1", text(contents), {}, refuse ? refusing : plain).ok);
        EXPECT_EQ(readFile("a.aa1"), contents);
        EXPECT_EQ(attributesOf("a.aa1"), kept);
        EXPECT_EQ(statOf("a.aa1").st_mode & 07777, mode);
        // A new file where it took them all, the old one written over otherwise.
        EXPECT_EQ(statOf("a.aa1").st_ino == ino, refuse);
        EXPECT_EQ(refusing.refused, refuse ? 1 : 0);
        EXPECT_EQ(entries(), std::set<std::string>{"a.aa1"});
    }
}

// Renaming a new file over a.aa1 would leave other/b.aa1 with the old data and split the two
// names. So a file with more than one link keeps its inode and gets its contents overwritten.
TEST_F(SaveTarget, AFileWithSeveralNamesIsWrittenInPlace)
{
    fs::create_directory("other");
    writeFile("a.aa1", std::string(5000, 'o'));
    fs::create_hard_link("a.aa1", "other/b.aa1");
    const ino_t ino = statOf("a.aa1").st_ino;
    // Longer and then shorter than before.
    for (const std::string& contents : {std::string(9000, 'n'), std::string("short\n"), std::string()}) {
        SCOPED_TRACE(contents.size());
        ASSERT_TRUE(SaveFile("a.aa1", text(contents)).ok);
        EXPECT_EQ(readFile("a.aa1"), contents);
        EXPECT_EQ(readFile("other/b.aa1"), contents) << "the other name sees the new data";
        EXPECT_EQ(statOf("a.aa1").st_ino, ino);
        EXPECT_EQ(statOf("a.aa1").st_nlink, 2u);
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"a.aa1", "other"}));
}

// Writes fail from byte `failAt` on, counted over all writes of a save.
class FailingWrites : public SaveOutput {
public:
    explicit FailingWrites(std::size_t at) : failAt(at) {}
    ssize_t write(int fd, const char* data, std::size_t size) override
    {
        if (written >= failAt) {
            errno = EIO;
            return -1;
        }
        // The write that would cross failAt is cut short, so exactly failAt bytes get through and
        // the next call fails. With failAt 4000, a first write of 9000 bytes takes 4000. The test
        // above it keeps the subtraction from going below zero.
        size = std::min(size, failAt - written);
        const ssize_t w = SaveOutput::write(fd, data, size);
        if (w > 0)
            written += std::size_t(w);
        return w;
    }
    std::size_t failAt;
    std::size_t written = 0;
};

TEST_F(SaveTarget, AFailureWhileWritingInPlaceKeepsTheCompleteCopyAndSaysWhere)
{
    // The old and new texts differ in length and in every byte, so a file that is partly
    // overwritten cannot be taken for either of them.
    const std::string old(6000, 'o'), contents(9000, 'n');
    struct Case {
        std::size_t failAt;  // the copy is written first, then the file in place
        bool damaged;
    };
    // Writes are counted across the copy and the file. Byte 4000 lies within the copy of 9000
    // bytes, before the target is touched. Byte 13000 means that the copy is complete and 4000
    // bytes have already gone over the old contents.
    for (const Case& c : {Case{4000, false}, Case{9000 + 4000, true}}) {
        SCOPED_TRACE(c.failAt);
        writeFile("a.aa1", old);
        // The second name is what makes the save write in place; with a single name it would
        // replace the file.
        fs::create_hard_link("a.aa1", "b.aa1");
        FailingWrites out(c.failAt);
        const SaveResult r = SaveFile("a.aa1", text(contents), {}, out);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.damaged, c.damaged);
        EXPECT_THAT(r.reason, HasSubstr("Input/output error"));
        std::set<std::string> others = entries();
        others.erase("a.aa1");
        others.erase("b.aa1");
        if (!c.damaged) {
            EXPECT_EQ(readFile("b.aa1"), old) << "nothing was touched yet";
            EXPECT_TRUE(others.empty());
        } else {
            // The message names the kept copy, which is complete.
            ASSERT_EQ(others.size(), 1u);
            // Both names of the file were taken out of the set, so the one that remains is the
            // copy the save kept. After such a failure it is the only complete version of the new
            // contents.
            const std::string kept = *others.begin();
            EXPECT_THAT(r.reason, HasSubstr("the file is damaged, its new contents are in "));
            EXPECT_THAT(r.reason, HasSubstr(kept));
            EXPECT_EQ(readFile(kept), contents);
            fs::remove(kept);
        }
        // Both names must go, or create_hard_link would fail in the next round because b.aa1
        // exists.
        fs::remove("a.aa1");
        fs::remove("b.aa1");
    }
}

// The target's folder refuses new files (as for a user without write
// permission there); the file itself may be written.
class NoNewFilesIn : public SaveOutput {
public:
    explicit NoNewFilesIn(std::string folder) : m_folder(std::move(folder)) {}
    int createTemp(std::string& pattern) override
    {
        // The two paths are compared as text and no links are resolved. The test therefore builds
        // the folder and the file name from the same dir().
        if (fs::path(pattern).parent_path() == m_folder) {
            errno = EACCES;
            return -1;
        }
        ++elsewhere;
        return SaveOutput::createTemp(pattern);
    }
    int elsewhere = 0;

private:
    fs::path m_folder;
};

TEST_F(SaveTarget, AWritableFileInAFolderWithoutNewFilesIsWrittenInPlace)
{
    fs::create_directory("locked");
    fs::create_directory("tmp");
    const std::string tmpdir = (dir() / "tmp").string();
    const char* oldTmp = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards oldTmp
    // only tells whether the variable was set at all, which decides between restoring and removing
    // it.
    const std::string saved = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    writeFile("locked/f.aa1", "old contents\n");
    const ino_t ino = statOf("locked/f.aa1").st_ino;
    NoNewFilesIn out((dir() / "locked").string());
    const SaveResult r = SaveFile((dir() / "locked" / "f.aa1").string(), text("new\n"), {}, out);
    EXPECT_TRUE(r.ok) << r.reason;
    // One temporary file was made outside the locked folder: the complete copy that must exist
    // before the file itself is written over.
    EXPECT_EQ(out.elsewhere, 1);
    EXPECT_EQ(readFile("locked/f.aa1"), "new\n");
    EXPECT_EQ(statOf("locked/f.aa1").st_ino, ino);
    EXPECT_TRUE(fs::is_empty("tmp")) << "the copy elsewhere is gone";
    // A new file cannot go there at all.
    const SaveResult n = SaveFile((dir() / "locked" / "g.aa1").string(), text("x"), {}, out);
    // Writing in place needs a file that is already there. For a new name the refused folder is
    // final, whatever other folder could take a copy.
    EXPECT_FALSE(n.ok);
    EXPECT_THAT(n.reason, HasSubstr("cannot create a file in its folder"));
    EXPECT_FALSE(fs::exists("locked/g.aa1"));
    if (oldTmp)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(SaveTarget, MissingOrUnwritableFoldersAreFoundBeforeAnyWork)
{
    writeFile("plain", "x");
    EXPECT_THAT(CheckSaveTarget("nowhere/x.aa1"), HasSubstr("does not exist"));
    // Here plain is a regular file and so cannot serve as a folder. The message differs from the
    // one for a folder that is missing.
    EXPECT_THAT(CheckSaveTarget("plain/x.aa1"), HasSubstr("cannot be written"));
    EXPECT_EQ(CheckSaveTarget("x.aa1"), "");
    EXPECT_EQ(CheckSaveTarget("plain"), "");
    bool called = false;
    // The writer may stand for expensive work, so the folder has to be checked before it is
    // called.
    const SaveResult r = SaveFile("nowhere/x.aa1", [&](std::ostream&) { called = true; });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(called) << "the work behind the contents is not done";
}

TEST_F(SaveTarget, ConcurrentSavesOfOneNameNeverMix)
{
    // Two processes save at once; each one's contents are distinct and take
    // many writes. A new name has no lock to wait for.
    const std::string a(3 << 20, 'a'), b(2 << 20, 'b');
    SaveChecks wait;
    // Having this function set at all is what makes a save wait for a lock instead of refusing. It
    // does nothing here, since nobody needs to be told.
    wait.waiting = [](const std::string&) {};
    // Which process comes first is up to the scheduler, so several rounds give different overlaps
    // a chance. The file is removed each time to start again from a name that does not exist.
    for (int round = 0; round < 10; ++round) {
        std::error_code ec;
        fs::remove("c.png", ec);
        pid_t pids[2];
        for (int i = 0; i < 2; ++i) {
            // The child leaves with _exit, so it runs neither the rest of the test nor the cleanup
            // that would delete the folder under the other process.
            pids[i] = ::fork();
            if (pids[i] == 0)
                ::_exit(SaveFile("c.png", text(i == 0 ? a : b), wait).ok ? 0 : 1);
        }
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string now = readFile("c.png");
        // Either process may come last, so both texts are accepted as long as the file holds one
        // of them whole.
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        EXPECT_EQ(entries(), std::set<std::string>{"c.png"});
    }
}

// A child that holds the lock of `name` until it reads a byte from `release`.
pid_t holdLock(const std::string& name, int ready, int release)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileLock lock;
        // An empty result alone is not enough, because lock also returns it when there is no file
        // to lock. Only held tells that the lock was really taken.
        const bool ok = lock.lock(name, nullptr).empty() && lock.held();
        char c = ok ? 'y' : 'n';
        (void)!::write(ready, &c, 1);
        (void)!::read(release, &c, 1);
        ::_exit(ok ? 0 : 1);
    }
    return pid;
}

TEST_F(SaveTarget, ASecondProcessWaitsForTheLockOrFails)
{
    writeFile("shared.aa1", "first\n");
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = holdLock("shared.aa1", ready[1], release[0]);
    char c = 0;
    // This read blocks until the child has reported, so the saves below are sure to meet a held
    // lock without any sleeping.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    // Without waiting: refused, the file unchanged.
    const SaveResult r = SaveFile("shared.aa1", text("second\n"));
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.reason, "shared.aa1 is being changed by another process: not changed");
    EXPECT_EQ(readFile("shared.aa1"), "first\n");

    // Waiting: told once, and the save goes through once the lock is free.
    std::vector<std::string> told;
    SaveChecks waiting;
    // The child is released from within the notice itself. The save can therefore only finish
    // after it has announced that it waits, and the order does not depend on timing.
    waiting.waiting = [&](const std::string& t) {
        told.push_back(t);
        (void)!::write(release[1], "x", 1);
    };
    EXPECT_TRUE(SaveFile("shared.aa1", text("third\n"), waiting).ok);
    // One notice for one wait, however long it lasts.
    EXPECT_EQ(told, std::vector<std::string>{"shared.aa1 is in use by another process; waiting for it"});
    EXPECT_EQ(readFile("shared.aa1"), "third\n");
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

TEST_F(SaveTarget, ALockHeldByThisProcessDoesNotBlockItsOwnSave)
{
    writeFile("mine.aa1", "old\n");
    FileLock lock;
    // The lock is held by the test's own process, like that of a program that locks a file while
    // working on it and then saves it. The save must not take it for the lock of another process.
    ASSERT_EQ(lock.lock("mine.aa1", nullptr), "");
    EXPECT_TRUE(SaveFile("mine.aa1", text("new\n")).ok);
    EXPECT_EQ(readFile("mine.aa1"), "new\n");
    // Nothing to lock: no file yet.
    FileLock none;
    // A missing file is no error for lock, but held stays false, so callers must not read the
    // empty result as having the name to themselves.
    EXPECT_EQ(none.lock("absent.aa1", nullptr), "");
    EXPECT_FALSE(none.held());
}

}  // namespace
}  // namespace zem::test
