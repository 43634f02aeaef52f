/*
 * Opens the SDL_ttf shared library at run time and fills a table of function pointers from it. The
 * first call of ttf() runs load() once, other threads wait for it, and the outcome is kept, so a
 * failed load is not tried again.
 */
#include "engine/display/ttf_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/system/symbols.h"

namespace engine {

namespace {

// The soname of SDL_ttf 2's ABI, which Debian's libsdl2-ttf-2.0-0 installs.
constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";

const TtfLibrary* load() {
    void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "riddle: no font library (%s); texts are not drawn\n", why ? why : kLibrary);
        return nullptr;
    }
    static TtfLibrary api{};
    Symbols symbols(lib);
    const auto fn = [&symbols](auto& slot, const char* name) { symbols.lookUp(slot, name); };
    // These two are needed only to start the library, so they stay out of the table handed to
    // callers.
    int (*wasInit)() = nullptr;
    int (*init)() = nullptr;
    fn(wasInit, "TTF_WasInit");
    fn(init, "TTF_Init");
    fn(api.openFontRw, "TTF_OpenFontRW");
    fn(api.closeFont, "TTF_CloseFont");
    fn(api.fontHeight, "TTF_FontHeight");
    fn(api.sizeUtf8, "TTF_SizeUTF8");
    fn(api.renderUtf8Blended, "TTF_RenderUTF8_Blended");
    // Must come before wasInit is called, since a symbol that was not found leaves no function to
    // call.
    if (const std::string& missing = symbols.missing(); !missing.empty()) {
        std::fprintf(stderr, "riddle: the font library %s is too old (no %s); texts are not drawn\n",
                     kLibrary, missing.c_str());
    } else if (!wasInit() && init() != 0) {
        std::fprintf(stderr, "riddle: the font library did not start; texts are not drawn\n");
    } else {
        return &api;  // stays loaded and started: fonts opened from it live to the end
    }
    ::dlclose(lib);
    return nullptr;
}

}  // namespace

const TtfLibrary* ttf() {
    static std::once_flag once;
    static const TtfLibrary* loaded = nullptr;
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

}  // namespace engine
