/*
 * Connects the File menu and the start-up file to the reading and saving of data files. A path
 * from a dialog goes through UseFileName, which sets the process's current directory and
 * wb.fileName, and the read or save that follows works on that name. The flag wb.file_was_read
 * decides whether Save and Read again may use the current name at once or must show a dialog
 * first.
 */
#include "core/app/file_commands.h"

#include <cctype>
#include <filesystem>

#include "core/app/app_commands.h"
#include "core/app/config_files.h"
#include "core/app/data_file_commands.h"
#include "core/app/menu_hints.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/config/parameter_keywords.h"
#include "core/datafile/data_file_writer.h"

namespace zem {

namespace {

// One description and pattern pair separated by "|": "abc" gives "abc files (*.abc)|*.abc".
std::string filterFor(const std::string& ext)
{
    return ext + " files (*." + ext + ")|*." + ext;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string extensionOf(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // A dot counts only in the base name and with something after it: "dir.v1/file" and "file."
    // both yield DataFileExt, while "dir/file.ABC" yields "abc".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size())
        return std::string(DataFileExt);
    return lower(name.substr(dot + 1));
}

}  // namespace

void UseFileName(Workbench& wb, const std::string& path)
{
    const PathParts parts = SplitStartPath(path);
    if (parts.folder.empty()) {
        wb.fileName = path;
        return;
    }
    std::error_code ec;
    // The error_code overload reports a failed change of directory in ec instead of throwing.
    std::filesystem::current_path(parts.folder, ec);
    // Without the folder as current directory the full path still finds the file.
    wb.fileName = ec ? path : parts.name;
}

// Cancel or an empty path leaves wb.fileName and the directory untouched. On success both have
// changed before any reading starts, so a caller's failed read does not bring the former name
// back.
bool ChooseFileToRead(Workbench& wb, const std::string& title)
{
    FileDialogRequest r;
    r.save = false;
    r.title = title;
    r.defaultExt = std::string(DataFileExt);
    r.filter = filterFor(r.defaultExt);
    r.initialName = wb.fileName;
    std::string path;
    if (!wb.ui().fileDialog(r, path) || path.empty())
        return false;
    UseFileName(wb, path);
    return true;
}

void OpenClick(Workbench& wb)
{
    if (ChooseFileToRead(wb, "Open File and read it" + UniformConfigHint()))
        ReadWithUniformConfig(wb, ReadAllSteps);
}

void ReadagainClick(Workbench& wb)
{
    // The dialog appears only when no file counts as read; otherwise the && stops early and the
    // current name is read again.
    if (!wb.file_was_read && !ChooseFileToRead(wb, "Open File and read it" + UniformConfigHint()))
        return;
    ReadWithUniformConfig(wb, ReadAllSteps);
}

void Read_individualClick(Workbench& wb)
{
    if (ChooseFileToRead(wb, "Read File, use its individual cfg"))
        ReadDataFile(wb, ReadAllSteps);
}

void ReadTillNelastClick(Workbench& wb)
{
    const std::int32_t v = wb.cpar.kmi(kw::File_in_nelast);
    if (ChooseFileToRead(wb, "Read all but lattices only till n=" + std::to_string(v) + " " + UniformConfigHint()))
        ReadWithUniformConfig(wb, v);
}

void ReadNewCfgClick(Workbench& wb)
{
    std::string title = "Read uniform configuration only";
    if (UniformConfigExists())
        title += ", ignore " + UniformConfigFileName();
    if (ChooseFileToRead(wb, title))
        ReadDataFile(wb, ReadConfigOnly);
}

void Save1Click(Workbench& wb)
{
    if (wb.file_was_read)
        SaveWithPageRefresh(wb, wb.fileName, true);
    else
        SaveAs1Click(wb);
}

void SaveAs1Click(Workbench& wb)
{
    FileDialogRequest r;
    r.save = true;
    r.title = "Save as";
    // Offers the extension of the current file, so a file with another extension than DataFileExt
    // keeps it by default.
    r.defaultExt = extensionOf(wb.fileName);
    r.filter = filterFor(r.defaultExt);
    r.initialName = wb.fileName;
    std::string path;
    if (!wb.ui().fileDialog(r, path) || path.empty())
        return;
    UseFileName(wb, path);
    // From here on Save1Click writes to this name without showing the dialog.
    wb.file_was_read = true;
    // The dialog has asked about replacing the file already.
    SaveChecks checks = AskTheUser(wb);
    checks.chosenName = true;
    SaveWithPageRefresh(wb, wb.fileName, true, checks);
}

bool ReadStartFile(Workbench& wb, const std::string& fileName)
{
    wb.fileName = fileName;
    // The uniform configuration follows at once: refresh only after it.
    const bool uniformFollows = UniformConfigExists();
    // Suppressed only if a uniform configuration follows; without one the refresh of this read is
    // the only one. The flag is cleared before returning so that the later configuration step can
    // refresh.
    wb.cpar.suppress_refresh = uniformFollows;
    const bool ok = ReadDataFile(wb, ReadAllSteps);
    wb.cpar.suppress_refresh = false;
    return ok;
}

StartFileReaders DataFileStartReaders()
{
    StartFileReaders r;
    // The lambdas capture nothing and get the Workbench at each call. The result of ReadStartFile
    // is dropped here.
    r.readDataFile = [](Workbench& wb, const std::string& name) { ReadStartFile(wb, name); };
    r.readUniformConfig = [](Workbench& wb) { ApplyUniformConfigFile(wb); };
    return r;
}

}  // namespace zem
