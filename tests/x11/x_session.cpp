/*
 * Starts Xvfb and then openbox as child processes, each given up to 20 seconds to show that it is
 * up: Xvfb by a line on a pipe, openbox by a file in a temporary folder. The display number read
 * from the pipe becomes the DISPLAY that openbox is started with, so the order is fixed. A failed
 * step leaves its reason in error_, which is what ok() looks at, and the constructor still returns
 * normally. The destructor therefore also runs after a failed start, where a pid of -1 or an empty
 * folder name means there is nothing to undo.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace numora::testing {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// The argument pointers borrow the strings of `command`, which outlive the call. posix_spawnp
// returns its error number instead of setting errno, hence strerror(failed).
pid_t spawn(const std::vector<std::string>& command, char** environment, std::string& error) {
    std::vector<char*> argv;
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environment);
    if (failed != 0) {
        error = "cannot start " + command[0] + ": " + std::strerror(failed);
        return -1;
    }
    return pid;
}

// True once `pid` has ended (and is reaped).
bool ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Waits without a time limit until the process has ended, then sets the pid to -1, so a second
// call does nothing.
void stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
}

}  // namespace

XSession::XSession(std::string screen) : screen_(std::move(screen)) {
    char folder[] = "/tmp/numora-x-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        error_ = std::string("cannot make a folder: ") + std::strerror(errno);
        return;
    }
    folder_ = folder;
    if (startServer()) {
        startWindowManager();
    }
}

XSession::~XSession() {
    // openbox goes first, while the display it is connected to still exists.
    stop(windowManager_);
    stop(server_);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

// Xvfb writes the display number it took to the pipe once it accepts connections.
bool XSession::startServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        error_ = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // Only the read end is closed on exec; Xvfb must inherit the write end, whose number it gets
    // as an argument.
    fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen_,
                     "-nolisten", "tcp"},
                    environ, error_);
    // With this copy closed Xvfb holds the write end, so its death shows up below as end of file
    // rather than as a wait for the deadline.
    close(pipeEnds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (server_ > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, 100) > 0) {
            char buffer[16];
            const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;  // Xvfb ended without naming a display
            }
            number.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(pipeEnds[0]);
    if (server_ > 0 && number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start";
        stop(server_);
    }
    if (server_ <= 0) {
        return false;
    }
    // "7\n" gives ":7".
    display_ = ':' + number.substr(0, number.find('\n'));
    return true;
}

// openbox runs its --startup command once it manages the screen.
bool XSession::startWindowManager() {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0) {
            environment.emplace_back(*variable);
        }
    }
    environment.push_back("DISPLAY=" + display_);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        // Pointers are taken only once the list is complete, as growing it could move the strings.
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    const std::string ready = folder_ + "/ready";
    windowManager_ =
        spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, envp.data(), error_);
    if (windowManager_ <= 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    struct stat status;
    while (stat(ready.c_str(), &status) != 0) {
        if (ended(windowManager_)) {
            // ended() has already reaped it, so the destructor must not signal or wait for this
            // pid.
            windowManager_ = -1;
            error_ = "openbox ended at start";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = "openbox did not start";
            stop(windowManager_);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace numora::testing
