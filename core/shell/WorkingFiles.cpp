#include "shell/WorkingFiles.h"

#include "shell/ShareFunc.h"

namespace qzd {

int DeleteWorkingFiles(const std::string& folder) {
    if (folder.empty()) return 0;  // never the current folder by accident
    return DeleteSomeFiles(folder, "~*");
}

}  // namespace qzd
