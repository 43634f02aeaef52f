/*
 * Turns analytics events into lines of a local log file. start() unlocks logEvent(), which cleans
 * the text, keeps a copy in memory and hands it to append(). append() opens and closes the log on
 * each call, so no descriptor is held between events.
 */
#include "engine/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "engine/system/utf8.h"

namespace engine {
namespace fs = std::filesystem;

Analytics::Analytics(fs::path documentsDir, std::function<double()> nowEpoch)
    : logPath_(std::move(documentsDir) / "analytics.log"), now_(std::move(nowEpoch)) {
    if (!now_) {
        now_ = [] {
            return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        };
    }
}

std::string Analytics::keyFingerprint(std::string_view apiKey) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : apiKey) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // The upper 32 bits of the hash make eight hex digits, zero-padded, plus the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08llx", static_cast<unsigned long long>(h >> 32));
    return buf;
}

void Analytics::start(std::string_view apiKey) {
    started_ = true;
    append("session started, key " + keyFingerprint(apiKey));
}

bool Analytics::logEvent(std::string_view text) {
    if (!started_ || text.empty()) return false;
    // Cut before sanitizing, so a multi-byte character split at the limit still passes through
    // utf8Sanitize().
    std::string clean = utf8Sanitize(text.substr(0, kMaxEventBytes));
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    // Recorded before the write: when append() fails, the caller gets false but events() holds the
    // text.
    events_.push_back(clean);
    if (events_.size() > kKeptEvents) events_.pop_front();
    return append(clean);
}

bool Analytics::append(const std::string& text) {
    std::error_code ec;
    fs::create_directories(logPath_.parent_path(), ec);
    const auto status = fs::symlink_status(logPath_, ec);
    auto size = fs::is_regular_file(status) ? fs::file_size(logPath_, ec) : 0;
    // file_size() reports failure as the largest value, so without the ec test a failed query
    // would rotate the log. The size is checked before writing, so a log may pass the limit by one
    // line.
    if (!ec && size > kMaxLogBytes) {
        fs::path old = logPath_;
        old += ".1";
        fs::rename(logPath_, old, ec);
    }
    double t = now_();
    // Converting NaN or infinity to an integer is undefined, hence the 0; 12.9 gives 12.
    long long seconds = std::isfinite(t) ? static_cast<long long>(std::floor(t)) : 0;
    std::string line = std::to_string(seconds) + "\t" + text + "\n";
    // Appended only to a plain file of our own: a link is not followed (the outside stays
    // untouched) and a pipe in its place neither blocks nor takes the line.
    int fd =
        ::open(logPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // One write per line, so lines from this process never interleave.
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return ok;
}

}  // namespace engine
