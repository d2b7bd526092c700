// vrax_host GROUP LIBRARY: loads LIBRARY, resolves every export by name (and
// on Windows also by ordinal, which must give the same address), then runs
// the scenario group GROUP.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "host/host.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vrax_host {
namespace {

std::map<std::string, GroupBody>& groups() {
  static std::map<std::string, GroupBody> registry;
  return registry;
}

std::string decimal(float value) {
  // Nine significant digits, exponent always two or more digits, so that
  // every C runtime writes the same text.  C runtimes differ in whether they
  // show the sign of a NaN; the bit pattern printed beside it shows it.
  if (std::isnan(value)) return "nan";
  char text[48];
  std::snprintf(text, sizeof text, "%.8e", static_cast<double>(value));
  std::string s(text);
  std::size_t e = s.find('e');
  if (e == std::string::npos) return s;  // nan, inf
  int exponent = std::atoi(s.c_str() + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return s.substr(0, e + 1) + tail;
}

template <class Pointer>
bool load(void* library, const char* name, int ordinal, Pointer& slot) {
#if defined(_WIN32)
  HMODULE module = static_cast<HMODULE>(library);
  FARPROC by_name = GetProcAddress(module, name);
  FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  if (by_name != by_ordinal) {
    std::fprintf(stderr, "%s: ordinal %d resolves elsewhere\n", name, ordinal);
    std::exit(4);
  }
  slot = reinterpret_cast<Pointer>(reinterpret_cast<void*>(by_name));
#else
  (void)ordinal;
  slot = reinterpret_cast<Pointer>(dlsym(library, name));
#endif
  return slot != nullptr;
}

}  // namespace

GroupRegistrar::GroupRegistrar(const char* name, GroupBody body) { groups()[name] = body; }

void Printer::real(const std::string& label, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  std::printf("%s = %s [%08x]\n", label.c_str(), decimal(value).c_str(), static_cast<unsigned>(bits));
}

void Printer::integer(const std::string& label, long long value) {
  std::printf("%s = %lld\n", label.c_str(), value);
}

void Printer::add(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  add(static_cast<std::int32_t>(bits));
}

void Printer::add(std::int32_t value) {
  // FNV-1a over the four bytes of each value.
  std::uint32_t v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    hash_ ^= (v >> (8 * i)) & 0xFFu;
    hash_ *= 1099511628211ull;
  }
  ++count_;
}

void Printer::end_stream(const std::string& label) {
  std::printf("%s: %lld values, checksum %016llx\n", label.c_str(), count_, hash_);
}

}  // namespace vrax_host

int main(int argc, char** argv) {
  using namespace vrax_host;
  if (argc != 3 || groups().count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: vrax_host GROUP LIBRARY\ngroups:");
    for (const auto& [name, body] : groups()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
#if defined(_WIN32)
  void* library = LoadLibraryA(argv[2]);
#else
  void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
#endif
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", argv[2]);
    return 2;
  }
  Api api;
#define VRAX_HOST_EXPORT(ordinal, name)                    \
  if (!load(library, #name, ordinal, api.name)) {          \
    std::fprintf(stderr, "%s is not exported\n", #name);  \
    return 3;                                              \
  }
#include "export_list.inc"
#undef VRAX_HOST_EXPORT
  Printer printer;
  groups()[argv[1]](api, printer);
  std::fflush(stdout);
  return 0;
}
