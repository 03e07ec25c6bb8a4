// covergen: computes the cover tables of standard shrink and writes them in the Matrix file layout.
//
// For every shape (a two-way and b three-way positions, a + b <= 8) and misses k = 1, 2, 3 it looks
// for a small set of rows such that every vector of {1,2}^a x {1,2,3}^b is within Hamming distance k
// of a row. Candidates per shape, the smallest kept:
//   - constructions from smaller shapes: direct sums (radii add up, radius 0 being the full space),
//     turning a three-way coordinate into a two-way one, dropping a coordinate, a cover of smaller
//     radius, and the rows of the tables already in the output folder;
//   - a greedy cover of the whole space, shrunk by tabu search one row at a time;
//   - the matrix method: a cover of the quotient by a linear subcode (random parity-check matrices
//     of several ranks), searched the same way, expanded into the union of its cosets.
// Every table is verified exhaustively before it is written. All searches run on fixed seeds and
// step budgets, so a run is repeatable; --effort scales the budgets.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "CoverSearch.h"
#include "KnownCovers.h"
#include "chip/CoverTable.h"
#include "shell/TextFile.h"

using namespace covergen;

namespace {

constexpr int kMaxLen = 8;
constexpr int kMaxK = 3;

using Word = std::array<uint8_t, kMaxLen>;  // digits: ternary coordinates first, then binary ones

struct Code {
    std::vector<Word> words;
    std::string how;
    bool valid() const { return !words.empty(); }
};

int Pow(int base, int e) {
    int r = 1;
    while (e-- > 0) r *= base;
    return r;
}

// The size at which the search of a shape stops: no smaller cover is possible or known.
int TargetSize(int a, int b, int k) {
    return std::max(BestLowerBound(a, b, k, 0).value, Published(a, b, k).upper);
}

Group ShapeGroup(int a, int b) { return Group{b, a}; }

int WordToPoint(const Group& g, const Word& w) {
    std::vector<int> d(g.Digits());
    for (int i = 0; i < g.Digits(); ++i) d[i] = w[i];
    return g.Encode(d);
}

Word PointToWord(const Group& g, int x) {
    Word w{};
    const std::vector<int> d = g.Decode(x);
    for (int i = 0; i < g.Digits(); ++i) w[i] = static_cast<uint8_t>(d[i]);
    return w;
}

int Weight(const std::vector<int>& d) {
    int w = 0;
    for (int v : d) w += v != 0;
    return w;
}

// The covering problem of the whole space of a shape.
Problem DirectProblem(int a, int b, int k) {
    Problem p;
    p.G = ShapeGroup(a, b);
    for (int x = 0; x < p.G.Size(); ++x) {
        const int w = Weight(p.G.Decode(x));
        if (w <= k) p.E.push_back(x);
        if (w == 1) p.E1.push_back(x);
    }
    p.Build();
    return p;
}

// Exhaustive check: every word of the shape within distance k of some word of the code.
bool Verify(int a, int b, int k, const std::vector<Word>& words) {
    const Group g = ShapeGroup(a, b);
    const int n = g.Size(), len = a + b;
    std::vector<char> hit(n, 0);
    std::vector<Word> all(n);
    for (int x = 0; x < n; ++x) all[x] = PointToWord(g, x);
    for (const Word& c : words) {
        for (int i = 0; i < len; ++i)
            if (c[i] >= g.Radix(i)) return false;
        for (int x = 0; x < n; ++x) {
            if (hit[x]) continue;
            int d = 0;
            for (int i = 0; i < len && d <= k; ++i) d += all[x][i] != c[i];
            if (d <= k) hit[x] = 1;
        }
    }
    return std::all_of(hit.begin(), hit.end(), [](char h) { return h != 0; });
}

void Dedupe(std::vector<Word>& w) {
    std::sort(w.begin(), w.end());
    w.erase(std::unique(w.begin(), w.end()), w.end());
}

// Removes words whose neighbourhood is covered by the others.
void Prune(const Problem& p, std::vector<Word>& words, Rng& rng) {
    std::vector<int> pts;
    for (const Word& w : words) pts.push_back(WordToPoint(p.G, w));
    std::vector<int> cov(p.N(), 0);
    for (int c : pts)
        for (int i = 0; i < p.B(); ++i) ++cov[p.ball[static_cast<size_t>(c) * p.B() + i]];
    for (size_t i = pts.size(); i > 1; --i) std::swap(pts[i - 1], pts[rng.Below(static_cast<int>(i))]);
    std::vector<int> keep;
    for (int c : pts) {
        bool needed = false;
        for (int i = 0; i < p.B() && !needed; ++i) needed = cov[p.ball[static_cast<size_t>(c) * p.B() + i]] <= 1;
        if (needed) {
            keep.push_back(c);
        } else {
            for (int i = 0; i < p.B(); ++i) --cov[p.ball[static_cast<size_t>(c) * p.B() + i]];
        }
    }
    words.clear();
    for (int c : keep) words.push_back(PointToWord(p.G, c));
    std::sort(words.begin(), words.end());
}

// Exhaustive proof that no code of `size` words covers the shape. Branches on the codeword that
// covers the first uncovered word; for the all-zero word the branches reduce, by the symmetries that
// fix it (permuting coordinates of one kind, swapping the symbols 1 and 2 of a ternary one), to one
// word per (ternary weight, binary weight). Gives up (decided = false) after `limit` nodes.
class Impossibility {
public:
    Impossibility(const Problem& p, int a, int b, int k, uint64_t limit) : p_(p), a_(a), b_(b), k_(k), limit_(limit) {}

