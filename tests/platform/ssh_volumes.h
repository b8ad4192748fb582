// Shares over SSH, each on a server of the test's own (ssh_server.h): sshfs, and an rclone
// mount with its sftp backend.
#pragma once

#include <string>

#include "fuse_mount.h"
#include "scratch_folder.h"
#include "ssh_server.h"
#include "test_processes.h"
#include "test_volume.h"

namespace numora {

// Why a FUSE client of the test's SSH server cannot be mounted here (empty when it can): the
// server, FUSE or the client `tool` is missing.
inline std::string sshMountUnavailable(const char* tool) {
    if (std::string why = SshServer::unavailable(); !why.empty()) {
        return why;
    }
    if (std::string why = fuseUnavailable(); !why.empty()) {
        return why;
    }
    return findTool(tool).empty() ? std::string(tool) + " is not installed (tools/deps.sh lists it)"
                                  : std::string();
}

// sshfs root@127.0.0.1:<served> over the test's server, without known hosts.
class SshfsVolume final : public TestVolume {
public:
    static std::string unavailable() { return sshMountUnavailable("sshfs"); }

    explicit SshfsVolume(const std::string& scratch)
        : server_(scratch),
          mount_("sshfs", "sshfs",
                 {"-f", "-p", QString::number(server_.port()), "-o",
                  QString::fromStdString("IdentityFile=" + server_.clientKey() +
                                         ",StrictHostKeyChecking=no,"
                                         "UserKnownHostsFile=/dev/null,BatchMode=yes"),
                  QString::fromStdString(SshServer::user() + "@127.0.0.1:" + server_.served()),
                  QString::fromStdString(madeFolder(scratch + "/sshfs"))},
                 scratch + "/sshfs", scratch + "/sshfs.log") {}

    std::string root() const override { return mount_.mountPoint(); }
    std::string serverSide() const override { return server_.served(); }
    void remount() override { mount_.remount(); }

private:
    SshServer server_;
    FuseMount mount_;
};

// rclone mount <remote>:<served>, the remote of the sftp backend in a private rclone.conf.
//
// --vfs-cache-mode writes, with the default write-back (5 s after the close): a written file
// is kept in the local cache and uploaded later, and renames are made on the server at once.
// A folder renamed while a file inside it still waits for its upload leaves that file
// unreadable (EIO, "can't open file - writer failed"), which the tests, renaming what they
// have just written, meet. Without the cache (off, rclone's default), a close() through the
// mount hung for good once, after a kill test's failed recovery, and hung the test with it;
// with writes and --vfs-write-back 0s, the upload of a file just made empty races a rename
// over it, and the server ends up with the renamed file under its old name (the hash check
// finds the upload "corrupted" and deletes it), or, with the hash check off, empty under its
// new name.
class RcloneVolume final : public TestVolume {
public:
    static std::string unavailable() { return sshMountUnavailable("rclone"); }

    explicit RcloneVolume(const std::string& scratch)
        : server_(scratch),
          config_(writtenConfig(scratch + "/rclone.conf", server_)),
          mount_("rclone mount", "rclone",
                 {"mount", QString::fromStdString("numora:" + server_.served()),
                  QString::fromStdString(madeFolder(scratch + "/rclone")), "--config",
                  QString::fromStdString(config_), "--cache-dir",
                  QString::fromStdString(scratch + "/rclone-cache"), "--vfs-cache-mode", "writes"},
                 scratch + "/rclone", scratch + "/rclone.log") {}

    std::string root() const override { return mount_.mountPoint(); }
    // The server's disk lags behind the cache by the write-back; rclone takes no hard links,
    // and its looks show each name as a file of its own.
    std::string serverSide() const override { return {}; }
    // The cache stays: what it has not uploaded yet goes up from the new mount.
    void remount() override { mount_.remount(); }

private:
    // No known hosts file: rclone's sftp backend then takes any host key.
    static std::string writtenConfig(const std::string& path, const SshServer& server) {
        writeWholeFile(path,
                       "[numora]\n"
                       "type = sftp\n"
                       "host = 127.0.0.1\n"
                       "port = " +
                           std::to_string(server.port()) +
                           "\n"
                           "user = " +
                           SshServer::user() +
                           "\n"
                           "key_file = " +
                           server.clientKey() + "\n");
        return path;
    }

    SshServer server_;
    std::string config_;
    FuseMount mount_;
};

}  // namespace numora
