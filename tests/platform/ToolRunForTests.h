// Runs a program without a shell, for the tests that ask outside tools
// (getfacl, mkfs.ext4, losetup) what our writer did or to make a place for it.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TToolRun {
    int ExitCode = -1;
    std::string Output;
};

// Runs the program AArguments[0] (an absolute path) with the rest as its
// arguments; its exit code and standard output (with its error output when
// AWithErrors, for a skip's reason).
inline TToolRun RunTool(const std::vector<std::string>& AArguments, bool AWithErrors = false)
{
    std::vector<char*> argv;
    for (const std::string& argument : AArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        if (AWithErrors) {
            ::dup2(out[1], STDERR_FILENO);
        } else if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    TToolRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.Output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.ExitCode = WEXITSTATUS(status);
    return run;
}
