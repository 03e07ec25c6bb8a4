#pragma once
// Shared fixture of the data tests: a fresh application folder with an empty lottery database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "data/Database.h"
#include "data/SampleData.h"

namespace qzd::test {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("qzd-data-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A file of the sample history shipped with the program (data/sample/ of the source tree).
inline std::string SampleFile(const std::string& rel) { return std::string(QZD_SOURCE_DATA_DIR) + "/sample/" + rel; }

// The sample history loaded once per test suite into a fresh application folder: loading it takes
// long, and the suites deriving from this only read it.
class SampleSuiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new std::filesystem::path(MakeTempDir("sample"));
        load_ = new TSampleLoad(LoadSampleData(home_->string(), nullptr, SampleFile("")));
        ASSERT_FALSE(load_->Failed) << load_->Message;
    }
    static void TearDownTestSuite() {
        dmLottery.Close();
        std::error_code ec;
        std::filesystem::remove_all(*home_, ec);
        delete home_;
        delete load_;
        home_ = nullptr;
        load_ = nullptr;
    }
    static const std::filesystem::path& Home() { return *home_; }
    static const TSampleLoad& Load() { return *load_; }

private:
    static inline std::filesystem::path* home_ = nullptr;
    static inline TSampleLoad* load_ = nullptr;
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = MakeTempDir("home");
        ASSERT_TRUE(OpenLotteryDatabase(home_.string())) << dmLottery.LastError();
    }
    void TearDown() override {
        dmLottery.Close();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    // Runs statements that must succeed (fixture set-up).
    void Exec(const std::string& sql, const DbParams& p = {}) {
        ASSERT_TRUE(dmLottery.ExecuteUpdate(sql, p)) << sql << ": " << dmLottery.LastSqlError();
    }
    void AddIssue(const std::string& issue, const std::string& endTime, const std::string& result) {
        Exec("INSERT INTO FL_Issue (LotIssue, EndTime, Result) VALUES (?, ?, ?)",
             {issue, endTime, result.empty() ? DbValue{} : DbValue{result}});
    }
    int64_t Count(const std::string& table) { return dmLottery.GetFirstValInt("SELECT COUNT(*) FROM " + table, -1); }

    std::filesystem::path home_;
};

}  // namespace qzd::test
