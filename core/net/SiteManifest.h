#pragma once
// The manifest of a data-server site (data/manifest.txt): one line per file of the site,
// "SHA256 SIZE PATH" (lower-case hex digest, size in bytes, path below the site root). Where a site
// has one, every file the program fetches from it is checked against it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qzd {

inline constexpr const char* kManifestPath = "data/manifest.txt";

struct TManifestEntry {
    std::string Sha256;
    int64_t Size = 0;
};

class TSiteManifest {
public:
    // Reads a manifest text; nothing (and why, naming the line) when a line is not "SHA256 SIZE PATH"
    // or a path comes twice. Blank lines are skipped.
    static std::optional<TSiteManifest> Parse(std::string_view text, std::string& why);
    // The line of one file, as Parse reads it.
    static std::string Line(std::string_view path, std::string_view bytes);

    const TManifestEntry* Find(const std::string& path) const;
    // "" when bytes are the listed file; otherwise what differs. The path must be listed.
    std::string Check(const std::string& path, std::string_view bytes) const;
    size_t Size() const { return files_.size(); }

private:
    std::map<std::string, TManifestEntry> files_;
};

}  // namespace qzd
