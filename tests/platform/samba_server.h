// A Samba server of the test's own on a free port of 127.0.0.1: a private smb.conf with every
// folder of its state in the scratch area, one share ("share") of a scratch folder, and one
// user (root) with a password in its own password database. smbd runs in the foreground as a
// child of the test and stops with the object. The share keeps Samba's defaults, as a
// Windows server's: its names ignore case.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "scratch_folder.h"
#include "test_processes.h"

namespace numora {

class SambaServer {
public:
    static std::string unavailable() {
        if (::geteuid() != 0) {
            return "the test's Samba server runs as root and serves root";
        }
        if (const std::string tool = missingTool({"smbd", "smbpasswd"}); !tool.empty()) {
            return tool + " is not installed (tools/deps.sh lists its package)";
        }
        return {};
    }

    explicit SambaServer(const std::string& scratch)
        : folder_(scratch + "/samba"), served_(scratch + "/share") {
        for (const std::string& folder : {folder_, folder_ + "/state", folder_ + "/run", served_}) {
            if (::mkdir(folder.c_str(), 0755) != 0) {
                throw std::runtime_error("cannot make " + folder);
            }
        }
        start();
    }

    int port() const { return port_; }
    const std::string& served() const { return served_; }
    static std::string user() { return "root"; }
    static std::string password() { return "numora-test"; }

private:
    std::string config() const { return folder_ + "/smb.conf"; }

    void writeConfig(int port) const {
        const std::string state = folder_ + "/state";
        const std::string run = folder_ + "/run";
        writeWholeFile(config(),
                       "[global]\n"
                       "server role = standalone server\n"
                       "smb ports = " +
                           std::to_string(port) +
                           "\n"
                           "interfaces = 127.0.0.1\n"
                           "bind interfaces only = yes\n"
                           "disable netbios = yes\n"
                           "server min protocol = SMB2\n"
                           "lock directory = " +
                           state +
                           "\n"
                           "state directory = " +
                           state +
                           "\n"
                           "cache directory = " +
                           state +
                           "\n"
                           "private dir = " +
                           state +
                           "\n"
                           "pid directory = " +
                           run +
                           "\n"
                           "ncalrpc dir = " +
                           run +
                           "/ncalrpc\n"
                           "passdb backend = tdbsam:" +
                           state +
                           "/passdb.tdb\n"
                           "log file = " +
                           folder_ +
                           "/smbd.log\n"
                           "log level = 1\n"
                           "load printers = no\n"
                           "printing = bsd\n"
                           "printcap name = /dev/null\n"
                           "disable spoolss = yes\n"
                           "[share]\n"
                           "path = " +
                           served_ +
                           "\n"
                           "read only = no\n"
                           "valid users = root\n");
    }

    // Another test may take the free port first: then smbd ends, and another port is tried.
    void start() {
        std::string lastLog;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int port = freeLoopbackPort();
            writeConfig(port);
            if (attempt == 0) {
                runToolOrThrow("smbpasswd",
                               {"-c", QString::fromStdString(config()), "-s", "-a",
                                QString::fromStdString(user())},
                               password() + "\n" + password() + "\n");
            }
            // In a process group of its own (no --no-process-group): smbd ends its whole
            // group when it stops, which would otherwise be the test's.
            auto smbd = std::make_unique<ChildProcess>(
                "smbd", "smbd",
                QStringList{"--foreground", "--debug-stdout", "-s",
                            QString::fromStdString(config())},
                folder_ + "/smbd-" + std::to_string(attempt) + ".out");
            // A server of another test that took the port first would answer too, but then
            // this one ends soon after.
            if (waitUntil([&] { return listensOnLoopback(port) || !smbd->running(); }) &&
                smbd->running() && !smbd->waitForEnd(std::chrono::milliseconds(300))) {
                port_ = port;
                smbd_ = std::move(smbd);
                return;
            }
            lastLog = smbd->log();
        }
        throw std::runtime_error("smbd did not start: " + lastLog);
    }

    std::string folder_;
    std::string served_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> smbd_;
};

}  // namespace numora
