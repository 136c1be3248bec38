// The main window's list and log as the user sees them: the first size and the one kept, the
// log scrolled sideways to its longest line, both growing with the window, the selection kept
// across a refill, the list's right click, and a log of a million lines.
#include "MainWindowFixture.h"

class ViewsTest : public MainWindowFixture {
    Q_OBJECT

  private slots:
    void init() { SetUpBase(); }
    void cleanup() { TearDownBase(); }

    // On its first start the window shows every column of the task list and ten log lines; the
    // size the user gives it is the size of the next start, kept in the program's settings.
    void theWindowOpensLargeEnoughAndRemembersItsSize() {
        setenv("XDG_CONFIG_HOME", (m_base + "/config").c_str(), 1);
        EnableMainWindowPlacement();
        WriteStore({Task("A title of thirty characters!!", kTypeBasicArchive,
                         "Mon Mar 22 15:00:00 1999")});
        QSize chosen;
        {
            CSchedulerDlg window;
            RunWindow(window, [&](CSchedulerDlg& w) {
                auto* list = w.findChild<QTreeView*>("taskList");
                auto* log = w.findChild<QTableView*>("activityLog");
                QVERIFY(list && log);
                int columns = 0;
                for (int i = 0; i < list->header()->count(); ++i)
                    columns += list->header()->sectionSize(i);
                // Unless the screen is too small for it (the offscreen one is 800 x 600).
                const QSize room =
                    QGuiApplication::primaryScreen()->availableGeometry().size() * 9 / 10;
                QVERIFY2(
                    columns <= list->viewport()->width() || w.width() >= room.width(),
                    qPrintable(QString("%1 in %2").arg(columns).arg(list->viewport()->width())));
                QVERIFY(log->viewport()->height() >=
                            10 * log->verticalHeader()->defaultSectionSize() ||
                        w.height() >= room.height());
                QVERIFY(w.width() > w.minimumWidth());
                chosen = w.minimumSize() + QSize(37, 23);
                w.resize(chosen);
            });
        }
        QVERIFY(fs::exists(m_base + "/config/vantrell/vantrell.conf"));
        {
            CSchedulerDlg window;
            RunWindow(window, [&](CSchedulerDlg& w) { QCOMPARE(w.size(), chosen); });
        }
        EnableMainWindowPlacement(false);
        unsetenv("XDG_CONFIG_HOME");
    }

    // The log scrolls sideways over its widest line (at least 1000 pixels), also with Shift and
    // the wheel, and a line's tool tip is the whole line.
    void theLogScrollsSidewaysToItsLongestLine() {
        const std::string longLine =
            "Mon, 03/22/1999, 02:05 PM : Ran Basic Archive Task 'Photos' : "
            "Error Message: " +
            std::string(300, 'x') + " END";
        WriteStore({}, "No", {"Mon, 03/22/1999, 02:00 PM :  Vantrell Started", longLine});
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            auto* log = w.findChild<QTableView*>("activityLog");
            QVERIFY(log);
            const int lineWidth =
                log->fontMetrics().horizontalAdvance(QString::fromStdString(longLine));
            QVERIFY(lineWidth > 1000);
            QScrollBar* bar = log->horizontalScrollBar();
            QTRY_VERIFY(bar->maximum() > 0);
            QVERIFY(bar->maximum() + log->viewport()->width() >= lineWidth);
            QCOMPARE(log->model()->index(1, 0).data(Qt::ToolTipRole).toString().toStdString(),
                     longLine);

            bar->setValue(0);
            const QPoint inside = log->viewport()->rect().center();
            QWheelEvent shiftWheel(inside, log->viewport()->mapToGlobal(inside), {}, {0, -120},
                                   Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(log->viewport(), &shiftWheel);
            QVERIFY(bar->value() > 0);
            bar->setValue(0);
            QWheelEvent sideways(inside, log->viewport()->mapToGlobal(inside), {}, {-120, 0},
                                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(log->viewport(), &sideways);
            QVERIFY(bar->value() > 0);

            // Short lines only: the extent of 1000 pixels stays.
            MessageBoxScript boxes;
            boxes.Answer(IDYES);
            w.SendCommand(IDC_CLEAR_LOG);
            QCOMPARE(log->horizontalHeader()->sectionSize(0), 1000);
        });
    }

