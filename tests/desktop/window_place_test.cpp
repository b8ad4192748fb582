// The window's place and size on a real desktop: an X server (Xvfb) with a window manager
// (openbox) that draws a frame, and the real program started from a copy of its folder with
// its settings file beside it, closed the way the window manager closes a window.
//
// The suite starts its own X server on a free display and its own window manager, and fails
// when it cannot: the packages are part of what the test command installs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../x11/x_frames.h"
#include "platform/process_info.h"
#include "platform/settings_file.h"
#include "platform/settings_folder.h"

extern char** environ;

namespace numora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::XFrames;
using testing::XRect;

// Left, top, width, height of the outer window (frame included), in screen pixels.
struct Outer {
    int left, top, width, height;
    friend bool operator==(const Outer&, const Outer&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Outer& o) {
        return out << "(" << o.left << ", " << o.top << ") " << o.width << "x" << o.height;
    }
};

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& dir = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "QT_QPA_PLATFORM") {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    const std::string oldDir = fs::current_path();
    if (!dir.empty()) {
        fs::current_path(dir);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) {
        pid = -1;
    }
    fs::current_path(oldDir);
    return pid;
}

// Waits for the process to end by itself; its wait status, or nothing after the timeout.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

void stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (!waitForExit(pid, 5s)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

// The X server and its window manager, shared by the suite.
class Desktop {
public:
    // Starts both, the screen `screen` ("1280x1024x24": width, height and depth); an empty
    // text when they run, else what went wrong.
    std::string start(const std::string& screen = "1280x1024x24") {
        int fds[2];
        if (pipe(fds) != 0) {
            return "no pipe";
        }
        // Xvfb picks a free display itself and writes its number to the descriptor.
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                       "-nolisten", "tcp"},
                      {});
        ::close(fds[1]);
        if (xvfb_ < 0) {
            ::close(fds[0]);
            return "Xvfb cannot be started (package xvfb)";
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            return "Xvfb did not start";
        }
        display_ = ":" + number;
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            return "cannot connect to Xvfb on " + display_;
        }
        frames_.emplace(connection_);
        root_ = frames_->root();
        openbox_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
        if (openbox_ < 0) {
            return "openbox cannot be started (package openbox)";
        }
        for (int i = 0; i < 500 && windowsOf(root_, "_NET_SUPPORTING_WM_CHECK").empty(); ++i) {
            std::this_thread::sleep_for(20ms);
        }
        if (windowsOf(root_, "_NET_SUPPORTING_WM_CHECK").empty()) {
            return "openbox did not take the screen";
        }
        return {};
    }

    ~Desktop() {
        if (connection_ != nullptr) {
            xcb_disconnect(connection_);
        }
        stop(openbox_);
        stop(xvfb_);
    }

    const std::string& display() const { return display_; }

    xcb_atom_t atom(const char* name) { return frames_->atom(name); }
    std::vector<std::uint32_t> property(xcb_window_t window, const char* name) {
        return frames_->property(window, name);
    }
    std::vector<std::uint32_t> windowsOf(xcb_window_t window, const char* name) {
        return property(window, name);
    }

    // The managed top-level window of the process, once the window manager lists it.
    xcb_window_t windowOf(pid_t pid) {
        for (std::uint32_t w : property(root_, "_NET_CLIENT_LIST")) {
            const auto owner = property(w, "_NET_WM_PID");
            if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid) {
                return w;
            }
        }
        return XCB_WINDOW_NONE;
    }

    // The outer rectangle, frame included; none before the window is framed.
    std::optional<Outer> outerOf(xcb_window_t window) { return asOuter(frames_->outerOf(window)); }
    // The work area the window manager announces.
    std::optional<Outer> workArea() { return asOuter(frames_->workArea()); }

    bool isMaximised(xcb_window_t window) {
        const auto state = property(window, "_NET_WM_STATE");
        auto has = [&](const char* name) {
            return std::find(state.begin(), state.end(), atom(name)) != state.end();
        };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // Asks the window manager, as a pager or task bar does.
    void ask(xcb_window_t window, const char* message, std::vector<std::uint32_t> data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(message);
        for (std::size_t i = 0; i < data.size() && i < 5; ++i) {
            event.data.data32[i] = data[i];
        }
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }
    void closeWindow(xcb_window_t window) { ask(window, "_NET_CLOSE_WINDOW", {0, 2}); }
    void maximise(xcb_window_t window) {
        ask(window, "_NET_WM_STATE",
            {1, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
    }

private:
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    std::string display_;
    static std::optional<Outer> asOuter(const std::optional<XRect>& r) {
        return r ? std::optional<Outer>(Outer{r->x, r->y, r->width, r->height}) : std::nullopt;
    }

    xcb_connection_t* connection_ = nullptr;
    std::optional<XFrames> frames_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class WindowPlace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop_ = new Desktop;
        startError_ = desktop_->start();
    }
    static void TearDownTestSuite() {
        delete desktop_;
        desktop_ = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(startError_, "") << "the desktop for this test";
        char name[] = "/tmp/numora-place-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        fs::copy_file(NUMORA_EXECUTABLE, folder_ / "numora");
        // The program keeps its settings where it decides to: beside itself, as the copy's
        // folder is writable.
        const Text exe = (folder_ / "numora").u16string();
        ini_ = fs::path(settingsPathIn(settingsFolder(exe), logonName()));
    }
    void TearDown() override {
        stop(program_);
        fs::remove_all(folder_);
    }

    // Starts the program and waits until its window stands still with its frame.
    xcb_window_t start(std::vector<std::string> environment = {}) {
        environment.insert(environment.end(),
                           {"DISPLAY=" + desktop_->display(), "QT_QPA_PLATFORM=xcb"});
        program_ = spawn({(folder_ / "numora").string()}, environment, folder_.string());
        EXPECT_GT(program_, 0);
        xcb_window_t window = XCB_WINDOW_NONE;
        for (int i = 0; i < 1000 && window == XCB_WINDOW_NONE; ++i) {
            std::this_thread::sleep_for(20ms);
            window = desktop_->windowOf(program_);
        }
        EXPECT_NE(window, XCB_WINDOW_NONE) << "the program's window did not appear";
        settle(window);
        return window;
    }

    // The window's outer rectangle once it has been the same for a while.
    Outer settle(xcb_window_t window) {
        std::optional<Outer> last;
        int same = 0;
        for (int i = 0; i < 500 && same < 15; ++i) {
            std::this_thread::sleep_for(20ms);
            const std::optional<Outer> now = desktop_->outerOf(window);
            same = now && now == last ? same + 1 : 0;
            last = now;
        }
        EXPECT_TRUE(last.has_value());
        return last.value_or(Outer{});
    }

    void closeAndWait(xcb_window_t window) {
        desktop_->closeWindow(window);
        const std::optional<int> status = waitForExit(program_, 20s);
        ASSERT_TRUE(status.has_value()) << "the program did not end when its window closed";
        EXPECT_TRUE(WIFEXITED(*status)) << "status " << *status;
        program_ = -1;
    }

    // Top, Left, Height and Width as the file holds them.
    Outer stored() const {
        const SettingsFile file(ini_.u16string());
        return {file.readInteger(u"Form", u"Left", -1), file.readInteger(u"Form", u"Top", -1),
                file.readInteger(u"Form", u"Width", -1), file.readInteger(u"Form", u"Height", -1)};
    }

    static Desktop* desktop_;
    static std::string startError_;
    fs::path folder_;
    fs::path ini_;
    pid_t program_ = -1;
};

Desktop* WindowPlace::desktop_ = nullptr;
std::string WindowPlace::startError_;

TEST_F(WindowPlace, FirstStartPutsTheFramesCornerAtTenTen) {
    const xcb_window_t window = start();
    EXPECT_EQ(settle(window), (Outer{10, 10, 480, 400}));
    closeAndWait(window);
    EXPECT_EQ(stored(), (Outer{10, 10, 480, 400}));
}

TEST_F(WindowPlace, StartsAndClosesInARowLeaveWindowAndFileAsTheyWere) {
    const std::string file =
        "[Form]\nTop=120\nLeft=200\nHeight=450\nWidth=560\nActivePageIndex=1\n\n"
        "[Option]\nNumber Position=2\nDigit Number=3\nCharacter Size=1\n";
    std::ofstream(ini_, std::ios::binary) << file;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const xcb_window_t window = start();
        EXPECT_EQ(settle(window), (Outer{200, 120, 560, 450}));
        closeAndWait(window);
        EXPECT_EQ(contents(ini_), file);
    }
}

