// A private Wayland compositor for tests of what only a Wayland session shows: weston with
// its headless back end, which needs no display, no seat and no graphics card (it runs as
// root in a container too). Its socket lies in a private runtime folder of its own.
//
//   WaylandSession session;                 // started, or error() says why
//   if (!session.ok()) { ...fail... }
//   setenv("XDG_RUNTIME_DIR", session.runtimeFolder().c_str(), 1);
//   setenv("WAYLAND_DISPLAY", session.socket().c_str(), 1);
//
// The compositor ends when the object is destroyed. missing() tells a machine without weston
// from a compositor that failed to start.
#pragma once

#include <sys/types.h>

#include <string>

namespace numora::testing {

class WaylandSession {
public:
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool ok() const { return error_.empty(); }
    bool missing() const { return missing_; }
    const std::string& error() const { return error_; }
    const std::string& runtimeFolder() const { return folder_; }
    const std::string& socket() const { return socket_; }

private:
    std::string folder_;
    std::string socket_;
    std::string error_;
    bool missing_ = false;
    pid_t compositor_ = -1;
};

}  // namespace numora::testing
