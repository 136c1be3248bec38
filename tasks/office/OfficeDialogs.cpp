#include "OfficeDialogs.h"

#include "HelpContexts.h"
#include "ResourceIds.h"

namespace {

enum Option { kNone = 0, kSecond = 1, kThird = 2, kFourth = 3 };

const OfficeDialogShape kAccess = {IDD_ACCESS,
                                   IDC_ACCESS_TITLE,
                                   IDC_ACCESS_PROGRAM,
                                   IDC_ACCESS_SCHEDULE,
                                   IDC_ACCESS_TEST,
                                   IDC_OFFICE_CANCEL,
                                   IDC_ACCESS_HELP,
                                   kHelpAccess,
                                   "MSAccess.exe *.exe|*.exe|All Files *.*|*.*||",
                                   "MSAccess Databases *.mdb|*.mdb|All Files *.*|*.*||",
                                   /*hasMacro=*/true,
                                   /*clearsMacroOnNew=*/true,
                                   /*opensOnNone=*/false};
const OfficeDialogShape kExcel = {IDD_EXCEL,
                                  IDC_EXCEL_TITLE,
                                  IDC_EXCEL_PROGRAM,
                                  IDC_EXCEL_SCHEDULE,
                                  IDC_EXCEL_TEST,
                                  IDC_OFFICE_CANCEL,
                                  IDC_EXCEL_HELP,
                                  kHelpExcel,
                                  "Excel.exe *.exe|*.exe|All Files *.*|*.*||",
                                  "MSExcel Files *.xls|*.xls|All Files *.*|*.*||",
                                  /*hasMacro=*/true,
                                  /*clearsMacroOnNew=*/false,
                                  /*opensOnNone=*/false};
const OfficeDialogShape kWord = {IDD_WORD,
                                 IDC_WORD_TITLE,
                                 IDC_WORD_PROGRAM,
                                 IDC_WORD_SCHEDULE,
                                 IDC_WORD_TEST,
                                 IDC_OFFICE_CANCEL,
                                 IDC_WORD_HELP,
                                 kHelpWord,
                                 "WinWord.exe  *.exe|*.exe|All Files *.*|*.*||",
                                 "MSWord Files  *.doc|*.doc|All Files *.*|*.*||",
                                 /*hasMacro=*/true,
                                 /*clearsMacroOnNew=*/true,
                                 /*opensOnNone=*/false};
const OfficeDialogShape kPowerPoint = {IDD_POWERPOINT,
                                       IDC_POWERPOINT_TITLE,
                                       IDC_POWERPOINT_PROGRAM,
                                       IDC_POWERPOINT_SCHEDULE,
                                       IDC_POWERPOINT_TEST,
                                       IDC_OFFICE_CANCEL,
                                       IDC_POWERPOINT_HELP,
                                       kHelpPowerPoint,
                                       "Powerpnt.exe  *.exe|*.exe|All Files *.*|*.*||",
                                       "MSPowerPoint Files  *.ppt|*.ppt|All Files *.*|*.*||",
                                       /*hasMacro=*/false,
                                       /*clearsMacroOnNew=*/false,
                                       /*opensOnNone=*/false};
// The Lotus dialogs' Help and Examples buttons do nothing.
const OfficeDialogShape kLotus123 = {IDD_LOTUS123,
                                     IDC_LOTUS123_TITLE,
                                     IDC_LOTUS123_PROGRAM,
                                     IDC_LOTUS123_SCHEDULE,
                                     IDC_LOTUS123_TEST,
                                     IDC_LOTUS123_CANCEL,
                                     0,
                                     0,
                                     "123w.exe *.exe|*.exe|All Files *.*|*.*||",
                                     "Lotus123 Files *.123|*.123|All Files *.*|*.*||",
                                     /*hasMacro=*/true,
                                     /*clearsMacroOnNew=*/false,
                                     /*opensOnNone=*/true};
const OfficeDialogShape kWordPro = {IDD_WORDPRO,
                                    IDC_WORDPRO_TITLE,
                                    IDC_WORDPRO_PROGRAM,
                                    IDC_WORDPRO_SCHEDULE,
                                    IDC_WORDPRO_TEST,
                                    IDC_WORDPRO_CANCEL,
                                    0,
                                    0,
                                    "Wordpro.exe *.exe|*.exe|All Files *.*|*.*||",
                                    "LotusWordpro Files *.lwp|*.lwp|All Files *.*|*.*||",
                                    /*hasMacro=*/true,
                                    /*clearsMacroOnNew=*/false,
                                    /*opensOnNone=*/true};

}  // namespace

