#pragma once

#include <dlfcn.h>

#include <string>

namespace engine {

// The functions a library loaded at run time (dlopen) is used through: each lookUp() fills
// one function pointer, and missing() names the first the library lacked (empty when it had
// them all), so an older library is refused by name.
class Symbols {
  public:
    explicit Symbols(void* library) : library_(library) {}

    template <class Fn>
    void lookUp(Fn*& slot, const char* name) {
        slot = reinterpret_cast<Fn*>(::dlsym(library_, name));
        if (!slot && missing_.empty()) missing_ = name;
    }
    const std::string& missing() const { return missing_; }

  private:
    void* library_;
    std::string missing_;
};

}  // namespace engine
