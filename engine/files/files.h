#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class BaseDir { Resource, Documents, Temporary };

// "resource", "documents", "temporary"; unknown names read as the resource directory.
const char* baseDirName(BaseDir dir);
BaseDir baseDirNamed(std::string_view name);

// Largest file the readers hand back unless told otherwise; a bigger one reads as missing.
inline constexpr std::size_t kDefaultMaxFileBytes = 64u * 1024u * 1024u;

// Whole-file helpers on plain paths.
// Only a plain file is read: a link is not followed and a pipe, device or directory reads as
// missing, without ever blocking. `why` gets the errno of a failure (EFBIG when too large,
// ENOENT when there is nothing, 0 on success).
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path& path,
                                                  std::size_t maxBytes = kDefaultMaxFileBytes,
                                                  int* why = nullptr);
// Opens a plain file for reading (no link followed, never blocking on a pipe); -1 otherwise.
int openRegularFile(const std::filesystem::path& path);
// True when nothing is there or a plain file (not a link, directory, pipe ...).
bool isRegularOrAbsent(const std::filesystem::path& path);
// How far a write has gone when it returns. `PowerSafe`: the file and its folder are synced,
// so even a power cut keeps the change. `CrashSafe`: the change is only handed to the system,
// which keeps it whatever becomes of the process; a power cut may lose it. That is for counters
// and caches the app can do without, so the thread that writes them does not wait on the disk
// (hundreds of milliseconds while it is busy).
enum class Durability { PowerSafe, CrashSafe };

// Replaces `path` atomically: a temporary file beside it is written (and flushed to disk) and
// renamed over it, so a crash leaves the old or the new content, never a torn file.
[[nodiscard]] bool writeFileAtomic(const std::filesystem::path& path, std::string_view data,
                                   std::string* error = nullptr,
                                   Durability durability = Durability::PowerSafe);

// "$XDG_DATA_HOME/<app>/", else "~/.local/share/<app>/" (else a folder under the temp dir).
std::filesystem::path defaultDocumentsDir(std::string_view app);
// A private folder for this user under the system's temporary directory.
std::filesystem::path defaultTemporaryDir(std::string_view app);

// The three directories the app reads and writes. Names are relative to their base; a name
// that is absolute, empty or climbs out with ".." is refused (path() gives "" then).
class Files {
  public:
    // Creates documents and temporary directories when missing.
    Files(std::filesystem::path resourceDir, std::filesystem::path documentsDir,
          std::filesystem::path temporaryDir);

    // The resource directory is searched as itself, then its assets/ and content/ folders;
    // the first existing match wins (when none exists, the plain path is returned).
    std::string path(std::string_view name, BaseDir base) const;

    [[nodiscard]] std::optional<std::string> readText(std::string_view name, BaseDir base,
                                                      std::size_t maxBytes = kDefaultMaxFileBytes) const;
    // Atomic replace; creates missing sub-folders. Writing into the resources is refused.
    [[nodiscard]] bool writeText(std::string_view name, std::string_view text, BaseDir base,
                                 Durability durability = Durability::PowerSafe) const;
    bool exists(std::string_view name, BaseDir base) const;
    bool remove(std::string_view name, BaseDir base) const;

    // Test seam: when set, a write whose path it answers with an errno fails with it (a
    // full disk, say) before anything is written.
    std::function<int(const std::string& path)> writeFault;

    const std::filesystem::path& resourceDir() const { return resource_; }
    const std::filesystem::path& documentsDir() const { return documents_; }
    const std::filesystem::path& temporaryDir() const { return temporary_; }

    // Removes what interrupted writes left in the documents and temporary directories
    // ("<name>.tmp-<pid>-<n>", "<name>.part-<pid>-<n>") when the process that wrote it is
    // gone. Returns how many were removed.
    int removeLeftoverTemporaries() const;

    // True for a name that stays inside its base directory.
    static bool isSafeName(std::string_view name);

  private:
    std::filesystem::path resource_, documents_, temporary_;
};

// Held for the whole run: one instance per documents directory. An advisory lock (flock) on
// ".lock" in that directory, so it goes with the process however it ends.
class InstanceLock {
  public:
    // Takes the lock, creating the directory when missing. When another process holds it,
    // `held()` is false and `why()` says so; nothing in the directory is changed then.
    explicit InstanceLock(const std::filesystem::path& documentsDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // True when another process holds it (rather than the lock file being unusable).
    bool busy() const { return busy_; }
    const std::string& why() const { return why_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
    std::string why_;
};

}  // namespace engine
