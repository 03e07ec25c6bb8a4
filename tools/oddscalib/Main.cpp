// Calibration of the chance estimate over the sample history: for every drawn issue with
// goal-count odds, sets of a few sizes are drawn and the mean estimated chance that a set holds the
// draw is compared with how often it really did. Three kinds of set: uniform random lines (the
// estimate can only be right on average), lines drawn with the estimated chance as weight, and the
// most likely lines (how a user who follows the odds builds a set). Prints the table.
//
//   oddscalib [SAMPLE_DIR]     (default: data/sample of the source tree)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "data/EuroBet.h"
#include "data/OddsChance.h"

namespace qzd {
namespace {

std::string gSampleDir = QZD_SOURCE_DATA_DIR "/sample";
std::string SampleFile(const std::string& rel) { return gSampleDir + "/" + rel; }

struct Drawn {
    std::string Issue;
    int Draw = 0;  // line id
    TCodeChances P{};
};

std::vector<Drawn> DrawnIssuesWithOdds() {
    std::ifstream in(SampleFile("history/issues.sql"));
    const std::regex row(R"(VALUES \('(\d{7})', '[^']*', '([0-3]{8})')");
    std::vector<Drawn> out;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        const auto p = JqsCodeChances(TEuroBet::LoadJqsBetFromFile(SampleFile("history/odds/" + m[1].str() + ".pl")));
        if (!p) continue;
        Drawn d;
        d.Issue = m[1];
        TBinChipD v;
        for (int i = 0; i < kPosCount; ++i) v[i] = static_cast<uint8_t>(m[2].str()[i] - '0');
        d.Draw = LineIdOf(v);
        d.P = *p;
        out.push_back(d);
    }
    return out;
}

struct Row {
    double Estimate = 0;  // sum of the estimated chances
    int Hits = 0;
    int Sets = 0;
};

int Run() {
    const std::vector<Drawn> issues = DrawnIssuesWithOdds();
    if (issues.empty()) {
        std::fprintf(stderr, "no drawn issue with goal-count odds under %s\n", gSampleDir.c_str());
        return 1;
    }
    const std::vector<int> sizes{100, 1000, 10000};
    const char* kinds[3] = {"uniform", "weighted", "top"};
    Row table[3][3];
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> chance(kLineCount), key(kLineCount);
    std::vector<int> order(kLineCount);
    constexpr int kRounds = 2;  // random sets per issue and kind

    auto account = [&](Row& r, const Drawn& d, const std::vector<int>& ids, int n) {
        double est = 0;
        bool hit = false;
        for (int i = 0; i < n; ++i) {
            est += chance[ids[i]];
            hit = hit || ids[i] == d.Draw;
        }
        r.Estimate += est;
        r.Hits += hit;
        ++r.Sets;
    };
    for (const Drawn& d : issues) {
        for (int id = 0; id < kLineCount; ++id) chance[id] = LineChance(d.P, ValueLineOfId(id));
        for (int kind = 0; kind < 3; ++kind) {
            for (int round = 0; round < (kind == 2 ? 1 : kRounds); ++round) {
                // Sampling without replacement: the lines with the largest keys, key = log(u) / weight.
                for (int id = 0; id < kLineCount; ++id)
                    key[id] = kind == 0 ? u(rng) : kind == 1 ? std::log(u(rng)) / chance[id] : chance[id];
                std::iota(order.begin(), order.end(), 0);
                std::partial_sort(order.begin(), order.begin() + sizes.back(), order.end(),
                                  [&](int a, int b) { return key[a] > key[b]; });
                for (size_t s = 0; s < sizes.size(); ++s) account(table[kind][s], d, order, sizes[s]);
            }
        }
    }
    std::printf("%zu drawn issues with goal-count odds\n\n", issues.size());
    std::printf("%-9s %6s %6s %12s %12s %10s\n", "set", "lines", "sets", "estimated", "observed", "std.err");
    for (int kind = 0; kind < 3; ++kind)
        for (size_t s = 0; s < sizes.size(); ++s) {
            const Row& r = table[kind][s];
            const double est = r.Estimate / r.Sets, obs = static_cast<double>(r.Hits) / r.Sets;
            const double se = std::sqrt(est * (1 - est) / r.Sets);
            std::printf("%-9s %6d %6d %11.2f%% %11.2f%% %9.2f%%\n", kinds[kind], sizes[s], r.Sets, est * 100, obs * 100,
                        se * 100);
        }
    return 0;
}

}  // namespace
}  // namespace qzd

int main(int argc, char** argv) {
    if (argc > 1) qzd::gSampleDir = argv[1];
    return qzd::Run();
}
