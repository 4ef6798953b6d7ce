/*
 * Builds the addresses of help pages, web pages and mail, and hands them to the launch service.
 * Typed web addresses go through WebPageUrl first, so only http and https with a host get that
 * far.
 */
#include "launch.h"

#include "services.h"

#include <QFileInfo>

namespace kd {

namespace {
QString& helpPage() {
    static QString p;
    return p;
}
// False without a service, for an invalid URL or when the service reports failure.
bool launch(const QUrl& url, QWidget* owner) {
    LaunchService* s = services().launch;
    return s && url.isValid() && s->open(url, owner);
}
} // namespace

void SetLocalHelpPage(const QString& path) {
    helpPage() = path;
}
QString LocalHelpPage() {
    return helpPage();
}

QString OnlineHelpHost() {
    const QString host = qEnvironmentVariable("KESTRELDAY_HELP_HOST");
    return host.isEmpty() ? QStringLiteral("www.kestrelday.org") : host;
}

QUrl OnlineHelpUrl() {
    return QUrl(QStringLiteral("https://%1/onlinehelp/vq4/index.html").arg(OnlineHelpHost()));
}

void OpenLocalHelp(QWidget* owner) {
    // A missing page would only bring up the browser's own error window.
    if (!helpPage().isEmpty() && QFileInfo(helpPage()).isFile())
        launch(QUrl::fromLocalFile(helpPage()), owner);
}

void OpenOnlineHelp(QWidget* owner) {
    launch(OnlineHelpUrl(), owner);
}

std::optional<QUrl> WebPageUrl(const QString& typed) {
    QString t = typed.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char(' '))) return std::nullopt;
    // Only a scheme of letters before "://" counts; "host:8080/x" has none.
    const int sep = t.indexOf(QStringLiteral("://"));
    // "://x" has nothing before the separator and so counts as having no scheme.
    bool hasScheme = sep > 0;
    for (int i = 0; hasScheme && i < sep; ++i)
        if (!t[i].isLetter() && t[i] != QLatin1Char('+') && t[i] != QLatin1Char('-') &&
            t[i] != QLatin1Char('.'))
            hasScheme = false;
    if (!hasScheme) {
        // "mailto:x", "file:/x", "javascript:x" and the like are not hosts.
        const int colon = t.indexOf(QLatin1Char(':'));
        const int slash = t.indexOf(QLatin1Char('/'));
        if (colon >= 0 && (slash < 0 || colon < slash)) {
            // The text between the colon and the first slash, or the end, must be all digits to be
            // a port: "host:8080/x" gives "8080" and passes, "mailto:x" gives "x" and is refused.
            const QString after = t.mid(colon + 1, slash < 0 ? -1 : slash - colon - 1);
            bool port = !after.isEmpty();
            for (QChar c : after)
                port = port && c.isDigit();
            if (!port) return std::nullopt;
        }
        t.prepend(QStringLiteral("http://"));
    }
    QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool OpenWebAddress(const QString& typed, QWidget* owner) {
    auto url = WebPageUrl(typed);
    return url && launch(*url, owner);
}

bool OpenMailTo(const QString& address, QWidget* owner) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    return launch(url, owner);
}

} // namespace kd
