#pragma once
// The registry of named integer parameters. Code asks it by keyword each time
// it needs a setting (kmi) and changes settings only through it (setkmi_1).

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace zem {

class Report;

// The bounds that mean "no lower bound" / "no upper bound".
inline constexpr std::int32_t kNoMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kNoMax = std::numeric_limits<std::int32_t>::max();

struct MMI {
    std::int32_t i = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::string description;
    bool ucfg = false;  // part of the uniform configuration, shown with "u"
};

struct Kpair {
    std::string keyword;
    MMI mmi;
};

// Byte-wise keyword order ("A" < "a"): the Config grid and file order.
using Kmap = std::map<std::string, MMI>;

class cphclass {
public:
    explicit cphclass(Report& shell) : m_shell(shell) {}
    virtual ~cphclass() = default;

    Kmap kmap;
    const std::string dt_tag = "e_dt";
    const std::string comment_char = ";";
    bool suppress_refresh = false;

    std::int32_t kmi(const std::string& keyword) const;
    void setkmi_1(const std::string& keyword, std::int32_t value);
    // Record lookup; nullptr for an undefined keyword.
    const MMI* find(const std::string& keyword) const;

    // Definitions (only InitPrgPar calls these). A pass starts with
    // beginDefinitionPass; a keyword defined twice in one pass is reported.
    void beginDefinitionPass() { m_defined_in_pass.clear(); }
    void Ikpair(const std::string& keyword, std::int32_t value, const std::string& description, std::int32_t min,
                std::int32_t max);
    void Ukpair(const std::string& keyword, std::int32_t value, const std::string& description, std::int32_t min,
                std::int32_t max);

    // The configuration block of the data file.
    void WriteParameterLines(std::ostream& out) const;
    // One parameter line of a file: `rest` is the text after the keyword.
    // Empty result = taken over or silently ignored; else the error text.
    std::string ApplyConfigLine(const std::string& keyword, const std::string& rest, bool all);

    virtual void ApplyParameters() = 0;

protected:
    Report& m_shell;

private:
    void define(const std::string& keyword, std::int32_t value, const std::string& description, std::int32_t min,
                std::int32_t max, bool ucfg);
    std::set<std::string> m_defined_in_pass;
};

class cparclass : public cphclass {
public:
    using cphclass::cphclass;

    const std::string tag_l = "e_l";
    const std::string tag_xdim_ydim = "e_xdim_ydim";
    const std::string tag_g_axes = "e_ix1g_ix2g_iy1g2_iy2g2";
    const std::string tag_lkoffset = "e_lkoffset";
    const std::string tag_range1min = "e_sums1_range1min";
    const std::string tag_range2min = "e_sums1_range2min";
    const std::string tag_range1max = "e_sums1_range1max";
    const std::string tag_range2max = "e_sums1_range2max";
    const std::string tag_g2at = "e_g2at";
    const std::string tag_aa_imm_p = "e_aa_imm_p";
    const std::string tag_lpd = "e_lpd";
    const std::string tag_aa = "e_aa";

    // The program sets what pushing the parameters means (the Workbench
    // wires it to its pages); without a hook it does nothing.
    std::function<void()> apply_hook;
    void ApplyParameters() override
    {
        if (apply_hook)
            apply_hook();
    }
};

// Strips blanks and control characters from both ends of `line`, then cuts
// off and returns its first blank-separated word; `line` keeps the rest.
std::string NextToken(std::string& line);

// The description with the bounds that exist, e.g. "Lettering precision [1<=i<=17]".
std::string DescriptionWithRange(const MMI& record);

}  // namespace zem
