// Replays fuzz inputs without libFuzzer: replay [--optional] PATH...
// Every file named, or found in a folder named, goes through the target
// once.  A path must exist and hold at least one input, unless --optional
// precedes it (a folder of kept regression inputs, say, which appears only
// once one is kept); a replay of no input at all fails too, since it would
// test nothing.  A failed check in the target aborts, which fails the test
// that runs the replay.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The inputs at `path` (the file itself, or the regular files in the folder),
// appended to `inputs`; returns how many.
std::size_t collect(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs) {
  const std::size_t before = inputs.size();
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  } else if (std::filesystem::is_regular_file(path, error)) {
    inputs.push_back(path);
  }
  return inputs.size() - before;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  bool optional = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--optional") == 0) {
      optional = true;
      continue;
    }
    const std::filesystem::path path(argv[i]);
    if (collect(path, inputs) == 0 && !optional) {
      std::fprintf(stderr, "%s: no input to replay (missing, or an empty folder)\n", argv[i]);
      return 1;
    }
    optional = false;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no input to replay\n");
    return 1;
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "%s: cannot be read\n", path.string().c_str());
      return 1;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
