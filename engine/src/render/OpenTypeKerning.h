#pragma once
// Pair kerning from an OpenType 'GPOS' table: its pair adjustment lookups, direct or behind
// extension lookups. FreeType hands the table over as raw bytes and reads none of it itself, and
// it comes straight from a font file: every read here is checked, so a damaged table can only
// give wrong kerning, never a read outside it or an endless walk.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class OpenTypeKerning {
public:
    // More pair subtables than a real font has; past this they are ignored, so that a table whose
    // lookups all point at one huge list cannot make every glyph pair cost millions of reads.
    static constexpr std::size_t kMaxSubtables = 256;

    OpenTypeKerning() = default;
    explicit OpenTypeKerning(std::vector<uint8_t> gpos);

    // Whether the table has any pair adjustments to give.
    bool Empty() const { return lookups_.empty(); }
    // Whether its lookup list pointed outside the table; such a table is not used at all.
    bool Damaged() const { return damaged_; }

    // Font units to add to the advance of `left` when `right` follows it.
    int Adjustment(int left, int right) const;

private:
    // One lookup: its pair subtables, as offsets into the table. Within a lookup the first
    // subtable that covers the pair applies; the adjustments of every lookup add up.
    using Lookup = std::vector<std::size_t>;

    std::vector<uint8_t> table_;
    std::vector<Lookup> lookups_;
    bool damaged_ = false;
};

}  // namespace engine
