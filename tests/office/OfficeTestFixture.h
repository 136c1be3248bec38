// The office dialog tests' fixture: a temporary directory with a stand-in office program that
// records its arguments, the Lotus waits on timers the test fires, and the dialog helpers.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "CaseTrace.h"
#include "DdeMacro.h"
#include "DdePeer.h"
#include "DialogDriver.h"
#include "Help.h"
#include "OfficeDialogs.h"
#include "ResourceIds.h"
#include "TestPeers.h"
#include "WorkerRun.h"

using namespace std::chrono_literals;

// A program that starts and ends at once, for runs whose arguments do not matter.
inline constexpr const char* kQuietProgram = "true";

inline std::unique_ptr<COfficeDlg> Make(const std::string& kind) {
    if (kind == "Access") return std::make_unique<CAccessDlg>();
    if (kind == "Excel") return std::make_unique<CExcelDlg>();
    if (kind == "Word") return std::make_unique<CWordDlg>();
    if (kind == "PowerPoint") return std::make_unique<CPowerPointDlg>();
    if (kind == "Lotus123") return std::make_unique<CLotus123Dlg>();
    return std::make_unique<CWordProDlg>();
}

// The dialog as its form leaves it with a document, "Run Macro" and a macro, for a run whose
// program does not matter.
inline void ChooseMacro(COfficeDlg& dlg, const std::string& doc, const std::string& macro) {
    dlg.m_strAppPath = kQuietProgram;
    dlg.m_strDocPath = doc;
    dlg.m_nOption = 1;
    dlg.m_strMacro = macro;
    dlg.BuildArgs();
}

// Opens dlg modally, runs step on it and returns once it has closed.
inline void Run(CDialog& dlg, std::function<void(CDialog&)> step) {
    auto ran = WhenModal(dlg.TemplateId(), std::move(step));
    dlg.DoModal();
    QVERIFY(*ran);
}

// The wait's timer, fired by the test instead of 30 seconds later.
class FakeTimer : public MacroWaitTimer {
  public:
    void Start(int ms, std::function<void()> fired) override {
        ++starts;
        lastMs = ms;
        m_fired = std::move(fired);
        active = true;
    }
    void Stop() override { active = false; }
    void Fire() {
        QVERIFY(active);
        m_fired();
    }
    int starts = 0;
    int lastMs = 0;
    bool active = false;

  private:
    std::function<void()> m_fired;
};

class OfficeFixture : public QObject {
  protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_program;  // the stand-in office program
    std::string m_argsFile;
    FakeTimer* m_lotusTimer = nullptr;
    FakeTimer* m_wordProTimer = nullptr;

    std::string Path(const std::string& name) const {
        return m_dir->filePath(QString::fromStdString(name)).toStdString();
    }
    // The stand-in's arguments, each in brackets on a line; empty until it has run.
    std::string RecordedArgs() {
        std::ifstream in(m_argsFile);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool WaitForArgs() {
        return QTest::qWaitFor([&] { return RecordedArgs().ends_with("<end>\n"); }, 20000);
    }

    void SetUpBase() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Conversations of this test only.
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toUtf8());
        m_argsFile = Path("args.txt");
        m_program = Path("office stand-in");
        {
            std::ofstream script(m_program);
            script << "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; echo "
                      "'<end>'; } >'"
                   << m_argsFile << ".part'\nmv '" << m_argsFile << ".part' '" << m_argsFile
                   << "'\n";
        }
        chmod(m_program.c_str(), 0755);
        auto lotus = std::make_unique<FakeTimer>();
        m_lotusTimer = lotus.get();
        Lotus123MacroWait().SetTimer(std::move(lotus));
        auto wordPro = std::make_unique<FakeTimer>();
        m_wordProTimer = wordPro.get();
        WordProMacroWait().SetTimer(std::move(wordPro));
        OfficeDdeOptions() = platform::DdeExecuteOptions{};
    }
    void TearDownBase() {
        WaitForBackgroundSends();
        CloseHelp();
        SetHelpFilePath({});
    }
};
