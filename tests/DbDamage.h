#pragma once
// Damage for the tests of a damaged database: one flipped byte in the middle of the page where a
// table or index of the lottery database starts (the page every read of it passes through).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "data/Database.h"
#include "model/LotteryGlobals.h"

namespace qzd::test {

// The page size of the lottery database (set when it is opened).
inline constexpr int64_t kDbPageSize = 4096;

// Flips one byte of the root page of object (a table or index name) in the database file (keyed
// with the default password); answers that page's number, 0 when the object is not there.
inline int64_t DamageRootPage(const std::string& dbFile, const std::string& object) {
    int64_t page = 0;
    {
        TdmLottery db;
        if (!db.Open(dbFile, DefaultDbPassword())) return 0;
        page = db.GetFirstValInt("SELECT rootpage FROM sqlite_master WHERE name=?", 0, {object});
    }
    if (page <= 1) return 0;  // never the header page
    std::fstream f(dbFile, std::ios::in | std::ios::out | std::ios::binary);
    const int64_t at = (page - 1) * kDbPageSize + kDbPageSize / 2;
    f.seekg(at);
    char c = 0;
    f.get(c);
    f.seekp(at);
    f.put(static_cast<char>(c ^ 0x10));
    return f.good() ? page : 0;
}

}  // namespace qzd::test
