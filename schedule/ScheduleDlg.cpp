// The schedule dialog's opening defaults, its fields and lists, the 24-hour conversion of Apply and
// the checks.
#include "ScheduleDlg.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <span>

#include "DataExchange.h"
#include "DateTime.h"
#include "Help.h"
#include "HelpContexts.h"
#include "LocalTime.h"
#include "ProgramSettings.h"
#include "ResourceIds.h"
#include "ScheduleRules.h"
#include "SingleLineValidator.h"

namespace {

// In the order of tm_mon, so a row number is the month less one: row 2 is "Mar", month 3.
const char* const kMonthItems[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// These words are also data: the selected one becomes m_strUnit and the row's RepeatUnit, and
// LoadSchedule finds the unit again by exact comparison. A changed spelling would no longer match
// rows that hold the old one.
const char* const kUnitItems[] = {"Minute", "Hour", "Day", "Week", "Month", "Year"};
// The row of "Day" in kUnitItems, selected when an opening starts; it must move with that entry.
constexpr int kUnitDay = 2;

// A row of kExceptionItems, selected in advance at each opening; it must follow if that table is
// reordered.
constexpr int kExceptWeekends = 1;

constexpr int kTitleMaxChars = kScheduleTitleMaxChars;

// The controls that "End?" switches on and off. The end AM/PM buttons stay enabled.
const int kEndControls[] = {IDC_SCHED_END_YEAR, IDC_SCHED_END_DAY, IDC_SCHED_END_MONTH,
                            IDC_SCHED_END_MINUTE, IDC_SCHED_END_HOUR};

// localtime_r fills the caller's own struct, where localtime would return a shared buffer that a
// later call overwrites.
std::tm LocalTimeOf(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Gives -1 both for a missing list and for a list with nothing selected, so callers need a single
// test.
int SelectedRow(const QComboBox* list) { return list ? list->currentIndex() : -1; }

void FillList(QComboBox* list, std::span<const char* const> items) {
    list->clear();
    for (const char* item : items) list->addItem(QString::fromUtf8(item));
}

// A stored date-time text as the fields show it; nothing when it holds no date.
struct ScheduleFields {
    // The hour is in the 12-hour form of the fields, with pm as 0 or 1 like the radio buttons.
    int year, month, day, hour, minute, pm;
};
// Converts to the 12-hour form: 15:30 becomes 3:30 with pm 1, and 12:05 stays 12:05 with pm 1. Ten
// past midnight stays 0:10 with pm 0, since the hour fields accept 0.
std::optional<ScheduleFields> FieldsOfText(const std::string& text) {
    if (!TimeValueOfText(text)) return std::nullopt;
    const DateTimeFields f = ParseDateTime(text);
    const int hour = static_cast<int>(f.hour);
    return ScheduleFields{static_cast<int>(f.year),   static_cast<int>(f.month),
                          static_cast<int>(f.day),    hour > 12 ? hour - 12 : hour,
                          static_cast<int>(f.minute), hour >= 12 ? 1 : 0};
}

}  // namespace

// Counts UTF-8 characters, not bytes, so that a cut never splits one. With the limit of 40, a
// title of 40 characters comes back unchanged. In a title of 41, the 41st character triggers the
// cut: the first 39 stay and the ellipsis becomes the 40th.
std::string ScheduleTitleFor(const std::string& title) {
    int characters = 0;
    std::size_t lastKept = 0;  // where the last character that fits beside the ellipsis ends
    for (std::size_t i = 0; i < title.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) continue;
        ++characters;
        // The byte where the 40th character starts is also where the 39th ends, which leaves one
        // place for the ellipsis.
        if (characters == kTitleMaxChars) lastKept = i;
        if (characters > kTitleMaxChars) return title.substr(0, lastKept) + "\u2026";
    }
    return title;
}

// Connects the buttons and creates the clock timer once for the dialog's life. The timer does not
// run yet: OnInitDialog starts it at each opening and hideEvent stops it.
CScheduleDlg::CScheduleDlg(QWidget* parent) : CDialog(IDD_SCHEDULE, parent) {
    OnCommand(IDC_SCHED_APPLY, [this] { OnApply(); });
    OnCommand(IDC_SCHED_CANCEL, [this] { OnCancelButton(); });
    OnCommand(IDC_SCHED_TODAY, [this] { OnToday(); });
    OnCommand(IDC_SCHED_HELP, [this] { OnHelp(); });
    OnCommand(IDC_SCHED_RUN_EVERY, [this] { OnRunMode(); });
    OnCommand(IDC_SCHED_SINGLE_RUN, [this] { OnRunMode(); });
    OnCommand(IDC_SCHED_EXCEPT, [this] { OnExcept(); });
    OnCommand(IDC_SCHED_END, [this] { OnEnd(); });

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, [this] { ShowClock(); });
}

