/*
 * Starts a program with its standard streams on three pipes, feeds and drains them in one poll
 * loop, then collects its exit status. The order matters: this process drops its copies of the
 * child's pipe ends before the loop, and waits for the child only after both outputs have ended. A
 * descriptor set to -1 marks a finished stream, and the loop runs until all three are.
 */
#include "farm/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "base/cli_error.h"

extern char** environ;

namespace cli {
namespace {

// Both ends close on exec: the child gets its ends by the spawn's dup2 alone.
std::array<int, 2> makePipe() {
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        throw Failure("cannot make a pipe: " + std::generic_category().message(errno));
    return ends;
}

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& arguments, std::string_view input) {
    const std::array<int, 2> in = makePipe();
    const std::array<int, 2> out = makePipe();
    const std::array<int, 2> err = makePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made here do not inherit close-on-exec, so they survive into the program
    // while the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The pointers borrow from `arguments`, which must hold at least the program's name; the null
    // pointer ends the list.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Returns the error number itself instead of setting errno, so the message below is built from
    // `spawned`.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While a write end of an output pipe stayed open here, reading that pipe would never reach
    // end of file and the loop below would not finish.
    for (const int end : {in[0], out[1], err[1]}) ::close(end);
    if (spawned != 0) {
        for (const int end : {in[1], out[0], err[0]}) ::close(end);
        throw Failure("cannot run " + arguments.front() + ": " +
                      std::generic_category().message(spawned));
    }

    // The input written and both outputs read as each is ready, so that a program that prints
    // before it has read all its input never waits on this one.
    ProgramRun run;
    std::size_t written = 0;
    int inFd = in[1];
    // With nothing to send, closing at once gives the program end of file on its input.
    if (input.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    std::array<pollfd, 3> fds{};
    std::array<std::string*, 3> sinks{nullptr, &run.out, &run.err};
    fds[1] = {out[0], POLLIN, 0};
    fds[2] = {err[0], POLLIN, 0};
    // A program may exit or close its input without reading it all; the write then fails with
    // EPIPE instead of the signal ending this process.
    const sighandler_t previousPipe = ::signal(SIGPIPE, SIG_IGN);
    while (inFd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
        // poll skips negative descriptors, so a finished stream needs no removal from the array.
        fds[0] = {inFd, POLLOUT, 0};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (inFd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A failed write ends the input but not the run: the outputs are still read.
            if (n < 0 || written == input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            // Any event leads to a read, a hang-up included: it fetches what is left in the pipe,
            // and a later read of 0 bytes closes it.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    ::signal(SIGPIPE, previousPipe);
    if (inFd >= 0) ::close(inFd);
    for (std::size_t i = 1; i < fds.size(); ++i)
        if (fds[i].fd >= 0) ::close(fds[i].fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit status and gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace cli
