#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace lumatrel::engine {

namespace {

// Runs in the forked child of a multi-threaded process: only async-signal-safe calls from here on.
[[noreturn]] void execChild(char const* program, char* const* argv, int inherited, int errorPipe, pid_t parent)
{
    auto fail = [&errorPipe]() {
        int const error = errno;
        ssize_t const written = write(errorPipe, &error, sizeof error);
        (void)written;
        _exit(127);
    };
    setpgid(0, 0);
    // The parent is the thread that forked it, which waits for the child until it ends; if the
    // whole service dies, the session must not outlive it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(127);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        sigaction(signalNumber, &defaults, nullptr);
    }
    // Lift the descriptors out of the way first, so that no dup2 below closes one still needed.
    int const high = 10;
    if (errorPipe < high) {
        errorPipe = fcntl(errorPipe, F_DUPFD_CLOEXEC, high);
    }
    int const config = fcntl(inherited, F_DUPFD, high);
    int const null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (errorPipe < 0 || config < 0 || null < 0) {
        fail();
    }
    int const nullHigh = fcntl(null, F_DUPFD_CLOEXEC, high);
    if (nullHigh < 0 || dup2(config, 3) < 0) {
        fail();
    }
    for (int target = 0; target < 3; ++target) {
        if (dup2(nullHigh, target) < 0) {
            fail();
        }
    }
    // Every other descriptor goes, except the error pipe, which closes itself on exec.
    unsigned int const pipeDescriptor = static_cast<unsigned int>(errorPipe);
    if (syscall(SYS_close_range, 4u, pipeDescriptor - 1, 0u) != 0
        || syscall(SYS_close_range, pipeDescriptor + 1, ~0u, 0u) != 0) {
        for (int descriptor = 4; descriptor < 65536; ++descriptor) {
            if (descriptor != errorPipe) {
                close(descriptor);
            }
        }
    }
    char* const emptyEnvironment[] = { nullptr };
    execve(program, argv, emptyEnvironment);
    fail();
    _exit(127);
}

} // namespace

ChildProcess::~ChildProcess()
{
    if (running()) {
        signal(SIGKILL);
        waitForExit();
    }
}

bool ChildProcess::start(
    std::string const& program, std::vector<std::string> const& arguments, int inheritedDescriptor, std::string& error)
{
    if (program.empty() || program.front() != '/') {
        error = "the program path is not absolute";
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto const& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // The child writes its errno here when it cannot run the program; a successful exec closes it.
    Descriptor errorReader;
    Descriptor errorWriter;
    if (!Descriptor::openPipe(O_CLOEXEC, errorReader, errorWriter)) {
        error = std::string("pipe: ") + std::generic_category().message(errno);
        return false;
    }
    pid_t const parent = getpid();
    pid_t const child = fork();
    if (child < 0) {
        error = std::string("fork: ") + std::generic_category().message(errno);
        return false;
    }
    if (child == 0) {
        close(errorReader.get());
        execChild(program.c_str(), argv.data(), inheritedDescriptor, errorWriter.get(), parent);
    }
    pid_ = child;
    errorWriter.reset();
    int childError = 0;
    ssize_t received;
    do {
        received = read(errorReader.get(), &childError, sizeof childError);
    } while (received < 0 && errno == EINTR);
    errorReader.reset();
    if (received > 0) {
        waitForExit();
        error = program + ": " + std::generic_category().message(childError);
        return false;
    }
    exitDescriptor_.reset(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
    return true;
}

void ChildProcess::signal(int signalNumber)
{
    if (!running()) {
        return;
    }
    // The group id is the child's own pid, set by the child itself; the pid covers the moment
    // before setpgid has run.
    kill(-pid_, signalNumber);
    kill(pid_, signalNumber);
}

bool ChildProcess::reapIfExited()
{
    if (!running()) {
        return reaped_;
    }
    int status = 0;
    pid_t const result = waitpid(pid_, &status, WNOHANG);
    if (result == pid_) {
        reaped(status);
    } else if (result < 0 && errno == ECHILD) {
        reaped(-1);
    }
    return reaped_;
}

void ChildProcess::waitForExit()
{
    while (running()) {
        int status = 0;
        pid_t const result = waitpid(pid_, &status, 0);
        if (result == pid_) {
            reaped(status);
        } else if (result < 0 && errno != EINTR) {
            reaped(-1);
        }
    }
}

void ChildProcess::reaped(int status)
{
    reaped_ = true;
    exitStatus_ = status;
}

} // namespace lumatrel::engine
