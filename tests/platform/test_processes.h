// Programs that the tests of shared and mounted volumes start: a tool run to its end, a server
// or file system kept running as a child process until the test is done with it, a free port
// on the loopback address, and a wait for a condition with a time limit. A step that fails
// throws std::runtime_error with what the program said, which fails the test.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "scratch_folder.h"

namespace numora {

// The tool's path on the PATH or in the system folders (root's tools are not on every
// PATH), or empty.
inline std::string findTool(const std::string& name) {
    if (name.starts_with('/')) {
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    }
    QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
    if (found.isEmpty()) {
        found = QStandardPaths::findExecutable(QString::fromStdString(name),
                                               {"/usr/sbin", "/sbin", "/usr/libexec"});
    }
    return found.toStdString();
}

// The first of the tools that is missing, or empty.
inline std::string missingTool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (findTool(tool).empty()) {
            return tool;
        }
    }
    return {};
}

inline QStringList toArguments(std::initializer_list<std::string> arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    return list;
}

struct ToolRun {
    int exitCode = -1;   // -1: it did not start, did not finish in time or crashed
    std::string output;  // standard output and error, merged
};

// Runs a tool to its end, with `input` on its standard input.
inline ToolRun runTool(
    const std::string& tool, const QStringList& arguments, const std::string& input = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    std::chrono::seconds limit = std::chrono::seconds(60)) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(findTool(tool)), arguments);
    ToolRun run;
    if (!process.waitForStarted()) {
        run.output = tool + " did not start";
        return run;
    }
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(static_cast<int>(limit.count() * 1000));
    run.output = process.readAll().toStdString();
    if (!finished) {
        process.kill();
        process.waitForFinished();
        run.output =
            tool + " did not finish in " + std::to_string(limit.count()) + " s: " + run.output;
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    return run;
}

// As runTool(); throws with the tool's output unless it exits with 0.
inline std::string runToolOrThrow(
    const std::string& tool, const QStringList& arguments, const std::string& input = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    const ToolRun run = runTool(tool, arguments, input, environment);
    if (run.exitCode != 0) {
        throw std::runtime_error(tool + " " + arguments.join(' ').toStdString() + " failed (" +
                                 std::to_string(run.exitCode) + "): " + run.output);
    }
    return run.output;
}

// Waits until `ready` holds, looking every 20 ms; false once `limit` has passed.
inline bool waitUntil(const std::function<bool()>& ready,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A port on 127.0.0.1 that nothing listens on at this instant. Another test may take it
// before the server does: the servers try again with another port when theirs is taken.
inline int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!bound) {
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    return ntohs(address.sin_port);
}

// Whether something accepts connections on 127.0.0.1:port.
inline bool listensOnLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return connected;
}

// Makes the folder (a mount point, say); its path.
inline std::string madeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make the folder " + path);
    }
    return path;
}

// Whether another file system is mounted at `path` than at the folder that holds it.
inline bool isMountPoint(const std::string& path) {
    struct stat here {};
    struct stat above {};
    return ::stat(path.c_str(), &here) == 0 && ::stat((path + "/..").c_str(), &above) == 0 &&
           here.st_dev != above.st_dev;
}

// A program kept running as a child of the test until stop() or the end of the object: a
// server, a FUSE file system in the foreground. What it prints goes to a log file, which a
// failure quotes.
class ChildProcess {
public:
    ChildProcess(std::string name, const std::string& program, const QStringList& arguments,
                 const std::string& logFile,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
        : name_(std::move(name)), logFile_(logFile) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(QString::fromStdString(logFile), QIODevice::Append);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.setProcessEnvironment(environment);
        process_.start(QString::fromStdString(findTool(program)), arguments);
        if (!process_.waitForStarted()) {
            throw std::runtime_error(name_ + " did not start: " + program);
        }
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Without an event loop QProcess learns of the end only when asked to wait for it.
    bool running() { return process_.state() == QProcess::Running && !process_.waitForFinished(0); }
    std::string log() const { return readWholeFile(logFile_); }

    // Asks it to end (SIGTERM), and kills it if it has not within `grace`.
    void stop(std::chrono::milliseconds grace = std::chrono::seconds(10)) {
        if (!running()) {
            return;
        }
        process_.terminate();
        if (!process_.waitForFinished(static_cast<int>(grace.count()))) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits for it to end by itself (as a FUSE file system does once it is unmounted).
    bool waitForEnd(std::chrono::milliseconds limit) {
        return !running() || process_.waitForFinished(static_cast<int>(limit.count()));
    }

    // Waits until `ready` holds; throws with its log when the program ends first or the time
    // runs out.
    void waitUntilReady(const std::function<bool()>& ready, const std::string& what,
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        bool ended = false;
        const bool ok = waitUntil(
            [&] {
                if (ready()) {
                    return true;
                }
                ended = !running();
                return ended;
            },
            limit);
        if (!ok || ended) {
            throw std::runtime_error(name_ + (ended ? " ended" : " took too long") + " before " +
                                     what + ": " + log());
        }
    }

private:
    std::string name_;
    std::string logFile_;
    QProcess process_;
};

}  // namespace numora
