#include "ValidateForms.h"
#include "validate/BatchFilter.h"

namespace qzd::gui {

TfrmBatZsmFltValidate::TfrmBatZsmFltValidate(TfrmMain* main, TFilterFactoryBase& filters, std::vector<std::string> files,
                                             QWidget* parent)
    : TfrmFltValidateBase(main, QStringLiteral("批量超媒过滤校验"), parent), filters_(filters), files_(std::move(files)) {
    setObjectName("frmBatZsmFltValidate");
}

bool TfrmBatZsmFltValidate::FilterValidate(const TArrBinChipF& lines, bool showAll, std::string& html, std::string& msg) {
    TBatchCheck c;
    if (!RunValidateWork([&](IProgress& p) { c = CheckMediaBatch(filters_, lines.data(), lines.size(), p); }))
        return false;
    html = MediaBatchCheckHtml(c, files_, showAll);
    // A cancel still shows the lines walked so far, then says the check was cut short.
    if (c.Cancelled) msg = kMsgMediaBatchCheckCancelled;
    return true;
}

}  // namespace qzd::gui
