#pragma once
// Money in whole yuan (sales, prizes, stakes) and the arithmetic on it. Amounts are 64-bit from the
// database to every window and report; a sum or product that would not fit is refused, never
// wrapped.
#include <cstdint>
#include <string_view>

namespace qzd {

using TMoney = int64_t;

// The draw records carry number fields of at most ten digits; the editors take the same.
inline constexpr int kMoneyDigits = 10;
inline constexpr TMoney kMoneyMax = 9'999'999'999;

inline constexpr const char* kMsgMoneyOverflow = "对不起，奖金金额超出可计算的范围，无法计算！";

// A whole amount as the draw records write it: an optional sign and at most kMoneyDigits digits,
// blanks around it allowed. False (value untouched) for anything else, the empty text included.
bool ParseMoney(std::string_view text, TMoney& value);

// Checked arithmetic: false (result untouched) when the exact result does not fit 64 bits.
inline bool MoneyAdd(TMoney a, TMoney b, TMoney& sum) {
    TMoney r;
    if (__builtin_add_overflow(a, b, &r)) return false;
    sum = r;
    return true;
}
inline bool MoneyMul(int64_t count, TMoney amount, TMoney& product) {
    TMoney r;
    if (__builtin_mul_overflow(count, amount, &r)) return false;
    product = r;
    return true;
}

}  // namespace qzd
