#pragma once
// Lays out a sample history (data/sample) as a data-server site: the static tree a web server
// serves to the data update (status, since, data/xml/ deliveries per year and per issue, the
// software information, the picture ads and, when a cover-table folder is given, the cover-table
// archive down/qzd/Matrix.zip), and the manifest data/manifest.txt that lists every file with its
// size and SHA-256.
#include <string>

namespace qzd {

struct TSiteOptions {
    std::string SampleDir;  // the sample history: league/league.sql, history/{issues,fixtures}.sql, odds/, media/
    std::string OutDir;     // the site's root folder (created)
    std::string MatrixDir;  // cover tables to pack as down/qzd/Matrix.zip ("" = none)
    long long Since = 0;    // the data mark; 0: the draw date of the newest drawn issue as yyyymmdd
    bool Manifest = true;   // write data/manifest.txt
};

struct TSiteResult {
    bool Ok = false;
    int Files = 0;
    std::string Message;
};

TSiteResult BuildDataSite(const TSiteOptions& options);

}  // namespace qzd
