#pragma once
// Small helpers shared by the harnesses: the input as text, a selector byte, and a scratch folder
// for the readers that only take a file name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <cstdlib>
#include <unistd.h>

namespace qzd::fuzz {

// The input split into a selector (its first byte, 0 for an empty input) and the rest as text.
struct TInput {
    uint8_t Selector = 0;
    std::string Text;
};
inline TInput SplitInput(const uint8_t* data, size_t size) {
    TInput in;
    if (size == 0) return in;
    in.Selector = data[0];
    in.Text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    return in;
}
inline std::string WholeInput(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process, in memory when the system offers one, removed at exit.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
        auto d = base / ("qzd-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    static const struct TCleanup {
        ~TCleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

// Writes bytes to a file of the scratch folder and answers its path.
inline std::string ScratchFile(const std::string& name, std::string_view bytes) {
    const auto path = ScratchDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The application folder of a harness is its scratch folder, so nothing it reads or writes (qzd.ini,
// the database) is a real user's.
inline const bool kScratchHome = [] {
    ::setenv("QZD_HOME", ScratchDir().c_str(), 1);
    return true;
}();

}  // namespace qzd::fuzz
