#include "engine/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename inside `dir` durable.
void syncDir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while we read
            ::close(fd);
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool writeFileAtomic(const fs::path& path, std::string_view data, std::string* error) {
    static std::atomic<unsigned> counter{0};
    fs::path tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = errnoText(("cannot create " + tmp.string()).c_str());
        return false;
    }
    bool ok = writeAll(fd, data);
    if (!ok && error) *error = errnoText("write failed");
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (error) *error = errnoText("fsync failed");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = errnoText("close failed");
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        if (error) *error = errnoText(("cannot replace " + path.string()).c_str());
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncDir(path.parent_path());
    return true;
}

fs::path defaultDocumentsDir(std::string_view app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / std::string(app);
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return fs::path(home) / ".local" / "share" / std::string(app);
    return defaultTemporaryDir(app) / "documents";
}

fs::path defaultTemporaryDir(std::string_view app) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    return base / (std::string(app) + "-" + std::to_string(::getuid()));
}

bool Files::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    // Every component is checked, so "a/../../b" is refused as well as "../b".
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

Files::Files(fs::path resourceDir, fs::path documentsDir, fs::path temporaryDir)
    : resource_(std::move(resourceDir)),
      documents_(std::move(documentsDir)),
      temporary_(std::move(temporaryDir)) {
    std::error_code ec;
    fs::create_directories(documents_, ec);
    fs::create_directories(temporary_, ec);
    ::chmod(temporary_.c_str(), 0700);
}

std::string Files::path(std::string_view name, BaseDir base) const {
    if (!isSafeName(name)) return {};
    const fs::path rel{std::string(name)};
    switch (base) {
        case BaseDir::Documents:
            return (documents_ / rel).string();
        case BaseDir::Temporary:
            return (temporary_ / rel).string();
        case BaseDir::Resource:
            break;
    }
    std::error_code ec;
    for (const char* sub : {"", "assets", "content"}) {
        fs::path candidate = *sub ? resource_ / sub / rel : resource_ / rel;
        if (fs::exists(candidate, ec)) return candidate.string();
    }
    return (resource_ / rel).string();
}

std::optional<std::string> Files::readText(std::string_view name, BaseDir base, std::size_t maxBytes) const {
    std::string p = path(name, base);
    if (p.empty()) return std::nullopt;
    return readFile(p, maxBytes);
}

bool Files::writeText(std::string_view name, std::string_view text, BaseDir base) const {
    if (base == BaseDir::Resource) return false;
    std::string p = path(name, base);
    if (p.empty()) return false;
    std::error_code ec;
    fs::path parent = fs::path(p).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    return writeFileAtomic(p, text);
}

bool Files::exists(std::string_view name, BaseDir base) const {
    std::string p = path(name, base);
    if (p.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Files::remove(std::string_view name, BaseDir base) const {
    if (base == BaseDir::Resource) return false;
    std::string p = path(name, base);
    if (p.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::remove(p, ec);
}

}  // namespace engine
