// Writes the seed corpora of the data-file fuzz targets from files the
// writer produces: usage make_seeds DIR. DIR/fuzz_datafile_reader gets each
// file in every read mode, DIR/fuzz_parse_data_line each of their lines.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/workbench.h"
#include "core/datafile/data_file_writer.h"
#include "support/scripted_ui.h"

using namespace zem;

namespace {

Lk key(std::int32_t l, std::int32_t n, std::int32_t k1, std::int32_t k2)
{
    Lk k;
    k.coo[LkIndexL] = l;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    k.coo[2] = k2;
    return k;
}

std::string text(Workbench& wb, bool full)
{
    std::ostringstream out;
    WriteDataFile(wb, out, "seed.aa1", full, "18.12.2026 12:00:00");
    return out.str();
}

void put(const std::filesystem::path& path, char mode, const std::string& body)
{
    std::ofstream out(path, std::ios::binary);
    out << mode << body;
}

// The reader's seeds: read mode, then how the file is reached.
void putRead(const std::filesystem::path& path, char mode, char route, const std::string& body)
{
    std::ofstream out(path, std::ios::binary);
    out << mode << route << body;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    namespace fs = std::filesystem;
    const fs::path dir(argv[1]);
    fs::create_directories(dir / "fuzz_datafile_reader");
    fs::create_directories(dir / "fuzz_parse_data_line");
    fs::create_directories(dir / "fuzz_parallel_reading");

    std::vector<std::string> files;
    test::ScriptedUi ui;
    {
        Workbench wb(ui);
        files.push_back(text(wb, true));   // empty store
        files.push_back(text(wb, false));  // configuration file
    }
    {
        Workbench wb(ui);
        for (int i = 0; i < 12; ++i)
            wb.store.map.set_point(key(i % 3, i / 4, i - 6, -i), cotyp(ratyp(i + 1, 3), ratyp(2 - i)));
        wb.store.map.set_point(key(0, 4, 2147483647, -2147483647 - 1), cotyp(ratyp(0.125), ratyp(-1e-300)));
        wb.store.map.set_point(key(1, 4, 0, 0), cotyp(ratyp(1.5e300)));
        wb.comment = "first line\n\"quoted\" second\n\nlast";
        wb.aat.tables[0][0].p = cotyp(1, 2, 0, 1);
        wb.aat.tables[0][0].ldest = 1;
        wb.aat.tables[0][0].coo[0] = 1;
        wb.aat.tables[0][0].coo[1] = -1;
        wb.aat.tables[3][2].p = cotyp(ratyp(0.25), ratyp(-3));
        wb.aat.imm_selected_p = {2, 7};
        wb.s1.tables[5].r1min[1] = -4;
        wb.s1.tables[5].r1max[1] = 4;
        wb.s1.tables[5].ix1g = 2;
        wb.g2at.states[0] = 1;
        wb.g2at.states[5] = 2;
        wb.store.view.offset.coo[1] = -3;
        wb.cpar.setkmi_1("Graph_num_precision", 9);
        files.push_back(text(wb, true));
        files.push_back(text(wb, false));
    }
    // Large files, so that inputs far longer than the small seeds are tried:
    // a store of 3000 points with quantities of every kind, and a long comment.
    {
        Workbench wb(ui);
        for (int i = 0; i < 3000; ++i) {
            const cotyp q = i % 4 == 0   ? cotyp(ratyp(i + 1, 7), ratyp(-i))
                            : i % 4 == 1 ? cotyp(ratyp(1.0 / (i + 3)), ratyp(0))
                            : i % 4 == 2 ? cotyp(ratyp(-i, 11))
                                         : cotyp(ratyp(0), ratyp(i * 1e10));
            wb.store.map.set_point(key(i % 5, i / 100, i % 37 - 18, i % 11 - 5), q);
        }
        for (int t = 0; t < 4; ++t)
            for (int e = 0; e < 20; ++e) {
                wb.aat.tables[t][e].p = cotyp(ratyp(e + 1, 64));
                wb.aat.tables[t][e].coo[0] = 1;
                wb.aat.tables[t][e].coo[1 + e % 5] = e % 2 ? 1 : -1;
            }
        files.push_back(text(wb, true));
    }
    {
        Workbench wb(ui);
        for (int i = 0; i < 2500; ++i)
            wb.comment += "line " + std::to_string(i) + " of a long comment; \"quotes\" and = signs\n";
        wb.store.map.set_point(key(0, 0, 0, 0), cotyp(1));
        files.push_back(text(wb, true));
    }

    int n = 0;
    for (const std::string& f : files) {
        ++n;
        const std::string base = "file" + std::to_string(n);
        for (char mode = 0; mode < 4; ++mode)
            putRead(dir / "fuzz_datafile_reader" / (base + "-mode" + std::to_string(int(mode))), mode, 0, f);
        // By name from a folder, in pieces of 1 and 7 bytes, failing half-way
        // and ending early three quarters in.
        putRead(dir / "fuzz_datafile_reader" / (base + "-file"), 0, 1, f);
        putRead(dir / "fuzz_datafile_reader" / (base + "-pieces1"), 0, 2, f);
        putRead(dir / "fuzz_datafile_reader" / (base + "-pieces7"), 0, 2 | (6 << 2), f);
        putRead(dir / "fuzz_datafile_reader" / (base + "-fail"), 0, char(3 | (16 << 3)), f);
        putRead(dir / "fuzz_datafile_reader" / (base + "-short"), 0, char(3 | 4 | (24 << 3)), f);
        // Against the reading line by line: small files only, on 2 and 4
        // threads with ranges of a line or two and blocks of a few lines.
        // Also with faults the ranges must report as the lines do: a point
        // line twice in a row, two points swapped, a zero quantity.
        if (f.size() < 20000) {
            std::vector<std::string> variants = {f};
            const std::size_t a = f.find("\ne_l ");
            const std::size_t b = a == std::string::npos ? a : f.find('\n', a + 1);
            const std::size_t c = b == std::string::npos ? b : f.find('\n', b + 1);
            if (c != std::string::npos) {
                const std::string first = f.substr(a + 1, b - a), second = f.substr(b + 1, c - b);
                variants.push_back(f.substr(0, b + 1) + first + f.substr(b + 1));
                variants.push_back(f.substr(0, a + 1) + second + first + f.substr(c + 1));
                variants.push_back(f.substr(0, f.rfind(' ', b) + 1) + "0" + f.substr(b));
            }
            int v = 0;
            for (const std::string& body : variants) {
                ++v;
                for (const std::string head : {std::string("\x0e\x05\x08\x02", 4), std::string("\x03\x33\x30\x10", 4),
                                               std::string("\x0e\xfd\x40\x08", 4)})
                    putRead(dir / "fuzz_parallel_reading" /
                                (base + "-" + std::to_string(v) + "-" + std::to_string(int(head[1]))),
                            head[0], head[1], head.substr(2) + body);
            }
        }
        // Lines in groups of eight, so that a seed is small but lines meet.
        std::istringstream lines(f);
        std::string line, group;
        int k = 0, inGroup = 0;
        while (std::getline(lines, line)) {
            if (line.empty())
                continue;
            group += line + "\n";
            if (++inGroup == 8) {
                put(dir / "fuzz_parse_data_line" / ("file" + std::to_string(n) + "-part" + std::to_string(++k)), 0,
                    group);
                group.clear();
                inGroup = 0;
            }
        }
        if (!group.empty())
            put(dir / "fuzz_parse_data_line" / ("file" + std::to_string(n) + "-part" + std::to_string(++k)), 0, group);
    }
    return 0;
}
