/*
 * Parses a whole-yuan amount: blanks trimmed, one optional sign, then one to kMoneyDigits decimal
 * digits.
 */
#include "shell/Money.h"

#include "shell/Encoding.h"

namespace qzd {

bool ParseMoney(std::string_view text, TMoney& value) {
    text = TrimView(text);
    const size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::string_view digits = text.substr(sign);
    // A sign alone leaves digits empty and fails; eleven digits fail before any arithmetic.
    if (digits.empty() || digits.size() > static_cast<size_t>(kMoneyDigits)) return false;
    TMoney v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');  // at most ten digits: no overflow
    }
    value = sign && text[0] == '-' ? -v : v;
    return true;
}

}  // namespace qzd