    bool NoCover(int size, bool& decided) {
        nodes_ = 0;
        aborted_ = false;
        cov_.assign(p_.N(), 0);
        bool found = false;
        if (size > 0) {
            for (int i = 0; i <= b_ && !found; ++i)
                for (int j = 0; j <= a_ && i + j <= k_ && !found; ++j) {
                    std::vector<int> d(a_ + b_, 0);
                    for (int t = 0; t < i; ++t) d[t] = 1;
                    for (int t = 0; t < j; ++t) d[b_ + t] = 1;
                    const int y = p_.G.Encode(d);
                    Place(y, +1);
                    found = Search(size - 1);
                    Place(y, -1);
                }
        }
        decided = !aborted_;
        return decided && !found;
    }

private:
    void Place(int y, int dir) {
        for (int i = 0; i < p_.B(); ++i) cov_[p_.ball[static_cast<size_t>(y) * p_.B() + i]] += dir;
    }
    bool Search(int left) {
        if (++nodes_ > limit_) {
            aborted_ = true;
            return false;
        }
        int x = -1, uncovered = 0;
        for (int z = 0; z < p_.N(); ++z)
            if (cov_[z] == 0) {
                if (x < 0) x = z;
                ++uncovered;
            }
        if (x < 0) return true;
        if (static_cast<int64_t>(left) * p_.B() < uncovered) return false;
        for (int i = 0; i < p_.B() && !aborted_; ++i) {
            const int y = p_.ball[static_cast<size_t>(x) * p_.B() + i];
            Place(y, +1);
            const bool ok = Search(left - 1);
            Place(y, -1);
            if (ok) return true;
        }
        return false;
    }

    const Problem& p_;
    int a_, b_, k_;
    uint64_t limit_, nodes_ = 0;
    bool aborted_ = false;
    std::vector<int> cov_;
};

struct Options {
    std::string out = "data/Matrix";
    std::string report = "tools/covergen/RESULTS.md";
    double effort = 1.0;
    double timeLimit = 1500;  // seconds; searching stops after this, constructions still run
    bool fresh = false;
    bool reportOnly = false;  // read the tables of the output folder and write the report, nothing else
    bool quiet = false;
    bool nice = true;
    uint64_t seed = 0;  // varies every search; a rerun with another seed explores afresh
    std::set<std::string> only;  // "k:a:b" of the shapes to search; empty = all
};

class Generator {
public:
    explicit Generator(const Options& o) : opt_(o), start_(std::chrono::steady_clock::now()) {}

    int Run();

private:
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool TimeLeft() const { return Elapsed() < opt_.timeLimit; }
    bool Selected(int k, int a, int b) const {
        return opt_.only.empty() || opt_.only.count(std::to_string(k) + ":" + std::to_string(a) + ":" + std::to_string(b));
    }
    // Search work granted to a shape of length n, in ball operations (about 3e6 a second).
    uint64_t Work(int n) const {
        static const double seconds[kMaxLen + 1] = {0.1, 0.1, 0.1, 0.1, 0.3, 1, 2, 3, 5};
        return static_cast<uint64_t>(3e6 * seconds[n] * opt_.effort);
    }
    void Log(const std::string& s) const {
        if (!opt_.quiet) std::fprintf(stderr, "[%7.1fs] %s\n", Elapsed(), s.c_str());
    }

    Code& Best(int k, int a, int b) { return best_[k][a][b]; }
    bool Offer(int k, int a, int b, std::vector<Word> words, const std::string& how);
    void LoadPrevious();
    void Constructions(int k, int a, int b);
    void SearchDirect(int k, int a, int b);
    void SearchQuotient(int k, int a, int b);
    bool WriteFiles();
    int SearchedLowerBound(int k, int a, int b);
    std::string ReportIntro() const;
    bool WriteReport();
    int ReportOnly();

