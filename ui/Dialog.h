// CDialog: a dialog built from a dialog template (resources/), whose controls are found by their
// numeric ids. It keeps the shape of the classic framework: DoModal, OnInitDialog,
// DoDataExchange/UpdateData, EndDialog, OnOK/OnCancel, and commands by id.
//
// The controls are built from the template when the object is made and built afresh at every
// DoModal, so each opening starts from the template's state: look controls up by id (or bind
// them in DoDataExchange with DDX_Control) instead of keeping widget pointers across openings.
//
// Resizing: a template with the Resizable style makes a dialog the user can resize and maximise,
// never smaller than the template. Which controls stretch is the dialog's own rule, given as the
// ControlLayout of each control in its template (resources/DialogTemplate.h), for example
//   {IDC_LIST, K::ListBox, "", 0, 20, 200, 80, VScroll, GrowWith(100, 100)},
//   {IDC_OK, K::PushButton, "OK", 150, 105, 50, 14, StyleNone, MoveWith(100, 100)},
// and the dialog's code does nothing for it. Controls are placed from their template rectangles
// at every resize, so code that moves a control itself is overridden by the next resize; a
// control put in by ReplaceDlgItem keeps the rule of the one it replaces.
//
// Keys work as in a Windows dialog: Enter presses the focused push button, else the default push
// button, else sends IDOK; Escape and the close box send IDCANCEL; F1 opens the dialog's help
// topic (HID_BASE_RESOURCE + template id).
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Afx.h"
#include "DialogTemplate.h"

class CDataExchange;
class QAbstractButton;
class QButtonGroup;
class QEventLoop;
class QMenuBar;

class CDialog : public QDialog {
    Q_OBJECT

  public:
    // templateId must name a template known to FindDialogTemplate.
    explicit CDialog(int templateId, QWidget* parent = nullptr);
    // A template of the caller's own (it must outlive the dialog), e.g. in tests.
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

    int TemplateId() const;
    const DialogTemplate& Template() const { return *m_template; }

    // Rebuilds the controls, calls OnInitDialog and runs the dialog modally until EndDialog;
    // returns the code given to EndDialog (-1 if the dialog is already running).
    int DoModal();
    bool IsRunningModal() const { return m_running; }
    // True while the dialog does work during which the user's keys and clicks are held (the main
    // window's scheduler pass); the test driver waits for it to end, as that input does.
    virtual bool IsBusy() const { return false; }
    // Shows the dialog as DoModal does (controls afresh, OnInitDialog) but returns at once; when
    // it ends, `ended` gets EndDialog's code. For a caller that must not wait in a loop of its
    // own. False when the dialog is already running.
    bool OpenWithoutWaiting(std::function<void(int result)> ended);
    // The innermost dialog whose DoModal is running, or nullptr.
    static CDialog* ActiveModal();
    // Every dialog whose DoModal is running, outermost first.
    static std::vector<CDialog*> RunningModal();

    // Called before the dialog is shown. The base shows the members in the controls
    // (UpdateData(false)) and returns true: focus goes to the first control in the Tab order.
    // Return false after setting the focus yourself.
    virtual bool OnInitDialog();
    // Exchanges members with controls through the DDX_/DDV_ functions.
    virtual void DoDataExchange(CDataExchange& dx);
    // true: controls to members, with the checks; stops at the first failed check (after its
    // message) and returns false. false: members to controls.
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);
    // IDOK: UpdateData(true), and EndDialog(IDOK) when it succeeds. IDCANCEL: EndDialog(IDCANCEL).
    virtual void OnOK();
    virtual void OnCancel();

    // The control with this id, or nullptr.
    QWidget* GetDlgItem(int id) const;
    template <class W>
    W* GetDlgItemAs(int id) const {
        return qobject_cast<W*>(GetDlgItem(id));
    }
    // Puts replacement (the dialog takes ownership) where control id is: same geometry, Tab
    // position, visibility and enabled state; the old control is deleted. Returns replacement.
    QWidget* ReplaceDlgItem(int id, QWidget* replacement);
    // Text of an edit, static, button or combo box (UTF-8).
    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    void SetWindowText(const std::string& caption);
    std::string GetWindowText() const;
    // The menu bar built from the template's menu, or nullptr.
    QMenuBar* GetMenu() const { return m_menuBar; }
    // The radio buttons of the group that control id belongs to, in template order.
    std::vector<QAbstractButton*> RadioGroup(int id) const;

    // Handler for command id: a click of button id, or menu item id. Replaces an earlier one.
    // Without a handler IDOK calls OnOK, IDCANCEL OnCancel and ID_HELP opens the help topic.
    void OnCommand(int id, std::function<void()> handler);
    // Acts as if control or menu item id had been used.
    void SendCommand(int id);

    // A message box owned by this dialog (caption: the application name when empty).
    int MessageBox(const std::string& text, const std::string& caption = {}, unsigned type = MB_OK);

  public slots:
    // Routed through the commands, so Qt's own accept/reject paths behave like IDOK/IDCANCEL.
    void accept() override;
    void reject() override;
    void done(int result) override;  // same as EndDialog

  protected:
    // Asked before every command is carried out (SendCommand); false drops it. The dialog may
    // say why itself.
    virtual bool BeforeCommand(int id);
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter, Escape and F1 on a control are the dialog's, as in a Windows dialog, unless the
    // control wants them (a multiline edit made to want Enter, an open drop-down list).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The property that marks a multiline edit which keeps Enter for a new line.
    static constexpr char kWantReturnProperty[] = "vantrellWantReturn";

    struct Item {
        int id;
        QWidget* widget;
        QRect base;  // pixels, at the template's size
        ControlLayout layout;
    };

    void CreateControls();
    QWidget* CreateControl(const ControlTemplate& c);
    void PressEnter(QWidget* from);
    bool HandleDialogKey(QKeyEvent* event, QWidget* from);
    void WatchKeys(QWidget* control);
    // Places the menu bar and the controls for the dialog's current size.
    void LayOutControls();

    const DialogTemplate* m_template;
    QWidget* m_client = nullptr;  // parent of the controls, below the menu bar
    QMenuBar* m_menuBar = nullptr;
    QSize m_templateClient;  // the client area at the template's size, in pixels
    int m_menuHeight = 0;
    bool m_sized = false;       // a resizable dialog has had its first size
    std::vector<Item> m_items;  // template order
    std::map<int, std::function<void()>> m_handlers;
    int m_defaultButtonId = 0;
    QEventLoop* m_loop = nullptr;
    std::function<void(int)> m_endedWithoutWaiting;
    bool m_running = false;
    bool m_ended = false;
    int m_result = 0;
};
