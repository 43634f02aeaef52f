/*
 * Settles the languages and a lasting random device id at construction, then vets, records and
 * optionally opens URLs. Each language comes from the profile or, failing that, from environment
 * variables parsed by languageOfLocale. The id is read back from the documents directory when it
 * is valid there and drawn anew otherwise. Later, openUrl lets canOpenUrl decide before anything
 * reaches the desktop.
 */
#include "engine/system/system.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <system_error>

#include "engine/files/files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Also true for an empty string, so the caller has to check the length itself.
bool isHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Starts xdg-open with the address as its one argument, without a shell and without waiting
// for it (the intermediate child exits at once, so no zombie is left).
void launchDesktopOpener(const std::string& url) {
    pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
        // If this second fork fails it returns -1, so the child skips the block and exits, and
        // nothing is opened.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
                ::dup2(devnull, STDOUT_FILENO);
                ::dup2(devnull, STDERR_FILENO);
            }
            ::execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait; trying again makes sure the child is reaped.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

SystemServices::SystemServices(DeviceProfile profile, fs::path documentsDir, SystemOptions options)
    : profile_(std::move(profile)), options_(std::move(options)) {
    // An unset variable reads as an empty string, so unset and empty are treated alike. It uses
    // options_, which is already initialised by the time the constructor body runs.
    auto env = [this](const char* name) -> std::string {
        const char* v = options_.getenv ? options_.getenv(name) : std::getenv(name);
        return v ? v : "";
    };
    auto firstLanguage = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::string value = env(name);
            // LANGUAGE is a priority list: "da:en".
            std::string first = value.substr(0, value.find(':'));
            // A value without a usable language, such as "C.UTF-8", gives an empty result and the
            // next variable is tried.
            std::string lang = languageOfLocale(first);
            if (!lang.empty()) return lang;
        }
        return std::string("en");
    };
    interfaceLanguage_ = !profile_.interfaceLanguage.empty()
                             ? profile_.interfaceLanguage
                             : firstLanguage({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
    localeLanguage_ =
        !profile_.localeLanguage.empty() ? profile_.localeLanguage : firstLanguage({"LC_ALL", "LANG"});
    deviceId_ = readOrMakeDeviceId(documentsDir);
}

std::string SystemServices::readOrMakeDeviceId(const fs::path& documentsDir) {
    const fs::path file = documentsDir / ".device_id";
    if (auto text = readFile(file, 256)) {
        std::string id = text->substr(0, text->find_first_of("\r\n"));
        // Anything but exactly 32 hex digits on the first line is discarded, and a new id
        // overwrites the file.
        if (id.size() == 32 && isHex(id)) return id;
    }
    std::random_device rd;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 8; ++i) {
        // Eight draws of four digits make the 32. Each uses the low 16 bits, lowest digit first:
        // 0x1234abcd adds "dcba".
        unsigned v = rd();
        for (int j = 0; j < 4; ++j) id.push_back(digits[(v >> (4 * j)) & 0xf]);
    }
    std::error_code ec;
    // With an error code passed, a directory that cannot be made does not throw, so construction
    // goes on.
    fs::create_directories(documentsDir, ec);
    // Unwritten, this run keeps the id and the next one draws another.
    static_cast<void>(writeFileAtomic(file, id + "\n"));
    return id;
}

void SystemServices::setLaunchArgs(nlohmann::json args) {
    // Arrays, strings, null and other non-objects become an empty object, which keeps launchArgs()
    // an object for its readers.
    launchArgs_ = args.is_object() ? std::move(args) : nlohmann::json::object();
}

std::string SystemServices::languageOfLocale(std::string_view locale) {
    std::size_t n = 0;
    while (n < locale.size() && std::isalpha(static_cast<unsigned char>(locale[n]))) ++n;
    // Counts the leading letters: "da_DK" stops at 2 and passes, while "english" has 7 and is
    // refused.
    if (n < 2 || n > 3) return {};
    if (n < locale.size() && locale[n] != '_' && locale[n] != '-' && locale[n] != '.' && locale[n] != '@')
        return {};
    std::string lang = lower(locale.substr(0, n));
    if (lang == "c" || lang == "posix") return {};
    // A three-letter code is cut to its first two letters, so "dan_DK" gives "da".
    return lang.substr(0, 2);
}

bool SystemServices::canOpenUrl(std::string_view url) {
    if (url.size() > 8192) return false;
    // Refuses spaces, control characters and DEL anywhere in the address; bytes above 0x7f pass.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme = lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    if (scheme == "mailto") return !rest.empty();
    return false;
}

bool SystemServices::openUrl(const std::string& url) {
    // Recorded before the check, so refused addresses appear in openedUrls() too.
    openedUrls_.push_back(url);
    if (!canOpenUrl(url)) return false;
    // The result reflects the check alone: it is true with the opener switched off, and also when
    // xdg-open fails to start.
    if (options_.desktopOpener) launchDesktopOpener(url);
    return true;
}

}  // namespace engine
