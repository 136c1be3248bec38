// vantrell-helper: the runtime that carries out the helper task kinds. It takes the command line
//   -cp "<class path>" <class> <class arguments...>
// where the class path's first entry is the Programs directory (runs.log lives there) and the
// class is one of Program, Message, Alarm, www, MMail.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HelperClasses.h"
#include "TerminationSignals.h"

int main(int argc, char** argv) {
    // Under a file-size limit (ulimit -f) a write past it fails with EFBIG, which the classes
    // report ("file too large") and clean up after, instead of the signal ending the helper
    // with no record and its temporary file left. Programs it starts get the default back.
    platform::IgnoreFileSizeLimitSignal();
    TakeParametersReadSignal();
    TakeReportChannel();
    TakeTaskTitle();
    if (argc < 4 || std::strcmp(argv[1], "-cp") != 0) {
        std::fprintf(stderr,
                     "usage: vantrell-helper -cp \"<class path>\" <class> [arguments...]\n");
        return 2;
    }
    SetHelperClassPath(argv[2]);
    const std::string className = argv[3];
    const std::vector<std::string> args(argv + 4, argv + argc);

    struct ClassEntry {
        const char* name;
        int (*run)(const std::vector<std::string>&);
    };
    static const ClassEntry kClasses[] = {
        {"Program", RunProgramClass}, {"Message", RunMessageClass}, {"Alarm", RunAlarmClass},
        {"www", RunWwwClass},         {"MMail", RunMMailClass},
    };
    for (const ClassEntry& entry : kClasses)
        if (className == entry.name) {
            const int status = entry.run(args);
            SignalParametersRead();
            return status;
        }
    std::fprintf(stderr, "vantrell-helper: no class named \"%s\"\n", className.c_str());
    RecordFailedRun(className, "no such class");
    return 2;
}
