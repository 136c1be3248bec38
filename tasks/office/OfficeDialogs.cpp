// The six office kinds' own parts: each one's argument string, file filters and help topic, and
// when its macro is sent.
#include "OfficeDialogs.h"

#include "HelpContexts.h"
#include "ResourceIds.h"

namespace {

// Turns each office kind's fields into the strings a task is stored and run with. BuildArgs,
// reached through StoreChoices, writes the option number and the argument string, and the kind's
// shape says which members go into the stored columns. On a run the base class starts the program
// on m_strArgs and then calls AfterLaunch. Access, Word and PowerPoint put the whole choice into
// the argument string and add nothing there. Excel sends its macro in AfterLaunch, while the Lotus
// kinds hand theirs to a timer. The values follow the order of the radio buttons, counted from 0.
enum Option { kNone = 0, kSecond = 1, kThird = 2, kFourth = 3 };
using O = COfficeDlg;

// The member list fixes the column order: here the option is Param4 and the macro Param5. Saving
// and loading both walk this list, so reordering it would make tasks already stored load into the
// wrong fields.
const OfficeDialogShape kAccess = {
    kTypeAccess,
    {&O::m_strAppPath, &O::m_strArgs, &O::m_strDocPath, &O::m_strOption, &O::m_strMacro},
    IDD_ACCESS,
    IDC_ACCESS_TITLE,
    IDC_ACCESS_PROGRAM,
    IDC_ACCESS_SCHEDULE,
    IDC_ACCESS_TEST,
    IDC_OFFICE_CANCEL,
    IDC_ACCESS_HELP,
    kHelpAccess,
    kProgramFilesFilter,
    "MSAccess Databases *.mdb|*.mdb|All Files *.*|*.*||",
    /*hasMacro=*/true,
    /*clearsMacroOnNew=*/true,
    /*opensOnNone=*/false};
// The option comes before the document here, Param3 and Param4, the reverse of Access and Word.
const OfficeDialogShape kExcel = {
    kTypeExcel,
    {&O::m_strAppPath, &O::m_strArgs, &O::m_strOption, &O::m_strDocPath, &O::m_strMacro},
    IDD_EXCEL,
    IDC_EXCEL_TITLE,
    IDC_EXCEL_PROGRAM,
    IDC_EXCEL_SCHEDULE,
    IDC_EXCEL_TEST,
    IDC_OFFICE_CANCEL,
    IDC_EXCEL_HELP,
    kHelpExcel,
    kProgramFilesFilter,
    "MSExcel Files *.xls|*.xls|All Files *.*|*.*||",
    /*hasMacro=*/true,
    /*clearsMacroOnNew=*/false,
    /*opensOnNone=*/false};
const OfficeDialogShape kWord = {
    kTypeWord,
    {&O::m_strAppPath, &O::m_strArgs, &O::m_strDocPath, &O::m_strOption, &O::m_strMacro},
    IDD_WORD,
    IDC_WORD_TITLE,
    IDC_WORD_PROGRAM,
    IDC_WORD_SCHEDULE,
    IDC_WORD_TEST,
    IDC_OFFICE_CANCEL,
    IDC_WORD_HELP,
    kHelpWord,
    kProgramFilesFilter,
    "MSWord Files  *.doc|*.doc|All Files *.*|*.*||",
    /*hasMacro=*/true,
    /*clearsMacroOnNew=*/true,
    /*opensOnNone=*/false};
// Neither the presentation nor the option is stored.
const OfficeDialogShape kPowerPoint = {kTypePowerPoint,
                                       {&O::m_strAppPath, &O::m_strArgs},
                                       IDD_POWERPOINT,
                                       IDC_POWERPOINT_TITLE,
                                       IDC_POWERPOINT_PROGRAM,
                                       IDC_POWERPOINT_SCHEDULE,
                                       IDC_POWERPOINT_TEST,
                                       IDC_OFFICE_CANCEL,
                                       IDC_POWERPOINT_HELP,
                                       kHelpPowerPoint,
                                       kProgramFilesFilter,
                                       "MSPowerPoint Files  *.ppt|*.ppt|All Files *.*|*.*||",
                                       /*hasMacro=*/false,
                                       /*clearsMacroOnNew=*/false,
                                       /*opensOnNone=*/false};
// The Lotus kinds store the file's name, not its path; their Help and Examples do nothing.
const OfficeDialogShape kLotus123 = {
    kTypeLotus123,
    {&O::m_strAppPath, &O::m_strArgs, &O::m_strOption, &O::m_strDocName, &O::m_strMacro},
    IDD_LOTUS123,
    IDC_LOTUS123_TITLE,
    IDC_LOTUS123_PROGRAM,
    IDC_LOTUS123_SCHEDULE,
    IDC_LOTUS123_TEST,
    IDC_LOTUS123_CANCEL,
    0,
    0,
    kProgramFilesFilter,
    "Lotus123 Files *.123|*.123|All Files *.*|*.*||",
    /*hasMacro=*/true,
    /*clearsMacroOnNew=*/false,
    /*opensOnNone=*/true};
// Param4 is the file name, so a loaded task still has its DDE topic although m_strDocPath is not
// filled from the row.
const OfficeDialogShape kWordPro = {
    kTypeLotusWord,
    {&O::m_strAppPath, &O::m_strArgs, &O::m_strOption, &O::m_strDocName, &O::m_strMacro},
    IDD_WORDPRO,
    IDC_WORDPRO_TITLE,
    IDC_WORDPRO_PROGRAM,
    IDC_WORDPRO_SCHEDULE,
    IDC_WORDPRO_TEST,
    IDC_WORDPRO_CANCEL,
    0,
    0,
    kProgramFilesFilter,
    "LotusWordpro Files *.lwp|*.lwp|All Files *.*|*.*||",
    /*hasMacro=*/true,
    /*clearsMacroOnNew=*/false,
    /*opensOnNone=*/true};

}  // namespace

