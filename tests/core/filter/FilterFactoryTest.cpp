#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "filter/CommFilter.h"
#include "filter/FilterFactory.h"
#include "filter/FltText.h"
#include "filter/GroupFilter.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("qzd-filter-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
    static inline int counter_ = 0;
};

// A kind whose verdict per line is given in its text: "fail" fails every line.
class TFixedFilter : public TSupFilter {
public:
    bool Fail = false;
    bool FPrepare() override {
        Fail = FltLines.front() == "fail";
        return FltLines.front() == "fail" || FltLines.front() == "pass";
    }
    void FExecute(std::string_view, int& e, int& s) override {
        e = Fail ? 1 : 0;
        s = 0;
    }
};

TEST(FilterFactoryTest, AddFindsKindsByExactNameAndReturnsExisting) {
    TFilterFactory fac;
    TFilter* a = fac.Add("分组场次过滤");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(dynamic_cast<TCommGroupFilter*>(a), nullptr);
    EXPECT_EQ(fac.Add(" 分组场次过滤 "), a);
    EXPECT_EQ(fac.GetCount(), 1);
    auto* diff = dynamic_cast<TCommGroupFilter*>(fac.Add("号码场数差过滤"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->WorkMode, 5);
    EXPECT_EQ(diff->HisOffset, 8);
    EXPECT_NE(dynamic_cast<TCommFilter*>(fac.Add("常用过滤")), nullptr);
    EXPECT_EQ(fac.GetCount(), 3);
    EXPECT_EQ(fac.Get(3), nullptr);
    EXPECT_EQ(fac.Get(-1), nullptr);
    fac.Clear();
    EXPECT_EQ(fac.GetCount(), 0);
}

TEST(FilterFactoryTest, RegisteredKindsAreFoundInAnyAsciiCase) {
    RegisterFilterKind("TestFixedKind", [] {
        auto f = std::make_unique<TFixedFilter>();
        f->Name = "TestFixedKind";
        return std::unique_ptr<TFilter>(std::move(f));
    });
    TFilterFactory fac;
    EXPECT_NE(dynamic_cast<TFixedFilter*>(fac.Add("testfixedKIND")), nullptr);
    EXPECT_EQ(fac.Add("TESTFIXEDKIND"), fac.Get(0));
}

TEST(FilterFactoryTest, UnknownNameGivesAFilterWhosePreparationAsks) {
    TempDir dir;
    TExtIniFile ini(dir.File("qzd.ini"), false);
    TFilterFactory fac;
    fac.SetSettingsFile(&ini);
    TFilter* f = fac.Add("没有这种过滤");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name, "没有这种过滤");
    f->FilterStr = "whatever";
    std::vector<std::string> asked;
    EXPECT_FALSE(fac.Prepare([&](const std::string& q) {
        asked.push_back(q);
        return false;
    }));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "没有这种过滤 过滤条件设置错误，忽略并继续吗？");
    EXPECT_FALSE(fac.Prepare(nullptr));
}

TEST(FilterFactoryTest, PluginEntriesOfTheSettingsFile) {
    TempDir dir;
    TExtIniFile ini(dir.File("qzd.ini"), false);
    ini.WriteString(kFltPluginSection, "插件过滤", "插件过滤&_&说明&_& Plugins/libflt.so ");
    ini.WriteString(kFltPluginSection, "坏插件", "坏插件&_&说明");
    std::string seenPath;
    TFilterFactory::PluginCreator() = [&](const std::string&, const std::string& path, std::set<std::string>&) {
        seenPath = path;
        return std::unique_ptr<TFilter>(new TFixedFilter());
    };
    TFilterFactory fac;
    fac.SetSettingsFile(&ini);
    TFilter* p = fac.Add("插件过滤");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(seenPath, "Plugins/libflt.so");
    EXPECT_EQ(p->Name, "插件过滤");
    EXPECT_EQ(fac.Add("坏插件"), nullptr);  // no library line: no filter
    EXPECT_EQ(fac.GetCount(), 1);
    TFilterFactory::PluginCreator() = nullptr;
    // Without a plug-in host the filter exists but cannot be prepared.
    TFilterFactory fac2;
    fac2.SetSettingsFile(&ini);
    TFilter* q = fac2.Add("插件过滤");
    ASSERT_NE(q, nullptr);
    q->FilterStr = "x";
    EXPECT_FALSE(q->Prepare());
}