TEST_F(WindowPlace, AfterClosingMaximisedTheNextStartIsANormalWindowAtThatPlace) {
    std::ofstream(ini_, std::ios::binary) << "[Form]\nTop=300\nLeft=400\n";
    xcb_window_t window = start();
    desktop_->maximise(window);
    for (int i = 0; i < 250 && !desktop_->isMaximised(window); ++i) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(desktop_->isMaximised(window));
    const Outer maximised = settle(window);
    EXPECT_GT(maximised.width, 1200);
    closeAndWait(window);
    EXPECT_EQ(stored(), maximised);

    window = start();
    EXPECT_FALSE(desktop_->isMaximised(window));
    const Outer normal = settle(window);
    EXPECT_EQ(normal, maximised);
    EXPECT_GE(normal.top, 0) << "the title bar is on the screen";
    closeAndWait(window);
    EXPECT_EQ(stored(), maximised);
}

// A title bar stored above the screen (as a session on another platform may leave it) is
// brought back into the work area, where the window can be taken hold of; the next close
// stores the place it now has.
TEST_F(WindowPlace, AWindowStoredWithItsTitleBarAboveTheScreenComesBackOntoIt) {
    std::ofstream(ini_, std::ios::binary) << "[Form]\nTop=-30\nLeft=300\n";
    const xcb_window_t window = start();
    EXPECT_EQ(settle(window), (Outer{300, 0, 480, 400}));
    closeAndWait(window);
    EXPECT_EQ(stored(), (Outer{300, 0, 480, 400}));
}