CAccessDlg::CAccessDlg(QWidget* parent) : COfficeDlg(kAccess, parent) {}

// With /d/a.mdb and macro M, option 1 gives "/d/a.mdb" /x M and option 2 gives "/d/a.mdb"
// /compact. Without a document the switch is left out too, but the option number is still stored.
void CAccessDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    if (!QuoteDocument()) return;
    if (m_nOption == kSecond) m_strArgs += " /x " + m_strMacro;
    if (m_nOption == kThird) m_strArgs += " /compact";
    if (m_nOption == kFourth) m_strArgs += " /repair";
}

CExcelDlg::CExcelDlg(QWidget* parent) : CDdeMacroDlg(kExcel, "EXCEL", parent) {}

// The macro is no part of the argument string: the program is started on the workbook alone, and
// AfterLaunch sends the macro.
void CExcelDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    QuoteDocumentAndName();
}

std::string CExcelDlg::MacroCommand() const { return "[RUN(\"" + m_strMacro + "\")]"; }

void CExcelDlg::AfterLaunch() {
    // Tests the stored text, not m_nOption, because loading a task's columns fills m_strOption and
    // leaves the radio value alone.
    if (m_strOption != "1") return;
    // A stored task names its topic by its stored workbook path, whatever the dialog held.
    if (!m_strDocPath.empty()) m_strDocName = FileNameOf(m_strDocPath);
    SendDdeMacro();
}

CWordDlg::CWordDlg(QWidget* parent) : COfficeDlg(kWord, parent) {}

// With /d/a.doc and macro M, option 1 gives "/d/a.doc" /mM.
void CWordDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    if (QuoteDocument() && m_nOption == kSecond)
        m_strArgs += " /m" + m_strMacro;  // no blank after the switch
}

CPowerPointDlg::CPowerPointDlg(QWidget* parent) : COfficeDlg(kPowerPoint, parent) {}

// The switch goes before the document, unlike Access and Word: option 2 on /d/a.ppt gives /s
// "/d/a.ppt". QuoteDocument assigns m_strArgs afresh each time, so building twice does not repeat
// the switch. As the option is not stored, this string alone carries the choice to a later run.
void CPowerPointDlg::BuildArgs() {
    m_strOption = std::to_string(m_nOption);
    if (!QuoteDocument()) return;
    if (m_nOption == kSecond) m_strArgs = " /p " + m_strArgs;
    if (m_nOption == kThird) m_strArgs = "/s " + m_strArgs;
}

// Keeps the function without calling it, so building a dialog does not create the wait;
// RestartMacroWait calls it on the right thread.
CLotusMacroDlg::CLotusMacroDlg(const OfficeDialogShape& shape, const char* service,
                               CMacroWait& (*wait)(), QWidget* parent)
    : CDdeMacroDlg(shape, service, parent), m_wait(wait) {}

void CLotusMacroDlg::BuildArgs() {
    m_strOption = "0";
    QuoteDocumentAndName();
    // "Run Macro" without a file stays "0": there is nothing to send the macro to.
    if (!m_strDocPath.empty() && m_nOption == kSecond) m_strOption = "1";
}

// The service, topic and command are copied into the DdeMacro now, so the macro sent when the wait
// ends does not depend on this dialog still existing or keeping its fields.
void CLotusMacroDlg::AfterLaunch() {
    if (m_strOption == "1") RestartMacroWait(m_wait, {Service(), m_strDocName, MacroCommand()});
}

CLotus123Dlg::CLotus123Dlg(QWidget* parent)
    : CLotusMacroDlg(kLotus123, "123W", Lotus123MacroWait, parent) {}

std::string CLotus123Dlg::MacroCommand() const { return "[RUN(\"{" + m_strMacro + "}\")]"; }

CWordProDlg::CWordProDlg(QWidget* parent)
    : CLotusMacroDlg(kWordPro, "WORDPRO", WordProMacroWait, parent) {}

std::string CWordProDlg::MacroCommand() const { return "[RUN(" + m_strMacro + ")]"; }
