// The schedule dialog: defaults at each opening, the 24-hour conversion and date normalisation
// of Apply, the exception values and the lists (the end fields and the checks are in
// schedule_fields_test.cpp).
#include "ScheduleDialogFixture.h"

// Drives CScheduleDlg through its widgets and compares the fields it leaves behind once closed.
// Most tests hand Run a fixed local time and a step: the step edits the open dialog and ends with
// Apply or a cancel, and the checks after Run read members such as m_strStartTime and
// m_strExceptCodes. Slots ending in _data supply the rows for the slot of the same name without
// that ending. The fixed time lets the expected dates be literal texts, and list rows count from
// 0, so month row 5 is June and unit row 2 is Day.
class ScheduleDialogTest : public ScheduleDialogFixture {
    Q_OBJECT

  private slots:
    // Qt Test calls this after each test function, and after each data row of one, also when it
    // failed. A help window or help path set during one case therefore does not reach the next.
    void cleanup() { TearDownBase(); }

    // The rows sit on the edges of the 12-hour display: midnight's hour shows as 0 and not 12,
    // noon stays 12 with PM, and 23 becomes 23 - 12 = 11 with PM. Apply must turn each pair back
    // into the hour it came from.
    void opensOnTheCurrentTimeAndApplyGivesIt_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("hourShown");
        QTest::addColumn<bool>("pm");
        QTest::addColumn<QString>("start");
        QTest::newRow("00:30") << 0 << 30 << "0" << false << "Mon Jun 03 00:30:00 2024";
        QTest::newRow("12:05") << 12 << 5 << "12" << true << "Mon Jun 03 12:05:00 2024";
        QTest::newRow("23:59") << 23 << 59 << "11" << true << "Mon Jun 03 23:59:00 2024";
    }

    // Pins the state of an untouched dialog, then applies it. The comparison macros inside the
    // step return from the lambda alone, so the checks after Run are reached even when one in the
    // step fails.
    void opensOnTheCurrentTimeAndApplyGivesIt() {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, hourShown);
        QFETCH(bool, pm);
        QFETCH(QString, start);
        CScheduleDlg dlg;
        dlg.m_strTitle = "Backup";
        Run(dlg, June3(hour, minute), [&](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_SCHED_TITLE), "Backup");
            for (int id : {IDC_SCHED_START_HOUR, IDC_SCHED_END_HOUR})
                QCOMPARE(QString::fromStdString(ItemText(d, id)), hourShown);
            for (int id : {IDC_SCHED_START_MINUTE, IDC_SCHED_END_MINUTE})
                QCOMPARE(ItemText(d, id), std::to_string(minute));
            for (int id : {IDC_SCHED_START_DAY, IDC_SCHED_END_DAY})
                QCOMPARE(ItemText(d, id), "3");  // no leading zero
            for (int id : {IDC_SCHED_START_YEAR, IDC_SCHED_END_YEAR})
                QCOMPARE(ItemText(d, id), "2024");
            QCOMPARE(IsChecked(d, IDC_SCHED_START_PM), pm);
            QCOMPARE(IsChecked(d, IDC_SCHED_START_AM), !pm);
            QCOMPARE(IsChecked(d, IDC_SCHED_END_PM), pm);
            // Lists hold rows while the members hold calendar months: row 5 here becomes month 6
            // in m_nStartMonth.
            QCOMPARE(SelectedRows(d, IDC_SCHED_START_MONTH), std::vector<int>{5});
            QCOMPARE(SelectedRows(d, IDC_SCHED_END_MONTH), std::vector<int>{5});
            QCOMPARE(d.GetDlgItemAs<QComboBox>(IDC_SCHED_START_MONTH)->count(), 12);
            QCOMPARE(SelectedRows(d, IDC_SCHED_UNIT), std::vector<int>{2});
            QCOMPARE(d.GetDlgItemAs<QComboBox>(IDC_SCHED_UNIT)->currentText(), "Day");
            // Weekends, row 1, is selected from the start although the list is still disabled.
            // Ticking "Except:" without touching the list therefore excepts weekends.
            QCOMPARE(SelectedRows(d, IDC_SCHED_EXCEPT_LIST), std::vector<int>{1});
            QCOMPARE(d.GetDlgItemAs<QListWidget>(IDC_SCHED_EXCEPT_LIST)->item(2)->text(),
                     "WorkHours:8-5");
            QCOMPARE(ItemText(d, IDC_SCHED_EVERY), "1");
            QVERIFY(IsChecked(d, IDC_SCHED_RUN_EVERY));
            QVERIFY(!IsChecked(d, IDC_SCHED_END));
            QVERIFY(!IsChecked(d, IDC_SCHED_EXCEPT));
            // With "End?" and "Except:" unticked, the fields that belong to them are greyed. The
            // AM and PM buttons of the end are the exception: the next loop expects them enabled.
            for (int id : {IDC_SCHED_EXCEPT_LIST, IDC_SCHED_END_YEAR, IDC_SCHED_END_DAY,
                           IDC_SCHED_END_MONTH, IDC_SCHED_END_MINUTE, IDC_SCHED_END_HOUR})
                QVERIFY2(!IsEnabled(d, id), QByteArray::number(id));
            for (int id : {IDC_SCHED_END_AM, IDC_SCHED_END_PM, IDC_SCHED_EVERY, IDC_SCHED_UNIT})
                QVERIFY2(IsEnabled(d, id), QByteArray::number(id));
            QCOMPARE(d.GetDlgItemAs<QCalendarWidget>(IDC_SCHED_CALENDAR)->selectedDate(),
                     QDate(2024, 6, 3));
            // Just the presence of a text is checked, as its wording is not pinned here.
            QVERIFY(!d.GetDlgItemAs<QLabel>(IDC_SCHED_CLOCK)->text().isEmpty());
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_strResult, "ApplySchedule");
        // The times come out in the fixed-width layout of ctime without its line break, "Mon Jun
        // 03 00:30:00 2024". Other tests cut parts out of it by position.
        QCOMPARE(QString::fromStdString(dlg.m_strStartTime), start);
        QCOMPARE(QString::fromStdString(dlg.m_strEndTime), start);  // "End?" unchecked: still given
        QCOMPARE(dlg.m_strEvery, "1");
        QCOMPARE(dlg.m_strUnit, "Day");
        QCOMPARE(dlg.m_nRunMode, 0);
        QCOMPARE(dlg.m_bEnd, 0);
        QCOMPARE(dlg.m_bExcept, 0);
        QCOMPARE(dlg.m_strExceptCodes, "");
        // The preselected Weekends row does not count while "Except:" is off: the codes are empty
        // and the text is this fixed phrase.
        QCOMPARE(dlg.m_strExceptText, "No Exceptions");
        QCOMPARE(dlg.m_strTitle, "Backup");
    }

    // Uses one dialog object for two openings, so anything the first leaves in the members would
    // show in the second. The first changes the end box, the run mode and the count, and each must
    // be back at its default.
    void everyOpeningStartsAfresh() {
        CScheduleDlg dlg;
        Run(dlg, June3(9, 0), [](CDialog& d) {
            Click(d, IDC_SCHED_END);
            Click(d, IDC_SCHED_SINGLE_RUN);
            SetItemText(d, IDC_SCHED_EVERY, "7");
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_strResult, "ApplySchedule");
        // A different date and hour from the first opening: 14:10 has to show as hour 2, which a
        // kept 9 would not match.
        Run(dlg, LocalTime(2025, 1, 2, 14, 10), [](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_SCHED_START_HOUR), "2");
            QCOMPARE(ItemText(d, IDC_SCHED_EVERY), "1");
            QVERIFY(IsChecked(d, IDC_SCHED_RUN_EVERY));
            QVERIFY(!IsChecked(d, IDC_SCHED_END));
            QVERIFY(!IsEnabled(d, IDC_SCHED_END_DAY));
            QVERIFY(IsEnabled(d, IDC_SCHED_EVERY));
            QTest::keyClick(d.GetDlgItem(IDC_SCHED_TITLE), Qt::Key_Escape);
        });
        QCOMPARE(dlg.m_strResult, "");  // cleared at the opening, not set by Esc
    }

    // Both 0 and 12 are accepted as the first hour of a half day, so 12 AM and 0 AM give 00, and
    // 12 PM and 0 PM give 12. Other hours gain 12 under PM: 11 becomes 23, while 7 AM stays 7.
    void hoursAreTakenOnTheTwelveHourClock_data() {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("time");
        QTest::newRow("12 AM") << "12" << IDC_SCHED_START_AM << "00:45";
        QTest::newRow("0 PM") << "0" << IDC_SCHED_START_PM << "12:45";
        QTest::newRow("12 PM") << "12" << IDC_SCHED_START_PM << "12:45";
        QTest::newRow("0 AM") << "0" << IDC_SCHED_START_AM << "00:45";
        QTest::newRow("11 PM") << "11" << IDC_SCHED_START_PM << "23:45";
        QTest::newRow("7 AM") << "7" << IDC_SCHED_START_AM << "07:45";
    }

    // Changes just the hour and half of the start. The minute stays at the 45 of the opening, and
    // the end must keep 08:45, which shows that the two times are converted separately.
    void hoursAreTakenOnTheTwelveHourClock() {
        QFETCH(QString, hour);
        QFETCH(int, radio);
        QFETCH(QString, time);
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            SetItemText(d, IDC_SCHED_START_HOUR, hour.toStdString());
            Click(d, radio);
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_strResult, "ApplySchedule");
        // In "Mon Jun 03 08:45:00 2024" the hour begins at position 11, so five characters from
        // there are "08:45".
        QCOMPARE(QString::fromStdString(dlg.m_strStartTime.substr(11, 5)), time);
        QCOMPARE(QString::fromStdString(dlg.m_strEndTime.substr(11, 5)), "08:45");  // its own AM/PM
        QCOMPARE(dlg.m_nStartHour, hour.toInt());  // back on the 12-hour clock after closing
    }

    // A day outside its month rolls over as mktime does it. 2024 is a leap year: 31 Feb is 31 - 29
    // = 2 days into March, and day 0 of March is 29 Feb. 31 Dec is the control that must stay put.
    // Several of these dates lie before the opening time, and Apply still gives them unchanged.
    void datesAreNormalisedAsMktimeDoes_data() {
        QTest::addColumn<int>("monthRow");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("start");
        QTest::newRow("31 Apr") << 3 << "31"
                                << "Wed May 01 08:45:00 2024";
        QTest::newRow("0 Mar") << 2 << "0"
                               << "Thu Feb 29 08:45:00 2024";
        QTest::newRow("31 Feb") << 1 << "31"
                                << "Sat Mar 02 08:45:00 2024";
        QTest::newRow("31 Dec") << 11 << "31"
                                << "Tue Dec 31 08:45:00 2024";
    }

    // Apply has to accept the days 0 and 31 whatever the month, leaving the roll-over to the
    // conversion.
    void datesAreNormalisedAsMktimeDoes() {
        QFETCH(int, monthRow);
        QFETCH(QString, day);
        QFETCH(QString, start);
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            ClickItem(d, IDC_SCHED_START_MONTH, monthRow);
            SetItemText(d, IDC_SCHED_START_DAY, day.toStdString());
            Click(d, IDC_SCHED_APPLY);
        });
        // The member keeps the month that was chosen, not the one the date rolled into: for 31 Apr
        // it stays 4 although the start text says May.
        QCOMPARE(dlg.m_nStartMonth, monthRow + 1);
        QCOMPARE(QString::fromStdString(dlg.m_strStartTime), start);
    }

    // The opening is in January and the start in July, on either side of the change to summer
    // time. Were January's daylight saving flag reused for July, mktime would read 10:00 as winter
    // time and give 11:00. The zone is set before LocalTime is called, so "now" is a Berlin time
    // too.
    void daylightSavingIsDecidedForTheDateScheduled() {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        CScheduleDlg dlg;
        Run(dlg, LocalTime(2024, 1, 15, 10, 0), [](CDialog& d) {  // winter time
            ClickItem(d, IDC_SCHED_START_MONTH, 6);               // a July start: summer time
            Click(d, IDC_SCHED_APPLY);
        });
        // The zone is process-wide, so it is put to UTC before the comparisons: a failing one
        // returns from the test and would leave Berlin in force for the tests that follow. The
        // result texts are already made by then.
        setenv("TZ", "UTC", 1);
        tzset();
        QCOMPARE(dlg.m_strStartTime, "Mon Jul 15 10:00:00 2024");
        QCOMPARE(dlg.m_strEndTime, "Mon Jan 15 10:00:00 2024");
    }

    // Each selected row adds one character to the codes, its row number as a hexadecimal digit:
    // row 5, Mondays, is "5", row 10, Saturdays, is "A" and row 11, Sundays, is "B". The text has
    // one name per selected row, each followed by a comma and a space, so it ends in ", ".
    void exceptionValuesFollowTheListOrder_data() {
        QTest::addColumn<bool>("check");
        QTest::addColumn<QList<int>>("clicks");  // list rows clicked, in this order
        QTest::addColumn<bool>("uncheck");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("text");
        QTest::newRow("untouched list") << true << QList<int>{} << false << "1"
                                        << "Except Weekends, ";
        // The first click, on row 1, takes the preselected Weekends away. The other three are made
        // in the order 11, 10, 0, yet the codes come out as "0AB", in list order and not in click
        // order.
        QTest::newRow("Sunday, Saturday, Weekdays")
            << true << QList<int>{1, 11, 10, 0} << false << "0AB"
            << "Except Weekdays, Saturdays, Sundays, ";
        QTest::newRow("Monday, Friday, Saturday")
            << true << QList<int>{1, 5, 9, 10} << false << "59A"
            << "Except Mondays, Fridays, Saturdays, ";
        // Row 1 is not clicked here, so Weekends stays selected and its "1" leads the codes.
        QTest::newRow("hours") << true << QList<int>{2, 3, 4} << false << "1234"
                               << "Except Weekends, Workhours, AM hours, PM hours, ";
        // "Except:" on with nothing selected is allowed and differs from "Except:" off: the codes
        // are empty in both, but the text is the bare "Except " and not "No Exceptions".
        QTest::newRow("all deselected") << true << QList<int>{1} << false << ""
                                        << "Except ";
        QTest::newRow("unchecked after selecting") << true << QList<int>{5, 6} << true << ""
                                                   << "No Exceptions";
        QTest::newRow("never checked") << false << QList<int>{} << false << ""
                                       << "No Exceptions";
    }

    // "Except:" is ticked before the clicks because the list is disabled until then and would not
    // take them. Unticking it afterwards must drop the selection from the result.
    void exceptionValuesFollowTheListOrder() {
        QFETCH(bool, check);
        QFETCH(QList<int>, clicks);
        QFETCH(bool, uncheck);
        QFETCH(QString, codes);
        QFETCH(QString, text);
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            if (check) Click(d, IDC_SCHED_EXCEPT);
            QCOMPARE(IsEnabled(d, IDC_SCHED_EXCEPT_LIST), check);
            for (int row : clicks) ClickItem(d, IDC_SCHED_EXCEPT_LIST, row);
            if (uncheck) {
                Click(d, IDC_SCHED_EXCEPT);
                QVERIFY(!IsEnabled(d, IDC_SCHED_EXCEPT_LIST));
            }
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_strResult, "ApplySchedule");
        QCOMPARE(dlg.m_bExcept, check && !uncheck ? 1 : 0);
        QCOMPARE(QString::fromStdString(dlg.m_strExceptCodes), codes);
        QCOMPARE(QString::fromStdString(dlg.m_strExceptText), text);
    }

    // Reads the dialog's members while it is still open, so the codes have to be rebuilt by the
    // click itself and not by Apply. Weekends, row 1, plus Wednesdays, row 7, gives "17". The
    // members may thus have changed even when the dialog is cancelled; m_strResult tells the two
    // apart.
    void selectionChangesRebuildTheExceptionsAtOnce() {
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            Click(d, IDC_SCHED_EXCEPT);
            ClickItem(d, IDC_SCHED_EXCEPT_LIST, 7);
            QCOMPARE(dlg.m_strExceptCodes, "17");
            QCOMPARE(dlg.m_strExceptText, "Except Weekends, Wednesdays, ");
            Click(d, IDC_SCHED_CANCEL);
        });
        QCOMPARE(dlg.m_strResult, "");
    }

    // The unit and month lists are drop-down lists: the arrow keys move the one item they
    // show, and Apply uses exactly that item.
    void unitAndMonthListsApplyTheItemTheyShow_data() {
        // The ids are cast to int because the column is declared as int, and Qt Test checks that
        // the type of the data matches its column.
        QTest::addColumn<int>("list");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start month, down twice")
            << int(IDC_SCHED_START_MONTH) << QList<int>{Qt::Key_Down, Qt::Key_Down} << "Aug";
        QTest::newRow("end month, up")
            << int(IDC_SCHED_END_MONTH) << QList<int>{Qt::Key_Up} << "May";
        QTest::newRow("unit, up") << int(IDC_SCHED_UNIT) << QList<int>{Qt::Key_Up} << "Hour";
        // From Day, row 2, three steps down reach Year, the last row. The fourth must stay there
        // and not wrap round to Minute.
        QTest::newRow("unit, down past the last")
            << int(IDC_SCHED_UNIT)
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << "Year";
        QTest::newRow("unit, home") << int(IDC_SCHED_UNIT) << QList<int>{Qt::Key_Home} << "Minute";
    }

    void unitAndMonthListsApplyTheItemTheyShow() {
        QFETCH(int, list);
        QFETCH(QList<int>, keys);
        QFETCH(QString, shown);
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            // The end month is disabled until "End?" is ticked, and a disabled list takes no keys.
            // The row that moves the end month needs this; for the others it does no harm.
            Click(d, IDC_SCHED_END);
            auto* combo = d.GetDlgItemAs<QComboBox>(list);
            QVERIFY(combo);
            combo->setFocus();
            for (int key : keys) QTest::keyClick(combo, Qt::Key(key));
            QCOMPARE(combo->currentText(), shown);
            QVERIFY(d.IsRunningModal());  // the keys stay in the list
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_strResult, "ApplySchedule");
        // Turns the shown month into its number, "Aug" at index 7 giving 8. For the unit rows
        // indexOf finds nothing and the result is 0, which the comparisons below do not use, as
        // they then expect June's 6.
        const int month = int(QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                          "Sep", "Oct", "Nov", "Dec"}
                                  .indexOf(shown)) +
                          1;
        QCOMPARE(QString::fromStdString(dlg.m_strUnit), list == IDC_SCHED_UNIT ? shown : "Day");
        QCOMPARE(dlg.m_nStartMonth, list == IDC_SCHED_START_MONTH ? month : 6);
        QCOMPARE(dlg.m_nEndMonth, list == IDC_SCHED_END_MONTH ? month : 6);
        // Characters 4 to 6 of the time text are the month: "May" in "Fri May 03 08:45:00 2024".
        // That end lies before the start in June, and Apply still gives it.
        const std::string end = dlg.m_strEndTime;
        QCOMPARE(QString::fromStdString(end.substr(4, 3)),
                 list == IDC_SCHED_END_MONTH ? shown : "Jun");
    }

    // An edit opens on the task's own schedule; Apply with no change gives it back, with the
    // start moved to now only when its next run has passed.
    void anEditOpensOnTheTasksOwnSchedule_data() {
        // Each row has exactly eight cells, in the order in which the test below assigns them to
        // the task's columns. All of them are opened at 08:45 on 3 June 2024, which decides
        // whether a next run counts as passed.
        QTest::addColumn<QStringList>("cells");  // NextRun, EndTime, RepeatEvery, RunMode,
                                                 // ExceptOn, EndOn, RepeatUnit, ExceptCodes
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("every");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("runMode");
        QTest::addColumn<int>("endOn");
        QTest::addColumn<QString>("exceptText");
        QTest::newRow("every 5 minutes, next run ahead, end and exceptions")
            << QStringList{"Tue Jun 04 21:30:00 2024",
                           "Tue Dec 24 18:00:00 2030",
                           "5",
                           "0",
                           "1",
                           "1",
                           "Minute",
                           "59A"}
            << "Tue Jun 04 21:30:00 2024"
            << "Tue Dec 24 18:00:00 2030"
            << "5"
            << "Minute" << 0 << 1 << "Except Mondays, Fridays, Saturdays, ";
        // The next run of 08:40 is five minutes past at the opening, so the start becomes 08:45.
        // The end is not moved with it and stays at 08:40.
        QTest::newRow("next run passed: from now") << QStringList{"Mon Jun 03 08:40:00 2024",
                                                                  "Mon Jun 03 08:40:00 2024",
                                                                  "2",
                                                                  "0",
                                                                  "0",
                                                                  "0",
                                                                  "Hour",
                                                                  ""}
                                                   << "Mon Jun 03 08:45:00 2024"
                                                   << "Mon Jun 03 08:40:00 2024"
                                                   << "2"
                                                   << "Hour" << 0 << 0 << "No Exceptions";
        // Noon and a quarter past midnight must survive the trip through the 12-hour fields: 12:00
        // must not come back as 00:00, nor 00:15 as 12:15.
        QTest::newRow("single run at noon, a week") << QStringList{"Wed Jun 05 12:00:00 2024",
                                                                   "Wed Jun 05 00:15:00 2024",
                                                                   "1",
                                                                   "1",
                                                                   "0",
                                                                   "0",
                                                                   "Week",
                                                                   ""}
                                                    << "Wed Jun 05 12:00:00 2024"
                                                    << "Wed Jun 05 00:15:00 2024"
                                                    << "1"
                                                    << "Week" << 1 << 0 << "No Exceptions";
        // "NoData" as the codes means that no row is selected. As exceptions are on, the text is
        // the bare "Except " and the Weekends default must not slip in.
        QTest::newRow("exceptions on, none chosen") << QStringList{"Wed Jun 05 12:00:00 2024",
                                                                   "Wed Jun 05 12:00:00 2024",
                                                                   "3",
                                                                   "0",
                                                                   "1",
                                                                   "0",
                                                                   "Day",
                                                                   "NoData"}
                                                    << "Wed Jun 05 12:00:00 2024"
                                                    << "Wed Jun 05 12:00:00 2024"
                                                    << "3"
                                                    << "Day" << 0 << 0 << "Except ";
        QTest::newRow("a row without a schedule: the defaults")
            << QStringList{"NoData", "NoData", "NoData", "NoData",
                           "NoData", "NoData", "NoData", "NoData"}
            << "Mon Jun 03 08:45:00 2024"
            << "Mon Jun 03 08:45:00 2024"
            << "1"
            << "Day" << 0 << 0 << "No Exceptions";
    }

    // Loads a row, opens the dialog and applies it unchanged, so a difference between the cells
    // and the result comes from the loading, the display or the reading back.
    void anEditOpensOnTheTasksOwnSchedule() {
        QFETCH(QStringList, cells);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, every);
        QFETCH(QString, unit);
        QFETCH(int, runMode);
        QFETCH(int, endOn);
        QFETCH(QString, exceptText);
        TaskRow row;
        const TaskColumn columns[] = {NextRun,  EndTime, RepeatEvery, RunMode,
                                      ExceptOn, EndOn,   RepeatUnit,  ExceptCodes};
        // Pairs cell i with column i, so the order of the columns array and of the cells in the
        // data rows must be changed together, along with the count of 8.
        for (int i = 0; i < 8; ++i) row[columns[i]] = cells[i].toStdString();
        CScheduleDlg dlg;
        // Has to come before the opening that is to show the task. It holds for that one opening,
        // as the second Run below shows.
        dlg.LoadFromTask(row);
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            QCOMPARE(IsEnabled(d, IDC_SCHED_EVERY), runMode == 0);
            QCOMPARE(IsEnabled(d, IDC_SCHED_UNIT), runMode == 0);
            QCOMPARE(IsEnabled(d, IDC_SCHED_END_YEAR), endOn == 1);
            QCOMPARE(IsEnabled(d, IDC_SCHED_EXCEPT_LIST), exceptText != "No Exceptions");
            QCOMPARE(ItemText(d, IDC_SCHED_EVERY), every.toStdString());
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_strResult, "ApplySchedule");
        QCOMPARE(QString::fromStdString(dlg.m_strStartTime), start);
        QCOMPARE(QString::fromStdString(dlg.m_strEndTime), end);
        QCOMPARE(QString::fromStdString(dlg.m_strEvery), every);
        QCOMPARE(QString::fromStdString(dlg.m_strUnit), unit);
        QCOMPARE(dlg.m_nRunMode, runMode);
        QCOMPARE(dlg.m_bEnd, endOn);
        QCOMPARE(QString::fromStdString(dlg.m_strExceptText), exceptText);

        // The next opening, a new task's, starts from the defaults again.
        Run(dlg, June3(8, 45), [](CDialog& d) { Click(d, IDC_SCHED_APPLY); });
        QCOMPARE(dlg.m_strStartTime, "Mon Jun 03 08:45:00 2024");
        QCOMPARE(dlg.m_strUnit, "Day");
        QCOMPARE(dlg.m_strEvery, "1");
        QCOMPARE(dlg.m_nRunMode, 0);
        QCOMPARE(dlg.m_strExceptText, "No Exceptions");
    }

    // Choosing a single run greys the count and the unit but neither clears them nor keeps them
    // out of the result. They are set first, while still enabled, since ClickItem requires an
    // enabled drop-down list.
    void singleRunStillGivesCountAndUnit() {
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [](CDialog& d) {
            SetItemText(d, IDC_SCHED_EVERY, "5");
            ClickItem(d, IDC_SCHED_UNIT, 3);
            Click(d, IDC_SCHED_SINGLE_RUN);
            QVERIFY(!IsEnabled(d, IDC_SCHED_EVERY));
            QVERIFY(!IsEnabled(d, IDC_SCHED_UNIT));
            QCOMPARE(ItemText(d, IDC_SCHED_EVERY), "5");
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_nRunMode, 1);
        QCOMPARE(dlg.m_strEvery, "5");
        QCOMPARE(dlg.m_strUnit, "Week");
    }

    // The two run modes must undo each other's greying; otherwise a user who tried the single run
    // could not edit the count again.
    void runEveryEnablesTheCountAgain() {
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [](CDialog& d) {
            Click(d, IDC_SCHED_SINGLE_RUN);
            Click(d, IDC_SCHED_RUN_EVERY);
            QVERIFY(IsEnabled(d, IDC_SCHED_EVERY));
            QVERIFY(IsEnabled(d, IDC_SCHED_UNIT));
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_nRunMode, 0);
    }

    // ---- the preview of the next runs ----

    void previewShowsTheNextFiveRunsWithTheMonthEnds() {
        CScheduleDlg dlg;
        Run(dlg, June3(10, 0), [](CDialog& d) {
            // The default opening: daily from now on.
            QCOMPARE(Preview(d).size(), 5);
            QCOMPARE(Preview(d).front(), "Mon, 06/03/24, 10:00 AM");
            // Every month on the 31st: the months without one run on the first days after.
            SetItemText(d, IDC_SCHED_START_DAY, "31");
            ClickItem(d, IDC_SCHED_START_MONTH, 0);
            SetItemText(d, IDC_SCHED_START_YEAR, "2025");
            SetItemText(d, IDC_SCHED_START_HOUR, "9");
            Click(d, IDC_SCHED_START_AM);
            // Row 4 repeats by month. Each run is counted from the start's day 31 and not from the
            // run before: February 2025 has 28 days, so its run falls on 3 March, yet the next one
            // is 31 March again and not 3 April.
            ClickItem(d, IDC_SCHED_UNIT, 4);
            QCOMPARE(Preview(d), QStringList({"Fri, 01/31/25, 09:00 AM", "Mon, 03/03/25, 09:00 AM",
                                              "Mon, 03/31/25, 09:00 AM", "Thu, 05/01/25, 09:00 AM",
                                              "Sat, 05/31/25, 09:00 AM"}));
            // A single run runs once; an end stops the runs after it.
            Click(d, IDC_SCHED_SINGLE_RUN);
            // The monthly unit stays chosen while the single run greys it, so the switch back to
            // repeated runs below brings the same series back.
            QCOMPARE(Preview(d), QStringList({"Fri, 01/31/25, 09:00 AM"}));
            Click(d, IDC_SCHED_RUN_EVERY);
            Click(d, IDC_SCHED_END);
            ClickItem(d, IDC_SCHED_END_MONTH, 3);  // the end: 3 April 2025, 10:00 AM
            SetItemText(d, IDC_SCHED_END_YEAR, "2025");
            // The run of 31 March lies before the end of 3 April and stays; the next, 1 May, lies
            // after it and goes. The preview is then shorter than five lines.
            QCOMPARE(Preview(d), QStringList({"Fri, 01/31/25, 09:00 AM", "Mon, 03/03/25, 09:00 AM",
                                              "Mon, 03/31/25, 09:00 AM"}));
            Click(d, IDC_SCHED_CANCEL);
        });
        QCOMPARE(dlg.m_strResult, "");
    }

    // Skipped runs keep their place among the five lines and are marked, not replaced by later
    // ones. The five here run from Friday the 7th to Tuesday the 11th, with Saturday and Sunday
    // marked by the Weekends default.
    void previewMarksTheRunsTheExceptionsSkip() {
        CScheduleDlg dlg;
        // Friday 7 June 2024, 08:00; daily at 09:00 with the weekends excepted.
        Run(dlg, LocalTime(2024, 6, 7, 8, 0), [](CDialog& d) {
            SetItemText(d, IDC_SCHED_START_HOUR, "9");
            SetItemText(d, IDC_SCHED_START_MINUTE, "0");
            Click(d, IDC_SCHED_EXCEPT);
            const QStringList lines = Preview(d);
            QCOMPARE(lines.size(), 5);
            QCOMPARE(lines[0], "Fri, 06/07/24, 09:00 AM");
            QVERIFY2(lines[1].startsWith("Sat, 06/08/24, 09:00 AM") && lines[1].contains("skipped"),
                     qPrintable(lines[1]));
            QVERIFY(lines[2].startsWith("Sun, 06/09/24") && lines[2].contains("skipped"));
            QVERIFY(!lines[3].contains("skipped") && !lines[4].contains("skipped"));
            // Friday selected as well: the first run is skipped too; nothing in the list is
            // skipped once "Except:" is off.
            ClickItem(d, IDC_SCHED_EXCEPT_LIST, 9);
            QVERIFY(Preview(d)[0].contains("skipped"));
            Click(d, IDC_SCHED_EXCEPT);
            QVERIFY(!Preview(d).join('\n').contains("skipped"));
            // A field that Apply would refuse leaves no runs to show, and no message box.
            SetItemText(d, IDC_SCHED_EVERY, "60");
            // The refusal takes the place of the runs as one line of text. The step can carry on
            // editing because no message box opens over the dialog.
            QCOMPARE(Preview(d).size(), 1);
            QVERIFY(Preview(d)[0].contains("valid number"));
            SetItemText(d, IDC_SCHED_EVERY, "2");
            // Every second day from Friday the 7th makes the second run Sunday the 9th. The exact
            // match also shows that the line carries no skip mark, as "Except:" is off by now.
            QCOMPARE(Preview(d)[1], "Sun, 06/09/24, 09:00 AM");
            Click(d, IDC_SCHED_CANCEL);
        });
    }

    // A start the clock has passed is caught up as the scheduler's pass would catch it up.
    void previewFollowsTheClock() {
        CScheduleDlg dlg;
        std::time_t now = June3(10, 0);
        // Run is not used here because it captures the time by value. The reference lets the step
        // move the clock while the dialog is open, and `now` lives until DoModal has returned.
        dlg.m_now = [&now] { return now; };
        auto ran = WhenModal(IDD_SCHEDULE, [&](CDialog& d) {
            ClickItem(d, IDC_SCHED_UNIT, 1);  // hourly from 10:00
            QCOMPARE(Preview(d).front(), "Mon, 06/03/24, 10:00 AM");
            now = June3(10, 1);
            // No field is edited after the clock moves, so the dialog has to notice the new time
            // by itself. QTRY_COMPARE keeps the event loop running and retries until that has
            // happened. At 10:00 sharp the 10:00 run still counted as ahead; a minute later the
            // next is 11:00.
            QTRY_COMPARE(Preview(d).front(), "Mon, 06/03/24, 11:00 AM");
            Click(d, IDC_SCHED_CANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
    }
};

// Supplies main with the application object that the widgets need. The class has Q_OBJECT inside a
// .cpp file, so the moc output must be included after it, or the program would not link.
QTEST_MAIN(ScheduleDialogTest)
#include "schedule_dialog_test.moc"
