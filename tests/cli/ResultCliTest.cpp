// qzd-cli result: convert, combine, expand, sort and page a result file, through the real binary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace {

using qzd::test::CliRun;
using qzd::test::ReadBytes;
using qzd::test::RunCli;
using qzd::test::WriteBytes;

// The fixture's Json helper runs the binary through the free RunCli function and parses its
// output. Tests that check refusals or plain output call RunCli directly.
class ResultCli : public qzd::test::CliTest {
protected:
    // Runs with --json and expects success.
    nlohmann::json Json(std::vector<std::string> args) {
        // --json is placed ahead of the command word, where every call in these tests puts it.
        args.insert(args.begin(), "--json");
        CliRun r = RunCli(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        // A failed run returns an empty object instead of being parsed, because its output need
        // not be JSON and parse would throw. The callers' own checks then fail on the missing
        // fields.
        return r.rc == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    }
};

// Ends every line with CRLF, the last one included. An empty list gives an empty string.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\r\n";
    return s;
}

TEST_F(ResultCli, ConvertBetweenTextAndBinary) {
    // The three records spread to 1, 2 and 4 lines, which gives 3 records and 7 lines.
    WriteBytes(File("in.txt"), Crlf({"01230123", "(01)1111111", "3(0123)000000"}));
    auto j = Json({"result", "convert", File("in.txt"), File("set.zsf")});
    EXPECT_EQ(j["records"], 3);
    EXPECT_EQ(j["lines"], 7);
    const std::string bin = ReadBytes(File("set.zsf"));
    // The binary form is a 32-byte header plus 8 bytes per record, so 32 + 3 × 8 = 56 bytes here.
    ASSERT_EQ(bin.size(), 32u + 3 * 8);
    // The header begins with little-endian 32-bit words, and the first two equal the line count 7
    // and the record count 3.
    EXPECT_EQ(bin.substr(0, 16), std::string("\x07\0\0\0\x03\0\0\0\x08\0\0\0\x02\0\0\0", 16));

    // Converting back to text, with an upper-case extension, must reproduce the input byte for
    // byte.
    j = Json({"result", "convert", File("set.zsf"), File("back.ZC")});
    EXPECT_EQ(j["records"], 3);
    EXPECT_EQ(ReadBytes(File("back.ZC")), Crlf({"01230123", "(01)1111111", "3(0123)000000"}));

    CliRun r = RunCli({"result", "convert", File("in.txt"), File("out.zsf")});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "records: 3\nlines: 7\n");
}

TEST_F(ResultCli, CombineAndExpand) {
    // The sixteen lines are every 0/1 choice in the first four positions, so combine folds them
    // into one record. 22222222 stays apart, giving 2 records over 17 lines.
    std::vector<std::string> lines;
    for (const char* a : {"0", "1"})
        for (const char* b : {"0", "1"})
            for (const char* c : {"0", "1"})
                for (const char* d : {"0", "1"}) lines.push_back(std::string(a) + b + c + d + "0000");
    lines.push_back("22222222");
    WriteBytes(File("lines.txt"), Crlf(lines));
    auto j = Json({"result", "combine", File("lines.txt"), File("merged.txt")});
    EXPECT_EQ(j["records"], 2);
    EXPECT_EQ(j["lines"], 17);
    EXPECT_EQ(ReadBytes(File("merged.txt")), Crlf({"(01)(01)(01)(01)0000", "22222222"}));

    // With every position free, expand yields 4^8 = 65536 single-line records, and the file is 32
    // + 65536 × 8 bytes.
    WriteBytes(File("full.txt"), Crlf({"(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)"}));
    j = Json({"result", "expand", File("full.txt"), File("all.zsf")});
    EXPECT_EQ(j["records"], 65536);
    EXPECT_EQ(j["lines"], 65536);
    EXPECT_EQ(std::filesystem::file_size(File("all.zsf")), 32u + 65536u * 8);
}