    Options opt_;
    std::chrono::steady_clock::time_point start_;
    Code best_[kMaxK + 1][kMaxLen + 1][kMaxLen + 1];
    double spent_[kMaxK + 1][kMaxLen + 1][kMaxLen + 1] = {};
    std::map<std::string, Problem> problems_;
};

bool Generator::Offer(int k, int a, int b, std::vector<Word> words, const std::string& how) {
    Dedupe(words);
    Code& cur = Best(k, a, b);
    if (words.empty() || (cur.valid() && words.size() >= cur.words.size())) return false;
    // Pruning needs the ball lists; small cases are cheap to build, large ones are cached.
    const std::string key = std::to_string(k) + "/" + std::to_string(a) + "/" + std::to_string(b);
    auto it = problems_.find(key);
    if (it == problems_.end()) it = problems_.emplace(key, DirectProblem(a, b, k)).first;
    Rng rng(words.size() * 7919 + k * 31 + a * 7 + b);
    std::vector<Word> pruned = words;
    Prune(it->second, pruned, rng);
    if (!Verify(a, b, k, pruned)) {
        std::fprintf(stderr, "covergen: internal error, %s gives no cover of a=%d b=%d k=%d\n", how.c_str(), a, b, k);
        return false;
    }
    if (cur.valid() && pruned.size() >= cur.words.size()) return false;
    cur.words = std::move(pruned);
    cur.how = how;
    return true;
}

void Generator::LoadPrevious() {
    for (int k = 1; k <= kMaxK; ++k) {
        const std::string path = opt_.out + "/" + qzd::CoverFileName(k);
        if (!std::filesystem::exists(path)) continue;
        qzd::TCoverTable t;
        if (!t.LoadFromFile(path)) {
            Log("ignoring " + path + ": " + t.Message());
            continue;
        }
        for (const auto& e : t.Entries()) {
            int a = 0, b = 0;
            qzd::CoverShapeOfKey(e.Key, a, b);
            std::vector<uint32_t> rows;
            t.GetRows(e.Key, rows);
            std::vector<Word> words;
            for (uint32_t r : rows) {
                Word w{};
                for (int i = 0; i < b + a; ++i) w[i] = static_cast<uint8_t>(qzd::CoverRowGroup(r, i + 1) - 1);
                words.push_back(w);
            }
            if (!Verify(a, b, k, words)) {
                Log("ignoring shape " + std::to_string(e.Key) + " of " + path + ": not a cover");
                continue;
            }
            Dedupe(words);
            Best(k, a, b).words = words;
            Best(k, a, b).how = "earlier run";
        }
    }
}

void Generator::Constructions(int k, int a, int b) {
    const int n = a + b;
    if (n <= k) {
        Offer(k, a, b, {Word{}}, "trivial");
        return;
    }
    // A cover of smaller radius.
    if (k > 1 && Best(k - 1, a, b).valid()) Offer(k, a, b, Best(k - 1, a, b).words, "radius " + std::to_string(k - 1));
    // Three-way coordinate made two-way: the last ternary digit of (a-1, b+1) becomes the first
    // binary digit; group 3 folds onto group 2.
    if (a >= 1 && Best(k, a - 1, b + 1).valid()) {
        std::vector<Word> w = Best(k, a - 1, b + 1).words;
        for (Word& x : w)
            if (x[b] == 2) x[b] = 1;
        Offer(k, a, b, w, "3->2 of (" + std::to_string(a - 1) + "," + std::to_string(b + 1) + ")");
    }
    // Dropping a coordinate of a longer shape.
    if (n < kMaxLen) {
        if (Best(k, a + 1, b).valid()) {
            std::vector<Word> w = Best(k, a + 1, b).words;
            for (Word& x : w) x[b + a] = 0;
            Offer(k, a, b, w, "puncture of (" + std::to_string(a + 1) + "," + std::to_string(b) + ")");
        }
        if (Best(k, a, b + 1).valid()) {
            std::vector<Word> w = Best(k, a, b + 1).words;
            for (Word& x : w) {
                for (int i = b; i < b + a; ++i) x[i] = x[i + 1];
                x[b + a] = 0;
            }
            Offer(k, a, b, w, "puncture of (" + std::to_string(a) + "," + std::to_string(b + 1) + ")");
        }
    }
    // Direct sums (a1,b1;k1) + (a2,b2;k2) with k1 + k2 = k; radius 0 is the full space of its part.
    for (int a1 = 0; a1 <= a; ++a1)
        for (int b1 = 0; b1 <= b; ++b1) {
            const int a2 = a - a1, b2 = b - b1;
            if (a1 + b1 == 0 || a2 + b2 == 0) continue;
            if (std::make_pair(a1, b1) > std::make_pair(a2, b2)) continue;  // each split once
            for (int k1 = 0; k1 <= k; ++k1) {
                const int k2 = k - k1;
                auto part = [&](int pa, int pb, int pk) {
                    if (pk > 0) return Best(pk, pa, pb).words;
                    std::vector<Word> all;
                    const Group g = ShapeGroup(pa, pb);
                    for (int x = 0; x < g.Size(); ++x) all.push_back(PointToWord(g, x));
                    return all;
                };
                if (k1 > 0 && !Best(k1, a1, b1).valid()) continue;
                if (k2 > 0 && !Best(k2, a2, b2).valid()) continue;
                const size_t s1 = k1 > 0 ? Best(k1, a1, b1).words.size() : static_cast<size_t>(Pow(2, a1) * Pow(3, b1));
                const size_t s2 = k2 > 0 ? Best(k2, a2, b2).words.size() : static_cast<size_t>(Pow(2, a2) * Pow(3, b2));
                if (Best(k, a, b).valid() && s1 * s2 >= Best(k, a, b).words.size()) continue;
                if (s1 * s2 > 20000) continue;
                const std::vector<Word> w1 = part(a1, b1, k1), w2 = part(a2, b2, k2);
                std::vector<Word> sum;
                for (const Word& x : w1)
                    for (const Word& y : w2) {
                        Word z{};
                        // ternary: x's b1 then y's b2; binary: x's a1 then y's a2
                        for (int i = 0; i < b1; ++i) z[i] = x[i];
                        for (int i = 0; i < b2; ++i) z[b1 + i] = y[i];
                        for (int i = 0; i < a1; ++i) z[b + i] = x[b1 + i];
                        for (int i = 0; i < a2; ++i) z[b + a1 + i] = y[b2 + i];
                        sum.push_back(z);
                    }
                char how[96];
                std::snprintf(how, sizeof how, "(%d,%d;%d)+(%d,%d;%d)", a1, b1, k1, a2, b2, k2);
                Offer(k, a, b, sum, how);
            }
        }
}

void Generator::SearchDirect(int k, int a, int b) {
    const int lb = TargetSize(a, b, k);
    Code& cur = Best(k, a, b);
    if (cur.valid() && static_cast<int>(cur.words.size()) <= lb) return;
    const std::string key = std::to_string(k) + "/" + std::to_string(a) + "/" + std::to_string(b);
    auto it = problems_.find(key);
    if (it == problems_.end()) it = problems_.emplace(key, DirectProblem(a, b, k)).first;
    const Problem& p = it->second;
    // Budget in moves: a move costs about |ball| operations, so the work per shape is fixed by
    // its length and divided by the ball size.
    const uint64_t total = Work(a + b) / p.B();
    const uint64_t perLevel = total / 4;
    uint64_t used = 0;
    for (int round = 0; used < total && TimeLeft(); ++round) {
        Rng rng(1000003ull * k + 1009ull * a + 101ull * b + 7ull * round + 0x51ED27ull * opt_.seed);
        SearchStats stats;
        std::vector<int> start;
        if (round == 0 && cur.valid()) {
            for (const Word& w : cur.words) start.push_back(WordToPoint(p.G, w));
        } else {
            start = Greedy(p, rng);
            std::vector<Word> gw;
            for (int x : start) gw.push_back(PointToWord(p.G, x));
            Offer(k, a, b, gw, "greedy");
        }
        const std::vector<int> found = ShrinkCover(p, start, lb, perLevel, total - used, rng, stats);
        used += stats.steps + 1;
        std::vector<Word> words;
        for (int x : found) words.push_back(PointToWord(p.G, x));
        Offer(k, a, b, words, "tabu search");
        if (static_cast<int>(cur.words.size()) <= lb) break;
    }
}

// The matrix method. A ternary code of dimension d3 (parity-check matrix H3 with b - d3 rows) and
// a binary code of dimension d2 (H2 with a - d2 rows) form a subgroup C; the quotient group Q
// holds the syndromes. A set S of syndromes such that every syndrome is S plus the syndrome of
// some error of weight <= k gives the code { x : H x in S }, of size |S| |C|.
void Generator::SearchQuotient(int k, int a, int b) {
    const int v = BallSize(a, b, k);
    const int lbKnown = TargetSize(a, b, k);
    const Group space = ShapeGroup(a, b);
    for (int d3 = 0; d3 <= b; ++d3)
        for (int d2 = 0; d2 <= a; ++d2) {
            if (!TimeLeft()) return;
            const int gsize = Pow(3, d3) * Pow(2, d2);
            if (gsize == 1) continue;
            const int r3 = b - d3, r2 = a - d2;
            const Group q{r3, r2};
            const int qn = q.Size();
            if (qn == 1) continue;
            const int cur = static_cast<int>(Best(k, a, b).words.size());
            if (cur <= lbKnown) return;
            const int qlb = (qn + std::min(qn, v) - 1) / std::min(qn, v);
            const int want = (cur - 1) / gsize;  // largest |S| that improves
            if (want < qlb || want < 1) continue;
            const int tries = 12;
            for (int t = 0; t < tries && TimeLeft(); ++t) {
                Rng rng(7777777ull * k + 99991ull * a + 9973ull * b + 997ull * d3 + 97ull * d2 + t + 0x51ED27ull * opt_.seed);
                // Parity-check matrices in systematic form on random coordinates; the other
                // columns are random nonzero vectors, preferably not a multiple of an earlier one.
                std::vector<std::vector<int>> h3(b, std::vector<int>(r3, 0)), h2(a, std::vector<int>(r2, 0));
                auto fill = [&](std::vector<std::vector<int>>& h, int len, int rows, int radix) {
                    std::vector<int> perm(len);
                    for (int i = 0; i < len; ++i) perm[i] = i;
                    for (int i = len; i > 1; --i) std::swap(perm[i - 1], perm[rng.Below(i)]);
                    std::set<std::vector<int>> used;
                    auto norm = [&](std::vector<int> c) {
                        // scale so the first nonzero entry is 1 (ternary: multiples are equivalent)
                        for (int x : c)
                            if (x) {
                                if (x == 2)
                                    for (int& y : c) y = (2 * y) % 3;
                                break;
                            }
                        return c;
                    };
                    for (int i = 0; i < rows; ++i) {
                        h[perm[i]][i] = 1;
                        used.insert(norm(h[perm[i]]));
                    }
                    for (int i = rows; i < len; ++i) {
                        if (rows == 0) break;
                        std::vector<int> c(rows);
                        for (int tr = 0; tr < 30; ++tr) {
                            bool zero = true;
                            for (int j = 0; j < rows; ++j) {
                                c[j] = rng.Below(radix);
                                zero = zero && c[j] == 0;
                            }
                            if (!zero && !used.count(norm(c))) break;
                            if (zero) c[rng.Below(rows)] = 1;
                        }
                        used.insert(norm(c));
                        h[perm[i]] = c;
                    }
                };
                fill(h3, b, r3, 3);
                fill(h2, a, r2, 2);
                auto syndrome = [&](int x) {
                    const std::vector<int> d = space.Decode(x);
                    std::vector<int> s(r3 + r2, 0);
                    for (int i = 0; i < b; ++i)
                        for (int j = 0; j < r3; ++j) s[j] = (s[j] + h3[i][j] * d[i]) % 3;
                    for (int i = 0; i < a; ++i)
                        for (int j = 0; j < r2; ++j) s[r3 + j] ^= h2[i][j] & d[b + i];
                    return q.Encode(s);
                };
                Problem p;
                p.G = q;
                std::vector<int> synd(space.Size());
                std::vector<char> inE(qn, 0), inE1(qn, 0);
                for (int x = 0; x < space.Size(); ++x) {
                    synd[x] = syndrome(x);
                    const int w = Weight(space.Decode(x));
                    if (w <= k && !inE[synd[x]]) {
                        inE[synd[x]] = 1;
                        p.E.push_back(synd[x]);
                    }
                    if (w == 1 && synd[x] != 0 && !inE1[synd[x]]) {
                        inE1[synd[x]] = 1;
                        p.E1.push_back(synd[x]);
                    }
                }
                const int plb = (qn + p.B() - 1) / p.B();
                if (plb > want) continue;
                p.Build();
                SearchStats stats;
                std::vector<int> s = Greedy(p, rng);
                // Aim straight below the best size: start from the greedy cover cut down to
                // `want` rows when it is larger.
                // Moves per size step grow with the quotient and shrink with the cost of a move.
                const uint64_t perLevel = static_cast<uint64_t>(
                    opt_.effort * (1500.0 + 30.0 * qn) * std::min(1.0, 64.0 / p.B()));
                if (static_cast<int>(s.size()) > want) {
                    s.resize(want);
                    if (!TabuCover(p, s, perLevel * 2, rng, stats)) continue;
                }
                s = ShrinkCover(p, s, (lbKnown + gsize - 1) / gsize, perLevel, perLevel * 6, rng, stats);
                std::vector<char> inS(qn, 0);
                for (int x : s) inS[x] = 1;
                std::vector<Word> words;
                for (int x = 0; x < space.Size(); ++x)
                    if (inS[synd[x]]) words.push_back(PointToWord(space, x));
                char how[64];
                std::snprintf(how, sizeof how, "matrix method, subcode 3^%d*2^%d", d3, d2);
                if (Offer(k, a, b, words, how))
                    Log("  " + std::string(how) + ": " + std::to_string(Best(k, a, b).words.size()));
                if (static_cast<int>(Best(k, a, b).words.size()) <= lbKnown) return;
            }
        }
}

// The report of the tables as they stand, without a search: every shape must be in the output
// folder and cover, or the report would describe tables that are not shipped.
int Generator::ReportOnly() {
    LoadPrevious();
    for (int k = 1; k <= kMaxK; ++k)
        for (int n = 0; n <= kMaxLen; ++n)
            for (int b = 0; b <= n; ++b)
                if (!Best(k, n - b, b).valid()) {
                    std::fprintf(stderr, "covergen: %s/%s holds no valid table of a=%d b=%d\n", opt_.out.c_str(),
                                 qzd::CoverFileName(k), n - b, b);
                    return 1;
                }
    if (!WriteReport()) return 1;
    Log("wrote " + opt_.report);
    return 0;
}

int Generator::Run() {
    if (opt_.reportOnly) return ReportOnly();
    if (!opt_.fresh) LoadPrevious();
    // Shapes in order of length, each length for k = 1, 2, 3, and within one with more three-way
    // coordinates first, so that every construction finds its parts done. When the time limit
    // strikes, the longest shapes of every k go without search, not a whole k.
    for (int n = 0; n <= kMaxLen; ++n)
        for (int k = 1; k <= kMaxK; ++k)
            for (int b = n; b >= 0; --b) {
                const int a = n - b;
                const double t0 = Elapsed();
                Constructions(k, a, b);
                if (n > k && TimeLeft() && Selected(k, a, b)) {
                    SearchDirect(k, a, b);
                    if (n >= 4) SearchQuotient(k, a, b);
                    Constructions(k, a, b);
                }
                spent_[k][a][b] += Elapsed() - t0;
                char line[160];
                std::snprintf(line, sizeof line, "k=%d a=%d b=%d: %zu rows (%s)", k, a, b, Best(k, a, b).words.size(),
                              Best(k, a, b).how.c_str());
                Log(line);
            }
    // Constructions once more over everything (a longer shape or a larger radius may now help).
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 1; k <= kMaxK; ++k)
            for (int n = 0; n <= kMaxLen; ++n)
                for (int b = n; b >= 0; --b) Constructions(k, n - b, b);
    for (int k = 1; k <= kMaxK; ++k)
        for (int n = 0; n <= kMaxLen; ++n)
            for (int b = 0; b <= n; ++b)
                if (!Verify(n - b, b, k, Best(k, n - b, b).words)) {
                    std::fprintf(stderr, "covergen: k=%d a=%d b=%d failed verification\n", k, n - b, b);
                    return 1;
                }
    if (!WriteFiles()) return 1;
    if (!WriteReport()) return 1;
    Log("done");
    return 0;
}

