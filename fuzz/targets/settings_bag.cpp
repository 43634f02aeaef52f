// The settings bag's file "s.cfg": any content is read, and what the bag writes back reads
// again to the same entries.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/property.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace riddle;
    auto& g = fuzz::game(fuzz::Start::Framework);
    g.writeDocument("fuzz.cfg", std::string_view(reinterpret_cast<const char*>(data), size));
    PropertyBag bag(g.app());
    bag.setFilenameTo("fuzz.cfg");
    for (const auto& [key, value] : std::map(bag.entries())) {
        (void)bag.getProperty(key).toNumber();
        (void)value.text();
    }
    (void)split(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto before = bag.entries();
    bag.SaveToFile();
    PropertyBag again(g.app());
    again.setFilenameTo("fuzz.cfg");
    // Entries the line format cannot carry stay in memory only.
    for (const auto& [key, value] : before) {
        const auto it = again.entries().find(key);
        if (it != again.entries().end() && !(it->second == value)) __builtin_trap();
    }
    for (const auto& [key, value] : again.entries())
        if (!before.count(key)) __builtin_trap();
    return 0;
}
