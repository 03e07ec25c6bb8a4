#pragma once
// Shared set-up of the plug-in host tests: a scratch application folder, the messages the host
// shows, and the plug-ins built with the program (shipped ones and the faulty test ones).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell/ShellTestUtil.h"
#include "plugin/PluginLib.h"
#include "shell/AppPaths.h"

namespace qzd::test {

inline std::string ShippedFilter(const char* base) { return BuiltPlugin("Flt", base); }
inline std::string ShippedFunc(const char* base) { return BuiltPlugin("Func", base); }
inline std::string BrokenPlugin(const char* fault) { return BuildPluginDir() + "tests/plugins/Broken_" + fault + ".so"; }

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppDir(app.Path());
        PluginMessageSink() = [this](const std::string& text) { messages.push_back(text); };
    }
    void TearDown() override {
        PluginMessageSink() = nullptr;
        SetAppDir("");
    }

    TTempDir app;
    std::vector<std::string> messages;
};

}  // namespace qzd::test
