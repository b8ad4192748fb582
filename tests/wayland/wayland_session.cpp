/*
 * Runs a private headless weston for as long as the session object lives. The constructor makes a
 * temporary folder, starts the compositor with that folder as its runtime folder, and polls until
 * the socket appears there; a failure ends it early with the reason in error_. The destructor
 * relies on folder_ and compositor_ to know what there is to clean up.
 */
#include "wayland_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace numora::testing {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// A file that cannot be opened gives an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

WaylandSession::WaylandSession() {
    // Weston's back ends are modules of the compositor; Debian 12's weston 10 names the
    // headless one headless-backend.so.
    char folder[] = "/tmp/numora-wayland-XXXXXX";
    if (mkdtemp(folder) == nullptr) {  // made private (0700), as the runtime folder must be
        error_ = std::string("cannot make a folder: ") + std::strerror(errno);
        return;
    }
    // Set only once the folder exists, because the destructor deletes whatever folder_ names.
    folder_ = folder;
    socket_ = "numora-test";
    const std::string log = folder_ + "/weston.log";

    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "XDG_RUNTIME_DIR" && name != "WAYLAND_DISPLAY" && name != "DISPLAY") {
            environment.push_back(entry);
        }
    }
    environment.push_back("XDG_RUNTIME_DIR=" + folder_);
    // These pointers lead into the strings of environment, which must not grow or change until the
    // spawn is done.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    std::vector<std::string> command{"weston",
                                     "--backend=headless-backend.so",
                                     "--socket=" + socket_,
                                     "--width=1280",
                                     "--height=1024",
                                     "--idle-time=0",
                                     "--no-config",
                                     "--log=" + log};
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    // posix_spawnp returns the error number itself instead of setting errno; ENOENT is what marks
    // weston as missing.
    const int failed =
        posix_spawnp(&compositor_, argv[0], nullptr, nullptr, argv.data(), envp.data());
    if (failed != 0) {
        compositor_ = -1;
        missing_ = failed == ENOENT;
        error_ = std::string("cannot start weston: ") + std::strerror(failed);
        return;
    }
    // The socket appears once the compositor takes clients.
    const std::string socketPath = folder_ + "/" + socket_;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    struct stat status;
    while (stat(socketPath.c_str(), &status) != 0) {
        int exitStatus = 0;
        if (waitpid(compositor_, &exitStatus, WNOHANG) == compositor_) {
            // waitpid has already reaped this process, so its number may be reused and the
            // destructor must not signal it.
            compositor_ = -1;
            error_ = "weston ended at start:\n" + contents(log);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // compositor_ keeps its value here, so the destructor still stops the slow process.
            error_ = "weston did not start:\n" + contents(log);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WaylandSession::~WaylandSession() {
    // The test also guards against -1, which kill would take as every process it may signal.
    if (compositor_ > 0) {
        kill(compositor_, SIGTERM);
        int status = 0;
        // Waiting reaps the child and makes sure it has ended before its folder is removed.
        waitpid(compositor_, &status, 0);
    }
    if (!folder_.empty()) {
        // With an error code, a failed removal does not throw a filesystem_error out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

}  // namespace numora::testing
