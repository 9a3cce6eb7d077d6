// XvfbServer: a display for window tests and benchmarks. Uses $DISPLAY when it
// is set; otherwise starts a private Xvfb on a free display number (the
// process id picks where to start looking), waits for its socket, and stops
// it again when destroyed. Header-only: tests/render and bench/ share it.
// Not for the game: a player's machine has its own display.
#pragma once

#include <fcntl.h>
#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace sr::test {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // The Xvfb program on PATH (or /usr/bin/Xvfb), or "" when it is not installed.
    static std::string FindXvfb() {
        std::vector<std::string> dirs;
        if (const char* path = std::getenv("PATH")) {
            std::string p = path;
            size_t start = 0;
            while (start <= p.size()) {
                const size_t colon = p.find(':', start);
                dirs.push_back(p.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
                if (colon == std::string::npos) break;
                start = colon + 1;
            }
        }
        dirs.push_back("/usr/bin");
        for (const std::string& d : dirs) {
            const std::string file = (d.empty() ? std::string(".") : d) + "/Xvfb";
            if (access(file.c_str(), X_OK) == 0) return file;
        }
        return {};
    }

    // Makes a display available; false with the reason in `why`.
    bool Start(std::string& why) {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            display_ = d;
            return true;
        }
        const std::string xvfb = FindXvfb();
        if (xvfb.empty()) {
            why = "Xvfb is not installed (scripts/bootstrap installs the xvfb package)";
            return false;
        }
        // Numbers in use are passed over without counting: servers left behind
        // by other runs must not use up the tries.
        const int first = 90 + int(getpid() % 50);
        int attempts = 0;
        for (int n = first; n < first + 400 && attempts < 20; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) continue;
            ++attempts;
            const std::string name = ":" + std::to_string(n);
            const pid_t pid = fork();
            if (pid < 0) {
                why = "cannot start Xvfb: fork failed";
                return false;
            }
            if (pid == 0) {
#ifdef __linux__
                // The server goes with the test that started it, even when the
                // test is killed before it can stop it.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
                const int devnull = open("/dev/null", O_RDWR);
                if (devnull >= 0) {
                    dup2(devnull, 1);
                    dup2(devnull, 2);
                }
                execl(xvfb.c_str(), xvfb.c_str(), name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                      "-noreset", static_cast<char*>(nullptr));
                _exit(127);
            }
            // Up to ten seconds for the socket; give up on this number if Xvfb exits.
            // The socket must be our server's: two runs that picked the same free
            // number race, the loser's Xvfb exits on the lock, and the socket it
            // then sees belongs to the winner, which takes it away when it stops.
            bool up = false;
            for (int i = 0; i < 200; ++i) {
                if (access(socket.c_str(), F_OK) == 0 && LockOwner(lock) == pid) {
                    up = true;
                    break;
                }
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!up) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                continue;
            }
            pid_ = pid;
            display_ = name;
            setenv("DISPLAY", name.c_str(), 1);
            startedHere_ = true;
            return true;
        }
        why = "Xvfb did not come up on any display from :" + std::to_string(first);
        return false;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (startedHere_) {
            unsetenv("DISPLAY");
            startedHere_ = false;
        }
    }

    const std::string& display() const { return display_; }
    bool startedHere() const { return startedHere_; }

private:
    // The process id an X server writes into its display's lock file, or -1.
    static pid_t LockOwner(const std::string& lock) {
        const int fd = open(lock.c_str(), O_RDONLY);
        if (fd < 0) return -1;
        char text[16] = {};
        const ssize_t n = read(fd, text, sizeof text - 1);
        close(fd);
        return n > 0 ? pid_t(std::atol(text)) : -1;
    }

    pid_t pid_ = -1;
    std::string display_;
    bool startedHere_ = false;
};

} // namespace sr::test
