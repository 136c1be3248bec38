// The schedule dialog's end fields, its field checks, the ways it closes, the calendar's Today
// and its help topic.
#include "ScheduleDialogFixture.h"

// Drives the schedule dialog as a user would and compares what it shows and stores. Each test
// hands a step to Run together with a fixed opening time, so the expected dates can be written out
// in full. The step works on the open window through control ids and ends by closing it with
// Apply, Cancel, Enter or Escape; the members of the dialog object are then read for the outcome.
// The pairs ending in _data feed one body with a table of cases.
class ScheduleFieldsTest : public ScheduleDialogFixture {
    Q_OBJECT

  private slots:
    // QTest calls this after every test function and every data row, also after a failed one, so
    // each case starts from a torn-down fixture.
    void cleanup() { TearDownBase(); }

    // With "End?" unchecked the end keeps the opening date and time, but its PM button still
    // counts: 10:15 becomes 22:15 while the start stays at 10:15.
    void endUncheckedStillGivesTheOpeningTimeWithItsOwnAmPm() {
        CScheduleDlg dlg;
        Run(dlg, June3(10, 15), [](CDialog& d) {
            Click(d, IDC_SCHED_END_PM);  // stays enabled while "End?" is unchecked
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_bEnd, 0);
        QCOMPARE(dlg.m_strStartTime, "Mon Jun 03 10:15:00 2024");
        QCOMPARE(dlg.m_strEndTime, "Mon Jun 03 22:15:00 2024");
    }

    void endCheckedTakesTheEndFields() {
        CScheduleDlg dlg;
        Run(dlg, June3(10, 15), [](CDialog& d) {
            Click(d, IDC_SCHED_END);
            // The id goes into the failure text, since the loop alone would not tell which field
            // stayed disabled.
            for (int id : {IDC_SCHED_END_YEAR, IDC_SCHED_END_DAY, IDC_SCHED_END_MONTH,
                           IDC_SCHED_END_MINUTE, IDC_SCHED_END_HOUR})
                QVERIFY2(IsEnabled(d, id), QByteArray::number(id));
            // The list index counts from 0, so 11 is December and m_nEndMonth comes out as 12.
            ClickItem(d, IDC_SCHED_END_MONTH, 11);
            SetItemText(d, IDC_SCHED_END_DAY, "24");
            SetItemText(d, IDC_SCHED_END_YEAR, "2030");
            SetItemText(d, IDC_SCHED_END_HOUR, "6");
            SetItemText(d, IDC_SCHED_END_MINUTE, "0");
            // 6 with PM gives hour 18, and the minute typed as "0" is written as "00" in the
            // resulting time.
            Click(d, IDC_SCHED_END_PM);
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_bEnd, 1);
        QCOMPARE(dlg.m_nEndMonth, 12);
        QCOMPARE(dlg.m_strEndTime, "Tue Dec 24 18:00:00 2030");
    }

    void fieldChecksRefuseApplyWithTheFirstFailuresMessage_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("otherField");  // 0: none
        QTest::addColumn<QString>("otherValue");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");  // 0: a disabled field, which cannot take the focus
        // The upper bound is the opening year plus 50: 2024 + 50 = 2074. The next two rows sit one
        // step outside either end.
        const QString years = "Please enter an integer between 1999 and 2074.";  // opened in 2024
        QTest::newRow("start year past the bound")
            << int(IDC_SCHED_START_YEAR) << "2075" << 0 << "" << years << int(IDC_SCHED_START_YEAR);
        QTest::newRow("start year before 1999")
            << int(IDC_SCHED_START_YEAR) << "1998" << 0 << "" << years << int(IDC_SCHED_START_YEAR);
        // "End?" is unchecked here, yet a bad end year still blocks Apply.
        QTest::newRow("end year, disabled, still checked")
            << int(IDC_SCHED_END_YEAR) << "2100" << 0 << "" << years << 0;
        QTest::newRow("empty day") << int(IDC_SCHED_START_DAY) << "" << 0 << ""
                                   << "Please enter an integer." << int(IDC_SCHED_START_DAY);
        // A leading digit is not enough: "3a" is refused as a whole, not read as 3.
        QTest::newRow("letters") << int(IDC_SCHED_START_MINUTE) << "3a" << 0 << ""
                                 << "Please enter an integer." << int(IDC_SCHED_START_MINUTE);
        QTest::newRow("hour 13") << int(IDC_SCHED_START_HOUR) << "13" << 0 << ""
                                 << "Please enter an integer between 0 and 12."
                                 << int(IDC_SCHED_START_HOUR);
        QTest::newRow("count 60") << int(IDC_SCHED_EVERY) << "60" << 0 << ""
                                  << "Please enter an integer between 0 and 59."
                                  << int(IDC_SCHED_EVERY);
        // The row needs all 41 characters in the field, which SetItemText gives it; typed keys
        // stop at 40, as titleFieldRefusesTypingBeyondForty shows.
        QTest::newRow("title of 41")
            << int(IDC_SCHED_TITLE) << QString(41, 'x') << 0 << ""
            << "Please enter no more than 40 characters." << int(IDC_SCHED_TITLE);
        // End day comes before start day, start day before end hour, the title before them all.
        QTest::newRow("end day before start day")
            << int(IDC_SCHED_START_DAY) << "32" << int(IDC_SCHED_END_DAY) << "x"
            << "Please enter an integer." << 0;
        QTest::newRow("start day before end hour")
            << int(IDC_SCHED_END_HOUR) << "13" << int(IDC_SCHED_START_DAY) << "32"
            << "Please enter an integer between 0 and 31." << int(IDC_SCHED_START_DAY);
        QTest::newRow("title before the numbers")
            << int(IDC_SCHED_START_DAY) << "" << int(IDC_SCHED_TITLE) << QString(45, 'y')
            << "Please enter no more than 40 characters." << int(IDC_SCHED_TITLE);
    }

    // Puts one or two bad values in, presses Apply and looks at the window while it is still open,
    // then leaves with Escape.
    void fieldChecksRefuseApplyWithTheFirstFailuresMessage() {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(int, otherField);
        QFETCH(QString, otherValue);
        QFETCH(QString, message);
        QFETCH(int, focus);
        CScheduleDlg dlg;
        MessageBoxScript boxes;
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            SetItemText(d, field, value.toStdString());
            if (otherField) SetItemText(d, otherField, otherValue.toStdString());
            Click(d, IDC_SCHED_APPLY);
            QVERIFY(d.IsRunningModal());
            // Exactly one box, even in the rows with two bad fields: checking stops at the first
            // failure.
            QCOMPARE(boxes.shown.size(), size_t(1));
            QCOMPARE(QString::fromStdString(boxes.shown[0].text), message);
            QCOMPARE(boxes.shown[0].caption, "Vantrell");
            QVERIFY(boxes.shown[0].type & MB_ICONEXCLAMATION);
            if (focus) QCOMPARE(d.focusWidget(), d.GetDlgItem(focus));
            // The result is still empty, so the refused Apply has not gone through; a successful
            // one leaves "ApplySchedule" there.
            QCOMPARE(dlg.m_strResult, "");
            PressKey(d, IDC_SCHED_TITLE, Qt::Key_Escape);
        });
        QVERIFY(!dlg.IsRunningModal());
        QCOMPARE(dlg.m_strResult, "");
        // Still one box: Escape closes the dialog with the bad value in place and without running
        // the checks again.
        QCOMPARE(boxes.shown.size(), size_t(1));
    }

    // Opened in 2031 the limit is 2031 + 50 = 2081, a year that the limit of 2074 for 2024 would
    // refuse.
    void theYearBoundMovesWithTheCurrentYear() {
        CScheduleDlg dlg;
        Run(dlg, LocalTime(2031, 3, 1, 9, 0), [](CDialog& d) {
            SetItemText(d, IDC_SCHED_START_YEAR, "2081");
            Click(d, IDC_SCHED_APPLY);
        });
        QCOMPARE(dlg.m_strStartTime, "Sat Mar 01 09:00:00 2081");
    }

    void cancelAndEnterGoThroughTheChecks_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Enter key") << true;
    }

    // Unlike Escape, both ways out run the field checks: minute 75 brings a box and keeps the
    // dialog open, and 15 lets the same action close it.
    void cancelAndEnterGoThroughTheChecks() {
        QFETCH(bool, enter);
        CScheduleDlg dlg;
        MessageBoxScript boxes;
        // Used twice in the step, so the refused and the accepted attempt differ only in the
        // minute.
        auto close = [enter](CDialog& d) {
            if (enter)
                PressKey(d, IDC_SCHED_START_MINUTE, Qt::Key_Return);
            else
                Click(d, IDC_SCHED_CANCEL);
        };
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            SetItemText(d, IDC_SCHED_START_MINUTE, "75");
            close(d);
            QVERIFY(d.IsRunningModal());
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"Please enter an integer between 0 and 59."});
            SetItemText(d, IDC_SCHED_START_MINUTE, "15");
            close(d);
        });
        QVERIFY(!dlg.IsRunningModal());
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(dlg.m_strResult, "");
        // The typed minute reaches the member even though nothing was applied: closing this way
        // still copies the fields.
        QCOMPARE(dlg.m_nStartMinute, 15);
    }

    // Clicking "End?" runs the checks too. The bad day brings a box, but the toggle takes effect
    // and no field is reset to its stored value, so the minute stays 20 instead of going back to
    // 45.
    void aToggleWithAFailedCheckKeepsWhatWasTyped() {
        CScheduleDlg dlg;
        MessageBoxScript boxes;
        Run(dlg, June3(8, 45), [&](CDialog& d) {
            SetItemText(d, IDC_SCHED_START_DAY, "abc");
            SetItemText(d, IDC_SCHED_START_MINUTE, "20");
            Click(d, IDC_SCHED_END);
            QCOMPARE(boxes.Texts(), std::vector<std::string>{"Please enter an integer."});
            QVERIFY(IsEnabled(d, IDC_SCHED_END_DAY));
            QCOMPARE(ItemText(d, IDC_SCHED_START_DAY), "abc");
            QCOMPARE(ItemText(d, IDC_SCHED_START_MINUTE), "20");
            PressKey(d, IDC_SCHED_TITLE, Qt::Key_Escape);
        });
    }

    void titleFieldRefusesTypingBeyondForty() {
        CScheduleDlg dlg;
        // Set before Run, so that the field opens with 35 characters and has room for five more.
        dlg.m_strTitle = std::string(35, 'a');
        Run(dlg, June3(8, 45), [](CDialog& d) {
            auto* title = d.GetDlgItemAs<QLineEdit>(IDC_SCHED_TITLE);
            title->setFocus();
            // Moves the cursor to the end without selecting, so the keys append. Of the nine
            // typed, "bcdef" fills the field to 40 and "ghij" is dropped.
            title->end(false);
            QTest::keyClicks(title, "bcdefghij");
            QCOMPARE(title->text(), QString(35, 'a') + "bcdef");
            Click(d, IDC_SCHED_APPLY);
        });
        // A title of exactly 40 characters passes the check on Apply.
        QCOMPARE(dlg.m_strResult, "ApplySchedule");
    }

    void todayBringsTheCalendarBack() {
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [](CDialog& d) {
            auto* calendar = d.GetDlgItemAs<QCalendarWidget>(IDC_SCHED_CALENDAR);
            // The page shown and the selected date are separate states of the calendar; both are
            // moved away so that Today has to restore both, to the opening date.
            calendar->setCurrentPage(2020, 1);
            calendar->setSelectedDate(QDate(2020, 1, 9));
            Click(d, IDC_SCHED_TODAY);
            QCOMPARE(calendar->yearShown(), 2024);
            QCOMPARE(calendar->monthShown(), 6);
            QCOMPARE(calendar->selectedDate(), QDate(2024, 6, 3));
            Click(d, IDC_SCHED_CANCEL);
        });
    }

    void helpOpensTopicFour() {
        // The help file has to be known before the Help button is clicked.
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        CScheduleDlg dlg;
        Run(dlg, June3(8, 45), [](CDialog& d) {
            Click(d, IDC_SCHED_HELP);
            QVERIFY(HelpBrowser());
            // The topic number is the fragment of the address the help browser has open.
            QCOMPARE(HelpBrowser()->source().fragment(), "4");
            Click(d, IDC_SCHED_CANCEL);
        });
    }
};

// Q_OBJECT stands in a .cpp file, so the moc output has to be included here, after the class.
QTEST_MAIN(ScheduleFieldsTest)
#include "schedule_fields_test.moc"
