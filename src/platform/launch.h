#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace kd {

// The page of the local help, taken once at start-up.
void SetLocalHelpPage(const QString& path);
QString LocalHelpPage();

// The host of the online help; KESTRELDAY_HELP_HOST overrides the default.
QString OnlineHelpHost();
QUrl OnlineHelpUrl();

// A launch that cannot be made, or whose handler reports an error, is told in
// a message box (a missing local page opens nothing and says nothing).
void OpenLocalHelp(QWidget* owner);
void OpenOnlineHelp(QWidget* owner);

// A typed web address as a web page only: http or https, a bare host gets
// http. Anything that would name a local file or program gives nothing.
std::optional<QUrl> WebPageUrl(const QString& typed);
// Opens a web address; false, after a message, when it is not a web page or
// the call failed.
bool OpenWebAddress(const QString& typed, QWidget* owner);
// "mailto:" + address; false, after a message, when the call could not be made.
bool OpenMailTo(const QString& address, QWidget* owner);

} // namespace kd