// Scaled by one and a half, the outer size read is not quite the size that comes back from the
// scaled pixels (480 wide came back 479). A window the user did not resize stores the size
// it was started with.
TEST_F(WindowPlace, UnderScalingAWindowNotResizedKeepsItsStoredSize) {
    for (const char* scaling :
         {"QT_SCALE_FACTOR=1.5", "QT_SCREEN_SCALE_FACTORS=1.5", "QT_SCALE_FACTOR=1.25"}) {
        SCOPED_TRACE(scaling);
        fs::remove(ini_);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            const xcb_window_t window = start({scaling});
            closeAndWait(window);
            EXPECT_EQ(stored(), (Outer{10, 10, 480, 400}));
        }
        std::ofstream(ini_, std::ios::binary)
            << "[Form]\nTop=100\nLeft=200\nHeight=451\nWidth=563\n";
        const xcb_window_t window = start({scaling});
        closeAndWait(window);
        EXPECT_EQ(stored(), (Outer{200, 100, 563, 451}));
    }
}

bool inside(const Outer& window, const Outer& area) {
    return window.left >= area.left && window.top >= area.top &&
           window.left + window.width <= area.left + area.width &&
           window.top + window.height <= area.top + area.height;
}

// A screen of 1280 x 900, at 100 % and at 200 % (a work area of 640 x 450 in the program's
// pixels, smaller than a size stored at 100 %).
class WindowPlaceOnALowScreen : public WindowPlace {
protected:
    static void SetUpTestSuite() {
        desktop_ = new Desktop;
        startError_ = desktop_->start("1280x900x24");
    }

    Outer area() {
        const std::optional<Outer> announced = desktop_->workArea();
        EXPECT_TRUE(announced.has_value()) << "no _NET_WORKAREA";
        return announced.value_or(Outer{0, 0, 1280, 900});
    }
};

TEST_F(WindowPlaceOnALowScreen, AFirstStartIsInsideTheWorkAreaAtEveryScale) {
    for (const char* scaling : {"QT_SCALE_FACTOR=1", "QT_SCALE_FACTOR=2"}) {
        SCOPED_TRACE(scaling);
        fs::remove(ini_);
        const xcb_window_t window = start({scaling});
        const Outer shown = settle(window);
        EXPECT_TRUE(inside(shown, area())) << shown << " in " << area();
        closeAndWait(window);
        EXPECT_EQ(stored(), (Outer{10, 10, 480, 400}));
    }
}

// 625 pixels high fits the screen at 100 %; at 200 % the window is shown as high as the work
// area, and closing it without a resize leaves the file as the user left it, size and place.
TEST_F(WindowPlaceOnALowScreen, AStoredSizeTooLargeAt200PercentIsShownToFitAndKept) {
    const std::string file =
        "[Form]\nTop=20\nLeft=30\nHeight=625\nWidth=560\nActivePageIndex=0\n\n"
        "[Option]\nNumber Position=1\nDigit Number=0\nCharacter Size=0\n";
    struct {
        const char* scaling;
        int scale;
    } const runs[] = {{"QT_SCALE_FACTOR=1", 1}, {"QT_SCALE_FACTOR=2", 2}, {"QT_SCALE_FACTOR=2", 2}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.scaling);
        std::ofstream(ini_, std::ios::binary) << file;
        const xcb_window_t window = start({run.scaling});
        const Outer shown = settle(window);
        const Outer work = area();
        EXPECT_TRUE(inside(shown, work)) << shown << " in " << work;
        if (run.scale == 1) {
            EXPECT_EQ(shown, (Outer{30, 20, 560, 625}));
        } else {
            // The frame's widths in the screen's pixels are odd (openbox: 1, 1, 20, 5), and
            // taken to the program's pixels they round: a few screen pixels either way.
            EXPECT_NEAR(shown.height, work.height, 4) << "as high as the work area";
            EXPECT_NEAR(shown.width, 2 * 560, 4);
        }
        closeAndWait(window);
        EXPECT_EQ(contents(ini_), file);
    }
}

}  // namespace
}  // namespace numora
