#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The analytics service of the desktop build: events go, one line each, as
// "<epoch seconds>\t<text>", to "analytics.log" in the documents directory.
class Analytics {
  public:
    static constexpr std::size_t kMaxEventBytes = 1024;
    // Past this the log moves to "analytics.log.1" (replacing an older one) and starts anew.
    static constexpr std::size_t kMaxLogBytes = 4u * 1024u * 1024u;

    // `nowEpoch` gives the time in epoch seconds (the system clock when empty).
    explicit Analytics(std::filesystem::path documentsDir, std::function<double()> nowEpoch = {});

    // Opens a session. The key itself is never written: only a short fingerprint of it,
    // enough to tell two keys apart.
    void start(std::string_view apiKey);
    bool started() const { return started_; }

    // Appends one event; false (and nothing written) before start() or for an empty text.
    // Tabs, line breaks and invalid UTF-8 are neutralised so one event stays one line.
    bool logEvent(std::string_view text);

    const std::filesystem::path& logPath() const { return logPath_; }
    // The texts logged by this instance, oldest first (the last kKeptEvents), for tests.
    static constexpr std::size_t kKeptEvents = 1000;
    const std::deque<std::string>& events() const { return events_; }
    static std::string keyFingerprint(std::string_view apiKey);

  private:
    bool append(const std::string& text);

    std::filesystem::path logPath_;
    std::function<double()> now_;
    bool started_ = false;
    std::deque<std::string> events_;
};

}  // namespace engine
