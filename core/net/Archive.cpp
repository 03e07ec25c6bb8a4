#include "net/Archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <map>
#include <memory>

#include "shell/AppPaths.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {

constexpr const char* kMsgExtractFailed = "对不起，数据文件解压失败：";

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

std::string EntryName(archive_entry* e) {
    const char* u = archive_entry_pathname_utf8(e);
    if (u) return u;
    const char* p = archive_entry_pathname(e);
    return p ? DecodeText(p) : std::string();
}

// An entry name as a message shows it: quoted, cut when long, control characters escaped.
std::string Named(const std::string& name) { return "“" + QuoteForMessage(name) + "”"; }

std::string Megabytes(int64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

TExtractResult Refuse(const std::string& why) {
    TExtractResult r;
    r.Message = kMsgExtractFailed + why;
    return r;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : "、") + n;
    return out;
}

// Whether a folder entry lies on the way to one of the allowed files.
bool IsAllowedFolder(const std::string& rel, const std::vector<std::string>& allowed) {
    const std::string prefix = AsciiLower(rel) + "/";
    for (const auto& a : allowed)
        if (AsciiLower(a).rfind(prefix, 0) == 0) return true;
    return false;
}

// Reads one entry's data, keeping it and the running total under their caps.
bool ReadEntry(archive* a, std::string& bytes, int64_t& total, const TExtractRules& rules, const std::string& name,
               std::string& why) {
    char buf[64 * 1024];
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            why = Named(name) + " " + (archive_error_string(a) ? archive_error_string(a) : "数据损坏");
            return false;
        }
        total += n;
        if (static_cast<int64_t>(bytes.size()) + n > rules.MaxFileBytes) {
            why = Named(name) + " 超过每个文件 " + Megabytes(rules.MaxFileBytes) + " 的上限";
            return false;
        }
        if (total > rules.MaxTotalBytes) {
            why = "解压后的数据超过 " + Megabytes(rules.MaxTotalBytes);
            return false;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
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

std::string AllowedEntryFile(const std::string& rel, const std::vector<std::string>& allowed) {
    if (rel.empty()) return {};
    for (const auto& a : allowed)
        if (SameTextAscii(a, rel)) return a;
    return {};
}

TExtractResult Extract7z(const std::string& archiveFile, const std::string& folder, const std::string& password,
                         const TExtractRules& rules, IProgress* progress) {
    ArchivePtr a(archive_read_new());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_filter_all(a.get());
    if (!password.empty()) archive_read_add_passphrase(a.get(), password.c_str());
    if (archive_read_open_filename(a.get(), archiveFile.c_str(), 64 * 1024) != ARCHIVE_OK)
        return Refuse(archive_error_string(a.get()) ? archive_error_string(a.get()) : "无法打开压缩文件");

    TExtractResult r;
    std::map<std::string, std::string> files;  // allowed name -> bytes, in memory until all passed
    int entries = 0;
    archive_entry* e = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(a.get(), &e);
        if (rc == ARCHIVE_EOF) break;
        if (rc < ARCHIVE_WARN)
            return Refuse(archive_error_string(a.get()) ? archive_error_string(a.get()) : "数据损坏");
        if (progress && progress->IsCancelled()) return Refuse("用户取消");
        if (++entries > rules.MaxEntries) return Refuse("文件个数过多");
        const std::string name = EntryName(e);
        const std::string rel = SafeEntryPath(name);
        if (rel.empty()) return Refuse("不安全的路径 " + Named(name));
        const auto type = archive_entry_filetype(e);
        if (archive_entry_hardlink(e) || archive_entry_symlink(e) || (type != AE_IFREG && type != AE_IFDIR))
            return Refuse("不支持的文件类型 " + Named(name));
        if (type == AE_IFDIR) {
            if (!IsAllowedFolder(rel, rules.AllowedFiles)) return Refuse("不允许写入的文件夹 " + Named(name));
            continue;
        }
        const std::string target = AllowedEntryFile(rel, rules.AllowedFiles);
        if (target.empty())
            return Refuse("不允许写入的文件 " + Named(name) + "（只接受 " + Joined(rules.AllowedFiles) + "）");
        if (files.count(target)) return Refuse(Named(name) + " 重复出现");
        if (archive_entry_size_is_set(e) && archive_entry_size(e) > rules.MaxFileBytes)
            return Refuse(Named(name) + " 超过每个文件 " + Megabytes(rules.MaxFileBytes) + " 的上限");
        std::string bytes, why;
        if (!ReadEntry(a.get(), bytes, r.Bytes, rules, name, why)) return Refuse(why);
        files.emplace(target, std::move(bytes));
    }
    if (rules.CheckFile)
        for (const auto& [rel, bytes] : files)
            if (std::string why = rules.CheckFile(rel, bytes); !why.empty()) return Refuse(Named(rel) + " " + why);
    // All files are written before any is renamed into place: one that cannot be written leaves
    // every target as it was.
    const std::string base = IncludeTrailingSlash(NormalizeSeparators(folder));
    TFileCommitBatch batch;
    for (const auto& [rel, bytes] : files) {
        const std::string path = base + rel;
        std::string why;
        if (!ForceDirectories(path.substr(0, path.rfind('/'))) || !WriteFileAtomic(path, bytes, &why))
            return Refuse("无法写入 " + Named(rel) + (why.empty() ? "" : "：" + why));
        ++r.Files;
    }
    if (!batch.Commit()) return Refuse("无法写入 " + Named(base));
    r.Ok = true;
    return r;
}

}  // namespace qzd