// tm_year counts from 1900, so in 2030 it is 130 and the result is 2080. It uses m_now, so a
// replaced clock moves the limit too.
int CScheduleDlg::MaxYear() const { return LocalTimeOf(m_now()).tm_year + 1900 + 50; }

// Prepares one opening in a fixed order: bind the controls, set the members to the defaults, fill
// the lists, lay a task's schedule over the defaults, connect the signals, and then show the
// members and enable the fields to match. The calendar and the lists can be used only after the
// base call has bound them.
bool CScheduleDlg::OnInitDialog() {
    CDialog::OnInitDialog();  // binds the lists and the calendar of this opening

    OnToday();
    m_strResult.clear();

    const std::tm now = LocalTimeOf(m_now());
    const int pm = now.tm_hour >= 12 ? 1 : 0;
    // Afternoon hours lose 12, so 13 shows as 1; noon stays 12 and midnight stays 0.
    const int hour = now.tm_hour > 12 ? now.tm_hour - 12 : now.tm_hour;
    m_nStartAmPm = m_nEndAmPm = pm;
    m_nStartYear = m_nEndYear = now.tm_year + 1900;
    m_nStartMonth = m_nEndMonth = now.tm_mon + 1;
    m_nStartDay = m_nEndDay = now.tm_mday;
    m_nStartHour = m_nEndHour = hour;
    m_nStartMinute = m_nEndMinute = now.tm_min;
    m_nEvery = 1;
    m_nRunMode = 0;
    m_bEnd = 0;
    m_bExcept = 0;

    // Filling and selecting before connecting: only the user's selection changes count.
    for (QComboBox* months : {m_lstStartMonth, m_lstEndMonth}) {
        if (!months) continue;
        FillList(months, kMonthItems);
        months->setCurrentIndex(now.tm_mon);
    }
    if (m_lstUnit) {
        FillList(m_lstUnit, kUnitItems);
        m_lstUnit->setCurrentIndex(kUnitDay);
    }
    if (m_lstExcept) {
        m_lstExcept->clear();
        for (const ExceptionItem& e : kExceptionItems)
            m_lstExcept->addItem(QString::fromUtf8(e.item));
        // item() returns null for a row that does not exist, so kExceptionItems must reach at
        // least to this row.
        m_lstExcept->item(kExceptWeekends)->setSelected(true);
        // NoUpdate moves the current row without touching the selection just made.
        m_lstExcept->setCurrentRow(kExceptWeekends, QItemSelectionModel::NoUpdate);
    }
    // Has to follow the defaults and the filling of the lists, because LoadSchedule replaces just
    // what the row holds and selects among existing items. The reset limits the loaded task to
    // this one opening.
    if (m_taskToLoad) {
        LoadSchedule(*m_taskToLoad);
        m_taskToLoad.reset();
    }
    for (QComboBox* list : {m_lstStartMonth, m_lstEndMonth, m_lstUnit})
        if (list)
            connect(list, &QComboBox::currentIndexChanged, this, [this] { ReadListSelections(); });
    if (m_lstExcept)
        connect(m_lstExcept, &QListWidget::itemSelectionChanged, this,
                [this] { BuildExceptions(); });
    // Set before ShowClock below, which draws the preview with this rule.
    m_dayStepRule =
        ProgramSettings::KeepClockTime() ? DayStepRule::KeepClockTime : DayStepRule::ElapsedTime;
    ConnectPreview();

    // The field refuses typing beyond the limit; a longer title given by the caller is shown
    // whole and refused by the check.
    if (auto* title = GetDlgItemAs<QLineEdit>(IDC_SCHED_TITLE))
        title->setValidator(
            new SingleLineValidator(QStringLiteral("[\\s\\S]{0,%1}").arg(kTitleMaxChars), title));

    UpdateData(false);
    // What the toggles enable follows the check boxes and radios just shown.
    EnableRepeat();
    // Must come after UpdateData(false), because the enabling reads the state of the buttons on
    // the screen.
    EnableExceptions();
    EnableEnd();
    ShowClock();
    m_clockTimer->start();
    return true;
}

