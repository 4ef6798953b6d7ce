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

// Both ignore every failure; a missing local page opens nothing.
void OpenLocalHelp(QWidget* owner);
void OpenOnlineHelp(QWidget* owner);

// A typed web address as a web page only: http or https, a bare host gets
// http. Anything that would name a local file or program gives nothing.
std::optional<QUrl> WebPageUrl(const QString& typed);
// Opens a web address; false when it is not a web page or the call failed.
bool OpenWebAddress(const QString& typed, QWidget* owner);
// "mailto:" + address; false when the call could not be made.
bool OpenMailTo(const QString& address, QWidget* owner);

} // namespace kd
