// Writes the manual page of qzd-cli from the command reference in the README (the section
// "## qzd-cli" up to the next section of that level), so the two never drift apart.
//
//   qzd_readme2man README.md VERSION OUT.1
//
// The README's markdown there is plain: "###"/"####" headings, fenced command blocks, paragraphs
// with `code` spans and [text](links), bullet lines, tables. Each becomes its roff form.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Matched against the whole heading line, so any extra text on that heading makes the section
// unfindable.
constexpr const char* kSection = "## qzd-cli";

// Text safe for roff: backslashes and minus signs escaped, a leading '.' or '\'' kept from being read as a request.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // Checked after escaping. For example, ".TH" becomes "\&.TH", and "-v" first becomes "\-v".
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// `code` in bold, [text](target) as its text, **strong** in bold; the rest escaped.
std::string Inline(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        // Code spans are only escaped, while bold text is run through Inline again. A lone '`' or
        // "**" without a partner falls through and is output as literal text.
        if (s[i] == '`') {
            const size_t end = s.find('`', i + 1);
            if (end != std::string::npos) {
                out += "\\fB" + Escape(s.substr(i + 1, end - i - 1)) + "\\fR";
                i = end + 1;
                continue;
            }
        }
        if (s.compare(i, 2, "**") == 0) {
            const size_t end = s.find("**", i + 2);
            if (end != std::string::npos) {
                out += "\\fB" + Inline(s.substr(i + 2, end - i - 2)) + "\\fR";
                i = end + 2;
                continue;
            }
        }
        if (s[i] == '[') {
            const size_t close = s.find("](", i);
            // When "](" is missing, end stays npos, so a bare '[' stays literal. For example,
            // "[docs](x.md)" becomes "docs" and the target is dropped.
            const size_t end = close == std::string::npos ? close : s.find(')', close);
            if (end != std::string::npos) {
                out += Inline(s.substr(i + 1, close - i - 1));
                i = end + 1;
                continue;
            }
        }
        // The search starts at i + 1, so a marker character that matched nothing is output as
        // text. This guarantees the loop always advances.
        const size_t next = s.find_first_of("`*[", i + 1);
        const size_t stop = next == std::string::npos ? s.size() : next;
        out += Escape(s.substr(i, stop - i));
        i = stop;
    }
    return out;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::vector<std::string> SectionLines(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    bool inside = false, fence = false;
    while (std::getline(in, line)) {
        // Strips a carriage return so CRLF files match the heading exactly.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (StartsWith(line, "```")) fence = !fence;
        // Fence tracking keeps "## " lines inside code blocks from being read as headings. A "###"
        // line never matches, because its third character is not a space.
        if (!fence && StartsWith(line, "## ")) {
            // Stops at the next level-2 heading after the section. Lines before the section are
            // never collected.
            if (inside) break;
            inside = line == kSection;
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

void WritePage(const std::vector<std::string>& lines, const std::string& version, std::ostream& out) {
    out << ".\\\" Generated from README.md by qzd_readme2man; edit the README, not this file.\n"
        << ".TH QZD\\-CLI 1 \"\" \"qzd " << version << "\" \"User Commands\"\n"
        << ".SH NAME\nqzd\\-cli \\- the qzd engine on the command line\n"
        << ".SH SYNOPSIS\n.B qzd\\-cli\n[\\fB\\-\\-home\\fR \\fIDIR\\fR] [\\fB\\-\\-json\\fR] "
           "[\\fB\\-\\-yes\\fR | \\fB\\-\\-no\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR]\n"
        << ".br\n.B qzd\\-cli \\-\\-version\n"
        << ".SH DESCRIPTION\n";
    // The paragraph flag emits .PP only at the start of a paragraph. Because a bullet also sets
    // it, a following non-blank line continues the bullet item.
    bool fence = false, table = false, paragraph = false;
    for (const std::string& line : lines) {
        if (StartsWith(line, "```")) {
            out << (fence ? ".fi\n.RE\n" : ".PP\n.RS 2\n.nf\n");
            fence = !fence;
            paragraph = false;
            continue;
        }
        if (fence) {
            out << (line.empty() ? std::string() : Escape(line)) << "\n";
            continue;
        }
        const bool row = StartsWith(line, "|");
        if (table && !row) out << ".fi\n";
        if (row && !table) out << ".PP\n.nf\n";
        table = row;
        if (row) {
            // Separator rows are recognised by containing "---" and are dropped. Other table rows
            // are output as-is, one per line, in no-fill mode.
            if (line.find("---") == std::string::npos) out << Inline(line) << "\n";
            continue;
        }
        if (StartsWith(line, "### ") || StartsWith(line, "#### ")) {
            out << ".SS \"" << Inline(line.substr(line.find(' ') + 1)) << "\"\n";
            paragraph = false;
        } else if (line.empty()) {
            paragraph = false;
        } else if (StartsWith(line, "- ")) {
            out << ".IP \\(bu 2\n" << Inline(line.substr(2)) << "\n";
            paragraph = true;
        } else {
            if (!paragraph) out << ".PP\n";
            out << Inline(line) << "\n";
            paragraph = true;
        }
    }
    // Closes a fence or table that runs to the end of the section.
    if (fence) out << ".fi\n.RE\n";
    if (table) out << ".fi\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: qzd_readme2man README.md VERSION OUT.1\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "qzd_readme2man: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<std::string> lines = SectionLines(in);
    // A section whose heading is found but has no lines is reported the same way as a missing one.
    if (lines.empty()) {
        std::cerr << "qzd_readme2man: no section \"" << kSection << "\" in " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream page;
    WritePage(lines, argv[2], page);
    // Binary mode keeps the output's newlines as "\n". The exit code is 1 when the stream fails
    // after writing.
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << page.str();
    return out.flush() ? 0 : 1;
}
