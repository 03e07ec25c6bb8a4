/*
 * Tests filters backed by plug-in libraries, driven through TFilterFactory. A filter is added by
 * name and library, or by a name listed in the settings. Its condition goes into FilterStr, and
 * Prepare must succeed before lines are run. Each line is set with SetCurLineText and read back
 * through CurLine, so Execute and CalcErrTimes always judge the current line. The shared messages
 * list collects what the user was shown, and a question callback passed to Prepare stands in for
 * the user's answer.
 */
#include <filesystem>

#include "PluginTestUtil.h"
#include "filter/FilterFactory.h"
#include "plugin/DllFilter.h"
#include "shell/IniFile.h"

namespace qzd::test {
namespace {

// Sets the current line before Execute so that Execute and the text view it is given agree;
// Execute folds any failure count above zero into 1.
int RunLine(TFilter& f, const std::string& line) {
    SetCurLineText(line);
    return f.Execute(CurLine().TextView());
}

// The plug-in's own failure count, before "count failures as one".
int RawCount(TFilter& f, const std::string& line) {
    SetCurLineText(line);
    return f.CalcErrTimes(CurLine().TextView(), 1);
}

class DllFilterTest : public PluginTest {
protected:
    // The reference dynamic_cast throws std::bad_cast if Add made a filter that is not a plug-in
    // filter, so the returned reference is always a TDllFilterBase.
    TDllFilterBase& AddPlugin(const std::string& name, const std::string& lib, const std::string& cond) {
        TFilter* f = factory.Add(name, lib);
        EXPECT_NE(f, nullptr);
        f->FilterStr = cond;
        return dynamic_cast<TDllFilterBase&>(*f);
    }
    TFilterFactory factory;
};

// Each shipped filter plug-in on known lines: (library, condition, line, its failure count).
TEST_F(DllFilterTest, ShippedPluginsAnswerTheirConditionsOnKnownLines) {
    // Worked rows: DemoFilter "3~5" on "01110000" sums to 3 (in range, 0 failures), and on
    // "33000000" sums to 6 (1 failure). DemoOldFilter "0:2~4" on "00000111" counts five zeros,
    // outside 2~4. DemoBitFilter with every set "0" on "30000012" fails positions 1, 7 and 8,
    // which gives 3.
    const struct {
        const char* lib;
        const char* cond;
        const char* line;
        int failures;
    } cases[] = {
        // newer interface, code form: goal sum in range
        {"DemoFilter", "3~5", "00000000", 1},
        {"DemoFilter", "3~5", "01110000", 0},
        {"DemoFilter", "3~5", "11111000", 0},
        {"DemoFilter", "3~5", "33000000", 1},
        // older interface, line text: count of code 0
        {"DemoOldFilter", "0:2~4", "00001111", 0},
        {"DemoOldFilter", "0:2~4", "00000111", 1},
        {"DemoOldFilter", "0:2~4", "01111111", 1},
        // bit form only: positions outside their sets
        {"DemoBitFilter", "0,0,0,0,0,0,0,0", "00000000", 0},
        {"DemoBitFilter", "0,0,0,0,0,0,0,0", "30000012", 3},
        {"DemoBitFilter", "01,0123,3,3,0,0,0,0", "13330000", 0},
    };
    for (const auto& c : cases) {
        // A new factory for each case, so every library is loaded fresh and no condition is
        // carried over from the case before.
        TFilterFactory fac;
        TFilter* f = fac.Add("p", ShippedFilter(c.lib));
        ASSERT_NE(f, nullptr);
        f->FilterStr = c.cond;
        ASSERT_TRUE(fac.Prepare(nullptr)) << c.lib << " " << c.cond;
        EXPECT_EQ(RawCount(*f, c.line), c.failures) << c.lib << " " << c.cond << " " << c.line;
        // The filter result is only pass or fail: RawCount 3 still gives Execute 1.
        EXPECT_EQ(RunLine(*f, c.line), c.failures ? 1 : 0) << c.lib << " " << c.cond << " " << c.line;
    }
    EXPECT_TRUE(messages.empty());
}

// The plug-in cannot read "five to three". Prepare shows the plug-in's own message once and asks
// once, naming the filter. Answering true lets Prepare succeed with that filter left out.
TEST_F(DllFilterTest, BadConditionAsksTheQuestionWithThePluginsOwnWord) {
    AddPlugin("和值", ShippedFilter("DemoFilter"), "five to three");
    std::vector<std::string> asked;
    EXPECT_TRUE(factory.Prepare([&](const std::string& q) {
        asked.push_back(q);
        return true;
    }));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::string("和值") + kFltPrepareQuestion);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "对不起，过滤条件格式错误！");
    EXPECT_FALSE(factory.IsDelete("00000000"));  // skipped: takes no part in the run
}

