#include "support/ike_daemon.h"

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

namespace kavu::test {
namespace {

constexpr char kLibrary[] = "/usr/lib/ipsec/libstrongswan.so.0";

// The daemon's settings object begins with its lookup of a text: get_str(this, key, default, ...).
using GetText = const char* (*)(void* settings, const char* key, const char* fallback, ...);
using CreateSettings = void* (*)(const char* file);
using CreateSection = void* (*)(const char* name);
using ParseFile = bool (*)(void* section, const char* file);

struct Parser {
  CreateSettings create_settings = nullptr;
  CreateSection create_section = nullptr;
  ParseFile parse_file = nullptr;
};

const Parser* Loaded() {
  static const Parser parser = [] {
    Parser loaded;
    void* const library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return loaded;
    loaded.create_settings = reinterpret_cast<CreateSettings>(dlsym(library, "settings_create"));
    loaded.create_section =
        reinterpret_cast<CreateSection>(dlsym(library, "settings_section_create"));
    loaded.parse_file = reinterpret_cast<ParseFile>(dlsym(library, "settings_parser_parse_file"));
    return loaded;
  }();
  const bool complete = parser.create_settings && parser.create_section && parser.parse_file;
  return complete ? &parser : nullptr;
}

}  // namespace

bool HaveIkeDaemonParser() { return Loaded() != nullptr; }

bool DaemonReadsWhole(const std::string& path) {
  // What the parser allocates is never given back: the settings library leaves that to its own
  // clean-up, which a test does not run.
  const __lsan::ScopedDisabler unfreed;
  const Parser* parser = Loaded();
  return parser && parser->parse_file(parser->create_section(nullptr), path.c_str());
}

std::optional<std::string> DaemonValue(const std::string& path, const std::string& key) {
  if (!DaemonReadsWhole(path)) return std::nullopt;
  const __lsan::ScopedDisabler unfreed;
  void* const settings = Loaded()->create_settings(path.c_str());
  if (settings == nullptr) return std::nullopt;
  const GetText get_text = *static_cast<GetText*>(settings);
  const char* const value = get_text(settings, key.c_str(), nullptr);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace kavu::test
