/*
 * Collects a command's output and prints it at the end. Line() only stores text and Flush() prints
 * either the stored lines or the JSON document, once. A command that throws before Flush therefore
 * leaves stdout empty.
 */
#include "Output.h"

#include <iostream>

#include "shell/Encoding.h"

namespace qzd::cli {

namespace {
// Longer lines than this are never one of the system's own texts.
constexpr size_t kLongLineChars = 4 * kQuoteChars;
}  // namespace

void Output::Line(const std::string& text) { lines_.push_back(text); }

void Output::Flush() {
    if (flushed_) return;
    flushed_ = true;
    if (json_) {
        // The replace handler substitutes invalid UTF-8 in a value instead of letting dump throw.
        std::cout << doc_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        for (auto& l : lines_) std::cout << l << "\n";
    }
    std::cout.flush();
}

std::string Quote(std::string_view value) { return QuoteForMessage(value, kQuoteChars); }

std::string ForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        out += Utf8Length(line) > kLongLineChars ? Quote(line) : std::string(line);
        if (end == std::string_view::npos) break;
        out += '\n';
        // A CR LF pair counts as one break, so "a\r\nb" gives "a\nb" and not a blank line between.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return out;
}

}  // namespace qzd::cli
