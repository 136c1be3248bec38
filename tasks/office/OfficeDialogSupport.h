// The pattern all six office dialogs follow: a program path, a document path, a radio group of
// options (with a macro field in most), an argument string built from them, and a run that
// starts the program on that argument string without waiting for it. What differs between the
// kinds is data (OfficeDialogShape) plus each kind's BuildArgs and stored columns.
#pragma once

#include <array>
#include <string>

#include "TaskDialog.h"

class COfficeDlg;

// What tells one office dialog from another, apart from its argument string and what it does
// after the launch.
struct OfficeDialogShape {
    const char* type;  // TaskType
    // The members stored in Param1, Param2, ... (nullptr ends the list early).
    std::array<std::string COfficeDlg::*, 5> stored;
    int templateId;
    int titleId, programId;
    int scheduleId, testId, cancelId;
    int helpId;            // 0: none
    unsigned helpContext;  // 0: the Help button does nothing
    const char* programFilter;
    const char* documentFilter;
    bool hasMacro;          // a macro field that "Run Macro" (option 1) enables
    bool clearsMacroOnNew;  // a new task starts with an empty macro field
    bool opensOnNone;       // every opening selects "None", whatever the stored option
};

class COfficeDlg : public CTaskDialog {
    Q_OBJECT

  public:
    static constexpr const char* kLaunched = "No Error Detected";

    std::string m_strArgs;    // the argument string the program is started with
    std::string m_strOption;  // stored form of the option
    std::string m_strDocPath;
    std::string m_strAppPath;
    std::string m_strMacro;
    std::string m_strDocName;  // the document's file name: the DDE topic of the macro kinds
    int m_nOption = 0;         // the option radio group

    // m_strOption, m_strArgs (and what else the kind derives) from the fields.
    virtual void BuildArgs() = 0;
    // The office launch; the kinds that send a macro add that after it.
    void RunTask() override;
    std::string* RememberedValue() override { return &m_strAppPath; }
    // Title, type and the kind's stored members, in the order of its shape.
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOption(int option);
    void OnBrowseProgram();
    void OnBrowseDocument();
    void OnHelp();

  protected:
    COfficeDlg(const OfficeDialogShape& shape, QWidget* parent);
    void StoreChoices() override { BuildArgs(); }
    // What a run does once the program was started (or could not be).
    virtual void AfterLaunch() {}
    // m_strArgs = the document path as one quoted argument (QuoteArgument); no document gives
    // an empty argument string and false.
    bool QuoteDocument();

  private:
    void EnableMacro(bool enable);

    const OfficeDialogShape& m_shape;
};

// The file name of a path: what follows its last separator (the whole path when it has none).
std::string FileNameOf(const std::string& path);

// The office kinds that have the program run a macro through DDE: the file name of the document
// is the topic.
class CDdeMacroDlg : public COfficeDlg {
    Q_OBJECT

  public:
    const char* Service() const { return m_service; }
    // The command text that runs m_strMacro.
    virtual std::string MacroCommand() const = 0;
    // Sends MacroCommand() to the service on topic m_strDocName from the calling thread (the
    // run's worker thread); no outcome is reported.
    void SendDdeMacro();

  protected:
    CDdeMacroDlg(const OfficeDialogShape& shape, const char* service, QWidget* parent);
    // m_strArgs = the quoted document, and with "Run Macro" m_strDocName = its file name; no
    // document gives no argument string.
    void QuoteDocumentAndName();

  private:
    const char* m_service;
};
