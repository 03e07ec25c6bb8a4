// qzd-sitebuild SAMPLE_DIR OUT_DIR [--matrix DIR] [--since N] [--no-manifest]: lays out a sample history as a
// data-server site that any static web server can serve.
#include <CLI/CLI.hpp>

#include <iostream>

#include "SiteBuild.h"

int main(int argc, char** argv) {
    qzd::TSiteOptions o;
    CLI::App app{"Lays out a sample history as a data-server site"};
    app.add_option("SAMPLE_DIR", o.SampleDir, "the sample history (data/sample)")->required();
    app.add_option("OUT_DIR", o.OutDir, "the site's root folder")->required();
    app.add_option("--matrix", o.MatrixDir, "cover-table folder to pack as down/qzd/Matrix.zip");
    app.add_option("--since", o.Since, "the data mark (default: the newest draw date as yyyymmdd)");
    bool noManifest = false;
    app.add_flag("--no-manifest", noManifest, "leave out data/manifest.txt (the file list with sizes and SHA-256)");
    CLI11_PARSE(app, argc, argv);
    o.Manifest = !noManifest;
    const qzd::TSiteResult r = qzd::BuildDataSite(o);
    if (!r.Ok) {
        std::cerr << r.Message << "\n";
        return 1;
    }
    std::cout << r.Files << " files written to " << o.OutDir << "\n";
    return 0;
}
