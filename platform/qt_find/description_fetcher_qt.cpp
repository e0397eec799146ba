#include "platform/qt_find/description_fetcher_qt.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "core/product/version.h"
#include "platform/qt_find/description_reader.h"

namespace kelvarin::qt {
namespace {

using discovery::FetchFailure;

// No value means that no HTTP status has arrived, for example when the connection was refused;
// Finished turns that into Unreachable.
std::optional<int> Status(const QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
}

// The failure that the status alone tells, once the headers are in.
std::optional<FetchFailure> StatusFailure(const QNetworkReply* reply) {
    const std::optional<int> status = Status(reply);
    if (!status) return std::nullopt;
    // 301 gives Redirected and 404 gives NotOk. Only 200 passes, so 204 or 206 is a failure too.
    if (*status >= 300 && *status < 400) return FetchFailure::Redirected;
    if (*status != 200) return FetchFailure::NotOk;
    return std::nullopt;
}

QString UserAgent() { return QStringLiteral("Kelvarin/%1.%2 UPnP/1.1").arg(kVersion.major).arg(kVersion.minor); }

}  // namespace

QtDescriptionFetcher::QtDescriptionFetcher(QObject* parent) : QObject(parent) {
    // A description lives on this network: a proxy would be asked for it, or be told what we look for.
    manager_.setProxy(QNetworkProxy::NoProxy);
    // Under this policy a 3xx answer comes back as the reply itself, where StatusFailure sees it,
    // instead of a second request being sent to an address the device chose.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtDescriptionFetcher::~QtDescriptionFetcher() {
    for (auto& [id, pending] : pending_) Discard(pending);
}

void QtDescriptionFetcher::Fetch(discovery::FetchId id, const std::string& url, const discovery::FetchLimits& limits,
                                 discovery::DescriptionReceiver& receiver) {
    // An id holds one fetch at a time. The earlier one is dropped with its signals disconnected,
    // so it can neither report nor add bytes to the new body.
    Cancel(id);
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setMaximumRedirectsAllowed(0);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());

    Pending& pending = pending_[id];
    pending.maxBytes = limits.maxBytes;
    // Only the pointer is kept: the receiver has to live until it is called or the fetch is
    // cancelled.
    pending.receiver = &receiver;
    pending.reply = manager_.get(request);
    // Qt takes in no more than this before we have read it.
    pending.reply->setReadBufferSize(static_cast<qint64>(limits.maxBytes) + 1);
    pending.timer = new QTimer(this);
    pending.timer->setSingleShot(true);
    pending.timer->setTimerType(Qt::PreciseTimer);
    connect(pending.timer, &QTimer::timeout, this, [this, id] { Conclude(id, FetchFailure::TimedOut); });
    connect(pending.reply, &QNetworkReply::metaDataChanged, this, [this, id] { HeadersArrived(id); });
    connect(pending.reply, &QNetworkReply::readyRead, this, [this, id] { BytesArrived(id); });
    connect(pending.reply, &QNetworkReply::finished, this, [this, id] { Finished(id); });
    // The time covers the whole fetch, from connecting to the last byte. Arriving bytes do not
    // restart it, so a device that sends very slowly is cut off as well.
    pending.timer->start(static_cast<int>(limits.timeoutMs));
}

void QtDescriptionFetcher::Cancel(discovery::FetchId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Discard(it->second);
    pending_.erase(it);
}

void QtDescriptionFetcher::HeadersArrived(discovery::FetchId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    const QNetworkReply* reply = it->second.reply;
    if (const std::optional<FetchFailure> failure = StatusFailure(reply)) return Conclude(id, *failure);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // This only ends a fetch early. A reply without a length, or with more bytes than it
    // announced, is still caught by the count in BytesArrived.
    if (length.isValid() && length.toULongLong() > it->second.maxBytes) Conclude(id, FetchFailure::TooLarge);
}

void QtDescriptionFetcher::BytesArrived(discovery::FetchId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending& pending = it->second;
    // One byte past the limit is enough to know; the rest is never taken in.
    const auto room = static_cast<qint64>(pending.maxBytes + 1) - pending.body.size();
    // With a limit of 1000 and 400 bytes held, up to 601 are read. The room is at least 1 here,
    // because a body past the limit has already ended its fetch.
    pending.body += pending.reply->read(room);
    if (static_cast<std::size_t>(pending.body.size()) > pending.maxBytes) Conclude(id, FetchFailure::TooLarge);
}

void QtDescriptionFetcher::Finished(discovery::FetchId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    QNetworkReply* reply = it->second.reply;
    // The status is judged before the error, as Qt also reports an error for answers such as 404,
    // which would otherwise count as Unreachable.
    if (const std::optional<FetchFailure> failure = StatusFailure(reply)) return Conclude(id, *failure);
    if (reply->error() != QNetworkReply::NoError || !Status(reply)) return Conclude(id, FetchFailure::Unreachable);
    BytesArrived(id);
    // Taking in the last buffered bytes may itself have ended the fetch as TooLarge; the entry is
    // then gone and has been reported.
    if (pending_.count(id) != 0) Conclude(id, FetchFailure::None);
}

void QtDescriptionFetcher::Conclude(discovery::FetchId id, FetchFailure failure) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // The entry leaves the map before the receiver is called, so the receiver may start or cancel
    // fetches from inside its call, even under this same id.
    Pending pending = std::move(it->second);
    pending_.erase(it);
    discovery::FetchResult result;
    result.failure = failure;
    if (failure == FetchFailure::None) {
        if (const std::optional<discovery::DeviceDescription> description = ReadDescription(pending.body)) {
            result.description = *description;
        } else {
            result.failure = FetchFailure::NotADescription;
        }
    }
    Discard(pending);
    pending.receiver->DescriptionFetched(id, result);
}

void QtDescriptionFetcher::Discard(Pending& pending) {
    // Inside one of its own signals a reply may not be deleted at once; abort() would also report once more.
    pending.reply->disconnect();
    pending.reply->abort();
    pending.reply->deleteLater();
    // The timer's signal stays connected, so stopping it is what keeps an old timeout from ending
    // a later fetch with the same id.
    pending.timer->stop();
    pending.timer->deleteLater();
}

}  // namespace kelvarin::qt
