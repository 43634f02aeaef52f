/*
 * Reads and replaces whole files, maps names onto three base folders and keeps a second process
 * off a documents folder. The Files methods first turn a name into a path with path(), where an
 * empty result means the name was refused, and then use the free functions for reading and
 * writing. Temporary names made by writeFileAtomic carry the process id, which
 * removeLeftoverTemporaries later reads back to find files whose writer has died.
 */
#include "engine/files/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

// Reads errno when called, so it has to run before a close or unlink can change the value.
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// One write may take only part of the data: if 60 of 100 bytes go out, the loop carries on with
// the other 40. On false, part of the data may already be in the file.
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
    // A bare file name has an empty parent path, which means the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int openRegularFile(const fs::path& path) {
    // No link is followed and a pipe or device never blocks the open; only a plain file is
    // handed on, switched back to blocking reads.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after the close, which could change errno itself.
        errno = EINVAL;
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Judges the name itself without following a link, so a link gives false even when its target is
// missing. Errors other than ENOENT, such as a folder that may not be searched, also give false.
bool isRegularOrAbsent(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// The limit is inclusive: a file of exactly maxBytes is read. On failure `why` gets an errno
// value, and 0 means success.
std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes, int* why) {
    if (why) *why = 0;
    int fd = openRegularFile(path);
    if (fd < 0) {
        if (why) *why = errno;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        if (why) *why = EFBIG;
        return std::nullopt;
    }
    std::string out;
    // The size is only a hint for the buffer; the loop reads to the end of the file, so one that
    // shrinks meanwhile is still read properly.
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (why) *why = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while we read
            ::close(fd);
            if (why) *why = EFBIG;
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

// The data goes to a new file beside the target, which is then renamed over it, so a reader sees
// the old content or the new, never a mix. Being in the same folder keeps both names on one file
// system, which rename needs. On failure the target keeps its old content.
bool writeFileAtomic(const fs::path& path, std::string_view data, std::string* error, Durability durability) {
    static std::atomic<unsigned> counter{0};
    fs::path tmp = path;
    // For example "save.json.tmp-4321-0". The process id and the counter keep writers in other
    // processes and threads apart; leftoverPid depends on this form.
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // A directory or pipe in the target's place is left alone (a link is replaced, never
    // followed: the rename swaps the name itself).
    struct stat target {};
    if (::lstat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
        if (error) *error = "not a plain file: " + path.string();
        return false;
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (error) *error = errnoText(("cannot create " + tmp.string()).c_str());
        return false;
    }
    bool ok = writeAll(fd, data);
    if (!ok && error) *error = errnoText("write failed");
    // The data must reach the disk before the rename does, or a power cut could leave the new name
    // on an incomplete file.
    if (ok && durability == Durability::PowerSafe && ::fsync(fd) != 0) {
        ok = false;
        if (error) *error = errnoText("fsync failed");
    }
    // A close can report a write error that was held back. It counts only if nothing failed
    // earlier, so the first error message is kept.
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
    // Comes after the rename, since the folder entry is what has to be made durable. A failure
    // here is not reported.
    if (durability == Durability::PowerSafe) syncDir(path.parent_path());
    return true;
}

fs::path defaultDocumentsDir(std::string_view app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as it would make the folder depend on where the program was
    // started.
    if (xdg && *xdg == '/') return fs::path(xdg) / std::string(app);
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return fs::path(home) / ".local" / "share" / std::string(app);
    return defaultTemporaryDir(app) / "documents";
}

fs::path defaultTemporaryDir(std::string_view app) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // The user id gives each user a separate folder in the shared temporary directory, such as
    // "game-1000".
    return base / (std::string(app) + "-" + std::to_string(::getuid()));
}

bool Files::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    // Every component is checked, so "a/../../b" is refused as well as "../b".
    std::size_t start = 0;
    // Only a whole component counts, so "a..b" passes while "a/.." is refused: the second round
    // starts at 2 and finds "..". A NUL is refused above because it would cut the path short in
    // system calls.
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
    // Failures are not reported here; writeText tries again to create the folder it needs.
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
    // The first match wins, so a file directly in the resource folder hides one of the same name
    // in "assets" or "content". With no match the plain path is returned and opening it fails in
    // the usual way.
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

