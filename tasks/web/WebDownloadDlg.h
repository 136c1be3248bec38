// The "WWW" task: one web page (or any file a URL names) saved as a local file, directly or
// through an HTTP or SOCKS proxy. The "www" helper downloads it from www.txt.
#pragma once

#include <string>

#include "TaskDialog.h"

// The help topic of the dialog's Help button.
inline constexpr unsigned kHelpWebDownload = 12;

class CWebDownloadDlg : public CTaskDialog {
    Q_OBJECT

  public:
    explicit CWebDownloadDlg(QWidget* parent = nullptr);

    std::string m_strHttpProxy = "false";   // "true" when an HTTP proxy is used
    std::string m_strSocksProxy = "false";  // "true" when a SOCKS proxy is used
    std::string m_strProxyType;             // stored choice: "0" none, "1" HTTP, "2" SOCKS
    // Built by RunTask.
    std::string m_strHelperPath;
    std::string m_strParamFile;
    std::string m_strHelperArgs;
    std::string m_strBaseDir;

    std::string m_strPort;    // proxy port
    std::string m_strServer;  // proxy server
    std::string m_strUrl;
    std::string m_strLocalFile;
    int m_nProxy = -1;  // radio group: 0 None, 1 Http, 2 Socks; -1 until first opened

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnProxyNone();
    void OnProxyHttp();
    void OnProxySocks();
    // The stored choice and the two flags from the radio group.
    void SetProxyFlags();
    void OnHelp();

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;
    std::string* RememberedValue() override { return &m_strServer; }

  private:
    void StoreChoices() override { SetProxyFlags(); }
    bool CheckRequiredFields() override;
    void EnableProxyFields(bool enable);
    void ChooseProxy(int choice, const char* port);
};
