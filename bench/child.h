#pragma once

// Starting a program under measurement and watching its "frame N" lines on stderr.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// In a forked child, with its standard streams set: runs `argv` on the loopback-only settings
// (hosts on a closed loopback port, so no name lookup or request leaves the machine).
[[noreturn]] inline void execOnLoopback(const std::vector<std::string>& argv) {
    setenv("RIDDLE_SETTINGS", RIDDLE_LOOPBACK_SETTINGS, 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

class Child {
  public:
    explicit Child(const std::vector<std::string>& argv) {
        int fds[2];
        if (pipe(fds) != 0) return;
        started_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            execOnLoopback(argv);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        stop();
        if (fd_ >= 0) close(fd_);
    }

    bool ok() const { return pid_ > 0 && fd_ >= 0; }
    pid_t pid() const { return pid_; }

    // Reads stderr until a line "frame N ..." with N >= `first`, or the timeout; returns the
    // wall time from the fork in ms, or a negative number.
    double waitFrame(double timeoutMs, unsigned long long first = 0) {
        const auto deadline = started_ + std::chrono::duration<double, std::milli>(timeoutMs);
        if (lastFrameMs_ >= 0 && lastFrameNumber_ >= first) return lastFrameMs_;
        while (Clock::now() < deadline) {
            while (takeFrameLine())
                if (lastFrameNumber_ >= first) return lastFrameMs_;
            const int left =
                static_cast<int>(std::chrono::duration<double, std::milli>(deadline - Clock::now()).count());
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, std::max(1, left)) <= 0) continue;
            if (!readSome()) return -1;
        }
        return -1;
    }
    // Counts "frame" lines that arrive within `ms` from now.
    int countFrames(double ms) {
        int n = 0;
        const auto deadline = Clock::now() + std::chrono::duration<double, std::milli>(ms);
        while (true) {
            while (takeFrameLine()) ++n;
            const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left) + 1) > 0 && !readSome()) break;
        }
        return n;
    }
    // User + system CPU seconds used so far (from /proc).
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = all.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream rest(all.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int st = 0;
        for (int i = 0; i < 300; ++i) {  // 3 s, then for good
            if (waitpid(pid_, &st, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &st, 0);
        pid_ = -1;
    }

  private:
    bool readSome() {
        char buf[4096];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    bool takeFrameLine() {
        for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            if (line.rfind("frame ", 0) == 0) {
                lastFrameMs_ = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
                lastFrameNumber_ = std::strtoull(line.c_str() + 6, nullptr, 10);
                return true;
            }
        }
        return false;
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    Clock::time_point started_;
    std::string pending_;
    double lastFrameMs_ = -1;
    unsigned long long lastFrameNumber_ = 0;
};

}  // namespace bench