    // The template's size is the minimum; growing the window gives the room to the log and the
    // task list, the calendar and clock keep to the right edge and the buttons to theirs.
    void theWindowGrowsItsLogAndListFromTheTemplateSize() {
        WriteStore({Task("A title of thirty characters!!", kTypeBasicArchive,
                         "Mon Mar 22 15:00:00 1999")});
        CSchedulerDlg window;
        RunWindow(window, [](CSchedulerDlg& w) {
            const QSize minimum = w.minimumSize();
            QCOMPARE(w.size(), minimum);
            const DialogBaseUnits units = DialogUnitsFor(w.Template(), DialogFont(w.Template()));
            QCOMPARE(minimum.width(), MapDialogRect(QRect(0, 0, 283, 253), units).width());
            QVERIFY(w.maximumSize().width() > 4000);

            auto geometry = [&](int id) { return w.GetDlgItem(id)->geometry(); };
            const QRect log = geometry(IDC_ACTIVITY_LOG), list = geometry(IDC_TASK_LIST),
                        calendar = geometry(IDC_CALENDAR), clock = geometry(IDC_CLOCK),
                        help = geometry(57670), del = geometry(IDC_DELETE),
                        stop = geometry(IDC_STOP_ALL);
            w.resize(minimum + QSize(400, 300));
            QCOMPARE(geometry(IDC_ACTIVITY_LOG).width(), log.width() + 400);
            QCOMPARE(geometry(IDC_ACTIVITY_LOG).height(), log.height() + 120);
            QCOMPARE(geometry(IDC_TASK_LIST).width(), list.width() + 400);
            QCOMPARE(geometry(IDC_TASK_LIST).height(), list.height() + 180);
            QCOMPARE(geometry(IDC_TASK_LIST).top(), list.top() + 120);
            QCOMPARE(geometry(IDC_CALENDAR), calendar.translated(400, 0));
            QCOMPARE(geometry(IDC_CLOCK), clock.translated(400, 0));
            QCOMPARE(geometry(57670), help);
            QCOMPARE(geometry(IDC_DELETE), del.translated(0, 300));
            QCOMPARE(geometry(IDC_STOP_ALL), stop.translated(400, 300));
            // Smaller than the template is not allowed.
            w.resize(minimum - QSize(100, 100));
            QCOMPARE(w.size(), minimum);

            // Every column is as wide as its widest text: the 30-character title is not cut.
            auto* view = w.findChild<QTreeView*>("taskList");
            for (int column = 0; column < kListColumns; ++column) {
                const QString text = QString::fromStdString(w.TaskList()->Line(0)[column]);
                QVERIFY2(view->header()->sectionSize(column) >
                             view->fontMetrics().horizontalAdvance(text),
                         qPrintable(text));
            }
        });
    }

    // A pass that runs a task and re-sorts the list keeps the selection on the same task; a
    // deleted task takes the selection with it.
    void theSelectionStaysOnItsTaskAcrossARefill() {
        WriteStore({Task("Due", kTypeBasicArchive, "Mon Mar 22 14:06:00 1999"),
                    Task("Later", kTypeBasicArchive, "Mon Mar 22 15:00:00 1999")});
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            SelectIndex(w, IDC_TASK_LIST, 1);
            QCOMPARE(w.SelectedRow(), 2);
            w.SetClock([] { return kNow + 60; });
            w.OnTimer();  // "Due" runs and moves to tomorrow
            QVERIFY(w.m_logLines.back().find("'Due'") != std::string::npos);
            QCOMPARE(w.SelectedRow(), 2);
            w.OnTimer();  // this pass sorts it after "Later" first
            QCOMPARE(w.m_taskTable.cell(1, TaskTitle), std::string("Later"));
            QCOMPARE(w.SelectedRow(), 1);
            w.SendCommand(IDC_SUSPEND);  // a command's own refill keeps it too
            QCOMPARE(w.SelectedRow(), 1);
            QCOMPARE(w.m_taskTable.cell(1, TaskStatus), std::string(kStatusSuspended));
            boxes.Answer(IDYES);
            w.SendCommand(IDC_DELETE);
            QCOMPARE(w.SelectedRow(), 0);
            QCOMPARE(w.m_taskTable.cell(1, TaskTitle), std::string("Due"));
        });
    }

    // The About popup belongs to the window's background; a right click in the task list gives
    // the list's hint alone.
    void rightClickInTheListGivesTheHintAlone() {
        WriteStore({Task("One", kTypeMessage, "Mon Mar 22 15:00:00 1999")});
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            std::vector<QString> popups;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    popups.push_back(popup->metaObject()->className());
                    popup->close();
                }
            });
            closer.start(20);
            auto* view = w.findChild<QTreeView*>("taskList");
            const QPoint empty(5, view->viewport()->height() - 5);  // below the one item
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, empty);
            QContextMenuEvent inList(QContextMenuEvent::Mouse, empty,
                                     view->viewport()->mapToGlobal(empty));
            QApplication::sendEvent(view->viewport(), &inList);
            QTRY_COMPARE(boxes.Texts(),
                         std::vector<std::string>{
                             "Please use a 'Mouse Click' on the 'Task Title' to select a Task"});
            QVERIFY2(popups.empty(), qPrintable(popups.empty() ? QString() : popups[0]));

            const QPoint background =
                w.GetDlgItem(IDC_TODAY)->geometry().bottomRight() + QPoint(3, 3);
            const QPoint global = w.GetDlgItem(IDC_TODAY)->parentWidget()->mapToGlobal(background);
            QContextMenuEvent onWindow(QContextMenuEvent::Mouse, w.mapFromGlobal(global), global);
            QApplication::sendEvent(&w, &onWindow);
            QTRY_COMPARE(popups.size(), std::size_t(1));
            QCOMPARE(boxes.shown.size(), std::size_t(1));
        });
    }

    void aLogOfAMillionLinesStaysAModel() {
        CSchedulerDlg window;
        RunWindow(window, [](CSchedulerDlg& w) {
            w.m_logLines.resize(1000000, "Mon, 03/22/1999, 02:05 PM :  Vantrell Started");
            w.LogChanged();
            QCOMPARE(w.ActivityLog()->rowCount(), 1000000);
            w.m_strLogEvent = "Startup";
            w.AddLogLine();
            QCOMPARE(w.ActivityLog()->rowCount(), 1000001);
            w.m_logLines.clear();  // keep the shutdown save small
            w.ActivityLog()->Reset();
        });
    }
};

QTEST_MAIN(ViewsTest)
#include "views_test.moc"
