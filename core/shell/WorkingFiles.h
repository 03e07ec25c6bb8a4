#pragma once
// The working files of the application folder: every file whose name begins with "~" (the
// result-handling files, the validation page, undo snapshots). They only make sense while the
// program runs, so they go when the main window closes.
#include <string>

namespace qzd {

// Deletes the files of folder whose names begin with "~" (folders are left; a link is removed,
// never what it points to). Failures are ignored; answers how many went.
int DeleteWorkingFiles(const std::string& folder);

}  // namespace qzd
