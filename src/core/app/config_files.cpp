/*
 * Runs the commands around one parameter file with a reserved name in the current directory.
 * Saving and reading go through the ordinary data file code: the save commands call
 * SaveWithPageRefresh with that name, and ApplyUniformConfigFile lends it to wb.fileName for a
 * parameters-only read. Commands that may create or remove the file end with UpdateMenuHints, so
 * the menu can follow its existence.
 */
#include "core/app/config_files.h"

#include <cerrno>
#include <cstdio>

#include "core/app/data_file_commands.h"
#include "core/app/menu_hints.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/config/parameter_table.h"
#include "core/datafile/data_file_writer.h"

namespace zem {

std::string UniformConfigHintText()
{
    return "The filename\n   " + UniformConfigFileName() +
           "\nis reserved as uniform default configuration.\n\nIf this file exists in the current "
           "directory,\nconfiguration entries marked by \"u\"\nwill be read automatically\nfrom it after after "
           "every input of another file\nas uniform default.\n\n";
}

std::string UniformConfigHint()
{
    return UniformConfigExists() ? "(uniform config from " + UniformConfigFileName() + ")" : std::string();
}

void ApplyUniformConfigFile(Workbench& wb)
{
    if (!UniformConfigExists())
        return;
    const std::string name = wb.fileName;
    // Reading the uniform configuration is no reading of a data file: it must
    // not make "Save" write the current file without a dialog, and it must
    // not narrow later configuration readings to the uniform parameters.
    const bool wasRead = wb.file_was_read;
    // ReadDataFile takes its file from wb.fileName, so the name is swapped for the call and put
    // back after it.
    wb.fileName = UniformConfigFileName();
    ReadDataFile(wb, ReadConfigOnly);
    wb.fileName = name;
    wb.file_was_read = wasRead;
}

void SaveCfgClick(Workbench& wb)
{
    const std::string name = UniformConfigFileName();
    if (wb.shell.confirm(UniformConfigHintText() +
                         "Do you want to save current configuration as\nuniform default in   " + name + "?"))
        SaveWithPageRefresh(wb, name, false);
    UpdateMenuHints(wb);
}

// Skips the question of SaveCfgClick; the checks inside SaveWithPageRefresh still apply.
void SaveCfgQuicklyClick(Workbench& wb)
{
    SaveWithPageRefresh(wb, UniformConfigFileName(), false);
    UpdateMenuHints(wb);
}

void DelCfgFileClick(Workbench& wb)
{
    const std::string name = UniformConfigFileName();
    if (wb.shell.confirm(UniformConfigHintText() +
                         "Do you want to delete this file, so that complete\nconfiguration saved in individual "
                         "files is used?")) {
        // Other failures, such as a file that does not exist, pass without a message.
        if (std::remove(name.c_str()) != 0 && (errno == EACCES || errno == EPERM))
            wb.shell.msg(name + " not removed, access forbidden.");
    }
    UpdateMenuHints(wb);
}

void ResetConfigClick(Workbench& wb)
{
    const std::string name = UniformConfigFileName();
    const std::string contained = UniformConfigExists() ? " contained in " + name : std::string();
    if (wb.shell.confirm("Do you want to set all program parameters\nto default values" + contained + "?")) {
        // Defaults first, then the file over them: in the other order the defaults would wipe out
        // what was read.
        InitPrgPar(wb.cpar, wb.ui().windowGeometry());
        ApplyUniformConfigFile(wb);
    }
    // Runs after a No as well; after a Yes without the file, the reading that would apply the
    // parameters has not happened.
    wb.cpar.ApplyParameters();
    // The page in front shows the parameters anew (the Config grid among them).
    RefreshViews(wb);
}

void ConfigFileHintMenueClick(Workbench& wb)
{
    UpdateMenuHints(wb);
    const std::string prefix = "File for uniform configuration\n(" + UniformConfigFileName() + ") ";
    wb.shell.plain(prefix + (UniformConfigExists() ? "exists." : "is not existent."));
}

}  // namespace zem
