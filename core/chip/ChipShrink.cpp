#include "chip/ChipShrink.h"
#include "shell/ShareFunc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/LineExpand.h"

namespace qzd {

namespace {

// Every xor pattern of two line ids, ordered by the number of positions it changes, so that the
// lines within k of a line id c are c ^ Patterns()[0 .. BallEnd(k)).
struct TBallTable {
    std::vector<uint16_t> Patterns;
    std::array<int, kPosCount + 2> End{};  // End[w]: patterns changing fewer than w positions
    TBallTable() {
        Patterns.reserve(kLineCount);
        for (int w = 0; w <= kPosCount; ++w) {
            for (uint32_t p = 0; p < static_cast<uint32_t>(kLineCount); ++p)
                if (LineIdDistance(p, 0) == w) Patterns.push_back(static_cast<uint16_t>(p));
            End[w + 1] = static_cast<int>(Patterns.size());
        }
    }
};

const TBallTable& Ball() {
    static const TBallTable table;
    return table;
}

// Number of lines within k of a line.
int BallSize(int k) {
    if (k < 0) return 0;
    if (k >= kPosCount) return kLineCount;
    return Ball().End[k + 1];
}

bool AllSingle(const TArrBinChipF& recs) {
    for (const auto& r : recs)
        if (!IsSingleLine(r)) return false;
    return true;
}

// Line expansion, position 1 slowest and codes ascending; records without lines vanish.
TArrBinChipF ExpandLines(const TArrBinChipF& recs) {
    TArrBinChipF out;
    out.reserve(recs.size());
    for (const auto& rec : recs) {
        if (IsSingleLine(rec)) {
            out.push_back(rec);
            continue;
        }
        ForEachLine(rec, [&out](const TBinChipF& line) { out.push_back(line); });
    }
    return out;
}

// A set of indices 0..n-1 with removal and a walk over the members.
class TLiveSet {
public:
    explicit TLiveSet(size_t n) : words_((n + 63) / 64, ~0ull), count_(n) {
        if (n % 64) words_.back() = (1ull << (n % 64)) - 1;
    }
    bool Has(size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1u; }
    void Remove(size_t i) {
        uint64_t bit = 1ull << (i & 63);
        if (words_[i >> 6] & bit) {
            words_[i >> 6] &= ~bit;
            --count_;
        }
    }
    size_t Count() const { return count_; }
    template <class F>
    void ForEach(F&& f) const {
        for (size_t w = 0; w < words_.size(); ++w) {
            uint64_t bits = words_[w];
            while (bits) {
                int b = __builtin_ctzll(bits);
                f(w * 64 + b);
                bits &= bits - 1;
            }
        }
    }

private:
    std::vector<uint64_t> words_;
    size_t count_;
};

// For every prefix of a line id (a node of the 4-ary tree of ids, position 1 at the root) the
// highest input index among the live lines below it, or -1. Answers "the last live line farther
// than t from c" by a search that skips every subtree that cannot hold a better answer.
class TMaxIndexTree {
public:
    TMaxIndexTree() {
        for (int l = 0, size = 1; l <= kPosCount; ++l, size *= 4) level_[l].assign(size, -1);
    }
    void SetLeaf(uint32_t id, int32_t index) { level_[kPosCount][id] = index; }
    // Recomputes every inner node from the leaves.
    void Build() {
        for (int l = kPosCount - 1; l >= 0; --l)
            for (size_t n = 0; n < level_[l].size(); ++n) level_[l][n] = MaxOfChildren(l, n);
    }
    void RemoveLeaf(uint32_t id) {
        if (level_[kPosCount][id] < 0) return;
        level_[kPosCount][id] = -1;
        for (int l = kPosCount - 1; l >= 0; --l) {
            size_t n = id >> (2 * (kPosCount - l));
            int32_t v = MaxOfChildren(l, n);
            if (level_[l][n] == v) break;
            level_[l][n] = v;
        }
    }
    // Highest index among live lines that differ from c in more than t positions, or -1.
    int32_t FindFarthest(uint32_t c, int t) {
        best_ = -1;
        c_ = c;
        t_ = t;
        Search(0, 0, 0);
        return best_;
    }

private:
    int32_t MaxOfChildren(int l, size_t n) const {
        const int32_t* ch = &level_[l + 1][n * 4];
        return std::max(std::max(ch[0], ch[1]), std::max(ch[2], ch[3]));
    }
    void Search(int l, size_t n, int dist) {
        int32_t v = level_[l][n];
        if (v <= best_) return;                     // nothing better below
        if (dist + (kPosCount - l) <= t_) return;   // can never get farther than t
        if (dist > t_) {                            // every line below is far enough
            best_ = v;
            return;
        }
        const uint32_t code = (c_ >> (2 * (kPosCount - 1 - l))) & 3u;
        // Children in the order of their best index, highest first.
        std::array<int, 4> order{0, 1, 2, 3};
        const int32_t* ch = &level_[l + 1][n * 4];
        std::sort(order.begin(), order.end(), [ch](int a, int b) { return ch[a] > ch[b]; });
        for (int x : order) Search(l + 1, n * 4 + x, dist + (static_cast<uint32_t>(x) != code));
    }

