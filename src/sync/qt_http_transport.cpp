/*
 * Sends one HTTP request through Qt Network and hands its outcome to a callback as an
 * HttpResponse. The address is checked first; the reply's bytes are then gathered as they arrive
 * into a small state that the read, deadline and finish handlers share. For a request that was
 * sent, the finish handler alone turns that state into the answer. Status 0 with an error text
 * means there was no usable answer. Everything runs on the event loop, so no callback comes unless
 * that loop runs.
 */
#include "sync/qt_http_transport.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace kd::sync {

// Names compare without regard to case and the first match wins. A missing header and one with an
// empty value both give an empty string.
std::string HttpResponse::header(std::string_view name) const {
    const QByteArray want = QByteArray(name.data(), static_cast<qsizetype>(name.size())).toLower();
    for (const auto& [k, v] : headers)
        if (QByteArray::fromStdString(k).toLower() == want) return v;
    return {};
}

// Fills why only on a refusal; on success it stays as the caller left it.
bool IsAllowedUrl(std::string_view text, std::string& why) {
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        why = "not a server address: " + std::string(text);
        return false;
    }
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() == QLatin1String("http")) {
        // Only a literal IP address parses here; a host name gives a null address and no lookup is
        // made. So a name that resolves to loopback is still refused, localhost excepted.
        const QHostAddress a(url.host());
        if (url.host() == QLatin1String("localhost") || (!a.isNull() && a.isLoopback()))
            return true;
        why = "plain http is refused for " + url.host().toStdString() + ": use https";
        return false;
    }
    why = "not an http or https address: " + std::string(text);
    return false;
}

QtHttpTransport::QtHttpTransport(int timeoutMs, QObject* parent, int deadlineMs)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timeoutMs_(timeoutMs),
      deadlineMs_(deadlineMs) {}

QtHttpTransport::~QtHttpTransport() = default;

void QtHttpTransport::send(HttpRequest request, std::function<void(HttpResponse)> done) {
    std::string why;
    if (!IsAllowedUrl(request.url, why)) {
        // Answered later, as every exchange is.
        QTimer::singleShot(0, this, [done, why] { done(HttpResponse{0, why, {}, {}}); });
        return;
    }
    QNetworkRequest req(QUrl(QString::fromStdString(request.url)));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(timeoutMs_);
    // Uncompressed: Qt takes a gzip body cut off mid-way for a whole answer,
    // while a plain body short of its Content-Length is reported as cut.
    req.setRawHeader("Accept-Encoding", "identity");
    // Set after the header above, so a caller's own Accept-Encoding would replace it.
    for (const auto& [k, v] : request.headers)
        req.setRawHeader(QByteArray::fromStdString(k), QByteArray::fromStdString(v));
    QNetworkReply* reply = manager_->sendCustomRequest(
        req, QByteArray::fromStdString(request.method), QByteArray::fromStdString(request.body));
    // The body is taken as it comes, so Qt holds little of it and the cap
    // counts every byte received, chunked or not.
    reply->setReadBufferSize(1 << 20);
    struct Taken {
        QByteArray body;
        bool tooLarge = false, late = false;
    };
    auto taken = std::make_shared<Taken>();
    const auto take = [reply, taken] {
        if (taken->tooLarge) return;
        const QByteArray more = reply->readAll();
        // Tested before appending, so the body kept never passes the cap. The flag is set before
        // abort(), because abort() emits finished at once and that handler reads it.
        if (taken->body.size() + more.size() > kMaxAnswerBytes) {
            taken->tooLarge = true;
            taken->body.clear();
            reply->abort();
            return;
        }
        taken->body += more;
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    // However slowly the bytes come, the exchange ends by its deadline.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, taken] {
        taken->late = true;
        reply->abort();
    });
    deadline->start(deadlineMs_);
    // The reply is still emitting its signal here, so it may only be deleted later.
    connect(reply, &QNetworkReply::finished, this, [reply, done, taken, take] {
        reply->deleteLater();
        HttpResponse out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Fetches what was still buffered at the end. This can itself pass the cap, so the test
        // for tooLarge must follow it.
        if (!taken->tooLarge && !taken->late) take();
        if (taken->tooLarge) {
            done(HttpResponse{0, "the server's answer is too large", {}, {}});
            return;
        }
        if (taken->late) {
            done(HttpResponse{0, "the server did not answer in time", {}, {}});
            return;
        }
        // An HTTP error status is an answer; a network error without one is not.
        if (out.status == 0) {
            out.error = reply->errorString().toStdString();
            // The aborts made above have returned by now, so a cancelled reply here is the
            // transfer timeout's.
            if (reply->error() == QNetworkReply::OperationCanceledError ||
                reply->error() == QNetworkReply::TimeoutError)
                out.error = "the server did not answer in time";
            if (reply->error() == QNetworkReply::RemoteHostClosedError)
                out.error = "the connection to the server was cut";
            done(out);
            return;
        }
        for (const auto& [k, v] : reply->rawHeaderPairs())
            out.headers.emplace_back(k.toStdString(), v.toStdString());
        out.body = taken->body.toStdString();
        // A body cut off mid-way is no answer either.
        if (reply->error() == QNetworkReply::RemoteHostClosedError) {
            done(HttpResponse{0, "the connection to the server was cut", {}, {}});
            return;
        }
        // Qt also reports an error for a status such as 404, and that still goes on as an answer;
        // these two mean the exchange itself broke, even though a status had arrived.
        if (reply->error() == QNetworkReply::UnknownNetworkError ||
            reply->error() == QNetworkReply::ProtocolFailure) {
            done(HttpResponse{0, reply->errorString().toStdString(), {}, {}});
            return;
        }
        done(out);
    });
}

} // namespace kd::sync
