/*
 * Runs python3-dbusmock's logind as a child process and steers it over the system bus, partly
 * through the mock's own control interface and partly through logind's. The constructor returns
 * once the service name is on the bus, and the destructor waits for it to go, so that mocks can
 * follow one another under one name. Requests go through blocking calls, while signals reach the
 * test only when Qt's loop runs, which is what the barrier waits for. What the mock was asked is
 * read from its log file and not over the bus.
 */
#include "tests/qt/mock_logind.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QTest>
#include <cstdlib>

#include "tests/qt/bus_daemon.h"

namespace kelvarin::qt::testing {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
// The interface of the barrier's own signal, which only the tests listen to.
const QString kBarrier = QStringLiteral("org.kelvarin.Test");

// Blocks for at most 5 seconds. An error or a missing answer ends the whole test process through
// qFatal, so callers use the reply unchecked, and none may call this while the mock is stopped.
QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qFatal("the mock's %s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    }
    return reply;
}

// The mock sends the signal from the manager's path. The signature gives the D-Bus types of the
// arguments: "b" for one boolean, empty for none.
void Emit(const QString& interface, const QString& name, const QString& signature, const QVariantList& arguments) {
    Call(kPath, kMock, QStringLiteral("EmitSignal"), {interface, name, signature, arguments});
}

// The SLOT() connection finds Heard() by name through the meta-object, hence Q_OBJECT here and the
// .moc include at the end of the file.
class BarrierListener final : public QObject {
    Q_OBJECT

public:
    int heard = 0;

public Q_SLOTS:
    void Heard() { ++heard; }
};

}  // namespace

void StartPrivateSystemBus() { setenv("DBUS_SYSTEM_BUS_ADDRESS", StartBusDaemon("system").c_str(), 1); }

MockLogind::MockLogind() {
    // Built before the fork, so the child has no memory to allocate: another thread may hold the
    // allocator's lock at the fork, and the child would then wait for it forever.
    const std::string log = folder_.File("calls.log");
    pid_ = fork();
    if (pid_ == 0) {
        // Ends the mock if the test process dies without running the destructor; the setting
        // survives the exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // Debian's own Python, which has the dbus module.
        execl("/usr/bin/python3", "python3", "-m", "dbusmock", "--system", "--template", "logind", "--logfile",
              log.c_str(), static_cast<char*>(nullptr));
        // Leaves without running the exit handlers copied from the parent. The parent notices a
        // failed exec only by the service name not appearing within 20 seconds.
        _exit(127);
    }
    QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    if (!QTest::qWaitFor([bus] { return bus->isServiceRegistered(kService).value(); }, 20000)) {
        qFatal("the logind mock did not come on the bus");
    }
}

MockLogind::~MockLogind() {
    // A stopped process does not act on SIGTERM until it is continued, so without this the waitpid
    // below would hang after a test that left the mock stopped.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // Gone from the bus before the next test's mock takes the name.
    QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    (void)QTest::qWaitFor([bus] { return !bus->isServiceRegistered(kService).value(); }, 5000);
}

void MockLogind::Prepare(const QString& signal, bool start) const {
    Emit(kManager, signal, QStringLiteral("b"), {start});
}

QString MockLogind::AddSession(const QString& id) const {
    // 1000U makes the argument a D-Bus uint32; a plain 1000 would be sent as an int32.
    const QDBusMessage reply =
        Call(kPath, kMock, QStringLiteral("AddSession"),
             {id, QStringLiteral("seat0"), QVariant::fromValue(1000U), QStringLiteral("user"), true});
    return reply.arguments().value(0).toString();
}

void MockLogind::CallSession(const QString& id, const QString& method, const QVariantList& arguments) const {
    // The id "c7" gives the path "/org/freedesktop/login1/session/c7".
    Call(kPath + QStringLiteral("/session/") + id, QStringLiteral("org.freedesktop.login1.Session"), method, arguments);
}

std::vector<std::string> MockLogind::Inhibitors() const {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 5000);
    std::vector<std::string> held;
    // The const matters: on a non-const QDBusArgument, beginStructure() and the end calls pick the
    // overloads that write.
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        // The user and process ids must be read to get through the structure but are left out of
        // the result, which looks like "sleep|Kelvarin|Turning the TV off|delay".
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        held.push_back(QStringList{what, who, why, mode}.join(u'|').toStdString());
    }
    list.endArray();
    return held;
}

void MockLogind::RefuseInhibit() const {
    // Gives the manager an Inhibit that takes four strings and whose Python body raises
    // AccessDenied.
    Call(kPath, kMock, QStringLiteral("AddMethod"),
         {kManager, QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"),
          QStringLiteral("raise dbus.exceptions.DBusException('refused', "
                         "name='org.freedesktop.DBus.Error.AccessDenied')")});
}

QStringList MockLogind::Calls() const {
    QFile log(QString::fromStdString(folder_.File("calls.log")));
    QStringList names;
    if (!log.open(QIODevice::ReadOnly)) return names;
    // Each line: a time stamp, the method's name, its arguments.
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // The empty piece after the last line break splits into a single word and is skipped here.
        if (words.size() >= 2) names << QString::fromUtf8(words[1]);
    }
    return names;
}

void MockLogind::Barrier() const {
    BarrierListener listener;
    QDBusConnection bus = QDBusConnection::systemBus();
    // Connected before the signal is sent, or it could be missed. The interface is the barrier's
    // own, so listeners to logind's signals do not hear it.
    bus.connect(kService, kPath, kBarrier, QStringLiteral("Barrier"), &listener, SLOT(Heard()));
    Emit(kBarrier, QStringLiteral("Barrier"), QString(), {});
    // Signals from one sender come in the order sent, and are dispatched in it.
    if (!QTest::qWaitFor([&listener] { return listener.heard > 0; }, 5000)) qFatal("the barrier was not heard");
    bus.disconnect(kService, kPath, kBarrier, QStringLiteral("Barrier"), &listener, SLOT(Heard()));
}

// The stopped mock keeps its name on the bus, so calls to it go unanswered instead of failing at
// once.
void MockLogind::Stop() const { kill(pid_, SIGSTOP); }

void MockLogind::Continue() const { kill(pid_, SIGCONT); }

}  // namespace kelvarin::qt::testing

#include "mock_logind.moc"