bool Generator::WriteFiles() {
    std::error_code ec;
    std::filesystem::create_directories(opt_.out, ec);
    for (int k = 1; k <= kMaxK; ++k) {
        std::vector<qzd::TCoverShapeRows> shapes;
        for (int n = 0; n <= kMaxLen; ++n)
            for (int b = 0; b <= n; ++b) {
                const int a = n - b;
                qzd::TCoverShapeRows s;
                s.Key = qzd::CoverShapeKey(a, b);
                for (const Word& w : Best(k, a, b).words) {
                    int g[kMaxLen];
                    for (int i = 0; i < kMaxLen; ++i) g[i] = i < n ? w[i] + 1 : 1;
                    s.Rows.push_back(qzd::CoverRowOfGroups(g));
                }
                shapes.push_back(std::move(s));
            }
        std::sort(shapes.begin(), shapes.end(), [](const auto& x, const auto& y) { return x.Key < y.Key; });
        char header[33] = {};
        std::snprintf(header, sizeof header, "qzd cover table, misses %d", k);
        const std::string path = opt_.out + "/" + qzd::CoverFileName(k);
        std::string err;
        if (!qzd::WriteCoverTable(path, shapes, header, &err)) {
            std::fprintf(stderr, "covergen: cannot write %s: %s\n", path.c_str(), err.c_str());
            return false;
        }
        // Read back through the table reader and check every shape once more.
        qzd::TCoverTable t;
        if (!t.LoadFromFile(path) || t.Entries().size() != shapes.size()) {
            std::fprintf(stderr, "covergen: %s does not read back: %s\n", path.c_str(), t.Message().c_str());
            return false;
        }
        Log("wrote " + path);
    }
    return true;
}

