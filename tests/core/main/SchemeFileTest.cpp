#include "main/SchemeFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "chip/Chip.h"
#include "filter/FilterFactory.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {
namespace {

namespace fs = std::filesystem;

class SchemeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qzd-scheme-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        chip.Issue = "2026150";
        chip.Chip = "310,32,0,31,01,12,3,03";
        chip.ChipMode = "分组胆拖";
        chip.ChipSet = "YYYYnnnn:1-3";
        TFilter* f = filters.Add("断点过滤");
        ASSERT_NE(f, nullptr);
        f->FilterStr = "E|0-1\rK|断点数:YYYYnnnn:1~3";
        f->CanTotalErr = true;
        filters.SetTotalCanErr(true, 1, 3);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    size_t EntriesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
    TChip chip;
    TFilterFactory filters;
};

TEST_F(SchemeFileTest, SchemeRoundTrip) {
    const std::string file = File("a.zcp");
    ASSERT_TRUE(SaveSchemeFile(file, &chip, &filters));
    EXPECT_EQ(EntriesInFolder(), 1u);  // no temporary file is left beside it

    TChip chipBack;
    TFilterFactory filtersBack;
    ASSERT_TRUE(LoadSchemeFile(file, &chipBack, &filtersBack));
    EXPECT_EQ(chipBack.Issue, "2026150");
    EXPECT_EQ(chipBack.Chip, chip.Chip);
    EXPECT_EQ(chipBack.ChipMode, "分组胆拖");
    EXPECT_EQ(chipBack.ChipSet, "YYYYnnnn:1-3");
    ASSERT_EQ(filtersBack.GetCount(), 1);
    EXPECT_EQ(filtersBack.Get(0)->Name, "断点过滤");
    EXPECT_EQ(filtersBack.Get(0)->FilterStr, filters.Get(0)->FilterStr);
    EXPECT_TRUE(filtersBack.Get(0)->CanTotalErr);
    EXPECT_TRUE(filtersBack.TotalCanErr());
    EXPECT_EQ(filtersBack.TotalCanErrMax(), 3);
}

// A save replaces the file by the given parts: nothing of the older file survives, whichever
// parts it held.
TEST_F(SchemeFileTest, SaveReplacesTheWholeFile) {
    const std::string file = File("b.zcp");
    ASSERT_TRUE(WriteTextFile(file, "[投注]\r\n彩票期号=2000001\r\n旧键=x\r\n\r\n[过滤]\r\n号码和值过滤=1\r\n\r\n[别的]\r\na=1\r\n"));
    struct Case {
        const TChipBase* chip;
        const TFilterFactoryBase* filters;
        bool chipSection, filterSection;
    } cases[] = {{&chip, &filters, true, true}, {&chip, nullptr, true, false}, {nullptr, &filters, false, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveSchemeFile(file, c.chip, c.filters));
        TExtIniFile ini(file, false);
        EXPECT_EQ(ini.SectionExists("投注"), c.chipSection);
        EXPECT_EQ(ini.SectionExists("过滤"), c.filterSection);
        EXPECT_EQ(ini.SectionExists("容错"), c.filterSection);
        EXPECT_FALSE(ini.SectionExists("别的"));
        EXPECT_FALSE(ini.ValueExists("投注", "旧键"));
        EXPECT_FALSE(ini.ValueExists("过滤", "号码和值过滤"));
    }
}

TEST_F(SchemeFileTest, FailuresAreReported) {
    // A target that cannot be written (its folder is missing; a folder stands in its place).
    EXPECT_FALSE(SaveSchemeFile(File("missing/x.zcp"), &chip, &filters));
    fs::create_directories(File("dir.zcp"));
    EXPECT_FALSE(SaveSchemeFile(File("dir.zcp"), &chip, &filters));
    EXPECT_TRUE(fs::is_directory(File("dir.zcp")));

    TChip back;
    EXPECT_FALSE(LoadSchemeFile(File("none.zcp"), &back, &filters));
    EXPECT_EQ(filters.GetCount(), 1);  // untouched
    // A filter-settings file has no bet part: it loads as filters, not as a scheme.
    const std::string flt = File("f.zcp");
    ASSERT_TRUE(SaveSchemeFile(flt, nullptr, &filters));
    EXPECT_FALSE(LoadSchemeFile(flt, &back, nullptr));
    TFilterFactory only;
    EXPECT_TRUE(LoadSchemeFile(flt, nullptr, &only));
    EXPECT_EQ(only.GetCount(), 1);
}

// Files that must not reach the window: an issue that is no issue number, a code the game does
// not have, a compound bet short of positions, no bet part at all.
const char* const kDamagedSchemes[] = {
    "[投注]\r\n彩票期号=abc\r\n投注复式=3,1,0,3,1,0,3,1\r\n\r\n[过滤]\r\n断点过滤=E|0-1\r\n",
    "[投注]\r\n彩票期号=2026151\r\n投注复式=9,1,0,3,1,0,3,1\r\n\r\n[过滤]\r\n断点过滤=E|0-1\r\n",
    "[投注]\r\n彩票期号=2026151\r\n投注复式=3,1,0\r\n\r\n[过滤]\r\n断点过滤=E|0-1\r\n",
    "[过滤]\r\n号码和值过滤=1\r\n",
};

// A damaged scheme is refused as a whole: generator and filter set keep what they held.
TEST_F(SchemeFileTest, DamagedSchemeChangesNothing) {
    const std::string file = File("bad.zcp");
    for (const char* text : kDamagedSchemes) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteTextFile(file, text));
        TFilterFactory held;
        held.Add("号码和值过滤");
        EXPECT_FALSE(LoadSchemeFile(file, &chip, &held));
        EXPECT_EQ(chip.Issue, "2026150");
        EXPECT_EQ(chip.Chip, "310,32,0,31,01,12,3,03");
        EXPECT_EQ(chip.ChipMode, "分组胆拖");
        ASSERT_EQ(held.GetCount(), 1);
        EXPECT_EQ(held.Get(0)->Name, "号码和值过滤");
    }
}

// Read aside, a damaged scheme gives its reason and no scheme; a sound one gives the scheme, and
// a filter-settings file needs no bet part.
TEST_F(SchemeFileTest, ReadAsideGivesAnErrorOrTheWholeScheme) {
    const std::string file = File("read.zcp");
    for (const char* text : kDamagedSchemes) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteTextFile(file, text));
        const TSchemeRead r = ReadSchemeFile(file, true);
        EXPECT_FALSE(r.Scheme.has_value());
        EXPECT_FALSE(r.Error.empty());
    }
    EXPECT_FALSE(ReadSchemeFile(File("none.zcp"), false).Scheme.has_value());
    ASSERT_TRUE(WriteTextFile(file, kDamagedSchemes[3]));
    EXPECT_TRUE(ReadSchemeFile(file, false).Scheme.has_value());

    ASSERT_TRUE(SaveSchemeFile(file, &chip, &filters));
    const TSchemeRead r = ReadSchemeFile(file, true);
    ASSERT_TRUE(r.Scheme.has_value()) << r.Error;
    TChip back;
    TFilterFactory backFilters;
    r.Scheme->Apply(&back, &backFilters);
    EXPECT_EQ(back.Issue, "2026150");
    EXPECT_EQ(back.Chip, chip.Chip);
    ASSERT_EQ(backFilters.GetCount(), 1);
    EXPECT_EQ(backFilters.Get(0)->Name, "断点过滤");
}

}  // namespace
}  // namespace qzd
