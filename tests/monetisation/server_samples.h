#pragma once

// The sample files of the local content server (tools/server-files), as it serves them: in
// every .txt file each "@ROOT@" becomes the server's address.

#include <filesystem>
#include <map>
#include <string>

#include "framework/fixture.h"

namespace riddle::test {

// Path on the server ("/ma.txt", "/img/k72.png") -> body; `root` is the server's address,
// with or without its last slash.
inline std::map<std::string, std::string> sampleServerFiles(std::string root) {
    if (!root.empty() && root.back() == '/') root.pop_back();
    const auto dir = std::filesystem::path(RIDDLE_SOURCE_DIR) / "tools/server-files";
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string body = readAll(e.path());
        if (e.path().extension() == ".txt")
            for (std::size_t at = body.find("@ROOT@"); at != std::string::npos; at = body.find("@ROOT@", at))
                body.replace(at, 6, root);
        out["/" + std::filesystem::relative(e.path(), dir).generic_string()] = std::move(body);
    }
    return out;
}

}  // namespace riddle::test