bool Files::writeText(std::string_view name, std::string_view text, BaseDir base,
                      Durability durability) const {
    // Resources are read-only through this class; remove refuses them as well.
    if (base == BaseDir::Resource) return false;
    std::string p = path(name, base);
    if (p.empty()) return false;
    std::error_code ec;
    fs::path parent = fs::path(p).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    // A hook that can make a write fail: a non-zero result becomes errno and the target is left
    // untouched, though its parent folder may already have been created.
    if (writeFault) {
        if (int e = writeFault(p)) {
            errno = e;
            return false;
        }
    }
    return writeFileAtomic(p, text, nullptr, durability);
}

bool Files::exists(std::string_view name, BaseDir base) const {
    std::string p = path(name, base);
    if (p.empty()) return false;
    std::error_code ec;
    // The link itself is looked at, so a link to a file counts as absent, in line with
    // openRegularFile, which refuses to open one.
    return fs::is_regular_file(fs::symlink_status(p, ec));
}

bool Files::remove(std::string_view name, BaseDir base) const {
    if (base == BaseDir::Resource) return false;
    std::string p = path(name, base);
    if (p.empty()) return false;
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    // The type check matters because fs::remove would also delete an empty folder. For a link, the
    // link goes and its target stays.
    return (fs::is_regular_file(st) || fs::is_symlink(st)) && fs::remove(p, ec);
}

namespace {

// "<anything>.tmp-<pid>-<n>" or "<anything>.part-<pid>-<n>": the pid, or 0 when it is not one.
long leftoverPid(const std::string& name) {
    for (const char* mark : {".tmp-", ".part-"}) {
        // "save.json.tmp-4321-7" leaves "4321-7" after the mark and gives 4321. "notes.tmp-old"
        // has no second dash and gives 0, as does a name that starts with the mark.
        const auto at = name.rfind(mark);
        if (at == std::string::npos || at == 0) continue;
        const std::string rest = name.substr(at + std::strlen(mark));
        const auto dash = rest.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 >= rest.size()) continue;
        if (rest.find_first_not_of("0123456789-") != std::string::npos ||
            rest.find('-', dash + 1) != std::string::npos)
            continue;
        return std::atol(rest.substr(0, dash).c_str());
    }
    return 0;
}

}  // namespace

int Files::removeLeftoverTemporaries() const {
    int removed = 0;
    for (const fs::path& dir : {documents_, temporary_}) {
        std::error_code ec;
        // Only the top level of each folder is searched, so leftovers in subfolders stay.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const long pid = leftoverPid(name);
            // The current process may be writing such a file on another thread. Zero must not
            // reach kill, where it means the whole process group.
            if (pid <= 0 || pid == ::getpid()) continue;
            // Signal 0 sends nothing and only tests whether the process exists. EPERM means it
            // runs under another user, so only ESRCH lets the file go.
            if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its writer still runs
            std::error_code rc;
            const auto st = fs::symlink_status(it->path(), rc);
            if (!fs::is_regular_file(st) && !fs::is_symlink(st)) continue;
            if (fs::remove(it->path(), rc)) ++removed;
        }
    }
    return removed;
}

// The lock belongs to the open descriptor, so it lasts as long as this object and the kernel drops
// it even after a crash. The ".lock" file stays behind, but its presence alone does not mean the
// folder is in use.
InstanceLock::InstanceLock(const fs::path& documentsDir) {
    std::error_code ec;
    fs::create_directories(documentsDir, ec);
    const fs::path file = documentsDir / ".lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        why_ = "cannot use the lock file " + file.string() +
               (fd_ < 0 ? std::string(": ") + std::strerror(errno)
                        : std::string(": not a plain file; remove it"));
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Tells a lock held elsewhere from a real error; errno is read before the close can change
        // it.
        busy_ = errno == EWOULDBLOCK;
        why_ = busy_ ? "another copy of the game is already running with the documents folder " +
                           documentsDir.string()
                     : "cannot lock " + file.string() + ": " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

const char* baseDirName(BaseDir dir) {
    switch (dir) {
        case BaseDir::Resource:
            return "resource";
        case BaseDir::Documents:
            return "documents";
        case BaseDir::Temporary:
            return "temporary";
    }
    return "resource";
}

BaseDir baseDirNamed(std::string_view name) {
    if (name == "documents" || name == "DocumentsDirectory") return BaseDir::Documents;
    if (name == "temporary" || name == "TemporaryDirectory") return BaseDir::Temporary;
    // An unknown name falls back to the resource folder, where writeText and remove do nothing, so
    // a misspelt name cannot change a file.
    return BaseDir::Resource;
}

}  // namespace engine
