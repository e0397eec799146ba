// logind as python3-dbusmock's template plays it, on the test process's private system bus: its signals sent
// when a test says, its sessions, its inhibitor locks and the log of every call it took.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace kelvarin::qt::testing {

class MockLogind {
public:
    MockLogind();  // started, and on the bus
    ~MockLogind();
    MockLogind(const MockLogind&) = delete;
    MockLogind& operator=(const MockLogind&) = delete;

    // The manager's PrepareForSleep or PrepareForShutdown.
    void Prepare(const QString& signal, bool start) const;
    // A session of that id; its object's path.
    QString AddSession(const QString& id) const;
    // A method of the session's ("Lock", "Unlock", "SetLockedHint").
    void CallSession(const QString& id, const QString& method, const QVariantList& arguments = {}) const;
    // The locks held, as "what|who|why|mode".
    [[nodiscard]] std::vector<std::string> Inhibitors() const;
    // From now on, Inhibit answers with an error.
    void RefuseInhibit() const;
    // The methods called, by their names, in order.
    [[nodiscard]] QStringList Calls() const;
    // Every signal sent so far has been dispatched in this process by the time this returns.
    void Barrier() const;
    // Stopped, it answers nothing until it goes on.
    void Stop() const;
    void Continue() const;

private:
    ::kelvarin::testing::TempFolder folder_;
    pid_t pid_ = -1;
};

// The test process's private system bus, before the first use of the system bus.
void StartPrivateSystemBus();

}  // namespace kelvarin::qt::testing