TEST(FilterFactoryTest, PrepareYesIgnoresTheFailedFilterInTheRun) {
    TFilterFactory fac;
    auto* bad = fac.Add(std::make_unique<TFixedFilter>());
    bad->Name = "坏";
    bad->FilterStr = "garbage";
    auto* good = fac.Add(std::make_unique<TFixedFilter>());
    good->Name = "好";
    good->FilterStr = "pass";
    int questions = 0;
    ASSERT_TRUE(fac.Prepare([&](const std::string&) { return ++questions > 0; }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(fac.GetCount(), 2);  // the failed filter stays in the set
    EXPECT_FALSE(fac.IsDelete("00000000"));
}

// Total tolerance: each case lists the verdicts of three filters (fail?, takes part?).
TEST(FilterFactoryTest, TotalToleranceDecision) {
    struct Case {
        bool On;
        int Low, High;
        std::vector<std::pair<bool, bool>> Filters;
        bool Deleted;
    } cases[] = {
        {false, 0, 0, {{false, false}, {false, false}}, false},
        {false, 0, 0, {{true, true}, {false, true}}, true},
        {true, 0, 1, {{true, true}, {false, true}}, false},            // one taking-part failure kept
        {true, 0, 1, {{true, true}, {true, true}}, true},              // two removed
        {true, 0, 1, {{true, false}, {false, true}}, true},            // a failure that does not take part
        {true, 1, 2, {{false, true}, {false, true}}, true},            // passing everything is too few
        {true, 1, 2, {{true, true}, {false, true}}, false},
        {false, 2, 5, {{true, true}, {false, true}}, true},            // off: the bounds do not apply
    };
    for (auto& c : cases) {
        TFilterFactory fac;
        for (auto& [fail, part] : c.Filters) {
            auto* f = fac.Add(std::make_unique<TFixedFilter>());
            f->FilterStr = fail ? "fail" : "pass";
            f->CanTotalErr = part;
        }
        fac.SetTotalCanErr(c.On, c.Low, c.High);
        ASSERT_TRUE(fac.Prepare(nullptr));
        EXPECT_EQ(fac.IsDelete("00000000"), c.Deleted) << c.On << " " << c.Low << "-" << c.High;
    }
}

TEST(FilterFactoryTest, CommonFilterFailureOutsideToleranceAlwaysRemoves) {
    TFilterFactory fac;
    auto* comm = dynamic_cast<TCommFilter*>(fac.Add("常用过滤"));
    comm->FilterStr = "进0球个数:1~4;断点数:4~7;";
    comm->CanErrStr = "断点数|";
    fac.SetTotalCanErr(true, 0, 10);
    ASSERT_TRUE(fac.Prepare(nullptr));
    SetCurLineText("00000000");  // fails 进0球个数, which takes no part in tolerance
    EXPECT_TRUE(fac.IsDelete(CurLine().TextView()));
    SetCurLineText("00111111");  // two 0s, one break: fails only 断点数
    EXPECT_FALSE(fac.IsDelete(CurLine().TextView()));
    EXPECT_EQ(comm->Execute("00111111"), 1);
}

TEST(FilterFactoryTest, SchemeSectionsRoundTrip) {
    TempDir dir;
    std::string path = dir.File("方案.zcp");
    // An existing scheme keeps its other sections.
    WriteTextFile(path, "[投注]\r\n投注号码=1(01)222222\r\n\r\n[过滤]\r\n旧过滤=x\r\n", true);

    TFilterFactory fac;
    auto* comm = fac.Add("常用过滤");
    comm->FilterStr = "进0球个数:1~4;断点数:4~7;";
    dynamic_cast<TCommFilterBase*>(comm)->CanErrStr = "断点数|";
    auto* g1 = fac.Add("断点过滤");
    g1->FilterStr = "E|0-1\r\nK|断点数:YYYYnnnn:1~3\r\nD|奇偶断点:nnnnYYYY:0~0";
    g1->CanTotalErr = true;
    auto* g2 = fac.Add("分组场次过滤");
    g2->FilterStr = "K|进0球个数:YYYYYYYY:1~4";
    auto* unknown = fac.Add("未知过滤");
    unknown->FilterStr = "a;b";
    unknown->CanTotalErr = true;
    fac.SetTotalCanErr(true, 1, 3);
    ASSERT_TRUE(fac.SaveToFile(path));

    TExtIniFile ini(path, false);
    EXPECT_EQ(ini.ReadString("投注", "投注号码"), "1(01)222222");
    EXPECT_FALSE(ini.ValueExists("过滤", "旧过滤"));
    EXPECT_EQ(ini.ReadString("容错", "高级过滤"), "断点过滤|未知过滤|");
    EXPECT_EQ(ini.ReadString("容错", "总容错"), "Y|1-3");
    EXPECT_EQ(ini.ReadString("容错", "常用过滤"), "断点数|");
    EXPECT_EQ(ini.ReadString("过滤", "断点过滤"), "E|0-1;\x07" "K|断点数:YYYYnnnn:1~3;\x07" "D|奇偶断点:nnnnYYYY:0~0");

    TFilterFactory back;
    ASSERT_TRUE(back.LoadFromFile(path));
    ASSERT_EQ(back.GetCount(), 4);
    const char* names[] = {"常用过滤", "断点过滤", "分组场次过滤", "未知过滤"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.Get(i)->Name, names[i]);
    EXPECT_EQ(back.Get(1)->FilterStr, g1->FilterStr);
    EXPECT_EQ(back.Get(2)->FilterStr, g2->FilterStr);
    EXPECT_EQ(dynamic_cast<TCommFilterBase*>(back.Get(0))->CanErrStr, "断点数|");
    EXPECT_TRUE(back.Get(0)->CanTotalErr);
    EXPECT_TRUE(back.Get(1)->CanTotalErr);
    EXPECT_FALSE(back.Get(2)->CanTotalErr);
    EXPECT_TRUE(back.Get(3)->CanTotalErr);
    bool on = false;
    int lo = 0, hi = 0;
    back.GetTotalCanErr(on, lo, hi);
    EXPECT_TRUE(on);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    // Saving the loaded set writes the same sections.
    std::string path2 = dir.File("again.zcp");
    ASSERT_TRUE(back.SaveToFile(path2));
    TExtIniFile ini2(path2, false);
    for (auto* key : names) EXPECT_EQ(ini2.ReadString("过滤", key), ini.ReadString("过滤", key)) << key;
    EXPECT_EQ(ini2.ReadString("容错", "高级过滤"), ini.ReadString("容错", "高级过滤"));
}

TEST(FilterFactoryTest, LoadHandlesMissingFilesAndKeys) {
    TempDir dir;
    TFilterFactory fac;
    fac.Add("断点过滤");
    EXPECT_FALSE(fac.LoadFromFile(dir.File("none.zcp")));
    EXPECT_EQ(fac.GetCount(), 1);  // unchanged

    // A .flt file written by a filter window: only the 过滤 section, ";" line breaks.
    std::string flt = dir.File("a.flt");
    WriteTextFile(flt, "[过滤]\r\n冷门比分过滤=x\r\n比分过滤=E|1-2;Ynnn:1-0|\r\n", true);
    ASSERT_TRUE(fac.LoadFromFile(flt));
    ASSERT_EQ(fac.GetCount(), 2);
    EXPECT_EQ(fac.Get(1)->FilterStr, "E|1-2\rYnnn:1-0|");
    EXPECT_FALSE(fac.Get(1)->CanTotalErr);
    EXPECT_FALSE(fac.TotalCanErr());

    // Names are matched as whole entries: 比分过滤 is not inside 冷门比分过滤|.
    std::string zcp = dir.File("b.zcp");
    WriteTextFile(zcp, "[过滤]\r\n冷门比分过滤=x\r\n比分过滤=y\r\n\r\n[容错]\r\n高级过滤=冷门比分过滤|\r\n总容错=n|1-2\r\n", true);
    ASSERT_TRUE(fac.LoadFromFile(zcp));
    EXPECT_TRUE(fac.Get(0)->CanTotalErr);
    EXPECT_FALSE(fac.Get(1)->CanTotalErr);
    bool on = true;
    int lo = 9, hi = 9;
    fac.GetTotalCanErr(on, lo, hi);
    EXPECT_FALSE(on);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

// Many entries load in file order; a name listed twice is one filter with the first value, and the
// tolerance list is matched by whole names.
TEST(FilterFactoryTest, LongFltFilesLoadEveryEntryInOrder) {
    TempDir dir;
    std::string text = "[过滤]\r\n", adv;
    for (int i = 0; i < 3000; ++i) {
        text += "导入" + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
        if (i % 2) adv += "导入" + std::to_string(i) + "|";
    }
    text += "导入7=again\r\n冷门过滤=first\r\n冷门过滤=second\r\n\r\n[容错]\r\n高级过滤=" + adv + "\r\n";
    const std::string flt = dir.File("big.flt");
    WriteTextFile(flt, text, true);
    TFilterFactory fac;
    ASSERT_TRUE(fac.LoadFromFile(flt));
    ASSERT_EQ(fac.GetCount(), 3001);
    for (int i : {0, 1, 7, 2999}) {
        EXPECT_EQ(fac.Get(i)->Name, "导入" + std::to_string(i));
        EXPECT_EQ(fac.Get(i)->FilterStr, "v" + std::to_string(i));
        EXPECT_EQ(fac.Get(i)->CanTotalErr, i % 2 == 1) << i;
    }
    EXPECT_EQ(fac.Find("冷门过滤"), fac.Get(3000));
    EXPECT_EQ(fac.Get(3000)->FilterStr, "first");
    EXPECT_EQ(fac.Find("导入30"), fac.Get(30));
    EXPECT_EQ(fac.Find("none"), nullptr);
}

TEST(FilterFactoryTest, LongConditionTextsGoToModFiles) {
    std::string shortText = "K|进球和值:YYnnnnnn:0~2";
    EXPECT_EQ(TFilterFactory::ConvertFltStrWhenSet(shortText, "分组场次过滤"), shortText);
    std::string longText;
    while (longText.size() < 3000) longText += "K|进球和值:YYnnnnnn:0~2\r\n";  // > 2000 characters
    std::string edit = TFilterFactory::ConvertFltStrWhenSet(longText, "分组场次过滤");
    ASSERT_NE(edit, longText);
    EXPECT_NE(edit.find("~分组场次过滤-"), std::string::npos);
    EXPECT_EQ(edit.substr(edit.size() - 4), ".mod");
    EXPECT_EQ(TFilterFactory::ConvertFltStrWhenGet(edit), longText);
    fs::remove(edit);
    EXPECT_EQ(TFilterFactory::ConvertFltStrWhenGet(edit), "");  // the file is gone
    EXPECT_EQ(TFilterFactory::ConvertFltStrWhenGet(".mod"), ".mod");  // only after the first character
    // 2000 Chinese characters are not longer than 2000 characters.
    std::string chinese;
    for (int i = 0; i < 2000; ++i) chinese += "中";
    EXPECT_EQ(TFilterFactory::ConvertFltStrWhenSet(chinese, "x"), chinese);
}

TEST(FilterFactoryTest, StoredFormOfConditionTexts) {
    EXPECT_EQ(FltStrToStored("a\r\nb\rc\nd"), "a;\x07" "b;c;\x07" "d");
    EXPECT_EQ(FltStrFromStored("a;\x07" "b;c"), "a\r\nb\rc");
    EXPECT_EQ(SplitFltLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace qzd