// Only keeps a copy of the row; OnInitDialog applies it, so the call has to come before the
// opening.
void CScheduleDlg::LoadFromTask(const TaskRow& row) { m_taskToLoad = row; }

// Overwrites the defaults that OnInitDialog has set. A next run that has passed is not taken as
// the start, which then stays at the current time, while a stored end is taken even when it has
// passed.
void CScheduleDlg::LoadSchedule(const TaskRow& row) {
    // Dereferencing next below is covered by the test of start: FieldsOfText gives fields only for
    // a text that has a time value.
    const TimeValue next = TimeValueOfText(row[NextRun]);
    if (const std::optional<ScheduleFields> start = FieldsOfText(row[NextRun]);
        start && *next > m_now()) {
        m_nStartYear = start->year;
        m_nStartMonth = start->month;
        m_nStartDay = start->day;
        m_nStartHour = start->hour;
        m_nStartMinute = start->minute;
        m_nStartAmPm = start->pm;
    }
    if (const std::optional<ScheduleFields> end = FieldsOfText(row[EndTime])) {
        m_nEndYear = end->year;
        m_nEndMonth = end->month;
        m_nEndDay = end->day;
        m_nEndHour = end->hour;
        m_nEndMinute = end->minute;
        m_nEndAmPm = end->pm;
    }
    // Runs also when the row held no date; it then selects the default month again.
    if (m_lstStartMonth) m_lstStartMonth->setCurrentIndex(m_nStartMonth - 1);
    if (m_lstEndMonth) m_lstEndMonth->setCurrentIndex(m_nEndMonth - 1);

    m_bEnd = row[EndOn] == "1" ? 1 : 0;
    m_nRunMode = row[RunMode] == "1" ? 1 : 0;
    const std::string& every = row[RepeatEvery];
    // An empty text has no character that is not a digit, so it needs its own test. A text such as
    // "-5" or "2x" leaves the default count of 1.
    if (!every.empty() && every.find_first_not_of("0123456789") == std::string::npos)
        m_nEvery = DecimalValue(every);
    // A unit that matches none of the items leaves "Day" selected.
    for (int i = 0; i < int(std::size(kUnitItems)); ++i)
        if (row[RepeatUnit] == kUnitItems[i] && m_lstUnit) m_lstUnit->setCurrentIndex(i);

    m_bExcept = row[ExceptOn] == "1" ? 1 : 0;
    if (m_bExcept == 1 && m_lstExcept) {
        const std::string& codes = StoredText(row[ExceptCodes]);
        // Sets each row to selected or not, which also clears the default selection when its code
        // is absent. The search looks anywhere in the joined codes, so a code must not occur
        // inside another one or across the join of two.
        for (int i = 0; i < m_lstExcept->count() && i < int(std::size(kExceptionItems)); ++i)
            m_lstExcept->item(i)->setSelected(codes.find(kExceptionItems[i].code) !=
                                              std::string::npos);
    }
}