TEST_F(ResultCli, SortByKind) {
    // The records hold 2, 1, 6 and 1 lines, 10 in all.
    WriteBytes(File("in.txt"), Crlf({"3(01)000000", "00000000", "(012)(01)111111", "10000000"}));
    struct Case {
        const char* kind;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"1", {"00000000", "10000000", "(012)(01)111111", "3(01)000000"}},
        {"22", {"(012)(01)111111", "3(01)000000", "00000000", "10000000"}},
    };
    for (const auto& c : cases) {
        auto j = Json({"result", "sort", File("in.txt"), File("out.txt"), "--kind", c.kind});
        EXPECT_EQ(j["records"], 4) << c.kind;
        EXPECT_EQ(j["lines"], 10) << c.kind;
        // Text files list single lines first when read back, so compare the binary order.
        Json({"result", "sort", File("in.txt"), File("out.zsf"), "--kind", c.kind});
        // Page items read "serial=record", so cutting after '=' leaves the record text. If an item
        // had no '=', npos + 1 wraps to 0 and the whole item is kept.
        auto page = Json({"result", "page", File("out.zsf"), "1"});
        std::vector<std::string> got;
        for (auto& item : page["items"]) {
            std::string s = item;
            got.push_back(s.substr(s.find('=') + 1));
        }
        EXPECT_EQ(got, c.out) << c.kind;
    }
}

TEST_F(ResultCli, OddsSortWithoutOddsAsksAndFails) {
    WriteBytes(File("in.txt"), Crlf({"00000000"}));
    // Kinds 23 and 27 need odds that a fresh folder lacks. Unanswered, the question is printed and
    // the run fails. With --no it also fails and leaves no output file.
    CliRun r = RunCli({"result", "sort", File("in.txt"), File("out.txt"), "--kind", "23"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("本期波胆赔率数据为空，要立即进行赔率数据编辑吗？"), std::string::npos) << r.err;
    r = RunCli({"--no", "result", "sort", File("in.txt"), File("out.txt"), "--kind", "27"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_FALSE(std::filesystem::exists(File("out.txt")));
}

TEST_F(ResultCli, PagesOfAThousand) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1500; ++i) {
        std::string t;
        // Writes i as eight base-4 digits, most significant first; for example, i = 1000 gives
        // 00033220. All 1500 lines differ.
        for (int p = 7; p >= 0; --p) t += static_cast<char>('0' + ((i >> (2 * p)) & 3));
        lines.push_back(t);
    }
    WriteBytes(File("in.txt"), Crlf(lines));
    // Pages hold 1000 items, so page 2 holds items 1001 to 1500, which is 500 items.
    auto j = Json({"result", "page", File("in.txt"), "2"});
    EXPECT_EQ(j["page"], 2);
    EXPECT_EQ(j["pages"], 2);
    ASSERT_EQ(j["items"].size(), 500u);
    EXPECT_EQ(j["items"][0], " 1001=" + lines[1000]);
    j = Json({"result", "page", File("in.txt"), "3"});
    EXPECT_TRUE(j["items"].empty());

    CliRun r = RunCli({"result", "page", File("in.txt"), "1"});
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "page 1 of 2");
    EXPECT_NE(r.out.find("\n 1=00000000\n"), std::string::npos);
}

TEST_F(ResultCli, BadFilesAndArguments) {
    // Twelve bytes are shorter than the 32-byte header, so the file is reported as damaged.
    WriteBytes(File("short.zsf"), std::string("\x01\0\0\0\x01\0\0\0\x08\0\0\0", 12));
    WriteBytes(File("ok.txt"), Crlf({"00000000"}));
    WriteBytes(File("nul.zc"), std::string(64, '\0'));
    struct Case {
        std::vector<std::string> args;
        int rc;
        const char* err;
    };
    // Return code 1 marks a refused operation. Code 2 marks a usage error: page 0, a missing
    // --kind or OUT, or no subcommand.
    const Case cases[] = {
        {{"result", "convert", File("short.zsf"), File("x.txt")}, 1, "文件格式错误或文件已损坏"},
        {{"result", "convert", File("none.zsf"), File("x.txt")}, 1, "文件不存在"},
        {{"result", "convert", File("nul.zc"), File("x.txt")}, 1, "文件不是文本文件（含有空字节）"},
        {{"result", "convert", File("ok.txt"), File("x.jsm")}, 1, ".jsm"},
        {{"result", "convert", File("ok.txt"), File("no/such/dir/x.zsf")}, 1, "投注结果保存失败"},
        {{"result", "page", File("ok.txt"), "0"}, 2, "page"},
        {{"result", "sort", File("ok.txt"), File("x.txt")}, 2, "--kind"},
        {{"result", "combine", File("ok.txt")}, 2, "OUT"},
        {{"result"}, 2, ""},
    };
    for (const auto& c : cases) {
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.back() << "\n" << r.err;
        // Finding an empty string returns 0, so the last case checks only the code and the empty
        // output.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.args.back();
    }
    EXPECT_FALSE(std::filesystem::exists(File("x.txt")));
}

}  // namespace
