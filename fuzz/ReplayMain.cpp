// Runs a fuzz target once over every file named on the command line, and every file
// below every directory named (in name order), as the ordinary test suite does with the
// seed corpus and the saved regression inputs. A missing directory counts as empty.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        } else if (std::filesystem::exists(path, error)) {
            inputs.push_back(path);
        } else {
            std::printf("skipped (missing): %s\n", argv[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());

    // The empty input first: every reader must refuse it quietly.
    // (libFuzzer never passes a null pointer, not even with no bytes.)
    static const std::uint8_t kNoBytes[1] = {0};
    LLVMFuzzerTestOneInput(kNoBytes, 0);
    for (const std::filesystem::path& path : inputs) {
        std::printf("replaying %s\n", path.c_str());
        std::fflush(stdout);
        const std::vector<std::uint8_t> bytes = ReadFile(path);
        LLVMFuzzerTestOneInput(bytes.empty() ? kNoBytes : bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
