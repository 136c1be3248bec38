#include "TaskKinds.h"

#include "AdvArchiveDlg.h"
#include "BasicArchiveDlg.h"
#include "ResourceIds.h"

namespace {

using R = RememberedValues;
constexpr const char* kServerPlaceholder = "Enter Server Name";
constexpr const char* kOfficeProgram = "/usr/bin/libreoffice";

template <class Dialog>
std::function<std::unique_ptr<CTaskDialog>()> Make() {
    return [] { return std::make_unique<Dialog>(); };
}

const TaskKind kKinds[] = {
    {kTypeFtp, "FTP Task", ID_INTERNET_FTP, false, nullptr, nullptr, nullptr},
    {kTypeAccess, "Access97 Task", ID_MICROSOFT_ACCESS, false, &R::accessPath, kOfficeProgram, nullptr},
    {kTypeExcel, "Excel97 Task", ID_MICROSOFT_EXCEL, false, &R::excelPath, kOfficeProgram, nullptr},
    {kTypeWord, "Word Task", ID_MICROSOFT_WORD, false, &R::wordPath, kOfficeProgram, nullptr},
    {kTypePowerPoint, "PowerPoint Task", ID_MICROSOFT_POWERPOINT, false, &R::powerPointPath,
     kOfficeProgram, nullptr},
    {kTypeExecutable, "Exec Task", ID_PROGRAMS_RUN, true, nullptr, nullptr, nullptr},
    {kTypeAlarms, "Alarm Task", ID_UTILITIES_ALARMS, true, nullptr, nullptr, nullptr},
    {kTypeMessage, "Message Task", ID_UTILITIES_REMINDERS, true, nullptr, nullptr, nullptr},
    {kTypeBasicArchive, "Archive Task", ID_ARCHIVE_BASIC, false, nullptr, nullptr, Make<CBasicArchiveDlg>()},
    {kTypeAdvArchive, "Archive Task", ID_ARCHIVE_ADVANCED, false, nullptr, nullptr, Make<CAdvArchiveDlg>()},
    {kTypeLotus123, "Lotus123 Task", 0, false, &R::lotus123Path, nullptr, nullptr},
    {kTypeLotusWord, "LotusWord Task", 0, false, &R::wordProPath, nullptr, nullptr},
    {kTypeEmail, "Email Task", ID_INTERNET_EMAIL, true, &R::mailServer, kServerPlaceholder, nullptr},
    {kTypeWww, "WWW Task", ID_INTERNET_DOWNLOAD, true, &R::proxyServer, kServerPlaceholder, nullptr},
};

}  // namespace

std::span<const TaskKind> TaskKinds() { return kKinds; }

const TaskKind* FindTaskKind(const std::string& type) {
    for (const TaskKind& kind : kKinds)
        if (type == kind.type) return &kind;
    return nullptr;
}

const TaskKind* FindTaskKindByMenu(int command) {
    if (command == 0) return nullptr;
    for (const TaskKind& kind : kKinds)
        if (kind.menuCommand == command) return &kind;
    return nullptr;
}
