// The reminder's own window: "Vantrell Reminder", kept above other windows, the message and an
// OK button that closes it.
#pragma once

#include <QDialog>
#include <QString>

inline constexpr const char* kReminderCaption = "Vantrell Reminder";
inline constexpr const char* kDefaultReminder = "This is a Message Reminder";

// The text the window shows: the message, or the default one when it is empty or "NoData".
QString ReminderText(const std::string& message);
// A new window for the message (not yet shown); it deletes nothing on close.
QDialog* MakeReminderWindow(const QString& text);
