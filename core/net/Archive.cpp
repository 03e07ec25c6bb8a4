#include "net/Archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "shell/Encoding.h"

namespace qzd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMsgExtractFailed = "对不起，数据文件解压失败：";

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// Removes the staging folder however the extraction ends.
struct StagingFolder {
    fs::path Path;
    explicit StagingFolder(fs::path p) : Path(std::move(p)) {
        std::error_code ec;
        fs::remove_all(Path, ec);
        fs::create_directories(Path, ec);
    }
    ~StagingFolder() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

std::string EntryName(archive_entry* e) {
    const char* u = archive_entry_pathname_utf8(e);
    if (u) return u;
    const char* p = archive_entry_pathname(e);
    return p ? DecodeText(p) : std::string();
}

TExtractResult Refuse(const std::string& why) {
    TExtractResult r;
    r.Message = kMsgExtractFailed + why;
    return r;
}

// Copies one entry's data to file, keeping the running total under the cap.
bool WriteEntry(archive* a, const fs::path& file, int64_t& total, int64_t cap, std::string& why) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        why = "无法写入 " + file.filename().string();
        return false;
    }
    char buf[64 * 1024];
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            why = archive_error_string(a) ? archive_error_string(a) : "数据损坏";
            return false;
        }
        total += n;
        if (total > cap) {
            why = "解压后的数据超过 " + std::to_string(cap >> 20) + " MB";
            return false;
        }
        out.write(buf, n);
    }
    out.flush();
    if (!out) {
        why = "无法写入 " + file.filename().string();
        return false;
    }
    return true;
}

// Moves every file of the staging tree to the same place below folder.
bool MoveIntoPlace(const fs::path& staging, const fs::path& folder, std::string& why) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), staging, ec);
        if (it->is_directory()) {
            fs::create_directories(folder / rel, ec);
        } else if (it->is_regular_file()) {
            files.push_back(rel);
        }
    }
    for (const auto& rel : files) {
        fs::create_directories((folder / rel).parent_path(), ec);
        fs::rename(staging / rel, folder / rel, ec);
        if (ec) {
            why = "无法写入 " + rel.string();
            return false;
        }
    }
    return true;
}

}  // namespace

std::string SafeEntryPath(const std::string& name) {
    std::string n = name;
    for (char& c : n)
        if (c == '\\') c = '/';
    if (n.empty() || n[0] == '/') return {};
    if (n.size() >= 2 && n[1] == ':') return {};
    std::string out;
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        const std::string part = n.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

TExtractResult Extract7z(const std::string& archiveFile, const std::string& folder, const std::string& password,
                         const TExtractLimits& limits, IProgress* progress) {
    ArchivePtr a(archive_read_new());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_filter_all(a.get());
    if (!password.empty()) archive_read_add_passphrase(a.get(), password.c_str());
    if (archive_read_open_filename(a.get(), archiveFile.c_str(), 64 * 1024) != ARCHIVE_OK)
        return Refuse(archive_error_string(a.get()) ? archive_error_string(a.get()) : "无法打开压缩文件");

    const fs::path target(folder);
    std::error_code ec;
    fs::create_directories(target, ec);
    StagingFolder staging(target / "~dl.unpack");
    TExtractResult r;
    int entries = 0;
    archive_entry* e = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(a.get(), &e);
        if (rc == ARCHIVE_EOF) break;
        if (rc < ARCHIVE_WARN)
            return Refuse(archive_error_string(a.get()) ? archive_error_string(a.get()) : "数据损坏");
        if (progress && progress->IsCancelled()) return Refuse("用户取消");
        if (++entries > limits.MaxEntries) return Refuse("文件个数过多");
        const std::string name = EntryName(e);
        const std::string rel = SafeEntryPath(name);
        if (rel.empty()) return Refuse("不安全的路径 " + QuoteForMessage(name));
        const auto type = archive_entry_filetype(e);
        if (archive_entry_hardlink(e) || archive_entry_symlink(e) || (type != AE_IFREG && type != AE_IFDIR))
            return Refuse("不支持的文件类型 " + QuoteForMessage(name));
        const fs::path dest = staging.Path / fs::u8path(rel);
        if (type == AE_IFDIR) {
            fs::create_directories(dest, ec);
            continue;
        }
        fs::create_directories(dest.parent_path(), ec);
        std::string why;
        if (!WriteEntry(a.get(), dest, r.Bytes, limits.MaxTotalBytes, why)) return Refuse(why);
        ++r.Files;
    }
    std::string why;
    if (!MoveIntoPlace(staging.Path, target, why)) return Refuse(why);
    r.Ok = true;
    return r;
}

}  // namespace qzd
