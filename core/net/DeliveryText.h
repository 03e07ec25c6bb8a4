#pragma once
// Whether a delivery of the data update is text of its kind: statement lines (kinds 1, 2, 5, 6, 7),
// media tips (3) or an odds file (4). A server that answers a web page, binary bytes or a file cut
// off must fail the update rather than be imported as a delivery with fewer lines.
#include <string>
#include <string_view>

namespace qzd {

// "" when bytes (as delivered, before decoding) are text of the kind; otherwise what they are
// ("是网页（HTML），不是数据文件", "含有二进制内容，不是文本文件", "第 3 行不是 SQL 语句",
// "最后一行不完整（文件在中途被截断）", ...). Empty bytes are an empty delivery: "".
std::string CheckDeliveryText(int kind, std::string_view bytes);

}  // namespace qzd
