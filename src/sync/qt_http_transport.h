#pragma once

#include "sync/http_transport.h"

#include <QObject>

class QNetworkAccessManager;

namespace kd::sync {

// HTTP through Qt Network: asynchronous, TLS peers verified (Qt's default,
// never turned off), redirects not followed (the client checks each target),
// a timeout for a silence, a deadline for the whole exchange however slowly
// its bytes come, and a cap on the answer's bytes as they arrive, whatever
// their transfer coding.
class QtHttpTransport final : public QObject, public HttpTransport {
public:
    explicit QtHttpTransport(int timeoutMs = 30000, QObject* parent = nullptr,
                             int deadlineMs = 5 * 60 * 1000);
    ~QtHttpTransport() override;
    void send(HttpRequest request, std::function<void(HttpResponse)> done) override;

private:
    QNetworkAccessManager* manager_;
    int timeoutMs_, deadlineMs_;
};

inline constexpr qint64 kMaxAnswerBytes = 64ll << 20;

} // namespace kd::sync
