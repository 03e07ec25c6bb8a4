// The undo journal: recording, undo and redo over snapshot files, and damaged snapshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModelTestUtil.h"
#include "model/ChipStream.h"
#include "model/UnDoList.h"
#include "shell/ShareFunc.h"

namespace qzd {
namespace {

using test::Texts;

std::vector<std::string> One(const std::string& t) { return {t}; }

void Replace(TChipStream& s, const std::string& text) {
    s.Clear();
    s.Add(text);
}

TEST(UnDoListTest, SnapshotsAreRegisteredTemporaryFiles) {
    TUnDoList undo;
    EXPECT_TRUE(undo.Enabled);
    EXPECT_EQ(undo.MaxRecord(), 5);
    ASSERT_EQ(undo.FileNames().size(), 5u);
    const auto registered = TempFileList().Files();
    for (size_t i = 0; i < 5; ++i) {
        const std::string& name = undo.FileNames()[i];
        const std::string tail = "~undo" + std::to_string(i + 1) + ".tmp";
        EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
        EXPECT_EQ(name.rfind(AppDir(), 0), 0u) << name;  // the program's own folder, not the shared one
        EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
    }
    EXPECT_NE(undo.FileNames()[0], TUnDoList().FileNames()[0]);  // unique per journal
    undo.SetMaxRecord(7);
    EXPECT_EQ(undo.FileNames().size(), 7u);
    undo.SetMaxRecord(0);
    EXPECT_EQ(undo.MaxRecord(), 1);
}

TEST(UnDoListTest, UndoThenRedoGivesTheChangedSetBack) {
    TChipStream s;
    s.Add("00000000");
    TUnDoList undo(true, 5, &s);
    ASSERT_TRUE(undo.DoRecord());
    Replace(s, "(01)1111111");
    EXPECT_FALSE(undo.Back());  // back at the start: no further undo
    EXPECT_TRUE(undo.LastError().empty());
    EXPECT_EQ(Texts(s), One("00000000"));
    EXPECT_EQ(s.LineTotal, 1);
    EXPECT_FALSE(undo.Next());  // nothing beyond
    EXPECT_EQ(Texts(s), One("(01)1111111"));
    EXPECT_EQ(s.LineTotal, 2);
    EXPECT_FALSE(undo.Next());
    EXPECT_EQ(Texts(s), One("(01)1111111"));
}

TEST(UnDoListTest, WalksSeveralStepsWithinTheDepth) {
    TChipStream s;
    TUnDoList undo(true, 3, &s);
    const std::vector<std::string> states{"00000000", "11111111", "22222222", "33333333"};
    Replace(s, states[0]);
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(undo.DoRecord());
        Replace(s, states[i]);
    }
    // current = top = 3 with a ring of 3 snapshots: two undos are possible.
    EXPECT_TRUE(undo.Back());
    EXPECT_EQ(Texts(s), One(states[2]));
    EXPECT_FALSE(undo.Back());  // the depth is used up
    EXPECT_EQ(Texts(s), One(states[1]));
    EXPECT_TRUE(undo.Next());
    EXPECT_EQ(Texts(s), One(states[2]));
    EXPECT_FALSE(undo.Next());
    EXPECT_EQ(Texts(s), One(states[3]));
    // A new record after an undo cuts off the redo.
    undo.Back();
    ASSERT_TRUE(undo.DoRecord());
    EXPECT_FALSE(undo.Next());
}

TEST(UnDoListTest, DisabledJournalDoesNothing) {
    TChipStream s;
    s.Add("00000000");
    TUnDoList undo(false, 5, &s);
    EXPECT_FALSE(undo.DoRecord());
    EXPECT_FALSE(undo.Back());
    EXPECT_FALSE(undo.Next());
    EXPECT_EQ(std::filesystem::file_size(undo.FileNames()[0]), 0u);  // made empty with its name, never written
}

TEST(UnDoListTest, DamagedOrMissingSnapshotIsReportedAndTheSetKept) {
    struct Case {
        const char* what;
        bool remove;
        std::string bytes;
    };
    const Case cases[] = {
        {"missing", true, ""},
        {"truncated", false, std::string(20, '\0')},
        {"garbage", false, "not a result file at all, just text"},
    };
    for (const auto& c : cases) {
        TChipStream s;
        s.Add("00000000");
        TUnDoList undo(true, 5, &s);
        ASSERT_TRUE(undo.DoRecord());
        Replace(s, "(23)2222222");
        if (c.remove)
            std::filesystem::remove(undo.FileNames()[0]);
        else
            test::WriteBytes(undo.FileNames()[0], c.bytes);
        EXPECT_FALSE(undo.Back()) << c.what;
        EXPECT_EQ(undo.LastError(), "打开文件失败！\r\n文件格式错误或文件已损坏！") << c.what;
        EXPECT_FALSE(undo.LastDetail().empty()) << c.what;
        EXPECT_EQ(Texts(s), One("(23)2222222")) << c.what;
        EXPECT_EQ(s.LineTotal, 2) << c.what;
        EXPECT_EQ(undo.Current(), 1) << c.what;  // the journal did not move
        // The set it saved on the way can still be reached once the snapshot is sound again.
        Replace(s, "00000000");
        ASSERT_TRUE(s.SaveToBinFile(undo.FileNames()[0]));
        Replace(s, "(23)2222222");
        EXPECT_FALSE(undo.Back());
        EXPECT_TRUE(undo.LastError().empty());
        EXPECT_EQ(Texts(s), One("00000000"));
        EXPECT_FALSE(undo.Next());
        EXPECT_EQ(Texts(s), One("(23)2222222"));
    }
}

}  // namespace
}  // namespace qzd
