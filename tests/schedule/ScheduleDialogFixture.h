// The schedule dialog tests' fixture: the dialog opened at a chosen "now", stepped and closed,
// and the helpers that read and set its fields.
#pragma once

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <QtTest>
#include <cstdlib>
#include <ctime>

#include "DialogDriver.h"
#include "Help.h"
#include "ResourceIds.h"
#include "ScheduleDlg.h"

inline std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Monday 3 June 2024 at the given time.
inline std::time_t June3(int hour, int minute) { return LocalTime(2024, 6, 3, hour, minute); }

inline std::vector<int> SelectedRows(CDialog& d, int id) {
    std::vector<int> rows;
    if (auto* combo = d.GetDlgItemAs<QComboBox>(id)) {
        if (combo->currentIndex() >= 0) rows.push_back(combo->currentIndex());
        return rows;
    }
    auto* list = d.GetDlgItemAs<QListWidget>(id);
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

// A mouse click on a list item, as the user makes it (in the exceptions list it toggles); in a
// drop-down list, the item chosen from its open list.
inline void ClickItem(CDialog& d, int id, int row) {
    if (auto* combo = d.GetDlgItemAs<QComboBox>(id)) {
        QVERIFY(combo->isEnabled());
        combo->setCurrentIndex(row);
        emit combo->activated(row);
        return;
    }
    auto* list = d.GetDlgItemAs<QListWidget>(id);
    QVERIFY(list);
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

inline void PressKey(CDialog& d, int focusId, Qt::Key key) {
    QWidget* w = d.GetDlgItem(focusId);
    w->setFocus();
    QTest::keyClick(w, key);
}

class ScheduleDialogFixture : public QObject {
  protected:
    // The lines of the preview of the next runs.
    static QStringList Preview(CDialog& d) {
        QStringList lines;
        auto* list = d.GetDlgItemAs<QListWidget>(IDC_SCHED_PREVIEW);
        for (int i = 0; list && i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    // Opens the dialog at `now`, runs step on it and returns once it has closed.
    static void Run(CScheduleDlg& dlg, std::time_t now, std::function<void(CDialog&)> step) {
        dlg.m_now = [now] { return now; };
        auto ran = WhenModal(IDD_SCHEDULE, std::move(step));
        dlg.DoModal();
        QVERIFY(*ran);
    }

    void TearDownBase() {
        CloseHelp();
        SetHelpFilePath({});
    }
};