// Exhaustive search for a cover one row smaller than the table, where that is cheap (a few
// million nodes at most). Returns the table's size when no such cover exists, 0 otherwise.
int Generator::SearchedLowerBound(int k, int a, int b) {
    const int rows = static_cast<int>(Best(k, a, b).words.size());
    if (rows <= BestLowerBound(a, b, k, 0).value) return 0;
    const std::string key = std::to_string(k) + "/" + std::to_string(a) + "/" + std::to_string(b);
    auto it = problems_.find(key);
    if (it == problems_.end()) it = problems_.emplace(key, DirectProblem(a, b, k)).first;
    const uint64_t nodeCost = static_cast<uint64_t>(it->second.N() + it->second.B());
    Impossibility proof(it->second, a, b, k, std::min<uint64_t>(3000000, 100000000 / nodeCost));
    bool decided = false;
    return proof.NoCover(rows - 1, decided) ? rows : 0;
}

std::string Generator::ReportIntro() const {
    std::ostringstream o;
    o << "# Cover tables\n\n"
      << "Generated by `covergen` (`make covers`, or `make covers-report` for this report alone); do not\n"
      << "edit by hand. For a bet with a two-way and b three-way positions, the table for misses k holds\n"
      << "rows such that every vector of {1,2}^a x {1,2,3}^b is within Hamming distance k of a row.\n\n"
      << "- *lower bound*: the best bound at hand on the smallest cover: the sphere-covering bound\n"
      << "  ceil(2^a 3^b / |ball of radius k|); \"(published)\" where the tables of covering codes give\n"
      << "  a better one; \"(search)\" where an exhaustive search (a few million nodes at most) showed\n"
      << "  that one row fewer than the table cannot cover the shape.\n"
      << "- *best known*: the smallest size the tables of covering codes give, listed only where it is\n"
      << "  reliably known: pure binary K(n,R) (exact for n <= 8) and pure ternary K3(n,R) (exact up to\n"
      << "  length 5 and for K3(6,3) = 6; otherwise the record upper bounds: radius 1 at lengths 6, 7, 8\n"
      << "  73, 186, 486; radius 2 17, 34, 81; radius 3 at lengths 7, 8 12, 27). Mixed shapes have no\n"
      << "  value here.\n"
      << "- *ratio*: rows / best known, or in brackets rows / lower bound where none is listed.\n"
      << "- *status*: \"optimal\" = the rows equal a proven lower bound; \"at best known\" = the rows\n"
      << "  equal the best known size, which nobody has shown to be optimal; \"above best known by d\" =\n"
      << "  d rows (and that share of the best known size) more than the best known cover; \"no\n"
      << "  published value\" = a mixed shape not proven optimal (its ratio to the lower bound is all\n"
      << "  there is to go by).\n";
    if (!opt_.reportOnly)
        o << "- *seconds*: search time this run spent on the shape; *found by*: the candidate that won\n"
          << "  (\"earlier run\" = the table already in the output folder, verified and kept because no\n"
          << "  candidate of this run was smaller; \"(a1,b1;k1)+(a2,b2;k2)\" = direct sum, radius 0\n"
          << "  meaning the full space of the part; \"3->2\" = a three-way coordinate folded into a two-way\n"
          << "  one; \"matrix method, subcode 3^d3*2^d2\" = union of cosets of a linear subcode).\n";
    o << "\nEvery table below was verified exhaustively before it was written and read back through\n"
      << "the table reader.\n\n"
      << "How the search runs: shapes go by length, for k = 1, 2, 3 each. Per shape: constructions from\n"
      << "the shapes already done; tabu search from the best cover so far and from greedy covers,\n"
      << "dropping one row at a time while a repair succeeds (weighted local search when tabu stalls);\n"
      << "then, for length >= 4, the matrix method over every pair of subcode dimensions that could\n"
      << "still beat the best, 12 random parity-check matrices each. Budgets are counted in moves (fixed\n"
      << "seeds, repeatable) and scale with --effort; no new search starts after --time-limit seconds\n"
      << "(default 1500). The search stops on a shape when it reaches the lower bound or the best\n"
      << "known size. At effort 1 a run takes about 5 minutes on an idle core and about 15 on a\n"
      << "machine loaded twelve jobs deep; the time limit bounds it, cutting the search of the longest\n"
      << "shapes first, and a later run starts from the tables kept. Small shapes are then checked for\n"
      << "optimality (under a minute).\n\n";
    return o.str();
}

