// Money: the amounts of the draw records and the checked arithmetic on them.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "shell/Money.h"

namespace qzd {
namespace {

TEST(MoneyTest, ParsesTheDrawRecordsNumbers) {
    struct Case {
        std::string text;
        bool ok;
        TMoney value;
    };
    // Accepts an optional sign and up to ten digits, with blanks only at the ends; "9999999999" is
    // kMoneyMax, so eleven digits are refused.
    const Case cases[] = {
        {"0", true, 0},
        {" 2147483648 ", true, 2147483648},
        {"+5000000000", true, 5000000000},
        {"9999999999", true, kMoneyMax},
        {"-9999999999", true, -kMoneyMax},
        {"10000000000", false, 0},  // eleven digits
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"+-5", false, 0},
        {"1 000", false, 0},
    };
    for (const auto& c : cases) {
        TMoney v = -1;
        EXPECT_EQ(ParseMoney(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;  // a refused text leaves the value alone
    }
}

TEST(MoneyTest, ArithmeticRefusesWhatDoesNotFit) {
    constexpr TMoney kMax = std::numeric_limits<TMoney>::max();
    TMoney r = 7;
    // 65536 times kMoneyMax still fits the type, so the checked multiply succeeds and stores the
    // product.
    EXPECT_TRUE(MoneyMul(65536, kMoneyMax, r));
    EXPECT_EQ(r, 65536 * kMoneyMax);
    EXPECT_TRUE(MoneyAdd(kMax - 1, 1, r));
    EXPECT_EQ(r, kMax);

    r = 7;
    // Each call overflows and returns false; r was set to 7 first to show that a refused operation
    // leaves it unchanged.
    EXPECT_FALSE(MoneyMul(kMax / kMoneyMax + 1, kMoneyMax, r));
    EXPECT_FALSE(MoneyMul(-2, kMax, r));
    EXPECT_FALSE(MoneyAdd(kMax, 1, r));
    EXPECT_FALSE(MoneyAdd(std::numeric_limits<TMoney>::min(), -1, r));
    EXPECT_EQ(r, 7);  // untouched
}

}  // namespace
}  // namespace qzd
