// The six office kinds on the shared pattern (OfficeDialogSupport.h): each has its own argument
// string; Excel sends its macro through DDE at once after the start, the two Lotus kinds 30
// seconds after it.
#pragma once

#include <string>

#include "DdeMacro.h"
#include "OfficeDialogSupport.h"

// The help topics of the dialogs' Help buttons (the Lotus kinds have none).
inline constexpr unsigned kHelpAccess = 13;
inline constexpr unsigned kHelpExcel = 14;
inline constexpr unsigned kHelpWord = 15;
inline constexpr unsigned kHelpPowerPoint = 16;

// "MSAccess": a database, with a macro, compact or repair by switch.
class CAccessDlg : public COfficeDlg {
    Q_OBJECT

  public:
    explicit CAccessDlg(QWidget* parent = nullptr);
    void BuildArgs() override;
};

// "MSExcel": a workbook; "Run Macro" sends [RUN("M")] to EXCEL at once.
class CExcelDlg : public CDdeMacroDlg {
    Q_OBJECT

  public:
    explicit CExcelDlg(QWidget* parent = nullptr);
    void BuildArgs() override;
    std::string MacroCommand() const override;

  protected:
    void AfterLaunch() override;
};

// "MSWord": a document, with a macro by switch.
class CWordDlg : public COfficeDlg {
    Q_OBJECT

  public:
    explicit CWordDlg(QWidget* parent = nullptr);
    void BuildArgs() override;
};

// "MSPowerPoint": a presentation, printed or shown by switch. Only the program and the argument
// string are stored.
class CPowerPointDlg : public COfficeDlg {
    Q_OBJECT

  public:
    explicit CPowerPointDlg(QWidget* parent = nullptr);
    void BuildArgs() override;
};

// The two Lotus kinds: a file, and with "Run Macro" its macro sent after the kind's own
// 30-second wait. The full file path is not stored, only its file name.
class CLotusMacroDlg : public CDdeMacroDlg {
    Q_OBJECT

  public:
    void BuildArgs() override;

  protected:
    CLotusMacroDlg(const OfficeDialogShape& shape, const char* service, CMacroWait& (*wait)(),
                   QWidget* parent);
    void AfterLaunch() override;

  private:
    CMacroWait& (*m_wait)();
};

// "Lotus123": [RUN("{M}")] to 123W.
class CLotus123Dlg : public CLotusMacroDlg {
    Q_OBJECT

  public:
    explicit CLotus123Dlg(QWidget* parent = nullptr);
    std::string MacroCommand() const override;
};

// "LotusWord": [RUN(M)] to WORDPRO.
class CWordProDlg : public CLotusMacroDlg {
    Q_OBJECT

  public:
    explicit CWordProDlg(QWidget* parent = nullptr);
    std::string MacroCommand() const override;
};