    std::array<std::vector<int32_t>, kPosCount + 1> level_;
    int32_t best_ = -1;
    uint32_t c_ = 0;
    int t_ = 0;
};

// The greedy shrink as written, on records compared by mask distance (used for sets that are not
// made of single lines).
int GreedyShrinkRecords(const TArrBinChipF& a, int k, IProgress& progress, std::vector<uint8_t>& keep) {
    const size_t n = a.size();
    std::vector<uint8_t> removed(n, 0), centre(n, 0);
    size_t c = 0;
    int t = kPosCount;
    int64_t round = 0;
    while (t >= k) {
        ++round;
        if (round % 200 == 1) {
            progress.SetPos(round);
            progress.ProcessMessages();
            if (progress.IsCancelled()) return -1;
        }
        centre[c] = 1;
        bool moved = false;
        size_t next = c;
        for (size_t i = 0; i < n; ++i) {
            if (removed[i] || centre[i]) continue;
            int d = ChipRecordDistance(a[c], a[i]);
            if (d <= k) {
                removed[i] = 1;
            } else if (d > t) {
                next = i;
                moved = true;
            }
        }
        if (moved)
            c = next;
        else
            --t;
    }
    keep.assign(n, 0);
    int kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (!removed[i]) {
            keep[i] = 1;
            ++kept;
        }
    return kept;
}

}  // namespace

int ChipRecordDistance(const TBinChipF& a, const TBinChipF& b) {
    int d = 0;
    for (int p = 0; p < kPosCount; ++p)
        if ((a[p] & b[p]) == 0) ++d;
    return d;
}

int ChipRecordDistanceCapped(const TBinChipF& a, const TBinChipF& b, int limit) {
    int d = 0;
    for (int p = 0; p < kPosCount; ++p)
        if ((a[p] & b[p]) == 0 && ++d > limit) return limit + 1;
    return d;
}

int GreedyShrinkLines(const TArrBinChipF& lines, int k, IProgress& outerProgress, std::vector<uint8_t>& keep) {
    TThrottledProgress progress(outerProgress);
    const size_t n = lines.size();
    UserCancelFlag().store(false);
    progress.SetLabel(kMsgShrinkGreedyRunning);
    progress.SetMax(std::llround(static_cast<double>(n) / 3.0));
    progress.SetPos(0);
    keep.assign(n, 0);
    if (n == 0) return 0;
    if (k < 0 || !AllSingle(lines)) return GreedyShrinkRecords(lines, k, progress, keep);

    // The same run on line ids. A round removes the lines within k of the centre, then looks for
    // the next centre: the last remaining line farther than t. Both can be found without visiting
    // every line: the first through the lines of the ball around the centre (when the ball is
    // smaller than what is left), the second by a search over the tree of id prefixes.
    std::vector<uint16_t> ids(n);
    std::vector<int32_t> head(kLineCount, -1), sameNext(n, -1);
    for (size_t i = n; i-- > 0;) {
        ids[i] = static_cast<uint16_t>(LineIdOfMasks(lines[i]));
        sameNext[i] = head[ids[i]];
        head[ids[i]] = static_cast<int32_t>(i);
    }
    std::vector<uint8_t> removed(n, 0);
    TLiveSet live(n);  // neither removed nor a centre
    // Duplicates share their distances, so a round removes all lines of an id at once: the tree
    // holds per id the highest index of its lines while they are live.
    TMaxIndexTree far;
    for (size_t i = 0; i < n; ++i) far.SetLeaf(ids[i], static_cast<int32_t>(i));
    far.Build();
    const int ball = BallSize(k);
    const auto& patterns = Ball().Patterns;

    size_t c = 0;
    int t = kPosCount;
    int64_t round = 0;
    while (t >= k) {
        ++round;
        if (round % 200 == 1) {
            progress.SetPos(round);
            progress.ProcessMessages();
            if (progress.IsCancelled()) return -1;
        }
        live.Remove(c);
        const uint32_t idc = ids[c];
        if (static_cast<size_t>(ball) <= live.Count()) {
            for (int b = 0; b < ball; ++b) {
                const uint32_t id = idc ^ patterns[b];
                if (head[id] < 0) continue;
                for (int32_t j = head[id]; j >= 0; j = sameNext[j])
                    if (live.Has(j)) {
                        live.Remove(j);
                        removed[j] = 1;
                    }
                far.RemoveLeaf(id);
            }
        } else {
            std::vector<size_t> gone;
            live.ForEach([&](size_t i) {
                if (LineIdDistance(idc, ids[i]) <= k) gone.push_back(i);
            });
            for (size_t i : gone) {
                live.Remove(i);
                removed[i] = 1;
                far.RemoveLeaf(ids[i]);
            }
        }
        far.RemoveLeaf(idc);
        int64_t next = -1;
        if (t < kPosCount && live.Count() > 0) next = far.FindFarthest(idc, t);
        if (next >= 0)
            c = static_cast<size_t>(next);
        else
            --t;
    }
    int kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (!removed[i]) {
            keep[i] = 1;
            ++kept;
        }
    return kept;
}

TMatrixCoverResult CoverLinesByMatrix(const TArrBinChipF& lines, const TArrBinChipF& matrixLines, int k,
                                      IProgress& outerProgress) {
    TThrottledProgress progress(outerProgress);
    TMatrixCoverResult res;
    const TArrBinChipF a = AllSingle(lines) ? lines : ExpandLines(lines);
    const TArrBinChipF m = AllSingle(matrixLines) ? matrixLines : ExpandLines(matrixLines);

    // Uncovered input lines counted per line id; covering is a property of the id, so duplicates
    // are covered together, as a scan over the lines would do.
    std::vector<uint32_t> count(kLineCount, 0);
    std::vector<uint16_t> distinct;
    size_t remaining = a.size();
    for (const auto& line : a) {
        int id = LineIdOfMasks(line);
        if (count[id]++ == 0) distinct.push_back(static_cast<uint16_t>(id));
    }
    const int ball = BallSize(k);
    const auto& patterns = Ball().Patterns;

    progress.SetLabel(kMsgShrinkMatrixRunning);
    progress.SetMax(static_cast<int64_t>(m.size()));
    UserCancelFlag().store(false);
    for (size_t j = 0; j < m.size(); ++j) {
        if (j % 200 == 0) {
            progress.ProcessMessages();
            progress.SetPos(static_cast<int64_t>(j));
            if (progress.IsCancelled()) {
                res.Cancelled = true;
                break;
            }
        }
        if (remaining == 0) continue;
        const uint32_t idm = static_cast<uint32_t>(LineIdOfMasks(m[j]));
        bool used = false;
        if (static_cast<size_t>(ball) <= distinct.size()) {
            for (int b = 0; b < ball; ++b) {
                uint32_t& cnt = count[idm ^ patterns[b]];
                if (cnt) {
                    remaining -= cnt;
                    cnt = 0;
                    used = true;
                }
            }
        } else {
            size_t w = 0;
            for (size_t r = 0; r < distinct.size(); ++r) {
                uint16_t id = distinct[r];
                if (count[id] == 0) continue;
                if (LineIdDistance(idm, id) <= k) {
                    remaining -= count[id];
                    count[id] = 0;
                    used = true;
                    continue;
                }
                distinct[w++] = id;
            }
            distinct.resize(w);
        }
        if (used) res.Kept.push_back(m[j]);
    }
    res.AllCovered = remaining == 0;
    return res;
}

std::string ShrinkResultText(const std::string& beforeLabel, int result, double seconds,
                             const std::string& failure) {
    if (result < -1) return failure;
    std::string text;
    if (result == -1)
        text = kMsgShrinkCancelled;
    else
        text = "缩水处理前：" + beforeLabel + " 注\r\n缩水处理后：" + std::to_string(result) + " 注";
    return text + "\r耗时：" + FormatSeconds(seconds);
}

}  // namespace qzd
