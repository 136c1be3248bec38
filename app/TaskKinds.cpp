#include "TaskKinds.h"

#include "AdvArchiveDlg.h"
#include "AlarmDlg.h"
#include "BasicArchiveDlg.h"
#include "EmailDlg.h"
#include "FtpDlg.h"
#include "OfficeDialogs.h"
#include "ProgramDlg.h"
#include "ReminderDlg.h"
#include "ResourceIds.h"
#include "WebDownloadDlg.h"

namespace {

using R = RememberedValues;
constexpr const char* kServerPlaceholder = "Enter Server Name";
constexpr const char* kOfficeProgram = "/usr/bin/libreoffice";

template <class Dialog>
std::function<std::unique_ptr<CTaskDialog>()> Make() {
    return [] { return std::make_unique<Dialog>(); };
}

const TaskKind kKinds[] = {
    {kTypeFtp, "FTP Task", ID_INTERNET_FTP, nullptr, nullptr, Make<CFtpDlg>()},
    {kTypeAccess, "Access97 Task", ID_MICROSOFT_ACCESS, &R::accessPath, kOfficeProgram,
     Make<CAccessDlg>()},
    {kTypeExcel, "Excel97 Task", ID_MICROSOFT_EXCEL, &R::excelPath, kOfficeProgram,
     Make<CExcelDlg>()},
    {kTypeWord, "Word Task", ID_MICROSOFT_WORD, &R::wordPath, kOfficeProgram, Make<CWordDlg>()},
    {kTypePowerPoint, "PowerPoint Task", ID_MICROSOFT_POWERPOINT, &R::powerPointPath,
     kOfficeProgram, Make<CPowerPointDlg>()},
    {kTypeExecutable, "Exec Task", ID_PROGRAMS_RUN, nullptr, nullptr, Make<CProgramDlg>()},
    {kTypeAlarms, "Alarm Task", ID_UTILITIES_ALARMS, nullptr, nullptr, Make<CAlarmDlg>()},
    {kTypeMessage, "Message Task", ID_UTILITIES_REMINDERS, nullptr, nullptr, Make<CReminderDlg>()},
    {kTypeBasicArchive, "Archive Task", ID_ARCHIVE_BASIC, nullptr, nullptr,
     Make<CBasicArchiveDlg>()},
    {kTypeAdvArchive, "Archive Task", ID_ARCHIVE_ADVANCED, nullptr, nullptr,
     Make<CAdvArchiveDlg>()},
    {kTypeLotus123, "Lotus123 Task", 0, &R::lotus123Path, nullptr, Make<CLotus123Dlg>()},
    {kTypeLotusWord, "LotusWord Task", 0, &R::wordProPath, nullptr, Make<CWordProDlg>()},
    {kTypeEmail, "Email Task", ID_INTERNET_EMAIL, &R::mailServer, kServerPlaceholder,
     Make<CEmailDlg>()},
    {kTypeWww, "WWW Task", ID_INTERNET_DOWNLOAD, &R::proxyServer, kServerPlaceholder,
     Make<CWebDownloadDlg>()},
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
