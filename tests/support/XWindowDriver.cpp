// Drives one run of an X11 program from outside, as a person at the screen:
// starts it, waits until it maps its window, optionally runs a command
// against that window (a screenshot, say), then closes the window the way a
// window manager's close box does (WM_DELETE_WINDOW) and waits for the
// program to end. Prints one line:
//   window=0x... mapped_ms=... closed_ms=... cycle_ms=... max_rss_kib=... exit_status=...
// mapped_ms runs from the start to the window's map, closed_ms from the close
// request to the program's end, cycle_ms is their sum (the time spent in the
// command before closing is not counted); max_rss_kib is the program's peak
// resident memory.
// Exit code: 0 when the program ended by itself with status 0, 1 when it
// ended otherwise, 2 on a usage error or a timeout (the program is killed).
//
// x11-window-driver [--before-close SHELL-COMMAND] [--timeout SECONDS] -- PROGRAM [ARG...]
// The shell command sees the window id in $WINDOW_ID and the program's process
// id in $PROGRAM_PID.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string beforeClose;
    double timeoutSeconds = 30.0;
    std::vector<char*> program;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument == "--before-close" && i + 1 < argc) {
            options.beforeClose = argv[++i];
        } else if (argument == "--timeout" && i + 1 < argc) {
            options.timeoutSeconds = std::atof(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    for (; i < argc; ++i) {
        options.program.push_back(argv[i]);
    }
    if (options.program.empty() || options.timeoutSeconds <= 0) {
        return std::nullopt;
    }
    options.program.push_back(nullptr);
    return options;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the next X event until the deadline; false on timeout.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
    while (XPending(display) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left));
    }
    XNextEvent(display, &event);
    return true;
}

// A window may go away between its MapNotify and the requests made about it
// (a short-lived helper window of the toolkit): Xlib's own handler would end
// this program at the BadWindow that follows. The error is kept instead, and
// the request's answer read as "no such window".
int lastXError = Success;
int KeepXError(Display* /*display*/, XErrorEvent* error) {
    lastXError = error->error_code;
    return 0;
}

// True while `window` exists and is mapped; false for one that has gone.
bool StillMapped(Display* display, Window window) {
    XSync(display, False);
    lastXError = Success;
    XWindowAttributes attributes{};
    const Status got = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    return got != 0 && lastXError == Success && attributes.map_state != IsUnmapped;
}

std::optional<long> WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

void SendDeleteWindow(Display* display, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

// Reaps the child, waiting at most until the deadline.
bool WaitForExit(pid_t child, int& status, rusage& usage, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) {
            return true;
        }
        usleep(1000);
    }
    return false;
}

int Fail(pid_t child, const char* what) {
    std::fprintf(stderr, "x11-window-driver: %s\n", what);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: x11-window-driver [--before-close SHELL-COMMAND] [--timeout SECONDS] -- PROGRAM [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11-window-driver: cannot open the X display '%s'\n", std::getenv("DISPLAY"));
        return 2;
    }
    // Without a window manager every top-level window is a child of the root:
    // its MapNotify arrives here.
    XSetErrorHandler(KeepXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options->timeoutSeconds));
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        return Fail(0, "fork failed");
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(options->program[0], options->program.data());
        std::fprintf(stderr, "x11-window-driver: cannot start %s: %s\n", options->program[0], std::strerror(errno));
        _exit(127);
    }

    Window window = None;
    double mappedMs = 0;
    while (window == None) {
        XEvent event;
        if (!NextEvent(display, event, deadline)) {
            return Fail(child, "timed out waiting for the window");
        }
        if (event.type != MapNotify || event.xmap.override_redirect) {
            continue;
        }
        // One that has gone again since is not the program's window.
        if (!StillMapped(display, event.xmap.window)) {
            continue;
        }
        // A window of some other client (none is expected on a private display) is skipped.
        const std::optional<long> pid = WindowPid(display, event.xmap.window);
        if (pid && *pid != child) {
            continue;
        }
        window = event.xmap.window;
        mappedMs = MillisecondsSince(start);
    }

    if (!options->beforeClose.empty()) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", window);
        setenv("WINDOW_ID", id, 1);
        setenv("PROGRAM_PID", std::to_string(child).c_str(), 1);
        const int commandStatus = std::system(options->beforeClose.c_str());
        if (commandStatus != 0) {
            return Fail(child, "the --before-close command failed");
        }
    }

    const Clock::time_point closeAt = Clock::now();
    SendDeleteWindow(display, window);
    int status = 0;
    rusage usage{};
    if (!WaitForExit(child, status, usage, deadline)) {
        return Fail(child, "timed out waiting for the program to end after closing its window");
    }
    const double closedMs = MillisecondsSince(closeAt);
    XCloseDisplay(display);

    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("window=0x%lx mapped_ms=%.3f closed_ms=%.3f cycle_ms=%.3f max_rss_kib=%ld exit_status=%d\n", window,
                mappedMs, closedMs, mappedMs + closedMs, usage.ru_maxrss, exitStatus);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
