#pragma once
// Shared fixture of the history, hit and media filter tests: the sample history loaded once into a
// scratch database, and the small counting helpers the tests use to check the kinds independently.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/data/DataTestUtil.h"
#include "data/Database.h"
#include "data/SampleData.h"
#include "filter/FilterBase.h"
#include "filter/FilterFactory.h"
#include "model/LotteryGlobals.h"

namespace qzd::histtest {

inline std::filesystem::path ScratchDir(const std::string& tag) { return test::MakeTempDir(tag); }
using test::SampleFile;

// The code values of a line id, position 1 first.
inline std::array<int, 8> Codes(int id) {
    std::array<int, 8> c{};
    for (int i = 7; i >= 0; --i, id >>= 2) c[i] = id & 3;
    return c;
}

// Hits of a line against a compound in bracket form, read here without the engine's reader:
// "1(01)*..." — a digit is one code, a bracket a set, "*" every code, "#" none.
inline std::array<unsigned, 8> Masks(const std::string& tip) {
    std::array<unsigned, 8> m{};
    size_t pos = 0;
    for (size_t i = 0; i < tip.size() && pos < 8; ++i) {
        const char ch = tip[i];
        if (ch == '(') {
            unsigned set = 0;
            for (++i; i < tip.size() && tip[i] != ')'; ++i) set |= 1u << (tip[i] - '0');
            m[pos++] = set;
        } else if (ch == '*') {
            m[pos++] = 15;
        } else if (ch == '#') {
            m[pos++] = 0;
        } else {
            m[pos++] = 1u << (ch - '0');
        }
    }
    return m;
}

inline int Hits(int id, const std::array<unsigned, 8>& masks) {
    const auto c = Codes(id);
    int h = 0;
    for (int i = 0; i < 8; ++i) h += (masks[i] >> c[i]) & 1;
    return h;
}

// Lines of all 65,536 that the filter fails (Execute > 0).
inline int CountFailed(TFilter& f) {
    int n = 0;
    for (int id = 0; id < kLineCount; ++id) {
        SetCurLineId(id);
        n += f.Execute(CurLine().TextView()) > 0;
    }
    return n;
}

inline int CountWhere(const std::function<bool(int)>& pred) {
    int n = 0;
    for (int id = 0; id < kLineCount; ++id) n += pred(id);
    return n;
}

// The sample history in a scratch database, loaded once for the whole suite.
class SampleHistoryTest : public test::SampleSuiteTest {
protected:
    static void TearDownTestSuite() {
        SampleSuiteTest::TearDownTestSuite();
        CurIssue.clear();
    }
    void SetUp() override {
        if (!dmLottery.Connected()) {
            ASSERT_TRUE(OpenLotteryDatabase(Home().string()));
        }
        CurIssue.clear();
    }
    void TearDown() override { CurIssue.clear(); }

    // A filter of the kind through the factory, text set and prepared.
    TFilter* Prepared(TFilterFactory& fac, const std::string& name, const std::string& text) {
        TFilter* f = fac.Add(name);
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        f->FilterStr = text;
        EXPECT_TRUE(f->Prepare()) << name << ": " << text;
        return f;
    }
    // The drawn issues (eight codes), oldest first, with their results.
    static std::vector<std::pair<std::string, std::string>> Draws() {
        std::vector<std::pair<std::string, std::string>> v;
        dmLottery.ForEach("SELECT LotIssue, Result FROM FL_Issue ORDER BY LotIssue", {}, [&](const DbRow& r) {
            std::string res = r.Str(1);
            while (!res.empty() && res.back() == ' ') res.pop_back();
            if (res.size() >= 7) v.push_back({r.Str(0), res});
            return true;
        });
        return v;
    }
    static std::vector<std::pair<std::string, std::string>> Tips(const std::string& issue) {
        std::vector<std::pair<std::string, std::string>> v;
        dmLottery.ForEach("SELECT MediaName, Commend FROM FL_MediaCommend WHERE LotIssue = ? ORDER BY MediaName",
                          {issue}, [&](const DbRow& r) {
                              v.push_back({r.Str(0), r.Str(1)});
                              return true;
                          });
        return v;
    }
};

}  // namespace qzd::histtest
