// The sample kind in the real window: created from its own menu item, run by the pass of its
// creation, stored, loaded by the next start and opened again by Edit.
#include <stdlib.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "DialogDriver.h"
#include "Menu.h"
#include "ResourceIds.h"
#include "SampleKind.h"
#include "SchedulerDlg.h"
#include "TaskKinds.h"

namespace fs = std::filesystem;

namespace {
constexpr std::time_t kNow = 922111500;  // Mon Mar 22 14:05:00 1999 UTC
constexpr int kApplySchedule = 1027;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

class SampleKindTest : public QObject {
    Q_OBJECT

    fs::path m_base, m_oldDir;

    // Runs the window modally with the fixed clock; `step` runs inside, then the window exits.
    static void Run(CSchedulerDlg& window, std::function<void(CSchedulerDlg&)> step) {
        window.SetClock([] { return kNow; });
        window.m_dlgSchedule.m_now = [] { return kNow; };
        auto ran = WhenModal(
            IDD_VANTRELL_DIALOG,
            [&](CDialog&) {
                step(window);
                window.SendCommand(ID_OPTIONS_EXIT);
            },
            20000);
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }

  private slots:
    void init() {
        std::string pattern = (fs::temp_directory_path() / "vantrell-sample-XXXXXX").string();
        QVERIFY(mkdtemp(pattern.data()));
        m_base = pattern;
        fs::create_directories(m_base / "Programs");
        setenv("VANTRELL_KEY_FILE", (m_base / "store.key").c_str(), 1);
        m_oldDir = fs::current_path();
        fs::current_path(m_base / "Programs");
    }
    void cleanup() {
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }

    void createdFromItsMenuStoredLoadedAndRun() {
        {
            CSchedulerDlg window;
            Run(window, [&](CSchedulerDlg& w) {
                QAction* item = FindMenuAction(*w.GetMenu(), ID_UTILITIES_SAMPLE);
                QVERIFY(item);
                QCOMPARE(item->text(), QString("Sample note"));
                WhenModal(IDD_SAMPLE, [](CDialog& d) {
                    SetItemText(d, IDC_SAMPLE_NOTE, "water the fern");
                    WhenModal(IDD_SCHEDULE, [](CDialog& s) { Click(s, kApplySchedule); });
                    Click(d, IDC_SAMPLE_SCHEDULE);
                });
                item->trigger();
                // Due in the minute it was applied in: the creation's pass ran it.
                QCOMPARE(w.m_nTaskCount, 1);
                QCOMPARE(w.m_taskTable[1][TaskTitle], std::string("Sample Task"));
                QCOMPARE(w.m_logLines.back().substr(w.m_logLines.back().find(" : ") + 3),
                         std::string("Ran Sample Task 'Sample Task' : Error Message: Done"));
            });
        }
        // The run was handed the program's directory.
        QCOMPARE(ReadFile(m_base / "Programs" / kSampleRunsFile), std::string("water the fern\n"));

        CSchedulerDlg again;
        std::string shown;
        Run(again, [&](CSchedulerDlg& w) {
            // The start loaded the stored task.
            QCOMPARE(w.m_nTaskCount, 1);
            QCOMPARE(w.m_taskTable[1][TaskType], std::string(kTypeSample));
            QCOMPARE(w.m_taskTable[1][Param1], std::string("water the fern"));
            SelectIndex(w, IDC_TASK_LIST, 0);
            WhenModal(IDD_SAMPLE, [&](CDialog& d) {
                shown = ItemText(d, IDC_SAMPLE_NOTE);
                Click(d, IDC_SAMPLE_CANCEL);
            });
            w.SendCommand(IDC_EDIT);
        });
        QCOMPARE(shown, std::string("water the fern"));
    }
};

int main(int argc, char** argv) {
    // A kind defined outside the program joins the table before the program starts.
    AddTaskKind(kSampleKind, &kSampleDialog);
    QApplication app(argc, argv);
    SampleKindTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sample_kind_test.moc"
