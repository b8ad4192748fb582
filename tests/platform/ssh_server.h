// An OpenSSH server of the test's own on a free port of 127.0.0.1, with its own host key, its
// own configuration and a client key of its own that may log in as root (and is the only key
// that may), serving a folder in the scratch area over SFTP. It runs in the foreground as a
// child of the test and stops with the object.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "scratch_folder.h"
#include "test_processes.h"

namespace numora {

class SshServer {
public:
    // Why the server cannot run here, or empty.
    static std::string unavailable() {
        if (::geteuid() != 0) {
            return "the test's SSH server lets its client in as root, which needs root";
        }
        if (const std::string tool = missingTool({"/usr/sbin/sshd", "ssh-keygen"}); !tool.empty()) {
            return tool + " is not installed (tools/deps.sh lists its package)";
        }
        return {};
    }

    // Keys, configuration and the served folder go under `scratch`.
    explicit SshServer(const std::string& scratch)
        : folder_(scratch + "/ssh"), served_(scratch + "/served") {
        if (::mkdir(folder_.c_str(), 0700) != 0 || ::mkdir(served_.c_str(), 0755) != 0) {
            throw std::runtime_error("cannot make the SSH server's folders under " + scratch);
        }
        for (const std::string& key : {hostKey(), clientKey()}) {
            runToolOrThrow("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-C", "numora-test",
                                          "-f", QString::fromStdString(key)});
        }
        // sshd wants the folder of its unprivileged children, which the system's service
        // makes at its start.
        ::mkdir("/run/sshd", 0755);
        start();
    }

    int port() const { return port_; }
    const std::string& served() const { return served_; }
    std::string clientKey() const { return folder_ + "/client_key"; }
    static std::string user() { return "root"; }
    std::string log() const { return sshd_ ? sshd_->log() : std::string(); }

private:
    std::string hostKey() const { return folder_ + "/host_key"; }

    void writeConfig(int port) const {
        writeWholeFile(folder_ + "/sshd_config",
                       "ListenAddress 127.0.0.1\n"
                       "Port " +
                           std::to_string(port) +
                           "\n"
                           "HostKey " +
                           hostKey() +
                           "\n"
                           "PidFile none\n"
                           "UsePAM no\n"
                           "StrictModes no\n"
                           "PermitRootLogin prohibit-password\n"
                           "AuthenticationMethods publickey\n"
                           "PasswordAuthentication no\n"
                           "KbdInteractiveAuthentication no\n"
                           "AuthorizedKeysFile " +
                           clientKey() +
                           ".pub\n"
                           "X11Forwarding no\n"
                           "AllowTcpForwarding no\n"
                           "Subsystem sftp internal-sftp\n");
    }

    // Another test may take the free port first: then sshd ends at once, and another port is
    // tried.
    void start() {
        std::string lastLog;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int port = freeLoopbackPort();
            writeConfig(port);
            const std::string log = folder_ + "/sshd-" + std::to_string(attempt) + ".log";
            auto sshd = std::make_unique<ChildProcess>(
                "sshd", "/usr/sbin/sshd",
                QStringList{"-D", "-e", "-f", QString::fromStdString(folder_ + "/sshd_config")},
                log);
            const std::string listening =
                "Server listening on 127.0.0.1 port " + std::to_string(port);
            if (waitUntil([&] {
                    return sshd->log().find(listening) != std::string::npos || !sshd->running();
                }) &&
                sshd->running()) {
                port_ = port;
                sshd_ = std::move(sshd);
                return;
            }
            lastLog = sshd->log();
            if (lastLog.find("Address already in use") == std::string::npos) {
                break;
            }
        }
        throw std::runtime_error("sshd did not start: " + lastLog);
    }

    std::string folder_;
    std::string served_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> sshd_;
};

}  // namespace numora
