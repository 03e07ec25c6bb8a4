/*
 * Reads and applies a site manifest: Parse turns each "SHA256 SIZE PATH" line into a map entry
 * keyed by path, Line writes such a line for given bytes, and Check compares fetched bytes with
 * their entry.
 */
#include "net/SiteManifest.h"

#include "net/OnlineConfig.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

bool IsHexDigest(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// At most 15 digits, so the value stays below 10^15 and fits int64_t; a sign, space or empty text
// fails.
bool ParseSize(std::string_view s, int64_t& size) {
    if (s.empty() || s.size() > 15) return false;
    size = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        size = size * 10 + (c - '0');
    }
    return true;
}

}  // namespace

std::optional<TSiteManifest> TSiteManifest::Parse(std::string_view text, std::string& why) {
    TSiteManifest m;
    int n = 0;
    for (const std::string& raw : SplitLines(text)) {
        // n counts blank lines too, so the line number in why matches the file.
        ++n;
        const std::string line = Trim(raw);
        if (line.empty()) continue;
        const size_t a = line.find(' ');
        // Fields are split at single spaces: two spaces after the digest leave an empty size and
        // reject the line, while the path, everything after the second space, may itself hold
        // spaces.
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        int64_t size = 0;
        const std::string path = b == std::string::npos ? std::string() : Trim(line.substr(b + 1));
        if (b == std::string::npos || !IsHexDigest(line.substr(0, a)) || !ParseSize(line.substr(a + 1, b - a - 1), size) ||
            path.empty()) {
            why = "第 " + std::to_string(n) + " 行不是“SHA256 大小 路径”";
            return std::nullopt;
        }
        // The digest is stored lower-cased since IsHexDigest also accepts upper case; a repeated
        // path rejects the whole manifest.
        if (!m.files_.emplace(path, TManifestEntry{AsciiLower(line.substr(0, a)), size}).second) {
            why = "第 " + std::to_string(n) + " 行的文件 " + path + " 重复";
            return std::nullopt;
        }
    }
    return m;
}

std::string TSiteManifest::Line(std::string_view path, std::string_view bytes) {
    return Sha256Hex(bytes) + " " + std::to_string(bytes.size()) + " " + std::string(path);
}

const TManifestEntry* TSiteManifest::Find(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

std::string TSiteManifest::Check(const std::string& path, std::string_view bytes) const {
    const TManifestEntry* e = Find(path);
    if (!e) return "不在文件清单中";
    // The size is compared first, so a wrong-length file is rejected without hashing.
    if (static_cast<int64_t>(bytes.size()) != e->Size)
        return "与文件清单不符（应为 " + std::to_string(e->Size) + " 字节，收到 " + std::to_string(bytes.size()) +
               " 字节）";
    if (Sha256Hex(bytes) != e->Sha256) return "与文件清单不符（SHA-256 校验值不同）";
    return {};
}

}  // namespace qzd
