#include <filesystem>

#include "PluginTestUtil.h"

namespace qzd::test {
namespace {

TEST(MapLibraryName, DllSuffixBecomesSoOthersStay) {
    const struct {
        const char* stored;
        const char* mapped;
    } cases[] = {
        {"Com\\Flt\\Demo.dll", "Com\\Flt\\Demo.so"},
        {"Com\\Flt\\Demo.DLL", "Com\\Flt\\Demo.so"},
        {"Com\\Flt\\Demo.bit", "Com\\Flt\\Demo.bit"},
        {"/opt/x.so", "/opt/x.so"},
        {"dll", "dll"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapLibraryName(c.stored), c.mapped) << c.stored;
}

class ResolvePluginPathTest : public PluginTest {};

TEST_F(ResolvePluginPathTest, ShippedPluginIsFoundInTheBuildFolderUntilTheAppFolderHasOne) {
    const std::string stored = "Com\\Flt\\DemoFilter.dll";
    EXPECT_EQ(ResolvePluginPath(stored), ShippedFilter("DemoFilter"));

    std::filesystem::create_directories(app / "Com/Flt");
    std::filesystem::copy_file(ShippedFilter("DemoFilter"), app / "Com/Flt/DemoFilter.so");
    EXPECT_EQ(ResolvePluginPath(stored), app / "Com/Flt/DemoFilter.so");
}

TEST_F(ResolvePluginPathTest, MissingRelativeLibraryPointsIntoTheAppFolderAndDriveLetterPathsStayAsWritten) {
    EXPECT_EQ(ResolvePluginPath("Com\\Flt\\Nothing.dll"), app / "Com/Flt/Nothing.so");
    EXPECT_EQ(ResolvePluginPath("C:\\Flt\\x.dll"), "C:\\Flt\\x.dll");
}

TEST(FromPluginText, GbkBecomesUtf8AndNullOrEndlessTextIsNoAnswer) {
    bool ok = false;
    EXPECT_EQ(FromPluginText("\xbd\xf8\xc7\xf2\xba\xcd\xd6\xb5", &ok), "进球和值");
    EXPECT_TRUE(ok);
    EXPECT_EQ(FromPluginText(nullptr, &ok), "");
    EXPECT_FALSE(ok);
    std::string huge(kMaxPluginText + 10, 'a');
    EXPECT_EQ(FromPluginText(huge.c_str(), &ok), "");
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace qzd::test
