#include "OpenTypeKerning.h"

#include <bit>
#include <optional>

namespace engine {
namespace {

// Big-endian reads that give 0 past the end of the table, whatever the offset.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& table) : t_(table) {}
    uint16_t U16(std::size_t at) const {
        if (at >= t_.size() || t_.size() - at < 2) return 0;
        return static_cast<uint16_t>(t_[at] << 8 | t_[at + 1]);
    }
    int16_t S16(std::size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(std::size_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }

private:
    const std::vector<uint8_t>& t_;
};

constexpr uint16_t kPairAdjustment = 2;
constexpr uint16_t kExtension = 9;
constexpr uint16_t kXAdvance = 0x0004;

// A value record holds two bytes for each flag of its format; the horizontal advance comes after
// the two placements, when they are there.
std::size_t ValueSize(uint16_t format) { return 2 * static_cast<std::size_t>(std::popcount(format & 0xFFu)); }
std::size_t XAdvanceAt(uint16_t format) { return 2 * static_cast<std::size_t>(std::popcount(format & 0x3u)); }

std::size_t At(long index) { return static_cast<std::size_t>(index); }

// Binary search over `count` sorted records: `order(i)` says whether the wanted glyph comes before
// record i (< 0), is in it (0) or comes after it (> 0). The record's index, or -1.
template <class Order>
long Find(std::size_t count, Order order) {
    long lo = 0, hi = static_cast<long>(count) - 1;
    while (lo <= hi) {
        const long mid = (lo + hi) / 2;
        const int o = order(At(mid));
        if (o == 0) return mid;
        if (o < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

// Where `glyph` falls against a range record (first glyph, last glyph, value).
int InRange(const Reader& r, std::size_t range, int glyph) {
    if (glyph < r.U16(range)) return -1;
    return glyph > r.U16(range + 2) ? 1 : 0;
}

// The index of `glyph` in a coverage table, or -1 when the table does not cover it.
long CoverageIndex(const Reader& r, std::size_t table, int glyph) {
    const std::size_t count = r.U16(table + 2);
    switch (r.U16(table)) {
        case 1: return Find(count, [&](std::size_t k) { return glyph - r.U16(table + 4 + 2 * k); });
        case 2: {
            const long i = Find(count, [&](std::size_t k) { return InRange(r, table + 4 + 6 * k, glyph); });
            if (i < 0) return -1;
            const std::size_t range = table + 4 + 6 * At(i);
            return r.U16(range + 4) + (glyph - r.U16(range));
        }
        default: return -1;
    }
}

// The class a class definition table gives `glyph`; glyphs it does not list are class 0.
int GlyphClass(const Reader& r, std::size_t table, int glyph) {
    switch (r.U16(table)) {
        case 1: {
            const int first = r.U16(table + 2), count = r.U16(table + 4);
            return glyph >= first && glyph < first + count ? r.U16(table + 6 + 2 * At(glyph - first)) : 0;
        }
        case 2: {
            const long i = Find(r.U16(table + 2), [&](std::size_t k) { return InRange(r, table + 4 + 6 * k, glyph); });
            return i < 0 ? 0 : r.U16(table + 4 + 6 * At(i) + 4);
        }
        default: return 0;
    }
}

// The advance adjustment a pair subtable gives, or nothing when it does not cover the pair.
std::optional<int> PairValue(const Reader& r, std::size_t sub, int left, int right) {
    const long covered = CoverageIndex(r, sub + r.U16(sub + 2), left);
    if (covered < 0) return std::nullopt;
    const uint16_t format1 = r.U16(sub + 4), format2 = r.U16(sub + 6);
    const std::size_t recordSize = ValueSize(format1) + ValueSize(format2);
    const auto advance = [&](std::size_t record) {
        return (format1 & kXAdvance) != 0 ? static_cast<int>(r.S16(record + XAdvanceAt(format1))) : 0;
    };
    switch (r.U16(sub)) {
        case 1: {  // pairs listed glyph by glyph, the second glyphs sorted
            if (covered >= r.U16(sub + 8)) return std::nullopt;
            const std::size_t set = sub + r.U16(sub + 10 + 2 * At(covered));
            const std::size_t pairSize = 2 + recordSize;
            const long i = Find(r.U16(set), [&](std::size_t k) { return right - r.U16(set + 2 + pairSize * k); });
            if (i < 0) return std::nullopt;
            return advance(set + 2 + pairSize * At(i) + 2);
        }
        case 2: {  // a matrix of glyph classes
            const int class1 = GlyphClass(r, sub + r.U16(sub + 8), left);
            const int class2 = GlyphClass(r, sub + r.U16(sub + 10), right);
            const int count2 = r.U16(sub + 14);
            if (class1 >= r.U16(sub + 12) || class2 >= count2) return std::nullopt;
            return advance(sub + 16 + (At(class1) * At(count2) + At(class2)) * recordSize);
        }
        default: return std::nullopt;
    }
}

}  // namespace

OpenTypeKerning::OpenTypeKerning(std::vector<uint8_t> gpos) : table_(std::move(gpos)) {
    const Reader r(table_);
    const std::size_t size = table_.size();
    if (size < 10) {
        damaged_ = !table_.empty();
        return;
    }
    if (r.U16(0) != 1) return;  // a version we do not know: no kerning from it
    const std::size_t list = r.U16(8);
    const std::size_t count = r.U16(list);
    damaged_ = list + 2 + 2 * count > size;
    std::size_t subtables = 0;
    for (std::size_t i = 0; i < count && !damaged_; ++i) {
        const std::size_t lookup = list + r.U16(list + 2 + 2 * i);
        const uint16_t type = r.U16(lookup);
        const std::size_t subCount = r.U16(lookup + 4);
        if (lookup + 6 + 2 * subCount > size) {
            damaged_ = true;
            break;
        }
        if (type != kPairAdjustment && type != kExtension) continue;
        Lookup pairs;
        for (std::size_t s = 0; s < subCount && subtables < kMaxSubtables; ++s) {
            std::size_t sub = lookup + r.U16(lookup + 6 + 2 * s);
            if (type == kExtension) {
                if (r.U16(sub) != 1 || r.U16(sub + 2) != kPairAdjustment) continue;
                sub += r.U32(sub + 4);
            }
            if (sub >= size) {
                damaged_ = true;
                break;
            }
            pairs.push_back(sub);
            ++subtables;
        }
        if (!pairs.empty()) lookups_.push_back(std::move(pairs));
    }
    if (damaged_) lookups_.clear();
}

int OpenTypeKerning::Adjustment(int left, int right) const {
    const Reader r(table_);
    int total = 0;
    for (const Lookup& lookup : lookups_) {
        for (const std::size_t sub : lookup) {
            if (const std::optional<int> value = PairValue(r, sub, left, right)) {
                total += *value;
                break;
            }
        }
    }
    return total;
}

}  // namespace engine
