#include "engine/paint/AreaMap.h"

#include <algorithm>
#include <bit>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// A run of light pixels in one scan row. Scan rows go bottom-up: scan row s is texture row
// height - 1 - s, so runs come in the order areas are numbered by.
struct Run {
    int x0, x1;
};

// The runs of one band of scan rows, joined among themselves. Parents are band-local indices and
// never larger than the run they belong to, so the root of a set is its first run.
struct Band {
    int rowBegin = 0, rowEnd = 0;
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart;  // rowEnd - rowBegin + 1 offsets into runs
    std::vector<uint32_t> parent;
};

uint32_t FindRoot(std::vector<uint32_t>& parent, uint32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];  // halving keeps the trees flat
        x = parent[x];
    }
    return x;
}

void Join(std::vector<uint32_t>& parent, uint32_t a, uint32_t b) {
    a = FindRoot(parent, a);
    b = FindRoot(parent, b);
    if (a < b) parent[b] = a;
    else if (b < a) parent[a] = b;
}

// Joins every run of [a, aEnd) with the runs of [b, bEnd) it shares a column with; both lists are
// left to right, so one pass over each does it. `base` turns list positions into set indices.
void JoinRows(const Run* runs, std::vector<uint32_t>& parent, uint32_t a, uint32_t aEnd, uint32_t b, uint32_t bEnd,
              uint32_t base) {
    while (a < aEnd && b < bEnd) {
        const Run& ra = runs[a];
        const Run& rb = runs[b];
        if (ra.x0 < rb.x1 && rb.x0 < ra.x1) Join(parent, base + a, base + b);
        if (ra.x1 < rb.x1) ++a;
        else ++b;
    }
}

// Runs from a row's light bits (bit i of word i / 64 is pixel i): every change between a pixel
// and the one before it starts or ends a run, and a word with no change is skipped whole.
void RunsFromBits(const std::vector<uint64_t>& bits, int width, std::vector<Run>& out) {
    uint64_t carry = 0;  // the previous pixel, as bit 0
    int start = 0;
    for (size_t k = 0; k < bits.size(); ++k) {
        const uint64_t w = bits[k];
        uint64_t changes = w ^ ((w << 1) | carry);
        while (changes) {
            const int i = std::countr_zero(changes);
            const int x = static_cast<int>(k * 64) + i;
            if ((w >> i) & 1u) start = x;
            else out.push_back({start, x});
            changes &= changes - 1;
        }
        carry = w >> 63;
    }
    if (carry) out.push_back({start, width});
}

template <class RowBits>
void ScanBand(Band& band, int width, int height, const RowBits& rowBits) {
    band.rowStart.assign(static_cast<size_t>(band.rowEnd - band.rowBegin) + 1, 0);
    std::vector<uint64_t> bits((static_cast<size_t>(width) + 63) / 64);
    for (int s = band.rowBegin; s < band.rowEnd; ++s) {
        rowBits(height - 1 - s, bits.data());
        RunsFromBits(bits, width, band.runs);
        band.rowStart[s - band.rowBegin + 1] = static_cast<uint32_t>(band.runs.size());
    }
    band.parent.resize(band.runs.size());
    for (uint32_t i = 0; i < band.parent.size(); ++i) band.parent[i] = i;
    for (int s = band.rowBegin + 1; s < band.rowEnd; ++s) {
        const size_t k = static_cast<size_t>(s - band.rowBegin);
        JoinRows(band.runs.data(), band.parent, band.rowStart[k - 1], band.rowStart[k], band.rowStart[k],
                 band.rowStart[k + 1], 0);
    }
}

// Light bits of a row of RGBA pixels: red above the threshold. Four pixels at a time where the
// processor has SSE2 (every x86-64 does), one at a time elsewhere.
void RedAbove(const uint8_t* row, int width, int threshold, uint64_t* bits) {
    const size_t words = (static_cast<size_t>(width) + 63) / 64;
    std::fill(bits, bits + words, 0);
    int x = 0;
#if defined(__SSE2__)
    const __m128i red = _mm_set1_epi32(0xFF);
    const __m128i limit = _mm_set1_epi32(threshold);
    for (; x + 16 <= width; x += 16) {
        uint64_t m = 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (x + q * 4) * 4));
            const __m128i light = _mm_cmpgt_epi32(_mm_and_si128(v, red), limit);
            m |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(light))) << (q * 4);
        }
        bits[x / 64] |= m << (x % 64);
    }
