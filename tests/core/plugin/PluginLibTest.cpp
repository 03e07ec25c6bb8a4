/*
 * Checks how stored plug-in names become loadable files and how the loader vets them.
 * MapLibraryName swaps the name's suffix. ResolvePluginPath looks in the test's scratch
 * application folder before the build folder. TPluginLibrary::Load and LoadDllFltInfo refuse the
 * same libraries and give the same reason. FromPluginText converts text handed over by a plug-in.
 * The fixture tests run with `app` as the application folder and collect shown messages.
 */
#include <filesystem>

#include "PluginTestUtil.h"
#include "plugin/PluginRegistry.h"

namespace qzd::test {
namespace {

// Only a trailing ".dll", in any letter case, becomes ".so". The bare "dll" has no dot before it,
// so it stays as it is. Other suffixes and names already ending in ".so" are also returned
// unchanged.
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
    // The scratch application folder starts empty, so the shipped build-folder file is found. Once
    // a copy sits at app/Com/Flt/DemoFilter.so, that copy is preferred.
    EXPECT_EQ(ResolvePluginPath(stored), ShippedFilter("DemoFilter"));

    std::filesystem::create_directories(app / "Com/Flt");
    std::filesystem::copy_file(ShippedFilter("DemoFilter"), app / "Com/Flt/DemoFilter.so");
    EXPECT_EQ(ResolvePluginPath(stored), app / "Com/Flt/DemoFilter.so");
}

TEST_F(ResolvePluginPathTest, MissingRelativeLibraryPointsIntoTheAppFolderAndDriveLetterPathsStayAsWritten) {
    // A relative name that exists nowhere still resolves into the application folder, with forward
    // slashes and ".so". A drive-letter path comes back untouched, ".dll" included.
    EXPECT_EQ(ResolvePluginPath("Com\\Flt\\Nothing.dll"), app / "Com/Flt/Nothing.so");
    EXPECT_EQ(ResolvePluginPath("C:\\Flt\\x.dll"), "C:\\Flt\\x.dll");
}

// A library that others than its owner may change, or that lies in a folder they may write, is
// refused with a message naming the file and why; the loader never searches for a bare name.
TEST_F(ResolvePluginPathTest, LibrariesOthersMayChangeAreRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = app / "Com/Flt", lib = dir / "DemoFilter.so";
    fs::create_directories(dir);
    fs::copy_file(ShippedFilter("DemoFilter"), lib);
    // The folder starts at 0755, so in the first case nothing but the file's own bits decides.
    fs::permissions(dir, fs::perms(0755));
    struct Case {
        const char* what;
        fs::perms file, folder;
        const char* why;  // "" when it loads
    };
    // An empty `why` means the library must load. The sticky world-writable folder loads because
    // the file belongs to its owner.
    const Case cases[] = {
        {"owner only", fs::perms(0755), fs::perms(0755), ""},
        {"group may write the file", fs::perms(0775), fs::perms(0755), "可被其他用户改写（权限 0775）"},
        {"anyone may write the file", fs::perms(0757), fs::perms(0755), "可被其他用户改写（权限 0757）"},
        {"group may write the folder", fs::perms(0755), fs::perms(0775), "所在的文件夹"},
        {"anyone may write the folder", fs::perms(0755), fs::perms(0777), "所在的文件夹"},
        {"sticky folder, own file", fs::perms(0755), fs::perms(01777), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(lib, c.file);
        fs::permissions(dir, c.folder);
        TPluginLibrary l;
        const bool loaded = l.Load(lib.string());
        std::string message;
        // The stored backslash name resolves to `lib` itself, so the same refusal text must reach
        // `message`.
        LoadDllFltInfo("Com\\Flt\\DemoFilter.dll", pkFilter, message);
        if (*c.why == 0) {
            EXPECT_TRUE(loaded) << l.Error();
            EXPECT_EQ(message, "");
        } else {
            EXPECT_FALSE(loaded);
            // rfind at position 0 checks that the error begins with the prefix naming the full
            // path.
            EXPECT_EQ(l.Error().rfind("对不起，插件文件“" + lib.string() + "”", 0), 0u) << l.Error();
            EXPECT_NE(l.Error().find(c.why), std::string::npos) << l.Error();
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
    fs::permissions(dir, fs::perms(0755));

    // A name without a folder would be looked for along the system's library path.
    TPluginLibrary bare;
    EXPECT_FALSE(bare.Load("libc.so.6"));
    EXPECT_NE(bare.Error().find("不是完整的文件路径"), std::string::npos) << bare.Error();
    std::string message;
    // Drive-letter paths stay as written, so "C:libc.so.6" reaches the loader as a name without a
    // folder.
    LoadDllFltInfo("C:libc.so.6", pkFilter, message);
    EXPECT_NE(message.find("不是完整的文件路径"), std::string::npos) << message;
}

TEST(FromPluginText, GbkBecomesUtf8AndNullOrEndlessTextIsNoAnswer) {
    bool ok = false;
    EXPECT_EQ(FromPluginText("\xbd\xf8\xc7\xf2\xba\xcd\xd6\xb5", &ok), "进球和值");
    EXPECT_TRUE(ok);
    // A null pointer and over-long text both give "" with ok false; only `ok` tells them apart
    // from an empty answer.
    EXPECT_EQ(FromPluginText(nullptr, &ok), "");
    EXPECT_FALSE(ok);
    std::string huge(kMaxPluginText + 10, 'a');
    EXPECT_EQ(FromPluginText(huge.c_str(), &ok), "");
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace qzd::test
