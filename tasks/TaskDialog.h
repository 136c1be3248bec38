// The shape every task kind's dialog shares: shown, it edits a task's parameters; not shown, it
// runs the task for the scheduler. The scheduler always runs a stored task through a fresh
// object of its own, so a run never disturbs a dialog the user has open.
#pragma once

#include <string>
#include <utility>

#include "Dialog.h"
#include "TaskDialogSupport.h"
#include "TaskTable.h"
#include "WorkerRun.h"

class CTaskDialog : public CDialog {
    Q_OBJECT

  public:
    using CDialog::CDialog;
    ~CTaskDialog() override { CloseHelperReport(); }

    std::string m_strTitle;      // the task's title
    bool m_bEditMode = false;    // an existing task is edited
    std::string m_strResult;     // "Schedule" after the Schedule button, else empty
    std::string m_strRunResult;  // result text of the last RunTask
    // What the last RunTask has to say beyond its result text, such as the system's reason for a
    // failure ("No such file or directory: /home/kim/photo.txt"); empty when nothing. The Test
    // box shows it as a second line and a scheduled run writes it to Programs/runs.log; it
    // never goes into the activity log or the store.
    std::string m_strRunReason;
    std::string m_strWorkDir;  // the program's directory, for kinds that need it
    // The read end of the report pipe of the helper the last RunTask started (HelperReport.h),
    // or -1. The scheduler takes it to learn the run's outcome; Test waits on it.
    int m_nHelperReportFd = -1;

    // The descriptor for a run's report pipe, the previous one closed; for LaunchHelper.
    int* HelperReportSlot() {
        CloseHelperReport();
        return &m_nHelperReportFd;
    }
    // Hands the report pipe over to the caller, who closes it; -1 when there is none.
    int TakeHelperReport() { return std::exchange(m_nHelperReportFd, -1); }
    void CloseHelperReport();

    // Performs the task from the members without showing anything; leaves m_strRunResult.
    // Runs on a worker thread (Test and the scheduler both call it through RunAwayFromUiThread):
    // it reads and writes this object's plain members only, and reaches widgets, timers and
    // message boxes through the calls of WorkerRun.h.
    virtual void RunTask() = 0;
    // Title, type identifier and parameters into the row (TaskTitle, TaskType, Param1...).
    virtual void WriteTaskColumns(TaskRow& row) const = 0;
    // Title and parameters of the row into the members.
    virtual void LoadTaskColumns(const TaskRow& row) = 0;
    // The program path or server of this kind that the main window remembers between uses,
    // or nullptr when the kind has none.
    virtual std::string* RememberedValue() { return nullptr; }

    // The "Schedule" button: reads the form and hands the task on to the schedule dialog.
    void OnSchedule() {
        if (!UpdateData(true) || !CheckRequiredFields()) return;
        StoreChoices();
        m_strResult = "Schedule";
        EndDialog(IDOK);
    }
    // What the "Test" button does: reads the form and runs the task at once, with the window
    // alive and a busy cursor while a long run lasts; nothing is stored or logged. Leaves
    // m_strRunResult; false when the form failed its checks.
    bool RunTest();
    // The "Test" button: RunTest, then its outcome in a box (TaskDialogTest.h): for a helper
    // kind the helper's report, waited for with a busy cursor and a Cancel; for the others the
    // result, `success` being the result of a run that went well.
    void OnTest(const std::string& success);

  protected:
    // A browse button: reads the form and lets the user choose a file; the caption becomes its
    // name. Nothing when the form fails its checks or the user cancels.
    std::optional<BrowsedFile> BrowseFromForm(const std::string& filter) {
        if (!UpdateData(true)) return std::nullopt;
        std::optional<BrowsedFile> file = BrowseForFile(this, filter);
        if (file) SetWindowText(file->name);
        return file;
    }
    // Turns the form's choices (radio indexes, check boxes) into the texts that are stored.
    virtual void StoreChoices() {}
    // After the form was read, before Schedule or Test go on: false (after saying which field
    // is missing) when the task could not run.
    virtual bool CheckRequiredFields() { return true; }
};
