// Shares reached through GVfs (gvfs_session.h): smb:// on a Samba server of the test's own,
// and sftp:// on an SSH server of its own, each through its FUSE path.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "gvfs_session.h"
#include "samba_server.h"
#include "ssh_server.h"
#include "test_processes.h"
#include "test_volume.h"

namespace numora {

// Waits until every item under `root` can be opened. Right after a location is mounted again,
// gvfsd-fuse answers EIO for the paths it knew from the mount before (for about a second here,
// until the kernel looks them up anew); a user who mounts a share again meets it ready.
inline void waitUntilEveryItemOpens(const std::string& root) {
    const auto everyItemOpens = [&] {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(root, error), end;
             !error && it != end; it.increment(error)) {
            const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) {
                return false;
            }
            ::close(fd);
        }
        return !error;
    };
    if (!waitUntil(everyItemOpens)) {
        throw std::runtime_error("the items under " + root + " do not open after the mount");
    }
}

// smb://127.0.0.1:<port>/share, logged in as the server's user with its password (gio mount
// asks for the user, the domain and the password, in that order).
class GvfsSmbVolume final : public TestVolume {
public:
    static std::string unavailable() {
        if (std::string why = SambaServer::unavailable(); !why.empty()) {
            return why;
        }
        return GvfsSession::unavailable("/usr/libexec/gvfsd-smb");
    }

    explicit GvfsSmbVolume(const std::string& scratch)
        : server_(scratch),
          session_(scratch),
          location_("smb://127.0.0.1:" + std::to_string(server_.port()) + "/share"),
          root_(mount()) {}

    std::string root() const override { return root_; }
    std::string serverSide() const override { return server_.served(); }
    void remount() override {
        session_.unmount(location_);
        if (mount() != root_) {
            throw std::runtime_error(location_ + " came back at another path");
        }
        waitUntilEveryItemOpens(root_);
    }

private:
    std::string mount() {
        return session_.mount(
            location_, SambaServer::user() + "\nWORKGROUP\n" + SambaServer::password() + "\n");
    }

    SambaServer server_;
    GvfsSession session_;
    std::string location_;
    std::string root_;
};

// sftp://root@127.0.0.1:<port>/, the client key in the session's ssh-agent; the tests work in
// the served folder, under its absolute path.
class GvfsSftpVolume final : public TestVolume {
public:
    static std::string unavailable() {
        if (std::string why = SshServer::unavailable(); !why.empty()) {
            return why;
        }
        return GvfsSession::unavailable("/usr/libexec/gvfsd-sftp");
    }

    explicit GvfsSftpVolume(const std::string& scratch)
        : server_(scratch),
          session_(scratch, server_.clientKey()),
          location_(SshServer::user() + "@127.0.0.1:" + std::to_string(server_.port())),
          root_(session_.mount("sftp://" + location_ + "/") + server_.served()) {}

    std::string root() const override { return root_; }
    std::string serverSide() const override { return server_.served(); }
    void remount() override {
        session_.unmount("sftp://" + location_ + "/");
        if (session_.mount("sftp://" + location_ + "/") + server_.served() != root_) {
            throw std::runtime_error("sftp://" + location_ + "/ came back at another path");
        }
        waitUntilEveryItemOpens(root_);
    }

private:
    SshServer server_;
    GvfsSession session_;
    std::string location_;
    std::string root_;
};

}  // namespace numora
