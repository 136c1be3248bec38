// The schedule dialog: the start and end date-times, single run or repeat every N units, and the
// exceptions of a task. An opening starts from the current local time, or, after LoadFromTask,
// from the schedule of the task being edited; "Apply" turns the fields into the schedule texts
// below and sets m_strResult to "ApplySchedule". Under the fields the dialog shows the next runs
// of what is set, as the fields change.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "DateTime.h"
#include "Dialog.h"
#include "TaskTable.h"

class QCalendarWidget;
class QComboBox;
class QListWidget;
class QTimer;

// "Schedule for:" holds at most kScheduleTitleMaxChars characters. The field only shows the
// task's title and is never carried back, so a longer title (the web download dialog sets no
// limit) is shown by ScheduleTitleFor cut to that length, its last character an ellipsis "…" that
// says so; the task keeps it whole.
inline constexpr int kScheduleTitleMaxChars = 40;
std::string ScheduleTitleFor(const std::string& title);

class CScheduleDlg : public CDialog {
    Q_OBJECT

  public:
    explicit CScheduleDlg(QWidget* parent = nullptr);

    // Outputs, read by the caller when m_strResult is "ApplySchedule".
    std::string m_strEndTime;    // "Www Mmm DD HH:MM:SS YYYY", also when "End?" is unchecked
    std::string m_strStartTime;  // same form
    int m_nStartMonth = 1;       // 1..12
    int m_nEndMonth = 1;
    std::string m_strUnit;    // "Minute" .. "Year"
    std::string m_strResult;  // "ApplySchedule" after Apply, else empty
    std::string m_strExceptCodes;
    std::string m_strExceptText;
    std::string m_strEvery;  // repeat count, decimal

    // The list controls of the current opening (rebuilt at every opening). The unit and the
    // months are drop-down lists: the one item they show is always the one that is used.
    QListWidget* m_lstExcept = nullptr;
    QComboBox* m_lstUnit = nullptr;
    QComboBox* m_lstEndMonth = nullptr;
    QComboBox* m_lstStartMonth = nullptr;

    int m_bEnd = 0;        // 1: the end date-time applies
    int m_nStartAmPm = 0;  // 0 AM, 1 PM
    int m_nEndAmPm = 0;
    std::string m_strTitle;  // input: shown in "Schedule for:"; not carried back
    int m_bExcept = 0;
    int m_nRunMode = 0;  // 0 "Run Every:", 1 "Single Run"
    int m_nEndDay = 0;
    int m_nStartDay = 0;
    int m_nEndHour = 0;  // 0..12 on the screen; 0..23 only while Apply runs
    int m_nEndMinute = 0;
    int m_nEndYear = 0;
    int m_nStartHour = 0;
    int m_nStartMinute = 0;
    int m_nStartYear = 0;
    int m_nEvery = 0;
    QCalendarWidget* m_calendar = nullptr;

    // The current time; tests replace it.
    std::function<std::time_t()> m_now = [] { return std::time(nullptr); };

    static constexpr int kMinYear = 1999;
    // Years from kMinYear to this one are accepted: the current year plus 50.
    int MaxYear() const;

    // The next opening (only that one) starts from the schedule of this task row instead of
    // the defaults: its start (its next run when that lies ahead, else now), every N unit or
    // single run, end and exceptions. Values the row does not hold keep their defaults.
    void LoadFromTask(const TaskRow& row);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnApply();
    void OnCancelButton();
    void OnToday();
    void OnHelp();
    void OnRunMode();
    void OnExcept();
    void OnEnd();
    // Codes and text of the exceptions selected in the list, in list order.
    void BuildExceptions();

    // How daily and weekly runs cross a daylight-saving change in the preview; each opening
    // takes the user's choice from the program's settings.
    DayStepRule m_dayStepRule = DayStepRule::ElapsedTime;
    // The preview of the next runs (ScheduleDlgPreview.cpp): the schedule the fields describe
    // now, as Apply would hand it back (TaskStatus, NextRun, StartTime, EndTime, RepeatEvery,
    // RunMode, ExceptOn, EndOn, RepeatUnit, ExceptCodes); nothing while a field does not hold a
    // value Apply would accept. Reads the controls only: no message, no member changes.
    std::optional<TaskRow> ScheduleOnScreen() const;
    // Shows the next runs of ScheduleOnScreen in the preview list (once they differ).
    void RefreshPreview();
    static constexpr std::size_t kPreviewRuns = 5;

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void ShowClock();
    // The members and list selections from the row LoadFromTask gave.
    void LoadSchedule(const TaskRow& row);
    void ReadListSelections();
    // Takes the fields from the screen, enables what the toggle controls, and shows the fields
    // again; after a failed check the fields are left as the user typed them.
    void Toggle(const std::function<void()>& enable);
    void EnableRepeat();
    void EnableExceptions();
    void EnableEnd();
    // Refreshes the preview whenever a field that makes the schedule changes.
    void ConnectPreview();

    QTimer* m_clockTimer = nullptr;
    std::optional<TaskRow> m_taskToLoad;
};