// ---- Access ----

CAccessDlg::CAccessDlg(QWidget* parent) : COfficeDlg(kAccess, parent) {}

void CAccessDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    if (m_strDocPath.empty()) {
        m_strArgs.clear();
        return;
    }
    m_strArgs = QuotedDocument();
    if (m_nOption == kSecond) m_strArgs += " /x " + m_strMacro;
    if (m_nOption == kThird) m_strArgs += " /compact";
    if (m_nOption == kFourth) m_strArgs += " /repair";
}

void CAccessDlg::WriteTaskColumns(TaskRow& row) const {
    row[TaskTitle] = m_strTitle;
    row[TaskType] = kTypeAccess;
    row[Param1] = m_strAppPath;
    row[Param2] = m_strArgs;
    row[Param3] = m_strDocPath;
    row[Param4] = m_strOption;
    row[Param5] = m_strMacro;
}

void CAccessDlg::LoadTaskColumns(const TaskRow& row) {
    m_strTitle = row[TaskTitle];
    m_strAppPath = StoredText(row[Param1]);
    m_strArgs = StoredText(row[Param2]);
    m_strDocPath = StoredText(row[Param3]);
    m_strOption = StoredText(row[Param4]);
    m_strMacro = StoredText(row[Param5]);
}

// ---- Excel ----

CExcelDlg::CExcelDlg(QWidget* parent) : CDdeMacroDlg(kExcel, "EXCEL", parent) {}

void CExcelDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    QuoteDocumentAndName();
}

std::string CExcelDlg::MacroCommand() const { return "[RUN(\"" + m_strMacro + "\")]"; }

void CExcelDlg::AfterLaunch() {
    if (m_strOption != "1") return;
    // A stored task names its topic by its stored workbook path, whatever the dialog held.
    if (!m_strDocPath.empty()) m_strDocName = FileNameOf(m_strDocPath);
    SendDdeMacro();
}

void CExcelDlg::WriteTaskColumns(TaskRow& row) const {
    row[TaskTitle] = m_strTitle;
    row[TaskType] = kTypeExcel;
    row[Param1] = m_strAppPath;
    row[Param2] = m_strArgs;
    row[Param3] = m_strOption;
    row[Param4] = m_strDocPath;
    row[Param5] = m_strMacro;
}

void CExcelDlg::LoadTaskColumns(const TaskRow& row) {
    m_strTitle = row[TaskTitle];
    m_strAppPath = StoredText(row[Param1]);
    m_strArgs = StoredText(row[Param2]);
    m_strOption = StoredText(row[Param3]);
    m_strDocPath = StoredText(row[Param4]);
    m_strMacro = StoredText(row[Param5]);
}

// ---- Word ----

CWordDlg::CWordDlg(QWidget* parent) : COfficeDlg(kWord, parent) {}

void CWordDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    if (m_strDocPath.empty()) {
        m_strArgs.clear();
        return;
    }
    m_strArgs = QuotedDocument();
    if (m_nOption == kSecond) m_strArgs += " /m" + m_strMacro;  // no blank after the switch
}

