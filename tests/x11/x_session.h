// A private X display with a real window manager, for tests of what the offscreen platform
// cannot show: window frames, placement, focus between windows, drag and drop between
// programs. Xvfb picks a free display number itself (-displayfd), so tests running side by
// side, or beside other X servers, never clash; openbox then manages it.
//
//   XSession session;                       // both started, or error() says why
//   if (!session.ok()) { ...fail... }
//   setenv("DISPLAY", session.display().c_str(), 1);
//
// The session ends, openbox and Xvfb stopped, when the object is destroyed. Starting it
// fails (never skips) when a program is missing or does not come up in time: the test
// command installs both (tools/deps.sh).
#pragma once

#include <sys/types.h>
#include <string>

namespace numora::testing {

class XSession {
public:
    // `screen`: the screen's width, height and depth, as Xvfb takes them.
    explicit XSession(std::string screen = "1280x1024x24");
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }  // ":N"

private:
    bool startServer();
    bool startWindowManager();

    std::string screen_;
    std::string display_;
    std::string error_;
    std::string folder_;  // for openbox's sign that it is up
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
};

}  // namespace numora::testing