// Serves both directions of UpdateData: true takes the fields into the members, false shows the
// members. Each check stands right after the exchange of its own field. ScheduleOnScreen repeats
// the number ranges for the preview, so a range changed here must change there too.
void CScheduleDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_SCHED_EXCEPT_LIST, m_lstExcept);
    DDX_Control(dx, IDC_SCHED_UNIT, m_lstUnit);
    DDX_Control(dx, IDC_SCHED_END_MONTH, m_lstEndMonth);
    DDX_Control(dx, IDC_SCHED_START_MONTH, m_lstStartMonth);
    DDX_Control(dx, IDC_SCHED_CALENDAR, m_calendar);

    // The checks run in this order; the first failure stops the exchange.
    DDX_Check(dx, IDC_SCHED_END, m_bEnd);
    // Names the first button of the pair; the member gets the position within it, 0 for AM and 1
    // for PM.
    DDX_Radio(dx, IDC_SCHED_START_AM, m_nStartAmPm);
    DDX_Radio(dx, IDC_SCHED_END_AM, m_nEndAmPm);
    DDX_Text(dx, IDC_SCHED_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kTitleMaxChars);
    DDX_Check(dx, IDC_SCHED_EXCEPT, m_bExcept);
    DDX_Radio(dx, IDC_SCHED_RUN_EVERY, m_nRunMode);
    DDX_Text(dx, IDC_SCHED_END_DAY, m_nEndDay);
    // The end day is checked before the start fields are read, so a failure here leaves the start
    // day, hour, minute and year members at their earlier values.
    DDV_MinMaxInt(dx, m_nEndDay, 0, 31);
    DDX_Text(dx, IDC_SCHED_START_DAY, m_nStartDay);
    DDV_MinMaxInt(dx, m_nStartDay, 0, 31);
    DDX_Text(dx, IDC_SCHED_END_HOUR, m_nEndHour);
    DDV_MinMaxInt(dx, m_nEndHour, 0, 12);
    DDX_Text(dx, IDC_SCHED_END_MINUTE, m_nEndMinute);
    DDV_MinMaxInt(dx, m_nEndMinute, 0, 59);
    DDX_Text(dx, IDC_SCHED_END_YEAR, m_nEndYear);
    DDV_MinMaxInt(dx, m_nEndYear, kMinYear, MaxYear());
    DDX_Text(dx, IDC_SCHED_START_HOUR, m_nStartHour);
    DDV_MinMaxInt(dx, m_nStartHour, 0, 12);
    DDX_Text(dx, IDC_SCHED_START_MINUTE, m_nStartMinute);
    DDV_MinMaxInt(dx, m_nStartMinute, 0, 59);
    DDX_Text(dx, IDC_SCHED_START_YEAR, m_nStartYear);
    DDV_MinMaxInt(dx, m_nStartYear, kMinYear, MaxYear());
    DDX_Text(dx, IDC_SCHED_EVERY, m_nEvery);
    DDV_MinMaxInt(dx, m_nEvery, 0, 59);
}

// Turns the fields into the output texts. The hour members hold 24-hour values only between the
// conversion and the second UpdateData, so both date-time texts must be built in between: 3 with
// PM becomes 15 for the text, and the second exchange takes 3 from the field again.
void CScheduleDlg::OnApply() {
    if (!UpdateData(true)) return;
    m_nStartHour = To24Hour(m_nStartHour, m_nStartAmPm);
    m_nEndHour = To24Hour(m_nEndHour, m_nEndAmPm);
    m_strEvery = std::to_string(m_nEvery);
    // The list signals report changes only; when the user left the lists alone, this call is what
    // sets m_strUnit.
    ReadListSelections();
    if (m_bExcept == 1) {
        BuildExceptions();
    } else {
        // Earlier selection changes may have filled the codes while the box was checked, so they
        // are dropped here.
        m_strExceptCodes.clear();
        m_strExceptText = "No Exceptions";
    }
    m_strStartTime =
        LocalDateTimeText(m_nStartYear, m_nStartMonth, m_nStartDay, m_nStartHour, m_nStartMinute);
    m_strEndTime = LocalDateTimeText(m_nEndYear, m_nEndMonth, m_nEndDay, m_nEndHour, m_nEndMinute);
    m_strResult = "ApplySchedule";
    // The acceptance path: the fields are taken once more (back to the 12-hour form).
    if (!UpdateData(true)) {
        // The dialog stays open after a failed exchange, and the result must not claim an applied
        // schedule.
        m_strResult.clear();
        return;
    }
    EndDialog(IDOK);
}