// Three load faults: no file, a library without the execute entry, and a function plug-in given as
// a filter. Each reports its message already at Add, before Prepare. The filter then passes every
// line and cannot be opened, while the factory still prepares.
TEST_F(DllFilterTest, FaultyLibrariesGiveTheirMessagesAndStayHarmless) {
    const std::string missing = app / "Com/Flt/Gone.so";
    const struct {
        std::string lib;
        std::string message;
    } cases[] = {
        {missing, std::string(kMsgFltPluginLoadFailed) + missing},
        {BrokenPlugin("no_execute"), std::string(kMsgEntryLookupFailed) + BrokenPlugin("no_execute")},
        {ShippedFunc("DemoFunc"), std::string(kMsgEntryLookupFailed) + ShippedFunc("DemoFunc")},
    };
    for (const auto& c : cases) {
        messages.clear();
        TFilterFactory fac;
        auto& f = dynamic_cast<TDllFilterBase&>(*fac.Add("x", c.lib));
        EXPECT_EQ(f.LoadMessage(), c.message);
        ASSERT_EQ(messages.size(), 1u) << c.lib;
        EXPECT_EQ(messages[0], c.message);
        EXPECT_TRUE(fac.Prepare(nullptr));
        EXPECT_EQ(RunLine(f, "01230123"), 0);
        EXPECT_FALSE(f.Open());
    }
}

TEST_F(DllFilterTest, GarbageOrSlowAnswersRefuseTheFilterAtPreparation) {
    const struct {
        const char* fault;
        const char* message;
    } cases[] = {
        {"negative", "对不起，过滤插件的回答无法识别!\r\n"},
        {"slow", "对不起，过滤插件运行太慢!\r\n"},
    };
    for (const auto& c : cases) {
        messages.clear();
        TFilterFactory fac;
        fac.Add("x", BrokenPlugin(c.fault));
        int asked = 0;
        // The comma operator counts the question and then answers no, which makes Prepare fail.
        EXPECT_FALSE(fac.Prepare([&](const std::string&) { return ++asked, false; })) << c.fault;
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(messages.size(), 1u) << c.fault;
        EXPECT_EQ(messages[0], c.message + BrokenPlugin(c.fault));
    }
}

// Prepare tries the plug-in on a line of its own; the user's current line must keep its text.
TEST_F(DllFilterTest, PreparationTrialLeavesTheCurrentLineAlone) {
    AddPlugin("和值", ShippedFilter("DemoFilter"), "3~5");
    SetCurLineText("12301230");
    ASSERT_TRUE(factory.Prepare(nullptr));
    EXPECT_EQ(std::string(CurLine().TextView()), "12301230");
}

// PassedLines is read from the same library path as the filter. Its rise of exactly 2 over the two
// Execute calls shows both lines reached the module that the filter uses.
TEST_F(DllFilterTest, NewerInterfaceWinsWhenBothAreExportedAndGetsTheLineByAddress) {
    auto& f = AddPlugin("both", BrokenPlugin("both_interfaces"), "");
    EXPECT_TRUE(f.NewInterface());
    ASSERT_TRUE(factory.Prepare(nullptr));
    TPluginLibrary same(BrokenPlugin("both_interfaces"));  // the module the filter loaded
    auto passed = same.Entry<int32_t (*)()>("PassedLines");
    ASSERT_NE(passed, nullptr);
    const int before = passed();
    EXPECT_EQ(RunLine(f, "01230123"), 1);
    EXPECT_EQ(RunLine(f, "11230123"), 0);
    EXPECT_EQ(passed() - before, 2);
}

// "00000000" sums to 0, which passes 0~2 and fails 6~24; "33000000" sums to 6, the reverse. Each
// filter answers only by its own condition, so the two conditions do not mix.
TEST_F(DllFilterTest, TwoFiltersOnOneLibraryKeepSeparateModulesAndConditions) {
    auto& a = AddPlugin("和值甲", ShippedFilter("DemoFilter"), "0~2");
    auto& b = AddPlugin("和值乙", ShippedFilter("DemoFilter"), "6~24");
    ASSERT_TRUE(factory.Prepare(nullptr));
    EXPECT_EQ(RunLine(a, "00000000"), 0);
    EXPECT_EQ(RunLine(b, "00000000"), 1);
    EXPECT_EQ(RunLine(a, "33000000"), 1);
    EXPECT_EQ(RunLine(b, "33000000"), 0);

    // The second one runs from a private copy in the application folder, gone with the filter.
    auto copies = [&] {
        int n = 0;
        // rfind with position 0 is a starts-with test on the "~dll" prefix.
        for (const auto& name : ListDir(app.Path())) n += name.rfind("~dll", 0) == 0;
        return n;
    };
    EXPECT_EQ(copies(), 1);
    factory.Clear();
    EXPECT_EQ(copies(), 0);
}

