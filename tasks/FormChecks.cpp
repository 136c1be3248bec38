// The checks the task dialogs make before Schedule: blank fields, titles, numbers and attachments.
#include "FormChecks.h"

#include <QLineEdit>

#include "Afx.h"
#include "DataExchange.h"
#include "Dialog.h"
#include "PathFacts.h"
#include "PathRules.h"

// Helpers the task dialogs call while reading a form and before running a task. DDX_TextOrPrompt
// keeps a stored prompt out of the field's text, and WithoutPrompt drops it from the value a run
// uses. AttachmentProblem returns its reason as text, which suits RefuseField's message;
// RefuseField's constant false lets a check return its result directly.
std::string WithoutPrompt(const std::string& value, const char* prompt) {
    return value == prompt ? std::string() : value;
}

void DDX_TextOrPrompt(CDataExchange& dx, int id, std::string& value, const char* prompt) {
    if (dx.Failed()) return;
    auto* field = qobject_cast<QLineEdit*>(dx.m_dialog.GetDlgItem(id));
    if (field) field->setPlaceholderText(QString::fromUtf8(prompt));
    if (!dx.m_bSaveAndValidate) {
        std::string shown = value == prompt ? std::string() : value;
        DDX_Text(dx, id, shown);
        return;
    }
    // Read into a local, so a failed exchange leaves the member untouched.
    std::string typed;
    DDX_Text(dx, id, typed);
    if (dx.Failed()) return;
    // With an empty field, a member holding "Enter Server Name" keeps it, while one holding "mail"
    // becomes empty.
    if (!typed.empty() || value != prompt) value = typed;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

bool RefuseField(CDialog& dialog, int id, const std::string& message) {
    dialog.MessageBox(message, {}, MB_OK | MB_ICONEXCLAMATION);
    if (QWidget* field = id ? dialog.GetDlgItem(id) : nullptr) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    }
    return false;
}

std::string AttachmentProblem(const std::string& path) {
    if (IsBlank(path)) return "Please enter the file to attach, or choose it with Browse.";
    if (path.find(',') != std::string::npos)
        return "The attachment \"" + path +
               "\" cannot be added: a file to attach may not have a comma in its path.";
    // Only the checks use the expanded path; the messages quote the path as it was entered.
    const std::string file = platform::ExpandHomePath(path);
    const platform::PathKind kind = platform::KindOf(file);
    if (kind == platform::PathKind::Missing)
        return "The attachment \"" + path + "\" does not exist.";
    if (kind != platform::PathKind::RegularFile)
        return "The attachment \"" + path + "\" is not a file.";
    if (!platform::MayAccess(file, platform::Access::Read))
        return "The attachment \"" + path + "\" cannot be read.";
    return {};
}
