// The table of accessible names for the controls whose own labels do not name them well.
#include "AccessibleNames.h"

#include "ResourceIds.h"

// Looks a control id up in a fixed table and gives the accessible name for it, or nullptr when no
// row matches. The rows are read in order and the first match wins, so a second row for the same
// id would never be reached.
const char* AccessibleNameOf(int controlId) {
    struct Name {
        int id;
        const char* name;
    };
    // Static, so the table lasts as long as the program and callers may keep the returned pointer
    // without freeing it.
    static const Name kNames[] = {
        {IDC_SCHED_START_MONTH, "Start month"},
        {IDC_SCHED_START_DAY, "Start day"},
        {IDC_SCHED_START_YEAR, "Start year"},
        {IDC_SCHED_START_HOUR, "Start hour"},
        {IDC_SCHED_START_MINUTE, "Start minute"},
        {IDC_SCHED_END_MONTH, "End month"},
        {IDC_SCHED_END_DAY, "End day"},
        {IDC_SCHED_END_YEAR, "End year"},
        {IDC_SCHED_END_HOUR, "End hour"},
        {IDC_SCHED_END_MINUTE, "End minute"},
        {IDC_SCHED_EVERY, "Run every, count"},
        {IDC_SCHED_UNIT, "Run every, unit"},
        {IDC_SCHED_EXCEPT_LIST, "Exceptions"},
        {IDC_SCHED_TITLE, "Schedule for"},
        {IDC_OFFICE_MACRO, "Macro name"},
        {IDC_PROGRAM_CMDLINE_ON, "Use the command line"},
        {IDC_CONFIG_KEEP_CLOCK_TIME,
         "Daily and weekly tasks keep their clock time when daylight saving changes"},
    };
    for (const Name& n : kNames)
        if (n.id == controlId) return n.name;
    return nullptr;
}
