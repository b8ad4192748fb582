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
// The tests' files are made on the server's disk, as a user's files on a share were uploaded
// long before a run, and reach the mount through its listings; only the renames (and the
// other program of the Undo tests) go through the mount. Written through it, a file would
// wait in the cache (--vfs-cache-mode writes) for its upload, 5 s after the close, and a
// folder renamed meanwhile leaves a file inside it unreadable (EIO, "can't open file - writer
// failed") or empty: not the state of a user's files.
//
// --dir-cache-time 0s: rclone keeps a folder's listing for 5 minutes and answers a look for a
// name it does not list with ENOENT, without asking the server, so that files made on the
// server after the folder was listed (each row of the Convert table makes a folder of its
// own) would be missing for the run. With 0 it lists the folder again for each look, which
// makes a move several times slower (hence the kill test's shorter list); the sftp backend
// has no change notices for --poll-interval to take instead. Reading a file through the
// mount runs md5sum on the server for rclone's hash check, an SSH session each; the kill
// tests read their files back on the server's disk.
//
// --vfs-cache-mode writes, as a share is mounted to be written to: without the cache (off,
// rclone's default), a close() through the mount hung for good once, after a kill test's
// failed recovery, and hung the test with it.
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
                  QString::fromStdString(scratch + "/rclone-cache"), "--vfs-cache-mode", "writes",
                  "--dir-cache-time", "0s"},
                 scratch + "/rclone", scratch + "/rclone.log") {}

    std::string root() const override { return mount_.mountPoint(); }
    // rclone takes no hard links, and its looks show each name as a file of its own: the
    // server's disk shows a file's names.
    std::string serverSide() const override { return server_.served(); }
    std::string fixtures() const override { return server_.served(); }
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