// The settings value holds fields split by "&_&", the last being the library path. The row filter
// and the settings filter on that library still answer by their own conditions. A second Add with
// the same name and library returns the existing filter, so the count stays 2.
TEST_F(DllFilterTest, ARowAndASettingsEntryOnOneLibraryAreTwoModulesAndANameIsAddedOnce) {
    TExtIniFile ini(app / "qzd.ini");
    ini.WriteString(kFltPluginSection, "设置里的", "1.0&_&qzd&_&Com\\Flt\\DemoFilter.dll");
    factory.SetSettingsFile(&ini);
    auto& row = AddPlugin("行上的", ShippedFilter("DemoFilter"), "0~2");
    auto* entry = dynamic_cast<TDllFilterBase*>(factory.Add("设置里的"));
    ASSERT_NE(entry, nullptr);
    entry->FilterStr = "6~24";
    EXPECT_EQ(factory.Add("行上的", ShippedFilter("DemoFilter")), &row);  // found, not made again
    EXPECT_EQ(factory.GetCount(), 2);
    ASSERT_TRUE(factory.Prepare(nullptr));
    EXPECT_EQ(RunLine(row, "00000000"), 0);
    EXPECT_EQ(RunLine(*entry, "00000000"), 1);
}

TEST_F(DllFilterTest, DebugRecordsOfBothInterfacesAndAGarbledOne) {
    auto& sum = AddPlugin("和值", ShippedFilter("DemoFilter"), "3~5");
    auto& old = AddPlugin("个数", ShippedFilter("DemoOldFilter"), "0:2~4");
    auto& bad = AddPlugin("坏", BrokenPlugin("bad_debug"), "");
    ASSERT_TRUE(factory.Prepare(nullptr));

    // rec is reused across the three calls. The older interface fills Message, not Items, and its
    // TotalErr is 1 again. The garbled record clears Items.
    TDebugResult rec;
    SetCurLineText("33000000");
    sum.Debug("33000000", true, rec);
    ASSERT_EQ(rec.Items.size(), 1u);
    EXPECT_EQ(rec.Items[0].Condition, "进球和值:3~5");
    EXPECT_EQ(rec.Items[0].Value, "6");
    EXPECT_TRUE(rec.Items[0].Failed);
    EXPECT_EQ(rec.TotalErr, 1);

    SetCurLineText("00000111");
    old.Debug("00000111", false, rec);
    EXPECT_EQ(rec.Message, "0的个数=5 (2~4) X");
    EXPECT_EQ(rec.TotalErr, 1);

    bad.Debug("00000111", true, rec);
    EXPECT_EQ(rec.Message, "对不起，过滤插件的调试记录无法识别!\r\n" + BrokenPlugin("bad_debug"));
    EXPECT_TRUE(rec.Items.empty());
}

TEST_F(DllFilterTest, OpenAsksTheHostsAssistantAndTakesTheRangeBack) {
    auto& f = AddPlugin("和值", ShippedFilter("DemoFilter"), "3~5");
    std::string askedName, askedSetting;
    // StatHook is static, so it is reset at the end of the test; otherwise it would leak into
    // later tests. Open passes the filter, the plug-in's own name and the current condition. A
    // nonempty return becomes FilterStr.
    TDllFilterBase::StatHook() = [&](TFilter& who, const std::string& name, const std::string& setting, int) {
        EXPECT_EQ(&who, &f);
        askedName = name;
        askedSetting = setting;
        return std::string("4~9");
    };
    EXPECT_TRUE(f.Open());
    EXPECT_EQ(askedName, "进球和值");
    EXPECT_EQ(askedSetting, "3~5");
    EXPECT_EQ(f.FilterStr, "4~9");

    // An empty answer counts as a cancel: Open returns false and FilterStr keeps "4~9".
    TDllFilterBase::StatHook() = [](TFilter&, const std::string&, const std::string&, int) { return std::string(); };
    EXPECT_FALSE(f.Open());  // cancelled in the assistant
    EXPECT_EQ(f.FilterStr, "4~9");
    TDllFilterBase::StatHook() = nullptr;
}

// An entry with only two fields names no library, so Add gives null instead of a filter that
// cannot load.
TEST_F(DllFilterTest, NameListedInTheSettingsBecomesAPluginFilterAndAnEntryWithoutLibraryGivesNone) {
    TExtIniFile ini(app / "qzd.ini");
    ini.WriteString(kFltPluginSection, "和值插件", "1.0&_&qzd&_&Com\\Flt\\DemoFilter.dll");
    ini.WriteString(kFltPluginSection, "残缺", "1.0&_&qzd");
    factory.SetSettingsFile(&ini);
    auto* f = dynamic_cast<TDllFilterBase*>(factory.Add("和值插件"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->LibPath(), ShippedFilter("DemoFilter"));
    EXPECT_TRUE(f->LoadMessage().empty());
    EXPECT_EQ(factory.Add("残缺"), nullptr);
}

}  // namespace
}  // namespace qzd::test
