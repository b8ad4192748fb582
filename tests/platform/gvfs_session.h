// A desktop session's GVfs without a desktop: a private D-Bus session bus (no service is
// started on demand on it, so only the daemons below answer), gvfsd, gvfsd-fuse on a mount
// point in the scratch area, and, for SFTP locations, an ssh-agent of its own that holds the
// client key. Locations are mounted as a user mounts them, with `gio mount` (its questions
// answered on its standard input), and their files are then reached through the FUSE path
// under the gvfsd-fuse mount point, as a program that knows nothing of GVfs reaches them.
// Every program stops with the object; home, runtime and cache folders lie in the scratch
// area.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "fuse_mount.h"
#include "scratch_folder.h"
#include "test_processes.h"

namespace numora {

class GvfsSession {
public:
    // Why a session with the given backend (/usr/libexec/gvfsd-smb, gvfsd-sftp) cannot run.
    static std::string unavailable(const char* backend) {
        if (const std::string why = fuseUnavailable(); !why.empty()) {
            return why;
        }
        if (const std::string tool =
                missingTool({"dbus-daemon", "gio", "gdbus", "ssh-agent", "ssh-add",
                             "/usr/libexec/gvfsd", "/usr/libexec/gvfsd-fuse", backend});
            !tool.empty()) {
            return tool + " is not installed (tools/deps.sh lists its package)";
        }
        return {};
    }

    // `sshKey`, when given, is added to the session's ssh-agent, which gvfsd-sftp's ssh asks.
    explicit GvfsSession(const std::string& scratch, const std::string& sshKey = {})
        : folder_(scratch + "/gvfs"), fuseRoot_(folder_ + "/fuse") {
        for (const std::string& folder :
             {folder_, folder_ + "/runtime", folder_ + "/home", fuseRoot_}) {
            if (::mkdir(folder.c_str(), 0700) != 0) {
                throw std::runtime_error("cannot make " + folder);
            }
        }
        environment_ = sessionEnvironment();
        startBus();
        if (!sshKey.empty()) {
            startAgent(sshKey);
        }
        gvfsd_ =
            std::make_unique<ChildProcess>("gvfsd", "/usr/libexec/gvfsd", QStringList{"--no-fuse"},
                                           folder_ + "/gvfsd.log", environment_);
        gvfsd_->waitUntilReady([&] { return onBus("org.gtk.vfs.Daemon"); },
                               "it took its name on the bus");
        fuse_ = std::make_unique<FuseMount>("gvfsd-fuse", "/usr/libexec/gvfsd-fuse",
                                            QStringList{"-f", QString::fromStdString(fuseRoot_)},
                                            fuseRoot_, folder_ + "/gvfsd-fuse.log", environment_);
    }

    ~GvfsSession() {
        for (const auto& [location, name] : std::map(mounted_)) {
            try {
                unmount(location);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        }
    }
    GvfsSession(const GvfsSession&) = delete;
    GvfsSession& operator=(const GvfsSession&) = delete;

    // Mounts `location` (smb://host:port/share, sftp://user@host:port/) answering its
    // questions with `answers`; the FUSE path of the location's root.
    std::string mount(const std::string& location, const std::string& answers = {}) {
        const std::set<std::string> before = fuseEntries();
        runToolOrThrow("gio", {"mount", QString::fromStdString(location)}, answers, environment_);
        std::string name;
        if (!waitUntil([&] {
                for (const std::string& entry : fuseEntries()) {
                    if (!before.contains(entry)) {
                        name = entry;
                        return true;
                    }
                }
                return false;
            })) {
            throw std::runtime_error(location + " was mounted but did not show under " + fuseRoot_ +
                                     ": " + gvfsd_->log() + fuseLog());
        }
        mounted_[location] = name;
        return fuseRoot_ + "/" + name;
    }

    void unmount(const std::string& location) {
        const auto found = mounted_.find(location);
        if (found == mounted_.end()) {
            return;
        }
        const std::string name = found->second;
        mounted_.erase(found);
        runToolOrThrow("gio", {"mount", "-u", QString::fromStdString(location)}, {}, environment_);
        if (!waitUntil([&] { return !fuseEntries().contains(name); })) {
            throw std::runtime_error(location + " was unmounted but still shows under " +
                                     fuseRoot_);
        }
    }

private:
    QProcessEnvironment sessionEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SSH_AUTH_SOCK"}) {
            environment.remove(QString::fromLatin1(name));
        }
        const auto set = [&](const char* name, const std::string& value) {
            environment.insert(QString::fromLatin1(name), QString::fromStdString(value));
        };
        set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/bus");
        set("XDG_RUNTIME_DIR", folder_ + "/runtime");
        set("HOME", folder_ + "/home");
        set("XDG_DATA_HOME", folder_ + "/home/data");
        set("XDG_CONFIG_HOME", folder_ + "/home/config");
        set("XDG_CACHE_HOME", folder_ + "/home/cache");
        // No volume monitors (udisks and the like): only the mounts asked for.
        set("GVFS_REMOTE_VOLUME_MONITOR_IGNORE", "1");
        return environment;
    }

    void startBus() {
        const std::string config = folder_ + "/bus.conf";
        writeWholeFile(config,
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>unix:path=" +
                           folder_ +
                           "/bus</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n");
        bus_ = std::make_unique<ChildProcess>(
            "dbus-daemon", "dbus-daemon",
            QStringList{"--nofork", "--print-address=1",
                        QString::fromStdString("--config-file=" + config)},
            folder_ + "/bus.log", environment_);
        bus_->waitUntilReady([&] { return bus_->log().find("unix:path=") != std::string::npos; },
                             "it gave its address");
    }

    void startAgent(const std::string& key) {
        const std::string socket = folder_ + "/agent.socket";
        agent_ = std::make_unique<ChildProcess>(
            "ssh-agent", "ssh-agent", QStringList{"-D", "-a", QString::fromStdString(socket)},
            folder_ + "/agent.log", environment_);
        struct stat st {};
        agent_->waitUntilReady([&] { return ::stat(socket.c_str(), &st) == 0; },
                               "its socket showed");
        environment_.insert(QStringLiteral("SSH_AUTH_SOCK"), QString::fromStdString(socket));
        runToolOrThrow("ssh-add", {QString::fromStdString(key)}, {}, environment_);
    }

    bool onBus(const char* name) const {
        const ToolRun run = runTool(
            "gdbus",
            {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name},
            {}, environment_);
        return run.exitCode == 0 && run.output.find("true") != std::string::npos;
    }

    std::set<std::string> fuseEntries() const {
        std::set<std::string> entries;
        if (DIR* dir = ::opendir(fuseRoot_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    entries.insert(name);
                }
            }
            ::closedir(dir);
        }
        return entries;
    }

    std::string fuseLog() const { return readWholeFile(folder_ + "/gvfsd-fuse.log"); }

    std::string folder_;
    std::string fuseRoot_;
    QProcessEnvironment environment_;
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> agent_;
    std::unique_ptr<ChildProcess> gvfsd_;
    std::unique_ptr<FuseMount> fuse_;
    std::map<std::string, std::string> mounted_;  // location -> its entry under fuseRoot_
};

}  // namespace numora
