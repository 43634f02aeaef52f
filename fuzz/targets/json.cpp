// Bounded JSON: any text is refused or read, never thrown at or crashed on; whatever is read
// writes out again as text that reads back to the same value, within the same bounds.

#include "engine/files/json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const engine::JsonLimits limits : {engine::JsonLimits{4096, 8}, engine::JsonLimits{}}) {
        auto j = engine::parseJson(text, limits);
        if (!j) continue;
        if (engine::jsonDepth(text, limits.maxDepth) > limits.maxDepth) __builtin_trap();
        const std::string again = engine::toJson(*j);
        auto back = engine::parseJson(again, engine::JsonLimits{again.size() + 1, limits.maxDepth});
        if (!back || *back != *j) __builtin_trap();
        (void)engine::toJson(*j, 2);
    }
    return 0;
}
