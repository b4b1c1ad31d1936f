#include "core/base/save_target.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>
#include <streambuf>
#include <vector>

namespace zem {

namespace {

// ---- state the signal handlers see ----------------------------------------

std::atomic<int> g_saving{0};
std::atomic<bool> g_critical{false};
std::atomic<int> g_deferred{0};
std::atomic<bool> g_tempNamed{false};
char g_tempName[PATH_MAX + 1];

// While alive, a signal handler leaves the target alone (Defer); the signal
// comes again at the end.
class CriticalStep {
public:
    CriticalStep() { g_critical.store(true); }
    ~CriticalStep()
    {
        g_critical.store(false);
        if (const int sig = g_deferred.exchange(0))
            std::raise(sig);
    }
    CriticalStep(const CriticalStep&) = delete;
    CriticalStep& operator=(const CriticalStep&) = delete;
};

// While alive, signals that would end the process at once (no handler of
// the program is installed for them) are held back in this thread, so the
// process ends only once the file is complete.
class SavingScope {
public:
    SavingScope()
    {
        g_saving.fetch_add(1);
        sigset_t hold;
        sigemptyset(&hold);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction now {};
            if (::sigaction(sig, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL)
                sigaddset(&hold, sig);
        }
        ::pthread_sigmask(SIG_BLOCK, &hold, &m_old);
    }
    ~SavingScope()
    {
        g_saving.fetch_sub(1);
        ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SavingScope(const SavingScope&) = delete;
    SavingScope& operator=(const SavingScope&) = delete;

private:
    sigset_t m_old;
};

// ---- files read without success --------------------------------------------

struct UnreadFile {
    dev_t dev;
    ino_t ino;
    struct timespec ctime;
    UnreadReason why;
};

std::mutex g_unreadMutex;
std::vector<UnreadFile> g_unread;

bool sameChange(const struct stat& st, const UnreadFile& u)
{
    return st.st_dev == u.dev && st.st_ino == u.ino && st.st_ctim.tv_sec == u.ctime.tv_sec &&
           st.st_ctim.tv_nsec == u.ctime.tv_nsec;
}

const UnreadFile* findUnread(const struct stat& st)
{
    for (const UnreadFile& u : g_unread)
        if (sameChange(st, u))
            return &u;
    return nullptr;
}

// ---- locks held by this process --------------------------------------------

std::mutex g_lockMutex;
std::vector<std::pair<dev_t, ino_t>> g_locks;

bool lockedHere(dev_t dev, ino_t ino)
{
    std::lock_guard<std::mutex> g(g_lockMutex);
    for (const auto& l : g_locks)
        if (l.first == dev && l.second == ino)
            return true;
    return false;
}

// ---- the target --------------------------------------------------------------

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Target {
    std::string path;  // links resolved
    bool exists = false;
    struct stat st {};
};

std::string withError(const std::string& what, int err)
{
    return what + ": " + std::strerror(err);
}

// Follows symbolic links to the name that is really written; a dangling
// link gives the name it points to. False with `err` set on a failure.
bool resolveTarget(const std::string& name, Target& t, int& err)
{
    t.path = name;
    for (int depth = 0; depth < 40; ++depth) {
        if (::lstat(t.path.c_str(), &t.st) != 0) {
            if (errno == ENOENT) {
                t.exists = false;
                return true;
            }
            err = errno;
            return false;
        }
        if (!S_ISLNK(t.st.st_mode)) {
            t.exists = true;
            return true;
        }
        std::array<char, PATH_MAX + 1> buf;
        const ssize_t n = ::readlink(t.path.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) {
            err = errno;
            return false;
        }
        const std::string link(buf.data(), std::size_t(n));
        t.path = link.front() == '/' ? link : folderOf(t.path) + "/" + link;
    }
    err = ELOOP;
    return false;
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// No write permission for this user. Root may write anything, so for root a
// file counts as read-only when nobody has the permission.
bool readOnly(const Target& t)
{
    if ((t.st.st_mode & 0222) == 0)
        return true;
    return ::access(t.path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

// The rules that may refuse the target. Empty when it may be written.
std::string refusal(const std::string& name, const Target& t, const SaveChecks& checks, bool mayAsk)
{
    if (!t.exists)
        return {};
    if (!S_ISREG(t.st.st_mode))
        return name + " is " + kindOf(t.st.st_mode) + ", not a regular file: not changed";
    auto allowed = [&](const std::string& question) {
        return checks.force || (mayAsk && checks.ask && checks.ask(question));
    };
    if (!checks.chosenName) {
        UnreadReason why{};
        bool unread = false;
        {
            std::lock_guard<std::mutex> g(g_unreadMutex);
            if (const UnreadFile* u = findUnread(t.st)) {
                unread = true;
                why = u->why;
            }
        }
        if (unread && why == UnreadReason::NotDataFile &&
            !allowed(name + " was not read as a data file. Overwrite it?"))
            return name + " is not a data file of this program: not changed" + checks.refusalHint;
        if (unread && why == UnreadReason::ReadFailed &&
            !allowed(name + " could not be read completely. Overwrite it?"))
            return name + " could not be read completely: not changed" + checks.refusalHint;
    }
    if (readOnly(t) && !allowed(name + " is read-only. Overwrite it?"))
        return name + " is read-only: not changed" + checks.refusalHint;
    return {};
}

// ---- writing -------------------------------------------------------------------

// A stream buffer on a file descriptor that remembers the first failure.
class FdBuf : public std::streambuf {
public:
    // The buffer is part of the object (on the stack), so that a store that
    // has taken nearly all memory can still be saved.
    FdBuf(SaveOutput& output, int fd) : m_output(output), m_fd(fd) { setp(m_buf.data(), m_buf.data() + m_buf.size()); }
    ~FdBuf() override { sync(); }

    int error() const { return m_error; }

protected:
    int_type overflow(int_type ch) override
    {
        if (!flushBuffer())
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return flushBuffer() ? 0 : -1; }

private:
    bool flushBuffer()
    {
        const char* p = pbase();
        std::size_t left = std::size_t(pptr() - pbase());
        while (left > 0 && m_error == 0) {
            const ssize_t w = m_output.write(m_fd, p, left);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                m_error = errno;
                break;
            }
            if (w == 0) {
                // No progress and no reason: retrying would spin for ever.
                m_error = EIO;
                break;
            }
            p += w;
            left -= std::size_t(w);
        }
        setp(m_buf.data(), m_buf.data() + m_buf.size());
        return m_error == 0;
    }

    SaveOutput& m_output;
    int m_fd;
    std::array<char, 1 << 16> m_buf;
    int m_error = 0;
};

bool writeAll(SaveOutput& output, int fd, const char* p, std::size_t n, int& err)
{
    while (n > 0) {
        const ssize_t w = output.write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (w == 0) {
            err = EIO;
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

// The temporary file of one save: closed and removed unless it was
// published.
class TempFile {
public:
    TempFile(SaveOutput& output) : m_output(output) {}
    ~TempFile()
    {
        closeFd();
        if (named() && !m_published) {
            forget();
            ::unlink(m_name.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd = -1;
    bool named() const { return !m_name.empty(); }
    const std::string& name() const { return m_name; }

    // A created or linked name; the signal handlers remove it if need be.
    // Taken over without allocating: the file exists already.
    void setName(std::string&& name) noexcept
    {
        forget();
        m_name = std::move(name);
        if (name.size() <= PATH_MAX) {
            std::memcpy(g_tempName, name.c_str(), name.size() + 1);
            g_tempNamed.store(true);
        }
    }
    // The name is the target now, or a copy the user is told about.
    void publish()
    {
        forget();
        m_published = true;
    }
    int closeFd()
    {
        if (fd < 0)
            return 0;
        const int r = m_output.close(fd);
        fd = -1;
        return r;
    }

private:
    void forget() { g_tempNamed.store(false); }

    SaveOutput& m_output;
    std::string m_name;
    bool m_published = false;
};

std::string tempDirectory()
{
    const char* t = std::getenv("TMPDIR");
    return t && *t ? std::string(t) : std::string("/tmp");
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string& dir)
{
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// A list or value of the file's extended attributes into `out`; `get` is
// listxattr or getxattr with the name already bound. False on an error.
template <typename Get>
bool readAttribute(std::vector<char>& out, Get get)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(std::size_t(size));
        if (size == 0)
            return true;
        const ssize_t got = get(out.data(), out.size());
        if (got >= 0) {
            out.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE)  // ERANGE: it grew between the calls
            return false;
    }
}

// Gives the new file the extended attributes of the one it replaces, ACLs
// among them (a shared folder's rights go with the file). False when one of
// them cannot be given: then the file is written in place, which keeps them.
bool copyAttributes(SaveOutput& output, const std::string& from, int to)
{
    const char* path = from.c_str();
    std::vector<char> names;
    if (!readAttribute(names, [&](char* buf, std::size_t n) { return ::listxattr(path, buf, n); }))
        return errno == ENOTSUP;  // a file system without them has nothing to keep
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
        const char* name = &names[at];
        if (!readAttribute(value, [&](char* buf, std::size_t n) { return ::getxattr(path, name, buf, n); })) {
            if (errno == ENODATA)  // removed meanwhile
                continue;
            return false;
        }
        if (output.setAttribute(to, name, value.data(), value.size()) != 0)
            return false;
    }
    return true;
}

// Copies the complete temporary file over the target. False with `reason`
// set; `touched` tells whether the target was changed already.
bool overwriteInPlace(SaveOutput& output, int tmpFd, const Target& t, std::string& reason, bool& touched)
{
    touched = false;
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        reason = withError("cannot write the file", errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != t.st.st_ino || st.st_dev != t.st.st_dev) {
        ::close(fd);
        reason = withError("the file was replaced during the save", EAGAIN);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const off_t size = ::lseek(tmpFd, 0, SEEK_END);
    // Reserve the room first: a full disk is found before the old contents go.
    if (size > 0 && ::fallocate(fd, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        reason = withError("cannot write the file", errno);
        ::close(fd);
        return false;
    }
    std::vector<char> buf(1 << 16);
    off_t pos = 0;
    int err = 0;
    while (pos < size) {
        const ssize_t n = ::pread(tmpFd, buf.data(), buf.size(), pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        touched = true;
        if (!writeAll(output, fd, buf.data(), std::size_t(n), err))
            break;
        pos += n;
    }
    if (err == 0 && ::ftruncate(fd, size) != 0)
        err = errno;
    touched = touched || size == 0;
    if (err == 0 && output.flush(fd) != 0)
        err = errno;
    if (output.close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        reason = withError("write error", err);
        return false;
    }
    return true;
}

}  // namespace

// ---- SaveFile -------------------------------------------------------------------

SaveResult SaveFile(const std::string& name, const SaveWriter& write, const SaveChecks& checks, SaveOutput& output)
{
    SaveResult r;
    Target t;
    int err = 0;
    if (!resolveTarget(name, t, err)) {
        r.reason = withError("cannot find the file", err);
        return r;
    }
    r.reason = refusal(name, t, checks, true);
    if (!r.reason.empty()) {
        r.refused = true;
        return r;
    }

    FileLock lock;
    if (t.exists && !lockedHere(t.st.st_dev, t.st.st_ino)) {
        r.reason = lock.lock(t.path, checks.waiting);
        if (!r.reason.empty()) {
            r.refused = true;
            return r;
        }
        // The process we waited for may have replaced the file.
        struct stat now {};
        if (::stat(t.path.c_str(), &now) == 0) {
            if (!S_ISREG(now.st_mode)) {
                r.refused = true;
                r.reason = name + " is " + kindOf(now.st_mode) + ", not a regular file: not changed";
                return r;
            }
            t.st = now;
        }
    }

    SavingScope saving;
    const std::string dir = folderOf(t.path);
    const std::string base = baseOf(t.path);
    bool inPlace = t.exists && t.st.st_nlink > 1;
    TempFile tmp(output);
    std::string pattern = dir + "/." + base + ".XXXXXX";
    {
        CriticalStep step;
        std::string created = pattern;
        tmp.fd = output.createTemp(created);
        err = errno;
        if (tmp.fd < 0 && t.exists && (err == EACCES || err == EPERM)) {
            // A writable file in a folder that is not: the copy goes elsewhere.
            pattern = tempDirectory() + "/." + base + ".XXXXXX";
            created = pattern;
            tmp.fd = output.createTemp(created);
            err = errno;
            inPlace = true;
        }
        if (tmp.fd < 0) {
            r.reason = withError("cannot create a file in its folder", err);
            return r;
        }
        if (created != pattern)
            tmp.setName(std::move(created));
    }

    if (t.exists && !inPlace) {
        ::fchmod(tmp.fd, t.st.st_mode & 07777);
        if ((t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) &&
            ::fchown(tmp.fd, t.st.st_uid, t.st.st_gid) != 0)
            inPlace = true;  // a new file could not be the owner's
        else if (!copyAttributes(output, t.path, tmp.fd))
            inPlace = true;
        else if (t.st.st_mode & 07000)
            ::fchmod(tmp.fd, t.st.st_mode & 07777);  // chown clears set-id bits
    } else if (!t.exists) {
        ::fchmod(tmp.fd, newFileMode());
    }

    err = 0;
    std::string what = "write error";
    r.started = true;
    try {
        FdBuf buf(output, tmp.fd);
        std::ostream out(&buf);
        write(out);
        out.flush();
        if (buf.error() != 0 || !out)
            err = buf.error() != 0 ? buf.error() : EIO;
    } catch (const std::bad_alloc&) {
        err = ENOMEM;
    }
    if (err == 0 && output.flush(tmp.fd) != 0)
        err = errno;

    if (err == 0 && !inPlace) {
        CriticalStep step;
        if (!tmp.named()) {
            std::string named = pattern;
            if (output.nameTemp(tmp.fd, named) != 0) {
                err = errno;
                what = "cannot create a file in its folder";
            } else {
                tmp.setName(std::move(named));
            }
        }
        if (err == 0 && tmp.closeFd() != 0)
            err = errno;
        if (err == 0 && output.rename(tmp.name(), t.path) != 0) {
            err = errno;
            what = "cannot replace the file";
        }
        if (err == 0)
            tmp.publish();
    } else if (err == 0) {
        CriticalStep step;
        bool touched = false;
        std::string reason;
        if (!overwriteInPlace(output, tmp.fd, t, reason, touched)) {
            r.reason = reason;
            if (touched) {
                // Keep the complete copy where the user is told to find it.
                r.damaged = true;
                std::string kept = tmp.name();
                if (kept.empty()) {
                    kept = pattern;
                    if (output.nameTemp(tmp.fd, kept) != 0)
                        kept.clear();
                }
                if (!kept.empty()) {
                    r.reason += "; the file is damaged, its new contents are in " + kept;
                    tmp.setName(std::move(kept));
                    tmp.publish();
                } else {
                    r.reason += "; the file is damaged";
                }
            }
            return r;
        }
        r.ok = true;
        return r;
    }
    if (err != 0) {
        r.reason = withError(what, err);
        return r;
    }
    syncFolder(dir);
    r.ok = true;
    return r;
}

std::string CheckSaveTarget(const std::string& name, const SaveChecks& checks)
{
    Target t;
    int err = 0;
    if (!resolveTarget(name, t, err))
        return name + " cannot be written: " + std::strerror(err);
    std::string refused = refusal(name, t, checks, false);
    if (!refused.empty())
        return refused;
    const std::string dir = folderOf(t.path);
    struct stat ds {};
    if (::stat(dir.c_str(), &ds) != 0)
        return name + " cannot be written: the folder " + dir + " does not exist";
    if (!S_ISDIR(ds.st_mode))
        return name + " cannot be written: " + dir + " is no folder";
    if (::access(dir.c_str(), W_OK | X_OK) == 0)
        return {};
    const int dirErr = errno;
    if (t.exists && ::access(t.path.c_str(), W_OK) == 0)
        return {};  // written in place
    return name + " cannot be written: the folder " + dir + ": " + std::strerror(dirErr);
}

void MarkUnread(int fd, UnreadReason why)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    std::lock_guard<std::mutex> g(g_unreadMutex);
    for (UnreadFile& u : g_unread)
        if (u.dev == st.st_dev && u.ino == st.st_ino) {
            u = {st.st_dev, st.st_ino, st.st_ctim, why};
            return;
        }
    g_unread.push_back({st.st_dev, st.st_ino, st.st_ctim, why});
}

// ---- FileLock -------------------------------------------------------------------

std::string FileLock::lock(const std::string& name, const std::function<void(const std::string&)>& waiting)
{
    unlock();
    bool told = false;
    // A file replaced while we waited is locked anew, a few times at most.
    for (int attempt = 0; attempt < 100; ++attempt) {
        Target t;
        int err = 0;
        if (!resolveTarget(name, t, err) || !t.exists || !S_ISREG(t.st.st_mode))
            return {};
        const int fd = ::open(t.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return {};  // a file we may not read is not locked
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return {};
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                ::close(fd);
                return {};  // the file system has no locks
            }
            if (!waiting) {
                ::close(fd);
                return name + " is being changed by another process: not changed";
            }
            if (!told)
                waiting(name + " is in use by another process; waiting for it");
            told = true;
            int r;
            while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (r != 0) {
                ::close(fd);
                return {};
            }
        }
        struct stat now {};
        if (::stat(t.path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            m_fd = fd;
            m_dev = st.st_dev;
            m_ino = st.st_ino;
            std::lock_guard<std::mutex> g(g_lockMutex);
            g_locks.emplace_back(m_dev, m_ino);
            return {};
        }
        ::close(fd);
    }
    return name + " keeps being replaced by another process: not changed";
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    {
        std::lock_guard<std::mutex> g(g_lockMutex);
        for (auto it = g_locks.begin(); it != g_locks.end(); ++it)
            if (it->first == m_dev && it->second == m_ino) {
                g_locks.erase(it);
                break;
            }
    }
    ::close(m_fd);  // releases the lock
    m_fd = -1;
}

// ---- for signal handlers ---------------------------------------------------------

namespace save_signals {

bool SaveInProgress() noexcept
{
    return g_saving.load() > 0;
}

void RemoveTemporary() noexcept
{
    if (g_tempNamed.exchange(false))
        ::unlink(g_tempName);
}

bool Defer(int sig) noexcept
{
    if (!g_critical.load())
        return false;
    g_deferred.store(sig);
    return true;
}

}  // namespace save_signals

}  // namespace zem
