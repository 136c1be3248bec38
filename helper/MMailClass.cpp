// Placeholder until the class is built: says so and fails.
#include <cstdio>

#include "HelperClasses.h"

int RunMMailClass(const std::vector<std::string>&) {
    std::fprintf(stderr, "vantrell-helper: the MMail class is not built yet\n");
    RecordRun("MMail", "not built yet");
    SignalParametersRead();
    return 2;
}
