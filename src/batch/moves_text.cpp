/*
 * Reads and writes an Algadd table as lines of numbered fields: 0 is p, 1 is ldest, and from 2 on
 * the coordinate is sl_icoo(f - 2). Reader, writer and fieldName share this numbering and have to
 * change together. WriteMoves begins with a # line, which ReadMoves drops.
 */
#include "batch/moves_text.h"

#include <sstream>

#include "core/lattice/lk.h"
#include "core/numbers/ratyp.h"

namespace zem::batch {

namespace {

// Field f of a line: 0 p, 1 ldest, 2 l, 3 dn, 4.. dk1..dk30 (the grid's rows).
std::string fieldName(int f)
{
    if (f == 0)
        return "p";
    if (f == 1)
        return "ldest";
    return (f == 2 ? "" : "d") + LkCooName(sl_icoo(f - 2));
}

constexpr int FieldCount = 2 + MaxDimCount;

}  // namespace

// Stops at the first bad line; entries then still holds the lines accepted before it.
std::string ReadMoves(std::istream& in, const std::string& name, std::vector<AlgaddEntry>& entries)
{
    entries.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The comment is cut before the words are read, so a line with only a comment counts as
        // blank, though it still has a line number.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        AlgaddEntry e = make_default_entry();
        int f = 0;
        for (; words >> word; ++f) {
            const std::string at = name + " line " + std::to_string(number) + ": ";
            // Tested before the field is used, so that f stays within the coordinates.
            if (f >= FieldCount)
                return at + "more than " + std::to_string(FieldCount) + " fields (p ldest l dn dk1..dk30)";
            if (f == 0) {
                cotyp q;
                if (!q.from_text(word))
                    return at + "p '" + word + "' is not a quantity";
                e.p = q;
                // Still passes through ++f, so the next word is field 1.
                continue;
            }
            std::int32_t v = 0;
            if (!parse_int32(word, v))
                return at + fieldName(f) + " '" + word + "' is not an integer";
            if (f == 1)
                e.ldest = v;
            else
                e.coo[sl_icoo(f - 2)] = v;
        }
        if (f == 0)
            continue;
        // Tested only for lines with fields, so blank lines and comments may follow a full table.
        if (entries.size() >= std::size_t(Algadd_EntryCount))
            return name + " line " + std::to_string(number) + ": a table holds " + std::to_string(Algadd_EntryCount) +
                   " entries";
        entries.push_back(e);
    }
    // The normal end of input sets eof and fail but not bad, which marks a real read error.
    if (in.bad())
        return "cannot read " + name;
    return {};
}

void WriteMoves(std::ostream& out, const AlgaddTables& aat, int t)
{
    const int used = aat.aa_used_entries(t);
    // Columns up to the last offset any entry uses, at least dk1.
    int last = 4;
    // Each entry is scanned from the right and only down to the columns already needed, so it can
    // widen the output but not narrow it. A nonzero dk3 is field 6 and makes last 6. Dropped
    // columns are zero in every entry.
    for (int i = 0; i < used; ++i)
        for (int f = FieldCount - 1; f > last; --f)
            if (aat.tables[t][i].coo[sl_icoo(f - 2)] != 0) {
                last = f;
                break;
            }
    out << "# Algadd table " << t << ", " << used << (used == 1 ? " entry" : " entries") << ":";
    for (int f = 0; f <= last; ++f)
        out << " " << fieldName(f);
    out << "\n";
    for (int i = 0; i < used; ++i) {
        const AlgaddEntry& e = aat.tables[t][i];
        // Read back by set --entries-from: a floating 2.0 stays floating.
        out << e.p.to_file_text() << " " << e.ldest;
        for (int f = 2; f <= last; ++f)
            out << " " << e.coo[sl_icoo(f - 2)];
        out << "\n";
    }
}

}  // namespace zem::batch
