#pragma once
// The result stream reads and writes the formatted report and the media lists through hooks, since
// those formats live above it. The programs install them once at start-up; calling again is harmless.
namespace qzd {

void InstallResultFileHooks();

}  // namespace qzd
