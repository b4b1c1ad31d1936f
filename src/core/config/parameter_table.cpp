/*
 * Fills the registry with the program's parameters, one call per keyword giving default,
 * description and inclusive bounds. Ikpair and Ukpair differ only in the uniform-configuration
 * mark, which decides whether ApplyConfigLine takes the keyword from a file when it is called with
 * `all` false. Running the table again puts current values back to their defaults. The order of
 * the rows does not reach the configuration file, because the registry is a map sorted by keyword.
 */
#include "core/config/parameter_table.h"

#include <string>

#include "core/config/parameter_keywords.h"

namespace zem {

// A default must lie within its own bounds, or the registry reports a fatal error. If a keyword
// appears twice, the first row counts and the second is reported and ignored. A row added or
// removed here also changes the number that ParameterCount must state, now 85.
void InitPrgPar(cphclass& cpar, const WindowGeometry& geometry)
{
    // Forgets the keywords of the previous pass. Without this a second call would find each
    // keyword already defined, report it and ignore the row, so nothing would be reset.
    cpar.beginDefinitionPass();
    cpar.Ukpair(kw::Slq_ColCount, 20, "number of columns in Slq (contains lattice quantities)", 2, 1000);
    cpar.Ukpair(kw::Slq_RowCount, 50, "number of rows of Slq", 2, 2000);
    cpar.Ukpair(kw::Slq_DefaultColWidth, 86, "default width of cells", 1, kNoMax);
    cpar.Ikpair(kw::Algadd_DefaultTableIndex, 0, "Initial table index in Algadd", 0, 15);
    // kNoMax leaves the upper side open, so DescriptionWithRange shows this one as "default number
    // of steps of Algadd [1<=i]".
    cpar.Ikpair(kw::Algadd_DefaultStepCount, 1, "default number of steps of Algadd", 1, kNoMax);
    cpar.Ukpair(kw::Algadd_del_p0_entries, 0, "automatically delete Algadd entries with zero p  (0=no)", 0, 1);
    cpar.Ukpair(kw::Algadd_mem1_DisplayAfterKB, 1000, "KB of memory allocation per headline display during Algadd", 10,
                10000);
    cpar.Ukpair(kw::MaxAllowedMemOccupationInKB, 200000, "Max. KB of memory allocation", 100, kNoMax);
    // Starts at half of MaxAllowedMemOccupationInKB, 100000 against 200000. The registry checks a
    // value against its own bounds only, so changing one of the two does not adjust the other.
    cpar.Ukpair(kw::Algadd_TM_DelSmallestAfterKB, 100000,
                "KB mem alloc., which causes Del smallest in AA Tracking Mode", 100, kNoMax);
    cpar.Ukpair(kw::Algadd_TM_BeepOnDelSmallest, 0, "Beep on every deletion cycle during AA Tracking Mode (0=false)", 0,
                1);
    cpar.Ukpair(kw::Algadd_TM_DelAlsoTillRow0, 0, "Del also till (usual first) row n=0 during AA TM (0=false)", 0, 1);
    cpar.Ukpair(kw::SlAlgadd_DefaultColWidth, 50, "default width of cells", 1, kNoMax);
    // ApplySlqDefaults uses these two as indices into the view's offset. An index of MaxDimCount
    // or more would make it leave out the matching offset without a message, so the upper bound
    // has to stay below MaxDimCount.
    cpar.Ikpair(kw::Slq_xdim_default, 1, "default x-coordonate in Slq", 0, 31);
    cpar.Ikpair(kw::Slq_ydim_default, 0, "default y-coordonate in Slq", 0, 31);
    // Open on both sides, as an offset may be negative; DescriptionWithRange then adds no range to
    // the text.
    cpar.Ikpair(kw::Slq_xoffset_default, 0, "default x-offset in Slq", kNoMin, kNoMax);
    cpar.Ikpair(kw::Slq_yoffset_default, 0, "default y-offset in Slq", kNoMin, kNoMax);
    cpar.Ukpair(kw::File_IO_PointCountPerDisplay, 1000, "Count of saved or read lattice points per display", 1, kNoMax);
    // The level in the text comes from FileSaveWarnLevel, so the description reads "if wl>=2: ..."
    // and follows the constant when it changes.
    cpar.Ukpair(kw::File_Save_WarnKB, 5000,
                "if wl>=" + std::to_string(FileSaveWarnLevel) + ": Warn before save, if lattices have more KB", 100,
                kNoMax);
    // Page indices count from 0, so the last allowed one is PageCount - 1 and the bound moves with
    // the number of pages.
    cpar.Ikpair(kw::F1_Initial_Active_Page, 0, "Index of initial table sheet after file read", 0, PageCount - 1);
    cpar.Ukpair(kw::Graph_Gridlines_x, 7, "Approx. number of grid lines along x", 0, 300);
    cpar.Ukpair(kw::Graph_Gridlines_y, 4, "Approx. number of grid lines along y", 0, 200);
    cpar.Ukpair(kw::Graph_Gridlines_Auto, 1, "Auto pos. grid lines to round values (0=false)", 0, 1);
    cpar.Ukpair(kw::Graph_num_precision, 4, "Lettering precision", 1, 17);
    cpar.Ukpair(kw::Graph_BarsEdgesVertical, 1, "Make bar edges exact vertical (0=false)", 0, 1);
    cpar.Ukpair(kw::Graph_y_border_percent, 2, "Scaling: y zoom factor in percent", 0, 30);
    cpar.Ukpair(kw::Graph_BeepMsgIfTooLessPixel, 0, "Graph: Warn, if warnlevel high and too less pixel (0=false)", 0,
                1);
    cpar.Ukpair(kw::DelSmallPercent_Default, 30, "Default perc. of points with small quantities to delete", 0, 100);
    cpar.Ikpair(kw::Graph1_BarDbl_Fill0, 0, "1:Bars to double width if 2er steps,  2:Fill zero q from left", 0, 2);
    // Only this box starts ticked, which matches the initial g1_checked in GraphControls. Keep the
    // two in step, or the controls would differ from the parameters until ApplyGraph1CheckBoxes
    // runs.
    cpar.Ikpair(kw::Graph1_CB0qre_checked, 1, "Graph1, range 0: initially draw qre (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB0qim_checked, 0, "Graph1, range 0: initially draw qim (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB0qq_checked, 0, "Graph1, range 0: initially draw qq (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB0qa_checked, 0, "Graph1, range 0: initially draw qa (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB0cntAt_checked, 0, "Graph1, range 0: initially draw cntAt (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB1qre_checked, 0, "Graph1, range 1: initially draw qre (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB1qim_checked, 0, "Graph1, range 1: initially draw qim (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB1qq_checked, 0, "Graph1, range 1: initially draw qq (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB1qa_checked, 0, "Graph1, range 1: initially draw qa (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_CB1cntAt_checked, 0, "Graph1, range 1: initially draw cntAt (0=false)", 0, 1);
    // SaveGraph1CheckBoxes stores nothing while this is 0. The lower bound has to remain 0,
    // because ApplyGraph1CheckBoxes sets it to 0 for the time it changes the boxes; a refused 0
    // would leave saving on and bring up a message.
    cpar.Ukpair(kw::Graph1_CB_state_saving, 1, "Graph1: Save also last Checkbox state (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_oplot_skip_zeros, 0, "Skip 0:not   1:if x=0 and y=0   2:if x=0 or y=0", 0, 2);
    cpar.Ikpair(kw::Graph1_oplot_if_2_curves, 0, "if two curves, draw oplot (with x=y1 y=y2) (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_divmode, 0, "0:nodiv, 1:q/cnt, 2:v1/v2 with v1/0:=0", 0, 2);
    cpar.Ukpair(kw::Graph1_quick_xscale_r12_common, 0,
                "Graph1 scaling: quick common x scale for range 1 and 2 (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph1_OnlyBlackWhite, 0, "Graph1 only backwhite (e.g. for hardcopy) (0=false)", 0, 1);
    cpar.Ukpair(kw::Graph2_AvoidOverlappingSum, 1, "Avoid overl. summation also if too less pixel (0=false)", 0, 1);
    cpar.Ikpair(kw::Graph2_BoxDoubleWidth, 0, "Enlarge Boxes to double width if 2er steps (0=false)", 0, 1);
    cpar.Ukpair(kw::Graph2_color_white_offset, 25, "brightness: minimal white percentage", 0, 100);
    cpar.Ikpair(kw::Graph2_color_mode, 0, "0:bw 1:red_to_white 2:green_to_white 3:blue_red_to_white", 0, 3);
    cpar.Ikpair(kw::Graph2_divide_y_by_count, 0, "divide Graph2 y scale by cnt (0=false)", 0, 1);
    cpar.Ukpair(kw::Graph2_color_distribution, 0, "0:distributed  1:linear", 0, 1);
    cpar.Ukpair(kw::Graph2_LineCountPerDisplay, 30, "Count of plotted lines per ProgressBar update", 1, kNoMax);
    // The values are those of g2_rb in GraphControls: 0..4 for Range 1 and 5..9 for Range 2. The
    // upper bound also has to refuse the 999 that SaveGraph2RadioButton passes when no button is
    // ticked.
    cpar.Ikpair(kw::Graph2_RB_re_im_qa_qq_cntAt_12, 0, "default index for active RadioButton", 0, 9);
    cpar.Ukpair(kw::Graph2_RB_state_saving, 1, "Graph2: Save also last RadioButton state (0=false)", 0, 1);
    // The sign selects the case, so the bounds are symmetric around 0, which selects neither.
    cpar.Ikpair(kw::Graph2a_ny, 0, "Multi 1D graphs with last y_max (ny>0) or y_min (ny<0)", -99, 99);
    cpar.Ikpair(kw::Graph2a_max_dypix_per_plot, 6, "Max. y-Offset; if nonzero, y-scaling is valid only for plot 1", 0,
                kNoMax);
    cpar.Ikpair(kw::Graph2a_max_dypix_percent, 50, "Max. percentage of y-range used for all offsets", 0, 90);
    cpar.Ukpair(kw::Sums_ShowAsFloat, 1, "Show Sums1 and Sums2 in floating point (0=false)", 0, 1);
    cpar.Ukpair(kw::Sums_lt_precision, 7, "precision of Sums1 and Sums2 output", 0, kNoMax);
    cpar.Ukpair(kw::Sums_Slsums_DefaultColWidth, 128, "default width of cells", 1, kNoMax);
    cpar.Ukpair(kw::Sums_EntryCountPerDisplay, 10000, "count of summed lattice points per display", 1, kNoMax);
    cpar.Ukpair(kw::Sums1_SumUp_at_once, 0, "sum up at once after change of range (0=false)", 0, 1);
    cpar.Ikpair(kw::Sums1_DefaultTableIndex, 0, "default range table index", 0, 31);
    // The defaults 0 and 1 name two neighbouring n. Nothing in the registry requires the first to
    // be smaller than the second.
    cpar.Ikpair(kw::Sums2_n_first, 0, "First n for summation in Sums2", kNoMin, kNoMax);
    cpar.Ikpair(kw::Sums2_n_second, 1, "Second n for summation in Sums2", kNoMin, kNoMax);
    cpar.Ikpair(kw::Sums2_both_eo, 0, "Sums2: force both blockbegins even/odd (0=false)", 0, 1);
    cpar.Ukpair(kw::Graph_EntryCountPerDisplay, 10000, "Graph: Count of summed lattice points per display", 1, kNoMax);
    // The lower bound is one above kNoMin, so it counts as a real bound: -2147483648 is refused
    // and DescriptionWithRange adds "[-2147483647<=i]".
    cpar.Ukpair(kw::File_in_nelast, 0, "File menu: For option 'read till n='", kNoMin + 1, kNoMax);
    cpar.Ukpair(kw::Combtest1_ShowSquaredDev, 0, "Show squared deviations (0=false)", 0, 1);
    cpar.Ukpair(kw::Combtest1_WarnMillions, 100, "Warn, if more Millions of combinations", 0, kNoMax);
    cpar.Ukpair(kw::Combtest1_ShowOnlyIncDev, 1, "Show not more than one comb with the same deviation", 0, kNoMax);
    // Together with the three rows above, this supplies the Combtest1_* settings that
    // CombSearchInput carries to the search.
    cpar.Ukpair(kw::Combtest1_nscnt, 4, "Count of nearest sums to show", 1, 127);
    // Here 0 means that there is no barrier, and it is the default, so the Obarr1 settings below
    // matter only once this is nonzero.
    cpar.Ikpair(kw::Obarr0_ldest1, 0, "0: no absorbing barrier0 (no Obarr0), else ldest1 for absorbed quantities",
                kNoMin, kNoMax);
    cpar.Ikpair(kw::Obarr1_ldest2, 0, "If Obarr0: ldest2 for absorbing barrier in ldest1", kNoMin, kNoMax);
    cpar.Ikpair(kw::Obarr1_k1, 0, "If Obarr0: k1 coordinate of absorbing barrier1", kNoMin, kNoMax);
    cpar.Ikpair(kw::Obarr1_k1_of_add_ldest2, 0, "If Obarr0: k1 coordinate dest of add into ldest2", kNoMin, kNoMax);
    // A percentage with open bounds: the registry accepts negative values and values above 100 as
    // well.
    cpar.Ikpair(kw::Obarr1_multp_ldest2, 0, "If Obarr0: percent of in barrier1 abs. q. before add to ldest2", kNoMin,
                kNoMax);
    cpar.Ikpair(kw::N0iniarea_dimcount, 3, "Init n=0 area: 1=along x, 2=along xy, 3=along xyz", 1, 3);
    cpar.Ikpair(kw::N0iniarea_stepdist, 2, "Init n=0 area: step distance", 1, kNoMax);
    // A mode with five values, not a flag, hence the upper bound 4.
    cpar.Ikpair(kw::N0iniarea_sign_alternation, 0, "Init n=0 area: sign alternation 0:no, 1:x, 2:xy, 3:xyz, 4:maximal",
                0, 4);
    cpar.Ikpair(kw::N0iniarea_square_round, 0, "Init n=0 area: area borders 0:square 1:round", 0, 3);
    cpar.Ikpair(kw::N0iniarea_maxcoo, 12, "Init n=0 area: maximal k1,k2,k3 coordinates to be initializated", 1, kNoMax);
    // Last: the window geometry as it is now, so a reset keeps the window in place.
    cpar.Ukpair(kw::F1_Screen_Default_Height, geometry.height, "screen configuration (pixel values)", kNoMin, kNoMax);
    cpar.Ukpair(kw::F1_Screen_Default_Width, geometry.width, "screen configuration (pixel values)", kNoMin, kNoMax);
    // Top and left can be negative, for example on a screen to the left of the main one. With a
    // lower bound of 0 such a position would fail the check of the default and end in the fatal
    // error.
    cpar.Ukpair(kw::F1_Screen_Default_Top, geometry.top, "screen configuration (pixel values)", kNoMin, kNoMax);
    cpar.Ukpair(kw::F1_Screen_Default_Left, geometry.left, "screen configuration (pixel values)", kNoMin, kNoMax);
}

}  // namespace zem
