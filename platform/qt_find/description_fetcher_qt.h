// The descriptions fetched with QtNetwork: plain GETs without proxy, cache, cookies or redirects, cut off at
// the search's limits of time and size, then read with QXmlStreamReader. Needs a QCoreApplication's loop.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <map>

#include "core/discovery/description_fetcher.h"

class QNetworkReply;
class QTimer;

namespace kelvarin::qt {

class QtDescriptionFetcher final : public QObject, public discovery::DescriptionFetcher {
public:
    explicit QtDescriptionFetcher(QObject* parent = nullptr);
    ~QtDescriptionFetcher() override;

    void Fetch(discovery::FetchId id, const std::string& url, const discovery::FetchLimits& limits,
               discovery::DescriptionReceiver& receiver) override;
    void Cancel(discovery::FetchId id) override;

private:
    struct Pending {
        QNetworkReply* reply = nullptr;
        QTimer* timer = nullptr;
        QByteArray body;
        std::size_t maxBytes = 0;
        discovery::DescriptionReceiver* receiver = nullptr;
    };

    void BytesArrived(discovery::FetchId id);
    void HeadersArrived(discovery::FetchId id);
    void Finished(discovery::FetchId id);
    // Ends the fetch and hands its result over.
    void Conclude(discovery::FetchId id, discovery::FetchFailure failure);
    static void Discard(Pending& pending);

    QNetworkAccessManager manager_;
    std::map<discovery::FetchId, Pending> pending_;
};

}  // namespace kelvarin::qt
