/*
 * Turns the sample history's SQL insert dumps into the static file tree of a data site. ReadRows
 * parses each INSERT line into a TRow whose values keep their SQL form; the Write helpers regroup
 * those rows by year or by issue into new SQL scripts, and CopyPerIssue copies odds and media
 * files unchanged. Every output goes through one TSiteWriter, which creates folders, keeps a
 * failure flag, counts files and builds up the manifest lines, so the manifest has to be written
 * last. BuildDataSite runs these steps in order and picks the data mark.
 */
#include "SiteBuild.h"

#include "net/SiteManifest.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace qzd {

namespace fs = std::filesystem;

namespace {

// One INSERT line of the sample: its table, columns and values (values keep their SQL form).
struct TRow {
    std::string Table;
    std::vector<std::string> Columns;
    std::vector<std::string> Values;
    std::string Line;  // the statement without its closing ';'

    // Linear search by column name. A missing column yields a shared static empty string, so the
    // SQL pieces built from it get an empty value instead of an error.
    const std::string& Get(const std::string& column) const {
        static const std::string none;
        for (size_t i = 0; i < Columns.size(); ++i)
            if (Columns[i] == column) return Values[i];
        return none;
    }
};

// Trims spaces, tabs, CR and LF at both ends; the npos check returns an empty string for empty or
// all-blank input.
std::string Strip(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Splits "a, 'b, c', d" at the commas outside quotes.
std::vector<std::string> SplitValues(const std::string& s) {
    // Each quote flips the quoted state, and the quotes stay in the pieces. For example "1, 'a,
    // b', 2" gives "1", "'a, b'" and "2"; empty input gives one empty piece, not none.
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : s) {
        if (c == '\'') quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(Strip(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(Strip(cur));
    return out;
}

bool ParseInsert(const std::string& raw, TRow& row) {
    std::string line = Strip(raw);
    if (!line.empty() && line.back() == ';') line.pop_back();
    // rfind at position 0 is a prefix test, so comments, blank lines and other statements are
    // rejected.
    if (line.rfind("INSERT INTO ", 0) != 0) return false;
    // close1 is the first ')' after the column list, so column names must not contain ')'.
    const size_t open1 = line.find('('), close1 = line.find(')', open1);
    const size_t vals = line.find(" VALUES (", close1);
    if (open1 == std::string::npos || close1 == std::string::npos || vals == std::string::npos) return false;
    row.Table = Strip(line.substr(12, open1 - 12));
    row.Columns = SplitValues(line.substr(open1 + 1, close1 - open1 - 1));
    // " VALUES " is 8 characters, so vals + 8 is the '(' that opens the value list.
    const size_t open2 = vals + 8;
    // The length drops the last character, which is taken to be the closing ')'.
    row.Values = SplitValues(line.substr(open2 + 1, line.size() - open2 - 2));
    row.Line = line;
    // Rows whose column and value counts differ are rejected.
    return row.Columns.size() == row.Values.size();
}

// Fails only when the file cannot be opened. Unparsable lines are skipped, and rows are appended
// to what the vector already holds.
bool ReadRows(const fs::path& file, std::vector<TRow>& rows) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        TRow row;
        if (ParseInsert(line, row)) rows.push_back(std::move(row));
    }
    return true;
}

std::string Unquote(const std::string& v) {
    // Strips only when both ends are quotes; a lone "'" stays as it is.
    return v.size() >= 2 && v.front() == '\'' && v.back() == '\'' ? v.substr(1, v.size() - 2) : v;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    // Every line, the last included, ends in CRLF.
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

class TSiteWriter {
public:
    explicit TSiteWriter(fs::path root) : root_(std::move(root)) {}
    bool Write(const std::string& rel, const std::string& bytes) {
        const fs::path p = root_ / rel;
        std::error_code ec;
        // Folder errors are swallowed here. They show up as a failed stream below.
        fs::create_directories(p.parent_path(), ec);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        // Checked after close() so that flush errors count too. A failure sticks in failed_, and
        // the file is neither counted nor listed.
        if (!out) {
            failed_ = true;
            return false;
        }
        manifest_ += TSiteManifest::Line(rel, bytes) + "\n";
        ++files_;
        return true;
    }
    // A file written by someone else (the cover-table archive), taken into the manifest.
    bool Add(const std::string& rel) {
        std::ifstream in(root_ / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        // Fails only when the file cannot be opened. It never sets failed_, so the caller must
        // check the result.
        if (!in) return false;
        manifest_ += TSiteManifest::Line(rel, s.str()) + "\n";
        ++files_;
        return true;
    }
    // data/manifest.txt: every file written so far.
    bool WriteManifest() {
        // The copy is taken before Write appends the manifest's own line. The manifest therefore
        // does not list itself, though files_ counts it.
        const std::string text = manifest_;
        return Write(kManifestPath, text);
    }
    bool Failed() const { return failed_; }
    bool Copy(const fs::path& from, const std::string& rel) {
        // A missing source returns false without setting failed_. Only write errors reach
        // Failed().
        std::ifstream in(from, std::ios::binary);
        if (!in) return false;
        std::ostringstream s;
        s << in.rdbuf();
        return Write(rel, s.str());
    }
    int Files() const { return files_; }

private:
    fs::path root_;
    int files_ = 0;
    bool failed_ = false;
    std::string manifest_;
};

std::string IssueUpdate(const TRow& r) {
    // Values are spliced in their SQL form, so quoted text keeps its quotes.
    return "UPDATE FL_Issue SET EndTime=" + r.Get("EndTime") + ", Result=" + r.Get("Result") + ", Sale=" +
           r.Get("Sale") + ", Count1=" + r.Get("Count1") + ", Bonus1=" + r.Get("Bonus1") + ", Count2=" +
           r.Get("Count2") + ", Bonus2=" + r.Get("Bonus2") + " WHERE FLID=" + r.Get("LotIssue");
}

// Issues by the year of their number: issue_YYYY.sql and one result_ISSUE.sql each. Answers the
// data mark: the draw date of the newest drawn issue.
long long WriteIssues(TSiteWriter& w, const std::vector<TRow>& issues) {
    std::map<std::string, std::vector<const TRow*>> byYear;
    long long mark = 0;
    for (const auto& r : issues) {
        // The year is the first four characters of the unquoted issue number.
        byYear[Unquote(r.Get("LotIssue")).substr(0, 4)].push_back(&r);
        if (!Unquote(r.Get("Result")).empty()) {
            std::string d = Unquote(r.Get("EndTime"));
            // Only issues with a non-empty Result count toward the mark. After the dashes are
            // removed, "2024-05-18 20:00" becomes "20240518 20:00", and atoll stops at the space,
            // giving 20240518.
            d.erase(std::remove(d.begin(), d.end(), '-'), d.end());
            mark = std::max(mark, std::atoll(d.c_str()));
        }
    }
    for (const auto& [year, rows] : byYear) {
        // Each year file first inserts every issue with only FLID and EndTime, then updates them
        // all, in input order.
        std::vector<std::string> lines{"-- draw records of " + year};
        for (const TRow* r : rows)
            lines.push_back("INSERT INTO FL_Issue (FLID, EndTime) VALUES (" + r->Get("LotIssue") + ", " +
                            r->Get("EndTime") + ")");
        for (const TRow* r : rows) lines.push_back(IssueUpdate(*r));
        w.Write("data/xml/issue_" + year + ".sql", Join(lines));
        // One more file per issue holds just that issue's UPDATE.
        for (const TRow* r : rows)
            w.Write("data/xml/result_" + Unquote(r->Get("LotIssue")) + ".sql", Join({IssueUpdate(*r)}));
    }
    return mark;
}

void WriteFixtures(TSiteWriter& w, const std::vector<TRow>& fixtures) {
    std::map<std::string, std::vector<std::string>> byIssue;
    for (const auto& r : fixtures) {
        const std::string issue = Unquote(r.Get("LotIssue"));
        auto& lines = byIssue[issue];
        // The first row of each issue starts its script with a DELETE, so running it replaces that
        // issue's fixtures.
        if (lines.empty()) lines.push_back("DELETE FROM FL_Player WHERE FLID='" + issue + "'");
        std::string l = r.Line;
        const size_t p = l.find("(LotIssue,");
        // p + 1 skips the '(' and the 8 characters of "LotIssue" become "FLID". Only the first
        // match is renamed, so LotIssue must be the first column.
        if (p != std::string::npos) l.replace(p + 1, 8, "FLID");
        lines.push_back(l);
    }
    for (const auto& [issue, lines] : byIssue) w.Write("data/xml/player_" + issue + ".sql", Join(lines));
}

// League matches by the year of their date (inserted without goals, then an UPDATE with the
// goals of each; -1 stays for a match not played), and the leagues and clubs for every such year.
void WriteLeague(TSiteWriter& w, const std::vector<TRow>& league) {
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> byYear;
    // League and club rows are gathered from all years, and every year gets the same team file.
    std::vector<std::string> teams;
    for (const auto& r : league) {
        if (r.Table == "FT_MatchType" || r.Table == "FT_Teams") {
            teams.push_back(r.Line);
            continue;
        }
        if (r.Table != "FT_MatchInfo") continue;
        // The year comes from the first four characters of MatchDate.
        auto& [inserts, updates] = byYear[Unquote(r.Get("MatchDate")).substr(0, 4)];
        inserts.push_back("INSERT INTO FT_MatchInfo (MatchID, MatchType, LeagueSeason, LeagueRound, MatchDate, "
                          "HostTeam, VisitTeam, Winning, Losing) VALUES (" +
                          r.Get("MatchID") + ", " + r.Get("MatchType") + ", " + r.Get("LeagueSeason") + ", " +
                          r.Get("LeagueRound") + ", " + r.Get("MatchDate") + ", " + r.Get("HostTeam") + ", " +
                          r.Get("VisitTeam") + ", -1, -1)");
        updates.push_back("UPDATE FT_MatchInfo SET Winning=" + r.Get("Winning") + ", Losing=" + r.Get("Losing") +
                              " WHERE MatchID=" + r.Get("MatchID"));
    }
    for (auto& [year, parts] : byYear) {
        std::vector<std::string> lines = parts.first;
        // Inserts come before updates so that each UPDATE finds its row.
        lines.insert(lines.end(), parts.second.begin(), parts.second.end());
        w.Write("data/xml/match_" + year + ".sql", Join(lines));
        // A team file is written only for years that have matches.
        w.Write("data/xml/team_" + year + ".sql", Join(teams));
    }
}

// Per-issue files copied as they are: odds (<issue>.pl) and media tips (<issue>.jsm).
void CopyPerIssue(TSiteWriter& w, const fs::path& dir, const std::string& prefix, const std::string& ext) {
    std::error_code ec;
    std::vector<fs::path> files;
    // With an error code, a missing folder yields no files instead of throwing. The extension test
    // is exact, so "2024001.pl" becomes data/xml/pl_2024001.pl.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ext) files.push_back(e.path());
    // Sorting gives a stable file order and a stable manifest.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) w.Copy(f, "data/xml/" + prefix + f.stem().string() + ext);
}

bool WriteMatrixZip(const fs::path& matrixDir, const fs::path& zipFile) {
    std::error_code ec;
    fs::create_directories(zipFile.parent_path(), ec);
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    bool ok = archive_write_open_filename(a, zipFile.c_str()) == ARCHIVE_OK;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(matrixDir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        // After the first failed step no further entries are written, but the archive is still
        // closed and freed below.
        if (!ok) break;
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        archive_entry* e = archive_entry_new();
        // Only regular files at the top level are packed, each under "Matrix/" with mode 0644.
        archive_entry_set_pathname(e, ("Matrix/" + f.filename().string()).c_str());
        archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        ok = archive_write_header(a, e) == ARCHIVE_OK &&
             archive_write_data(a, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
        archive_entry_free(e);
    }
    // Close runs even after a failure, and its result is combined with the earlier ones.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

std::string MarkDate(long long mark) {
    const std::string d = std::to_string(mark);
    // Any mark that is not 8 digits, such as 0 when no issue was drawn, falls back to
    // "2000-01-01". 20240518 becomes "2024-05-18".
    if (d.size() != 8) return "2000-01-01";
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
}

}  // namespace

TSiteResult BuildDataSite(const TSiteOptions& o) {
    TSiteResult res;
    const fs::path sample(o.SampleDir);
    std::vector<TRow> issues, fixtures, league;
    // All three sample files must open; a missing one stops the build before anything is written.
    if (!ReadRows(sample / "history" / "issues.sql", issues) || !ReadRows(sample / "history" / "fixtures.sql", fixtures) ||
        !ReadRows(sample / "league" / "league.sql", league)) {
        res.Message = "cannot read the sample history in " + o.SampleDir;
        return res;
    }
    TSiteWriter w{fs::path(o.OutDir)};
    const long long lastDraw = WriteIssues(w, issues);
    WriteFixtures(w, fixtures);
    WriteLeague(w, league);
    CopyPerIssue(w, sample / "history" / "odds", "pl_", ".pl");
    CopyPerIssue(w, sample / "history" / "media", "mt_", ".jsm");
    // A positive --since value overrides the mark taken from the issues.
    const long long mark = o.Since > 0 ? o.Since : lastDraw;
    w.Write("status", "ok");
    w.Write("since", "{\"s\": " + std::to_string(mark) + "}");
    w.Write("data/soft/SoftOpen.asp", "time=" + MarkDate(mark) + " 12:00:00\r\n");
    // The ad file is written empty.
    w.Write("data/ad/softad.asp", "");
    // The archive is written straight to disk, bypassing the writer, and then Add lists it. A
    // failure returns early with no manifest.
    if (!o.MatrixDir.empty() && (!WriteMatrixZip(o.MatrixDir, fs::path(o.OutDir) / "down" / "qzd" / "Matrix.zip") ||
                                 !w.Add("down/qzd/Matrix.zip"))) {
        res.Message = "cannot pack the cover tables of " + o.MatrixDir;
        return res;
    }
    // Written last so that it lists every file written before it.
    if (o.Manifest) w.WriteManifest();
    // Covers Write failures, the manifest's included. Failed source reads in Copy do not count.
    if (w.Failed()) {
        res.Message = "cannot write the site in " + o.OutDir;
        return res;
    }
    res.Ok = true;
    // The count includes the manifest file when it is written.
    res.Files = w.Files();
    return res;
}

}  // namespace qzd