// Leaves through OnOK, so the emptied m_strResult is what tells the caller that nothing was
// applied.
void CScheduleDlg::OnCancelButton() {
    m_strResult.clear();
    OnOK();
}

void CScheduleDlg::OnToday() {
    if (!m_calendar) return;
    const QDate today = QDateTime::fromSecsSinceEpoch(m_now()).date();
    m_calendar->setSelectedDate(today);
    // Selecting a date that is already selected does not turn the page, so a user who has browsed
    // to another month is brought back by this call.
    m_calendar->setCurrentPage(today.year(), today.month());
}

void CScheduleDlg::OnHelp() { OpenHelp(kHelpSchedule); }

void CScheduleDlg::OnRunMode() {
    Toggle([this] { EnableRepeat(); });
}

void CScheduleDlg::OnExcept() {
    Toggle([this] { EnableExceptions(); });
}

void CScheduleDlg::OnEnd() {
    Toggle([this] { EnableEnd(); });
}

void CScheduleDlg::Toggle(const std::function<void()>& enable) {
    // After a failed check the members mix new and old values; showing them would overwrite what
    // the user typed.
    const bool taken = UpdateData(true);
    enable();
    if (taken) UpdateData(false);
}

// The enabling follows the control itself, so that it is right also when a check has stopped
// the exchange before the control's member was taken.
void CScheduleDlg::EnableRepeat() {
    auto* every = GetDlgItemAs<QAbstractButton>(IDC_SCHED_RUN_EVERY);
    const bool on = every && every->isChecked();
    for (int id : {IDC_SCHED_EVERY, IDC_SCHED_UNIT})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}

void CScheduleDlg::EnableExceptions() {
    auto* except = GetDlgItemAs<QAbstractButton>(IDC_SCHED_EXCEPT);
    if (m_lstExcept) m_lstExcept->setEnabled(except && except->isChecked());
}

void CScheduleDlg::EnableEnd() {
    auto* end = GetDlgItemAs<QAbstractButton>(IDC_SCHED_END);
    const bool on = end && end->isChecked();
    for (int id : kEndControls)
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}

// A list with no selection leaves its member unchanged. Months are stored as numbers from 1, the
// unit as the text of its item.
void CScheduleDlg::ReadListSelections() {
    if (const int row = SelectedRow(m_lstStartMonth); row >= 0) m_nStartMonth = row + 1;
    if (const int row = SelectedRow(m_lstEndMonth); row >= 0) m_nEndMonth = row + 1;
    if (const int row = SelectedRow(m_lstUnit); row >= 0)
        m_strUnit = m_lstUnit->itemText(row).toStdString();
}

// Starts afresh at each call, so it can serve both the selection signal and Apply. Row i of the
// list stands for kExceptionItems[i], because OnInitDialog fills the list in that order.
void CScheduleDlg::BuildExceptions() {
    m_strExceptCodes.clear();
    m_strExceptText = "Except ";
    if (!m_lstExcept) return;
    for (int i = 0; i < m_lstExcept->count() && i < int(std::size(kExceptionItems)); ++i) {
        if (!m_lstExcept->item(i)->isSelected()) continue;
        m_strExceptCodes += kExceptionItems[i].code;
        m_strExceptText += kExceptionItems[i].word;
        m_strExceptText += ", ";
    }
}

// Called once at the opening and then each second by the timer. With AP in the format, hh counts
// to 12, so 15:04:05 shows as 03:04:05 PM.
void CScheduleDlg::ShowClock() {
    if (auto* clock = GetDlgItemAs<QLabel>(IDC_SCHED_CLOCK))
        clock->setText(
            QDateTime::fromSecsSinceEpoch(m_now()).time().toString(QStringLiteral("hh:mm:ss AP")));
    RefreshPreview();  // a start that the clock passes moves on to its next run
}

// Ends the ticking as soon as the dialog is hidden; the next opening starts it again.
void CScheduleDlg::hideEvent(QHideEvent* event) {
    m_clockTimer->stop();
    CDialog::hideEvent(event);
}
