#pragma once

#include "sync/http_transport.h"

#include <QObject>

class QNetworkAccessManager;

namespace kd::sync {

// HTTP through Qt Network: asynchronous, TLS peers verified (Qt's default,
// never turned off), redirects not followed (the client checks each target),
// a timeout per exchange and a cap on the answer's size.
class QtHttpTransport final : public QObject, public HttpTransport {
public:
    explicit QtHttpTransport(int timeoutMs = 30000, QObject* parent = nullptr);
    ~QtHttpTransport() override;
    void send(HttpRequest request, std::function<void(HttpResponse)> done) override;

private:
    QNetworkAccessManager* manager_;
    int timeoutMs_;
};

inline constexpr qint64 kMaxAnswerBytes = 64ll << 20;

} // namespace kd::sync
