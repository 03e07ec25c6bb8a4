#pragma once
// What a command prints: text lines on stdout, or one JSON object in --json mode; and the helpers
// every command uses to show values and engine texts.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace qzd::cli {

// In text mode Line() texts go to stdout; in JSON mode Json() is printed once as one object.
// Commands fill both; the frame prints the one the mode asks for.
class Output {
public:
    explicit Output(bool json) : json_(json) {}
    bool IsJson() const { return json_; }
    nlohmann::json& Json() { return doc_; }
    void Line(const std::string& text);
    // Prints what the mode asks for, once; later calls print nothing.
    void Flush();

private:
    bool json_;
    bool flushed_ = false;
    nlohmann::json doc_ = nlohmann::json::object();
    std::vector<std::string> lines_;
};

// How much of a user's value a message quotes: a file path or a bet text of megabytes would
// otherwise bury the message (and the terminal) under it.
inline constexpr size_t kQuoteChars = 80;

// The value as a message quotes it: whole when short, else its first kQuoteChars characters and "…".
std::string Quote(std::string_view value);

// A message for the terminal: the system's CR LF / CR line breaks become LF, and a line far longer
// than any of the system's own texts (an engine message that embeds a whole value) is quoted.
std::string ForTerminal(std::string_view text);

}  // namespace qzd::cli