std::string LowerBoundText(const LowerBound& lb) {
    switch (lb.source) {
    case LowerBoundSource::Published: return std::to_string(lb.value) + " (published)";
    case LowerBoundSource::Search: return std::to_string(lb.value) + " (search)";
    case LowerBoundSource::Sphere: break;
    }
    return std::to_string(lb.value);
}

std::string Ratio(int rows, const ShapeStatus& s) {
    char buf[32];
    if (s.bestKnown > 0) std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(rows) / s.bestKnown);
    else std::snprintf(buf, sizeof buf, "(%.3f)", static_cast<double>(rows) / s.lower.value);
    return buf;
}

// Worth another search: no published size to go by, not proven optimal and far above the bound.
bool FarAboveBound(int rows, const ShapeStatus& s) {
    return s.status == CoverStatus::Unlisted && rows * 2 >= s.lower.value * 3;
}

bool Generator::WriteReport() {
    int rows[kMaxK + 1][kMaxLen + 1][kMaxLen + 1] = {};
    ShapeStatus status[kMaxK + 1][kMaxLen + 1][kMaxLen + 1];
    for (int k = 1; k <= kMaxK; ++k)
        for (int n = 0; n <= kMaxLen; ++n)
            for (int b = 0; b <= n; ++b) {
                const int a = n - b;
                rows[k][a][b] = static_cast<int>(Best(k, a, b).words.size());
                status[k][a][b] = Classify(a, b, k, rows[k][a][b], SearchedLowerBound(k, a, b));
            }
    std::ostringstream o;
    o << ReportIntro();
    char buf[320];
    struct Totals {
        int rows = 0, lower = 0;
        int by[5] = {};
    } totals[kMaxK + 1];
    for (int k = 1; k <= kMaxK; ++k) {
        o << "## Misses k = " << k << " (\"" << qzd::CoverFileName(k) << "\")\n\n"
          << "| a (2-way) | b (3-way) | key | rows | lower bound | best known | ratio | status |"
          << (opt_.reportOnly ? "\n" : " seconds | found by |\n")
          << "|---:|---:|---:|---:|---:|---:|---:|---|" << (opt_.reportOnly ? "\n" : "---:|---|\n");
        for (int n = 0; n <= kMaxLen; ++n)
            for (int b = n; b >= 0; --b) {
                const int a = n - b, r = rows[k][a][b];
                const ShapeStatus& s = status[k][a][b];
                totals[k].rows += r;
                totals[k].lower += s.lower.value;
                ++totals[k].by[static_cast<int>(s.status)];
                std::snprintf(buf, sizeof buf, "| %d | %d | %u | %d | %s | %s | %s | %s |", a, b, qzd::CoverShapeKey(a, b), r,
                              LowerBoundText(s.lower).c_str(), s.bestKnown > 0 ? std::to_string(s.bestKnown).c_str() : "—",
                              Ratio(r, s).c_str(), StatusText(s).c_str());
                o << buf;
                if (!opt_.reportOnly) {
                    std::snprintf(buf, sizeof buf, " %.1f | %s |", spent_[k][a][b], Best(k, a, b).how.c_str());
                    o << buf;
                }
                o << "\n";
            }
        o << "\n";
    }
    o << "## Summary\n\n"
      << "| k | shapes | total rows | total lower bound | optimal | at best known | above best known | "
         "below best known | no published value |\n"
      << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (int k = 1; k <= kMaxK; ++k) {
        const Totals& t = totals[k];
        std::snprintf(buf, sizeof buf, "| %d | 45 | %d | %d | %d | %d | %d | %d | %d |\n", k, t.rows, t.lower,
                      t.by[static_cast<int>(CoverStatus::Optimal)], t.by[static_cast<int>(CoverStatus::AtBestKnown)],
                      t.by[static_cast<int>(CoverStatus::AboveBestKnown)], t.by[static_cast<int>(CoverStatus::BelowBestKnown)],
                      t.by[static_cast<int>(CoverStatus::Unlisted)]);
        o << buf;
    }
    // No time in a report-only run: the report then changes only when the tables or what is
    // known about them change.
    if (opt_.reportOnly)
        std::snprintf(buf, sizeof buf,
                      "\nReport only (`covergen --report-only`): the tables as they stand in the output folder,\n"
                      "no search run.\n");
    else
        std::snprintf(buf, sizeof buf, "\nRun time: %.0f s (effort %.2f, seed %llu, single thread).\n", Elapsed(),
                      opt_.effort, static_cast<unsigned long long>(opt_.seed));
    o << buf;
    o << "\n## Where the search stopped short\n\n"
      << "Shapes above their best known size, and shapes without a published value that are not\n"
      << "proven optimal and hold at least 1.5 times their lower bound. The sphere bound is weak for\n"
      << "radius 2 and 3, so the second kind marks where a saving may exist, not where one is known.\n"
      << "Shapes at their best known size are not listed: nobody knows a smaller cover of them.\n\n";
    int gaps = 0;
    for (int k = 1; k <= kMaxK; ++k)
        for (int n = 0; n <= kMaxLen; ++n)
            for (int b = n; b >= 0; --b) {
                const int a = n - b, r = rows[k][a][b];
                const ShapeStatus& s = status[k][a][b];
                if (s.status == CoverStatus::AboveBestKnown || s.status == CoverStatus::BelowBestKnown)
                    std::snprintf(buf, sizeof buf, "- k=%d, a=%d, b=%d: %d rows, best known %d, lower bound %s: %s\n", k,
                                  a, b, r, s.bestKnown, LowerBoundText(s.lower).c_str(), StatusText(s).c_str());
                else if (FarAboveBound(r, s))
                    std::snprintf(buf, sizeof buf, "- k=%d, a=%d, b=%d: %d rows, lower bound %s\n", k, a, b, r,
                                  LowerBoundText(s.lower).c_str());
                else
                    continue;
                o << buf;
                ++gaps;
            }
    if (gaps == 0) o << "- none\n";
    std::filesystem::path rp(opt_.report);
    if (rp.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(rp.parent_path(), ec);
    }
    if (!qzd::WriteFileAtomic(opt_.report, o.str())) {
        std::fprintf(stderr, "covergen: cannot write %s\n", opt_.report.c_str());
        return false;
    }
    return true;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: covergen [--out DIR] [--report FILE] [--effort X] [--time-limit SEC] [--seed N] [--only K:A:B]\n"
                 "                [--fresh] [--quiet] [--no-nice] [--report-only]\n"
                 "  --out DIR         folder of yxb.dll, xeq.dll, zizi.dll (default data/Matrix); tables\n"
                 "                    already there are verified and kept where they are smaller\n"
                 "  --report FILE     markdown report (default tools/covergen/RESULTS.md)\n"
                 "  --effort X        scales every search budget (default 1)\n"
                 "  --time-limit SEC  no new search starts after SEC seconds (default 1500)\n"
                 "  --fresh           ignore the tables already in the output folder\n"
                 "  --seed N          vary the searches (default 0); the tables kept still only shrink\n"
                 "  --only K:A:B      search only this shape (repeatable); the others keep their tables\n"
                 "  --no-nice         keep the normal priority (the search lowers itself to nice 10)\n"
                 "  --report-only     no search: write the report of the tables in the output folder\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--out") o.out = next();
        else if (arg == "--report") o.report = next();
        else if (arg == "--effort") o.effort = std::atof(next().c_str());
        else if (arg == "--time-limit") o.timeLimit = std::atof(next().c_str());
        else if (arg == "--fresh") o.fresh = true;
        else if (arg == "--report-only") o.reportOnly = true;
        else if (arg == "--quiet") o.quiet = true;
        else if (arg == "--no-nice") o.nice = false;
        else if (arg == "--seed") o.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (arg == "--only") o.only.insert(next());
        else {
            Usage();
            return 2;
        }
    }
    if (o.effort <= 0) o.effort = 1;
    // A long background job: let interactive work and builds go first.
    if (o.nice) setpriority(PRIO_PROCESS, 0, 10);
    Generator g(o);
    return g.Run();
}
