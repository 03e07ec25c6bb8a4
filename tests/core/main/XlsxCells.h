#pragma once
// Reads the first sheet of an .xlsx back: cell reference -> (kind, value), and the merged ranges.
// Kind "n" is a number, "s" a text (inline or shared).
#include <archive.h>
#include <archive_entry.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace qzd::test {

inline std::map<std::string, std::string> ZipEntries(const std::string& path) {
    std::map<std::string, std::string> out;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, path.c_str(), 1 << 16) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            std::string data;
            char buf[1 << 16];
            la_ssize_t n;
            while ((n = archive_read_data(a, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
            out[archive_entry_pathname(e)] = std::move(data);
        }
    }
    archive_read_free(a);
    return out;
}

struct XlsxCell {
    std::string Kind, Value;
};

struct XlsxSheet {
    std::map<std::string, XlsxCell> Cells;
    std::vector<std::string> Merged;
    std::string SheetXml;
    bool Ok = false;
};

inline XlsxSheet ReadXlsx(const std::string& path) {
    XlsxSheet sheet;
    auto entries = ZipEntries(path);
    auto it = entries.find("xl/worksheets/sheet1.xml");
    if (it == entries.end()) return sheet;
    sheet.Ok = true;
    sheet.SheetXml = it->second;
    std::vector<std::string> shared;
    static const std::regex si("<si><t[^>]*>([^<]*)</t></si>");
    const std::string& ss = entries["xl/sharedStrings.xml"];
    for (std::sregex_iterator m(ss.begin(), ss.end(), si), end; m != end; ++m) shared.push_back((*m)[1]);
    // A cell with content; empty cells are written "<c r=.. s=../>".
    static const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"((?:[^>/]|/(?!>))*)>(.*?)</c>");
    static const std::regex text("<t[^>]*>([^<]*)</t>"), value("<v>([^<]*)</v>");
    const std::string& x = it->second;
    for (std::sregex_iterator m(x.begin(), x.end(), cell), end; m != end; ++m) {
        const std::string attrs = (*m)[2], body = (*m)[3];
        std::smatch v;
        if (attrs.find("t=\"inlineStr\"") != std::string::npos && std::regex_search(body, v, text))
            sheet.Cells[(*m)[1]] = {"s", v[1]};
        else if (attrs.find("t=\"s\"") != std::string::npos && std::regex_search(body, v, value))
            sheet.Cells[(*m)[1]] = {"s", shared.at(std::stoul(v[1]))};
        else if (std::regex_search(body, v, value))
            sheet.Cells[(*m)[1]] = {"n", v[1]};
    }
    static const std::regex merge("<mergeCell ref=\"([A-Z0-9:]+)\"");
    for (std::sregex_iterator m(x.begin(), x.end(), merge), end; m != end; ++m) sheet.Merged.push_back((*m)[1]);
    return sheet;
}

}  // namespace qzd::test
