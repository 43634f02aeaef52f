#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class BaseDir { Resource, Documents, Temporary };

// Largest file the readers hand back unless told otherwise; a bigger one reads as missing.
inline constexpr std::size_t kDefaultMaxFileBytes = 64u * 1024u * 1024u;

// Whole-file helpers on plain paths.
std::optional<std::string> readFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = kDefaultMaxFileBytes);
// Replaces `path` atomically: a temporary file beside it is written, flushed to disk and
// renamed over it, so a crash leaves the old or the new content, never a torn file.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);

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

    std::optional<std::string> readText(std::string_view name, BaseDir base,
                                        std::size_t maxBytes = kDefaultMaxFileBytes) const;
    // Atomic replace; creates missing sub-folders. Writing into the resources is refused.
    bool writeText(std::string_view name, std::string_view text, BaseDir base) const;
    bool exists(std::string_view name, BaseDir base) const;
    bool remove(std::string_view name, BaseDir base) const;

    const std::filesystem::path& resourceDir() const { return resource_; }
    const std::filesystem::path& documentsDir() const { return documents_; }
    const std::filesystem::path& temporaryDir() const { return temporary_; }

    // True for a name that stays inside its base directory.
    static bool isSafeName(std::string_view name);

  private:
    std::filesystem::path resource_, documents_, temporary_;
};

}  // namespace engine
