#pragma once
// TExtIniFile: the program's reader and writer of ini-style text (the settings file qzd.ini,
// scheme files, filter settings, odds texts held in memory).
//
// The whole file is kept as a list of lines that is edited in place, so comments, blank lines
// and the order of everything not touched survive a write. A section header is "[name]" on a
// line of its own; its body is the run of lines after it up to, not including, the first empty
// line or the first line that begins with "[". Headers match in any ASCII letter case (exact
// text otherwise, no blanks allowed around them); keys match only in their exact case.
//
// Strings are UTF-8 in memory; the file is read with encoding detection and written in GBK,
// replaced atomically. The line break of a loaded file is kept (CR LF for a new file).
//
// One lock per object: writes hold it while they edit and save, and reads take it too, so a
// value read on another thread never sees a half-made edit. Callers that walk GetLst() directly
// are on their own.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzd {

class TExtIniFile {
public:
    // Loads the file's lines when it exists. fileName may be empty for a text held only in
    // memory. With autoSave every change is written to the file at once.
    explicit TExtIniFile(const std::string& fileName, bool autoSave = true);
    ~TExtIniFile() = default;  // no save
    TExtIniFile(const TExtIniFile&) = delete;
    TExtIniFile& operator=(const TExtIniFile&) = delete;

    const std::string& FileName() const { return FFileName; }
    bool AutoSave() const { return FAutoSave; }
    // Turns auto-save off for a batch of writes that the caller ends with one Save.
    void SetAutoSave(bool on) {
        std::lock_guard<std::recursive_mutex> guard(FLock);
        FAutoSave = on;
    }

    // The value (everything after the first "=", untrimmed), or def.
    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def = {}) const;
    // Decimal integer; def when missing, empty or not a number (blanks around it are allowed).
    int ReadInteger(std::string_view section, std::string_view ident, int def = 0) const;
    int64_t ReadInt64(std::string_view section, std::string_view ident, int64_t def = 0) const;
    // Trimmed "1" -> true, "0" -> false, anything else (a missing key included) -> def.
    bool ReadBool(std::string_view section, std::string_view ident, bool def = false) const;

    // Sets the key, then saves when auto-save is on and there is a file name. Returns false
    // only when that save failed (the lines in memory hold the change either way).
    // Line breaks inside value would split the line, so each is written as a blank.
    bool WriteString(std::string_view section, std::string_view ident, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view ident, int64_t value);
    bool WriteBool(std::string_view section, std::string_view ident, bool value);

    // Adds the keys of the section's body (text before the first "=" of each body line) to
    // strings. Works only when the file exists on disk.
    void ReadIdents(std::string_view section, std::vector<std::string>& strings) const;
    // The key and value of every body line of the section, in file order, read in one pass (a key
    // listed twice appears twice). Works only when the file exists on disk, as ReadIdents.
    void ReadSectionValues(std::string_view section, std::vector<std::pair<std::string, std::string>>& entries) const;

    // Removes the header and every following line up to the next line that begins with "["
    // (empty lines included); saves as WriteString does.
    bool EraseSection(std::string_view section);

    // Whether a header for the section / a key inside its body exists.
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;

    // Replaces all lines by the lines of text (no save).
    void SetText(std::string_view text);
    // All lines joined with the file's line break.
    std::string GetText() const;

    // The line list itself, for callers that walk or edit it directly.
    std::vector<std::string>& GetLst() { return FLines; }
    const std::vector<std::string>& GetLst() const { return FLines; }

    // Writes all lines to the file (GBK, atomic). False when there is no file name or the
    // write failed; a failed write leaves the old file intact.
    bool Save();

    // Line break used when saving ("\r\n" unless the loaded file used another).
    const std::string& LineBreak() const { return FLineBreak; }

private:
    // Index of the first matching header line, or -1.
    long FindSection(std::string_view section) const;
    // Index of the key line inside the body of the section at header index h, or -1.
    long FindKey(long h, std::string_view ident) const;
    bool SaveIfAuto();

    std::string FFileName;
    bool FAutoSave;
    std::vector<std::string> FLines;
    std::string FLineBreak = "\r\n";
    bool FTrailingBreak = true;  // whether the last line is followed by a line break
    mutable std::recursive_mutex FLock;
};

}  // namespace qzd
