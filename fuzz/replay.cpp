// Runs a fuzz harness without libFuzzer, for the sanitizer pass's tests: over each file of the
// folders given (in name order), then over pseudo-random inputs whose seed is fixed, so that a
// failure repeats. The sanitizers stop the program at the first fault.
//   <program> [--random COUNT] [FOLDER...]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

constexpr std::size_t longestRandomInput = 2048;

std::vector<std::uint8_t> bytesOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t replayFolder(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto &file : files) {
        const std::vector<std::uint8_t> input = bytesOf(file);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return files.size();
}

std::size_t replayRandom(unsigned long count)
{
    std::mt19937 random(20261215);
    std::vector<std::uint8_t> input;
    for (unsigned long i = 0; i < count; ++i) {
        input.resize(random() % longestRandomInput);
        for (std::uint8_t &byte : input)
            byte = static_cast<std::uint8_t>(random());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    unsigned long randomInputs = 0;
    std::vector<std::filesystem::path> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc)
            randomInputs = std::strtoul(argv[++i], nullptr, 10);
        else
            folders.emplace_back(argv[i]);
    }
    std::size_t replayed = 0;
    try {
        for (const auto &folder : folders)
            replayed += replayFolder(folder);
    } catch (const std::filesystem::filesystem_error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    replayed += replayRandom(randomInputs);
    std::printf("%zu inputs replayed\n", replayed);
    return 0;
}
