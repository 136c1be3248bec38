// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Without a session bus, or with no
// service running on it, nothing is shown and nothing fails: every call just gives false.
#pragma once

#include <string>

namespace notify {

// The text with the login part ("user:password@") of every URL in it removed, so that a
// notification never shows a password that a result text happened to carry.
std::string WithoutLogins(std::string text);

// Shows one notification when a service runs. With `waitMs` > 0 the call waits up to that long
// for the service's answer (a short-lived process must, or the message may never leave);
// with 0 it only queues the message, for a process whose event loop goes on running.
// Gives true when the message was sent (and, when waiting, accepted).
bool ShowNotification(const std::string& summary, const std::string& body, int waitMs);

// The notification of a failed run: the task's title (or what ran) and its result. In a process
// that has set the failure actions (NotificationActions.h), it offers them.
bool NotifyFailedRun(const std::string& title, const std::string& result, int waitMs);

}  // namespace notify