void CWordDlg::WriteTaskColumns(TaskRow& row) const {
    row[TaskTitle] = m_strTitle;
    row[TaskType] = kTypeWord;
    row[Param1] = m_strAppPath;
    row[Param2] = m_strArgs;
    row[Param3] = m_strDocPath;
    row[Param4] = m_strOption;
    row[Param5] = m_strMacro;
}

void CWordDlg::LoadTaskColumns(const TaskRow& row) {
    m_strTitle = row[TaskTitle];
    m_strAppPath = StoredText(row[Param1]);
    m_strArgs = StoredText(row[Param2]);
    m_strDocPath = StoredText(row[Param3]);
    m_strOption = StoredText(row[Param4]);
    m_strMacro = StoredText(row[Param5]);
}

// ---- PowerPoint ----

CPowerPointDlg::CPowerPointDlg(QWidget* parent) : COfficeDlg(kPowerPoint, parent) {}

void CPowerPointDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    if (m_strDocPath.empty()) {
        m_strArgs.clear();
        return;
    }
    m_strArgs = QuotedDocument();
    if (m_nOption == kSecond) m_strArgs = " /p " + m_strArgs;
    if (m_nOption == kThird) m_strArgs = "/s " + m_strArgs;
}

void CPowerPointDlg::WriteTaskColumns(TaskRow& row) const {
    row[TaskTitle] = m_strTitle;
    row[TaskType] = kTypePowerPoint;
    row[Param1] = m_strAppPath;
    row[Param2] = m_strArgs;
}

void CPowerPointDlg::LoadTaskColumns(const TaskRow& row) {
    m_strTitle = row[TaskTitle];
    m_strAppPath = StoredText(row[Param1]);
    m_strArgs = StoredText(row[Param2]);
}

// ---- Lotus 1-2-3 and Word Pro ----

CLotusMacroDlg::CLotusMacroDlg(const OfficeDialogShape& shape, const char* type,
                               const char* service, CMacroWait& (*wait)(), QWidget* parent)
    : CDdeMacroDlg(shape, service, parent), m_type(type), m_wait(wait) {}

void CLotusMacroDlg::BuildArgs() {
    m_strOption = "0";
    QuoteDocumentAndName();
    // "Run Macro" without a file stays "0": there is nothing to send the macro to.
    if (!m_strDocPath.empty() && m_nOption == kSecond) m_strOption = "1";
}

void CLotusMacroDlg::AfterLaunch() {
    if (m_strOption == "1") RestartMacroWait(m_wait, {Service(), m_strDocName, MacroCommand()});
}

void CLotusMacroDlg::WriteTaskColumns(TaskRow& row) const {
    row[TaskTitle] = m_strTitle;
    row[TaskType] = m_type;
    row[Param1] = m_strAppPath;
    row[Param2] = m_strArgs;
    row[Param3] = m_strOption;
    row[Param4] = m_strDocName;
    row[Param5] = m_strMacro;
}

void CLotusMacroDlg::LoadTaskColumns(const TaskRow& row) {
    m_strTitle = row[TaskTitle];
    m_strAppPath = StoredText(row[Param1]);
    m_strArgs = StoredText(row[Param2]);
    m_strOption = StoredText(row[Param3]);
    m_strDocName = StoredText(row[Param4]);
    m_strMacro = StoredText(row[Param5]);
}

CLotus123Dlg::CLotus123Dlg(QWidget* parent)
    : CLotusMacroDlg(kLotus123, kTypeLotus123, "123W", Lotus123MacroWait, parent) {}

std::string CLotus123Dlg::MacroCommand() const { return "[RUN(\"{" + m_strMacro + "}\")]"; }

CWordProDlg::CWordProDlg(QWidget* parent)
    : CLotusMacroDlg(kWordPro, kTypeLotusWord, "WORDPRO", WordProMacroWait, parent) {}

std::string CWordProDlg::MacroCommand() const { return "[RUN(" + m_strMacro + ")]"; }
