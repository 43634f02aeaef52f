#pragma once

// The alert promotion: a native alert with a headline, a text and two buttons, chosen from
// the per-platform alert promotion index on the content server (at most every 5 seconds).
// Shown once for each new index or at a fixed frequency of later checks, at most a given
// number of times per run; the action button opens a link, asks for a rating or does
// nothing, and an entry can ask for the full-screen network's popup ad instead.

namespace riddle {

class App;

namespace k_alertpromo {

inline constexpr const char* kIndexIos = "pa_ios.txt";
inline constexpr const char* kIndexAndroid = "pa_android.txt";
inline constexpr const char* kDateMarker = "pa.cfg";
inline constexpr const char* kFrequencyCache = "pac.cfg";
inline constexpr const char* kLastCheckKey = "palert_lastStartalertpromo";
inline constexpr double kCheckInterval = 5;  // seconds
inline constexpr double kUnlimited = 1000000;

// Publishes `showPromoAlert` (a stand-in put there before start-up stays).
void load(App& app);

}  // namespace k_alertpromo

// One check of the alert promotion index.
void showPromoAlert(App& app);

}  // namespace riddle
