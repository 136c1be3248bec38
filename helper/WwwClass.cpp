// Placeholder until the class is built: says so and fails.
#include <cstdio>

#include "HelperClasses.h"

int RunWwwClass(const std::vector<std::string>&) {
    std::fprintf(stderr, "vantrell-helper: the www class is not built yet\n");
    RecordRun("www", "not built yet");
    SignalParametersRead();
    return 2;
}
