/*
 * Runs a program as a child process with redirected standard streams and turns its wait status
 * into one number. startChild returns as soon as it has forked; the pid then goes to one waitChild
 * call, which reaps the child. Failures after the fork show up there as exit codes: 126 when the
 * setup fails, 127 when the program cannot be executed.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace zem::test {

namespace {

// An exit with 3 gives 3, an end by SIGKILL gives -9.
int exitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

int emptyInput()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    ::close(fds[1]);
    return fds[0];
}

pid_t startChild(const std::string& exe, const std::vector<std::string>& args, const std::string& outFile,
                 const std::string& errFile, const std::string& folder)
{
    // Everything that allocates before the fork: the parent may have threads.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Done before the opens and execv, so relative file and program names are resolved in
        // `folder`.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        const int in = emptyInput();
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Sharing one descriptor means sharing one file offset, so neither stream overwrites the
        // other.
        const int err = errFile == outFile ? out : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (int fd : {in, out, err})
            if (fd > 2)
                ::close(fd);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

int waitChild(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return exitCode(status);
}

int waitChild(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // A child that ends just before the kill still reports its own code.
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return exitCode(status);
}

}  // namespace zem::test
