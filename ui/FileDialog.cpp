// The file-open and save dialog, its filters, and the test hook that chooses the file.
#include "FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <utility>

#include "Afx.h"

namespace {
// Runs a file chooser from a stored request: DoModal copies it, fills in the caption and start
// directory, and hands it either to the installed responder or to a QFileDialog. Both routes end
// in m_path, which is overwritten on each run, emptied by a cancel, and cut up by the name,
// extension and title getters. The filter string is read twice: QtNameFilters turns it into Qt's
// form, and DoModal goes through it again for the entries that need the executable-only proxy. The
// responder is one function-local static shared by every dialog in the process.
FileDialogResponder& Responder() {
    static FileDialogResponder responder;
    return responder;
}

// While its filter is chosen, the dialog lists directories and the files the user may run.
class ExecutableFilesOnly : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // invalidateFilter makes the proxy test the rows again; without it the list would keep the
    // rows that passed under the previous filter.
    void SetActive(bool active) {
        m_active = active;
        invalidateFilter();
    }

  protected:
    // Directories have to pass even while active, since a rejected one could no longer be entered.
    // With a source that is not a QFileSystemModel there is nothing to ask about permissions, so
    // every row passes.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!m_active || !files) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

  private:
    bool m_active = false;
};
}  // namespace

// An empty function takes the hook out again, because DoModal tests the stored one before calling
// it.
void SetFileDialogResponder(FileDialogResponder responder) { Responder() = std::move(responder); }

// Each pass takes one description and its patterns, so "Text|*.txt;*.log|All|*.*||" becomes "Text
// (*.txt *.log);;All (*)".
std::string QtNameFilters(const std::string& filter) {
    std::string out;
    size_t pos = 0;
    while (pos < filter.size()) {
        const size_t bar1 = filter.find('|', pos);
        // In the closing "||" the second bar stands where a description would start, so bar1 ==
        // pos ends the list. A last description with no bar after it is dropped.
        if (bar1 == std::string::npos || bar1 == pos) break;
        const size_t bar2 = filter.find('|', bar1 + 1);
        const std::string description = filter.substr(pos, bar1 - pos);
        std::string patterns = filter.substr(
            bar1 + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar1 - 1);
        std::string qtPatterns;
        size_t p = 0;
        // After a trailing ';' p equals patterns.size(), which substr still accepts; the empty
        // piece it gives is skipped below.
        while (p <= patterns.size()) {
            const size_t semi = patterns.find(';', p);
            std::string one =
                patterns.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
            if (one == "*.*" || one == kExecutableFiles)
                one = "*";  // every file, with or without an extension
            if (!one.empty()) qtPatterns += (qtPatterns.empty() ? "" : " ") + one;
            if (semi == std::string::npos) break;
            p = semi + 1;
        }
        if (!out.empty()) out += ";;";
        out += description + " (" + qtPatterns + ")";
        // A filter without its final bar is accepted: the last patterns then run to the end of the
        // string.
        if (bar2 == std::string::npos) break;
        pos = bar2 + 1;
    }
    return out;
}

// The initializers follow the field order of FileDialogRequest. The {} is the title, which DoModal
// fills from m_title because callers set that after construction; directory stays empty until
// DoModal as well.
CFileDialog::CFileDialog(bool openFileDialog, std::string defaultExt, std::string fileName,
                         unsigned flags, std::string filter, QWidget* parent)
    : m_request{openFileDialog,    {},   std::move(defaultExt), std::move(fileName),
                std::move(filter), flags},
      m_parent(parent) {}

int CFileDialog::DoModal() {
    // Working on a copy keeps m_request as constructed, so the same object can be run again.
    FileDialogRequest request = m_request;
    request.title = m_title;
    if (request.fileName.empty()) request.directory = QDir::homePath().toStdString();
    if (Responder()) {
        std::optional<std::string> chosen = Responder()(request);
        m_path = chosen.value_or("");
        return chosen ? IDOK : IDCANCEL;
    }

    QWidget* parent = m_parent ? m_parent : QApplication::activeModalWidget();
    const QString caption = QString::fromStdString(
        !request.title.empty() ? request.title : (request.open ? "Open" : "Save As"));
    QFileDialog dialog(parent, caption);
    // The proxy model set further down works only in Qt's own dialog, not in a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (request.open)
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    else
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    // An existing file is taken as it is; the default extension completes only a new name.
    if (!(request.open && (request.flags & OFN_FILEMUSTEXIST))) {
        std::string ext = request.defaultExt;
        if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
        dialog.setDefaultSuffix(QString::fromStdString(ext));
    }
    const std::string filters = QtNameFilters(request.filter);
    const QStringList nameFilters = QString::fromStdString(filters).split(";;", Qt::SkipEmptyParts);
    if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
    // The name filters whose patterns are kExecutableFiles: entries come in pairs of
    // description and patterns, in the order of the name filters.
    QStringList executableFilters;
    const QStringList entries = QString::fromStdString(request.filter).split('|');
    // For "Programs|<executable>|All|*.*||" the split gives six entries. Pair 0 looks at entry 1
    // and matches, pair 1 looks at entry 3 and does not, and the two empty entries from the
    // closing bars are cut off by nameFilters.size(), which is 2.
    for (int pair = 0; 2 * pair + 1 < entries.size() && pair < nameFilters.size(); ++pair)
        if (entries[2 * pair + 1] == QLatin1String(kExecutableFiles))
            executableFilters << nameFilters[pair];
    if (!executableFilters.isEmpty()) {
        // The entry reads as its description alone: "Programs (all executable files)".
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        // The dialog is the proxy's parent and deletes it when DoModal returns.
        auto* executables = new ExecutableFilesOnly(&dialog);
        dialog.setProxyModel(executables);
        auto choose = [executables, executableFilters](const QString& filter) {
            executables->SetActive(executableFilters.contains(filter));
        };
        QObject::connect(&dialog, &QFileDialog::filterSelected, executables, choose);
        // The signal reports later choices only, so the filter that is selected at the start is
        // applied by hand.
        choose(nameFilters.value(0));
    }
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));
    else
        dialog.setDirectory(QString::fromStdString(request.directory));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        // Clearing the path keeps the getters from reporting the file of an earlier run.
        m_path.clear();
        return IDCANCEL;
    }
    m_path = dialog.selectedFiles().front().toStdString();
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    return QFileInfo(QString::fromStdString(m_path)).fileName().toStdString();
}

// Only the last dot counts: "archive.tar.gz" gives "gz", and GetFileTitle gives "archive.tar". A
// name without a dot has an empty extension and is its own title.
std::string CFileDialog::GetFileExt() const {
    const std::string name = GetFileName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
    const std::string name = GetFileName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
