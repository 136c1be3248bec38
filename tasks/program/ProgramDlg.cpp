// The "Executable" dialog: the program or file, its command line, their stored columns, and the
// Program helper's parameter file.
#include "ProgramDlg.h"

#include <QLineEdit>
#include <algorithm>
#include <cctype>

#include "CommandLine.h"
#include "DataExchange.h"
#include "Help.h"
#include "HelpContexts.h"
#include "HelperLauncher.h"
#include "HelperTaskSupport.h"
#include "PathRules.h"
#include "ProcessStart.h"
#include "ResourceIds.h"
#include "RunsLog.h"
#include "StoredColumns.h"

// Edits a task that starts a program or opens a file, and runs it in one of two ways. The form
// fills the members, StoreChoices settles the command line, and one column table carries them to
// and from the stored row. RunTask works from those strings and not from the form's controls. The
// ending of the path, in either letter case, picks the way: /a/Setup.EXE is started directly,
// while /a/notes.txt goes to the helper through a parameter file. Both ways leave their outcome in
// m_strRunResult.
bool StartsDirectly(const std::string& path) {
    std::string end = path.size() > 3 ? path.substr(path.size() - 3) : path;
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == "exe" || end == "com";
}

CProgramDlg::CProgramDlg(QWidget* parent) : CTaskDialog(IDD_PROGRAM, parent) {
    OnCommand(IDC_PROGRAM_CMDLINE_ON, [this] { OnCmdLineBox(); });
    OnCommand(IDC_PROGRAM_BROWSE, [this] { OnBrowse(); });
    OnCommand(IDC_PROGRAM_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_PROGRAM_TEST, [this] { OnTest("None"); });
    OnCommand(IDC_PROGRAM_HELP, [] { OpenHelp(kHelpProgram); });
    OnCommand(IDC_PROGRAM_CANCEL, [this] { EndDialog(IDCANCEL); });
}

// A new task starts blank. An edited one keeps the strings already in the members, and only the
// check box value has to be derived from them.
bool CProgramDlg::OnInitDialog() {
    CTaskDialog::OnInitDialog();
    m_strResult.clear();
    if (!m_bEditMode) {
        m_bCmdLine = 0;
        m_strTitle.clear();
        m_strCmdLine.clear();
        m_strPath.clear();
    } else {
        // Only the exact text "false" clears the box; an empty or unknown value counts as on.
        m_bCmdLine = m_strCmdLineOn == "false" ? 0 : 1;
    }
    EnableCmdLine(m_bCmdLine == 1);
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(IDC_PROGRAM_TITLE));
    UpdateData(false);
    return true;
}

void CProgramDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_PROGRAM_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kTitleMaxChars);
    DDX_Text(dx, IDC_PROGRAM_PATH, m_strPath);
    DDX_Check(dx, IDC_PROGRAM_CMDLINE_ON, m_bCmdLine);
    DDX_Text(dx, IDC_PROGRAM_CMDLINE, m_strCmdLine);
}

void CProgramDlg::EnableCmdLine(bool enabled) {
    if (QWidget* field = GetDlgItem(IDC_PROGRAM_CMDLINE)) field->setEnabled(enabled);
}

void CProgramDlg::OnCmdLineBox() {
    // Reads the form first, since m_bCmdLine still holds the state from before the click. If the
    // form's values are refused, the field stays as it was.
    if (!UpdateData(true)) return;
    EnableCmdLine(m_bCmdLine == 1);
}

void CProgramDlg::OnBrowse() {
    const std::optional<BrowsedFile> file = BrowseFromForm(kProgramFilesFilter);
    if (!file) return;
    m_strPath = file->path;
    UpdateData(false);
}

void CProgramDlg::StoreChoices() {
    // An unchecked box stores no command line, whatever the disabled field still shows.
    if (m_bCmdLine == 1) {
        m_strCmdLineOn = "true";
    } else {
        // Cleared here because the form exchange reads the text even while the field is disabled.
        m_strCmdLine.clear();
        m_strCmdLineOn = "false";
    }
}

void CProgramDlg::RunTask() {
    const std::string path = platform::ExpandHomePath(StoredText(m_strPath));
    const std::string commandLine = StoredText(m_strCmdLine);
    const HelperRunPaths paths = HelperPathsFor(m_strWorkDir);
    m_strBaseDir = paths.baseDir;

    if (StartsDirectly(path)) {
        std::vector<std::string> argv = platform::SplitCommandLine(commandLine);
        // A bare name is the file of that name in the working directory, as the helper takes
        // it, never a program of that name found on PATH.
        std::string program = path;
        // With working directory /w, run.exe becomes /w/run.exe, and with none it becomes
        // ./run.exe. A path that holds a slash is left alone.
        if (program.find('/') == std::string::npos)
            program = (m_strWorkDir.empty() ? std::string(".") : m_strWorkDir) + "/" + program;
        // The program goes in front of the split arguments: a command line of -a b gives the
        // program, -a, b.
        argv.insert(argv.begin(), program);
        const platform::ProcessStartResult started = platform::StartDetached(argv);
        m_strRunResult =
            started.started ? "None" : platform::StartFailureText(started.error, program);
        // Failed starts are logged as well, with the same failure text the run reports.
        platform::AppendRunsLog(paths.programsDir,
                                platform::RunsLogSource(kTypeExecutable, StoredText(m_strTitle)),
                                started.started ? "started " + program : m_strRunResult);
        // Ends the direct way here, so the helper is not started as well and its path and argument
        // members keep their values.
        return;
    }
    m_strHelperPath = paths.runtimePath;
    m_strParamFile = paths.programsDir + "/ProgramData.txt";
    m_strHelperArgs = platform::HelperArgumentString(paths.classPath, "Program",
                                                     platform::QuoteArgument(m_strParamFile));
    // The path and command line travel in this file in a fixed order, path, command line, base
    // directory. The argument string only names the file, so neither text needs quoting there.
    const platform::HelperParameterFile params{m_strParamFile, {path, commandLine, m_strBaseDir}};
    m_strRunResult = platform::LaunchHelper(m_strHelperPath, m_strHelperArgs, &params,
                                            StoredText(m_strTitle), HelperReportSlot());
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CProgramDlg> kProgramDlgColumns[] = {
    {TaskTitle, &CProgramDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CProgramDlg::m_strPath},
    {Param2, &CProgramDlg::m_strCmdLine},
    {Param3, &CProgramDlg::m_strCmdLineOn},
};

// Saving and loading share one table, so a column added there takes part in both. The task type is
// passed only when writing.
void CProgramDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CProgramDlg>(*this, kTypeExecutable, kProgramDlgColumns, row);
}

void CProgramDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CProgramDlg>(*this, kProgramDlgColumns, row);
}