#endif
    for (; x < width; ++x)
        if (row[static_cast<size_t>(x) * 4] > threshold) bits[x / 64] |= uint64_t{1} << (x % 64);
}

int ThreadCount(const AreaFindOptions& options, int height) {
    int n = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    // Reading the picture is bound by memory more than by the processor, and a busy machine may
    // keep a thread waiting: bands of at least 256 rows keep each thread's start worth its while.
    return std::clamp(std::min(n, height / 256), 1, 64);
}

}  // namespace

struct AreaMapBuilder {
    template <class RowBits>
    static AreaMap Build(int width, int height, const AreaFindOptions& options, const RowBits& rowBits) {
        AreaMap map;
        if (width <= 0 || height <= 0) return map;
        map.width_ = width;
        map.height_ = height;

        // Runs and joins within bands of rows, a band per thread.
        const int threads = ThreadCount(options, height);
        std::vector<Band> bands(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            bands[t].rowBegin = static_cast<int>(static_cast<long long>(height) * t / threads);
            bands[t].rowEnd = static_cast<int>(static_cast<long long>(height) * (t + 1) / threads);
        }
        if (threads == 1) {
            ScanBand(bands[0], width, height, rowBits);
        } else {
            std::vector<std::thread> workers;
            workers.reserve(bands.size() - 1);
            for (size_t t = 1; t < bands.size(); ++t)
                workers.emplace_back([&, t] { ScanBand(bands[t], width, height, rowBits); });
            ScanBand(bands[0], width, height, rowBits);
            for (auto& w : workers) w.join();
        }

        // One list of runs in scan order; then the joins across band edges.
        std::vector<Run> runs;
        std::vector<uint32_t> parent;
        std::vector<uint32_t> scanRowStart(static_cast<size_t>(height) + 1, 0);
        size_t total = 0;
        for (const Band& b : bands) total += b.runs.size();
        runs.reserve(total);
        parent.reserve(total);
        for (const Band& b : bands) {
            const auto base = static_cast<uint32_t>(runs.size());
            runs.insert(runs.end(), b.runs.begin(), b.runs.end());
            for (uint32_t p : b.parent) parent.push_back(base + p);
            for (int s = b.rowBegin; s < b.rowEnd; ++s) scanRowStart[s + 1] = base + b.rowStart[s - b.rowBegin + 1];
        }
        for (size_t t = 1; t < bands.size(); ++t) {
            const int s = bands[t].rowBegin;
            if (s == 0) continue;
            JoinRows(runs.data(), parent, scanRowStart[s - 1], scanRowStart[s], scanRowStart[s], scanRowStart[s + 1], 0);
        }

        // Each run's set is its root, the set's first run; sets become areas in root order.
        std::vector<int32_t> areaOf(runs.size());
        std::vector<Area> found;
        std::vector<int> runRow(runs.size());
        for (int s = 0; s < height; ++s)
            for (uint32_t r = scanRowStart[s]; r < scanRowStart[s + 1]; ++r) runRow[r] = height - 1 - s;
        for (uint32_t r = 0; r < runs.size(); ++r) {
            const uint32_t root = parent[r] == r ? r : parent[parent[r]];
            parent[r] = root;  // parents are earlier runs, already flattened
            if (root == r) {
                areaOf[r] = static_cast<int32_t>(found.size());
                found.push_back({});
            } else {
                areaOf[r] = areaOf[root];
            }
            Area& a = found[static_cast<size_t>(areaOf[r])];
            PixelRect& box = a.box;
            // While gathering, box holds min x, min y, max x + 1, max y + 1.
            if (a.pixels == 0) box = {runs[r].x0, runRow[r], runs[r].x1, runRow[r] + 1};
            box.x = std::min(box.x, runs[r].x0);
            box.w = std::max(box.w, runs[r].x1);
            box.y = std::min(box.y, runRow[r]);
            box.h = std::max(box.h, runRow[r] + 1);
            a.pixels += runs[r].x1 - runs[r].x0;
            ++a.spanCount;
        }

        // Small areas go; the rest keep their order.
        std::vector<int32_t> finalId(found.size(), -1);
        for (size_t i = 0; i < found.size(); ++i) {
            if (found[i].pixels < options.minPixels) continue;
            finalId[i] = static_cast<int32_t>(map.areas_.size());
            Area a = found[i];
            a.box = {a.box.x, a.box.y, a.box.w - a.box.x, a.box.h - a.box.y};
            a.firstSpan = 0;
            map.areas_.push_back(a);
        }
        uint32_t offset = 0;
        for (Area& a : map.areas_) {
            a.firstSpan = offset;
            offset += a.spanCount;
        }
        map.spans_.resize(offset);
        std::vector<uint32_t> fillAt(map.areas_.size());
        for (size_t i = 0; i < map.areas_.size(); ++i) fillAt[i] = map.areas_[i].firstSpan;
        for (uint32_t r = 0; r < runs.size(); ++r) {
            const int32_t id = finalId[static_cast<size_t>(areaOf[r])];
            areaOf[r] = id;
            if (id < 0) continue;
            map.spans_[fillAt[static_cast<size_t>(id)]++] = {runRow[r], runs[r].x0, runs[r].x1};
        }

        // The lookup: kept runs by texture row, top row first.
        map.rowStart_.assign(static_cast<size_t>(height) + 1, 0);
        map.rowRuns_.reserve(offset);
        for (int y = 0; y < height; ++y) {
            const int s = height - 1 - y;
            for (uint32_t r = scanRowStart[s]; r < scanRowStart[s + 1]; ++r)
                if (areaOf[r] >= 0) map.rowRuns_.push_back({runs[r].x0, runs[r].x1, areaOf[r]});
            map.rowStart_[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(map.rowRuns_.size());
        }
        return map;
    }
};

AreaMap AreaMap::Find(const Texture& picture, const AreaFindOptions& options) {
    picture.KeepPixels();  // a drawing whose areas are found is one that gets painted
    const uint8_t* px = picture.Pixels().data();
    const int width = picture.Width();
    const size_t stride = static_cast<size_t>(width) * 4;
    const int threshold = std::clamp(options.threshold, -1, 255);
    return AreaMapBuilder::Build(width, picture.Height(), options, [=](int y, uint64_t* bits) {
        RedAbove(px + static_cast<size_t>(y) * stride, width, threshold, bits);
    });
}

AreaMap AreaMap::FromLight(std::span<const uint8_t> light, int width, int height, const AreaFindOptions& options) {
    if (width <= 0 || height <= 0 || light.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return {};
    const uint8_t* p = light.data();
    return AreaMapBuilder::Build(width, height, options, [=](int y, uint64_t* bits) {
        const uint8_t* row = p + static_cast<size_t>(y) * static_cast<size_t>(width);
        std::fill(bits, bits + (static_cast<size_t>(width) + 63) / 64, 0);
        for (int x = 0; x < width; ++x)
            if (row[x]) bits[x / 64] |= uint64_t{1} << (x % 64);
    });
}

std::span<const AreaSpan> AreaMap::SpansOf(int area) const {
    if (area < 0 || area >= static_cast<int>(areas_.size())) return {};
    const Area& a = areas_[static_cast<size_t>(area)];
    return std::span<const AreaSpan>(spans_).subspan(a.firstSpan, a.spanCount);
}

int AreaMap::AreaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    const auto begin = rowRuns_.begin() + rowStart_[static_cast<size_t>(y)];
    const auto end = rowRuns_.begin() + rowStart_[static_cast<size_t>(y) + 1];
    // The first run ending past x is the only one that may hold it.
    const auto it = std::upper_bound(begin, end, x, [](int v, const RowRun& r) { return v < r.x1; });
    return it != end && it->x0 <= x ? it->area : -1;
}

}  // namespace engine
