/*
 * Implements BrokerClient on libmosquitto: each started client runs one detached worker thread
 * that connects, serves and reconnects, while the Qt-side methods only touch a mutex-guarded
 * Shared block. publish() and setStatus() leave messages and the status in Shared. The worker
 * moves them into libmosquitto under the lock, counts them as in flight until onPublish
 * acknowledges them, and counts as lost whatever a dropped connection leaves behind. State changes
 * reach the Qt thread as queued signals through Shared::owner, which stop() clears. stop() does
 * nothing until start() has run.
 */
#include "publish/MosquittoClient.h"

#include <QFile>
#include <QMetaObject>

#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <signal.h>
#include <sys/socket.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kKeepAliveSeconds = 30;
constexpr auto kConnackTimeout = std::chrono::seconds(10);
constexpr auto kFinalStatusTimeout = std::chrono::milliseconds(500);
// Each mosquitto_loop call waits at most 50 ms, so a stop or a newly queued message is noticed
// within about that time.
constexpr int kLoopTimeoutMs = 50;

struct Outgoing {
    QByteArray topic;
    QByteArray payload;
};

// For MOSQ_ERR_ERRNO the library's text only says that a system call failed, so the errno saved
// right after the call gives the reason.
QString errorText(int rc, int savedErrno)
{
    if (rc == MOSQ_ERR_ERRNO) {
        char buffer[256];
        return QString::fromLocal8Bit(strerror_r(savedErrno, buffer, sizeof buffer));
    }
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

// The worker holds its own shared_ptr to this block, so the block stays alive for a detached
// thread that outlives the client.
struct MosquittoClient::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Outgoing> queue;
    int inflight = 0; ///< handed to libmosquitto, not acknowledged yet
    QByteArray status;
    // Set when a status is waiting to be sent; the worker clears it when it takes the status.
    bool statusDirty = false;
    bool connected = false;
    bool stopRequested = false;
    QByteArray finalStatus;
    bool finished = false;
    MosquittoClient* owner = nullptr;
    // Atomic, so lostCount() can read it without the mutex.
    std::atomic<qint64> lost{0};

    // Reads owner under the same mutex under which stop() clears it; once owner is cleared, report
    // queues no further signal.
    void report(BrokerClient::State state, const QString& error)
    {
        std::lock_guard lock(mutex);
        if (MosquittoClient* o = owner)
            QMetaObject::invokeMethod(
                o, [o, state, error] { Q_EMIT o->stateChanged(state, error); }, Qt::QueuedConnection);
    }
    bool stopping()
    {
        std::lock_guard lock(mutex);
        return stopRequested;
    }
};

namespace {

using Shared = MosquittoClient::Shared;

/// One connection's view of the callbacks, which run inside mosquitto_loop on the worker thread.
struct Session {
    Shared* shared = nullptr;
    // Stays -1 until the broker answers; a positive value is the broker's refusal code.
    int connack = -1;
    bool connected = false;
    bool lostConnection = false;
    // The message id of the final status, so that onPublish can tell its acknowledgement apart
    // from those of queued messages.
    int finalMid = -1;
    bool finalAcked = false;
    bool messageArrived = false;
};

// VZ3 subscribes to nothing, so a broker that sends it a message is broken or hostile. Left alone,
// libmosquitto keeps every QoS 2 message until the broker releases it: a flood of them would take
// all the memory. The connection is cut at the first one.
void refuseMessage(mosquitto* m, Session* s)
{
    if (s->messageArrived)
        return;
    // Set before the shutdown, so a second PUBLISH seen by onLog or onMessage does nothing more;
    // connectAndServe reports it after the loop returns.
    s->messageArrived = true;
    ::shutdown(mosquitto_socket(m), SHUT_RDWR);
}

void onMessage(mosquitto* m, void* obj, const mosquitto_message*)
{
    refuseMessage(m, static_cast<Session*>(obj));
}

// A QoS 2 message reaches onMessage only once the broker releases it; the library's note of each
// PUBLISH it reads comes before it keeps one.
void onLog(mosquitto* m, void* obj, int level, const char* text)
{
    if (level == MOSQ_LOG_DEBUG && std::strstr(text, " received PUBLISH "))
        refuseMessage(m, static_cast<Session*>(obj));
}

void onConnect(mosquitto*, void* obj, int rc)
{
    auto* s = static_cast<Session*>(obj);
    s->connack = rc;
    // A non-zero rc is a refusal, which connectAndServe reports through connack.
    s->connected = rc == 0;
}

void onDisconnect(mosquitto*, void* obj, int)
{
    auto* s = static_cast<Session*>(obj);
    s->connected = false;
    // connectAndServe sees this on its next check after the loop and ends the session.
    s->lostConnection = true;
}

void onPublish(mosquitto*, void* obj, int mid)
{
    auto* s = static_cast<Session*>(obj);
    // The final status was never added to inflight, so its acknowledgement must not decrement the
    // count.
    if (mid == s->finalMid) {
        s->finalAcked = true;
        return;
    }
    std::lock_guard lock(s->shared->mutex);
    s->shared->inflight = std::max(0, s->shared->inflight - 1);
}

class Worker {
public:
    Worker(std::shared_ptr<Shared> shared, const BrokerOptions& o)
        : m_shared(std::move(shared))
        , m_host(o.host.toUtf8())
        , m_port(o.port)
        , m_id(o.clientId.toUtf8())
        , m_user(o.userName.toUtf8())
        , m_password(o.password.toUtf8())
        , m_tls(o.tls)
        , m_caFile(QFile::encodeName(o.caFile))
        , m_statusTopic(o.statusTopic.toUtf8())
        , m_will(o.willPayload)
    {
    }

    void run()
    {
        // A broker that vanishes mid-write must give an error, not end the program.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

        // Seconds before the next attempt: 1, 2, 4 and so on up to kMaxRetryPauseSeconds. A
        // connection that reaches CONNACK sets it back to 1.
        int pause = 1;
        while (!m_shared->stopping()) {
            Session session{m_shared.get()};
            mosquitto* m = mosquitto_new(m_id.constData(), true, &session);
            const int pauseBefore = pause;
            QString error = m ? connectAndServe(m, session, pause) : QStringLiteral("out of memory");
            // A broker that answers with messages is not a passing fault: keep backing off from it.
            if (session.messageArrived)
                pause = pauseBefore;
            if (m)
                mosquitto_destroy(m);
            {
                // Nothing waits for the next connection: the data files are the record.
                std::lock_guard lock(m_shared->mutex);
                m_shared->connected = false;
                // Example: 3 messages still queued and 2 awaiting acknowledgement add 5 to lost.
                m_shared->lost += qint64(m_shared->queue.size()) + m_shared->inflight;
                m_shared->queue.clear();
                m_shared->inflight = 0;
                // A stop seen here ends the thread without a Retrying report.
                if (m_shared->stopRequested)
                    break;
            }
            m_shared->report(BrokerClient::State::Retrying, error);
            std::unique_lock lock(m_shared->mutex);
            // With a predicate, wait_for returns true once stopRequested is set, so a stop() cuts
            // the pause short through wake.
            if (m_shared->wake.wait_for(lock, std::chrono::seconds(pause), [&] { return m_shared->stopRequested; }))
                break;
            pause = std::min(pause * 2, MosquittoClient::kMaxRetryPauseSeconds);
        }
        // finished releases a stop() waiting on wake; it is set only after mosquitto_destroy, the
        // last libmosquitto call in this thread.
        std::lock_guard lock(m_shared->mutex);
        m_shared->finished = true;
        m_shared->wake.notify_all();
    }

private:
    QString where() const { return QString::fromUtf8(m_host) + u':' + QString::number(m_port) + QStringLiteral(": "); }

    QString connectAndServe(mosquitto* m, Session& session, int& pause)
    {
        // Credentials, TLS and the will must be set before mosquitto_connect. The first setting
        // that fails skips the rest and is reported like a failed connect.
        mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        mosquitto_connect_callback_set(m, onConnect);
        mosquitto_disconnect_callback_set(m, onDisconnect);
        mosquitto_publish_callback_set(m, onPublish);
        mosquitto_message_callback_set(m, onMessage);
        mosquitto_log_callback_set(m, onLog);
        int rc = MOSQ_ERR_SUCCESS;
        if (!m_user.isEmpty())
            rc = mosquitto_username_pw_set(m, m_user.constData(),
                                           m_password.isEmpty() ? nullptr : m_password.constData());
        if (rc == MOSQ_ERR_SUCCESS && m_tls)
            rc = m_caFile.isEmpty() ? mosquitto_int_option(m, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
                                    : mosquitto_tls_set(m, m_caFile.constData(), nullptr, nullptr, nullptr, nullptr);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_will_set(m, m_statusTopic.constData(), int(m_will.size()), m_will.constData(), 1, true);
        if (rc == MOSQ_ERR_SUCCESS) {
            // Blocking, name lookup included; this thread is there to wait.
            rc = mosquitto_connect(m, m_host.constData(), m_port, kKeepAliveSeconds);
        }
        if (rc != MOSQ_ERR_SUCCESS)
            return where() + errorText(rc, errno);

        // The deadline starts only after mosquitto_connect has returned successfully.
        const auto connackDeadline = Clock::now() + kConnackTimeout;
        bool announced = false;
        while (true) {
            std::deque<Outgoing> batch;
            bool stopping = false;
            {
                std::lock_guard lock(m_shared->mutex);
                stopping = m_shared->stopRequested;
                // Nothing is taken while unconnected or stopping, so queued messages stay in
                // Shared and are counted as lost when the session ends.
                if (session.connected && !stopping) {
                    // On the first pass after CONNACK the status is marked as due, so each new
                    // connection sends the latest status before anything else.
                    if (!announced) {
                        m_shared->connected = true;
                        m_shared->statusDirty = true;
                    }
                    if (m_shared->statusDirty) {
                        m_shared->statusDirty = false;
                        batch.push_back({m_statusTopic, m_shared->status});
                    }
                    while (!m_shared->queue.empty()) {
                        batch.push_back(std::move(m_shared->queue.front()));
                        m_shared->queue.pop_front();
                    }
                    // Counted as in flight before publishing and under the lock, so the limit in
                    // publish() and pendingCount() include them at once.
                    m_shared->inflight += int(batch.size());
                }
            }
            if (stopping) {
                if (session.connected)
                    finish(m, session);
                return {};
            }
            // Done outside the lock because report() takes the same non-recursive mutex.
            if (session.connected && !announced) {
                announced = true;
                // Reset through the reference, so the next failure waits 1 s again.
                pause = 1;
                m_shared->report(BrokerClient::State::Connected, {});
            }
            for (const Outgoing& message : batch) {
                // QoS 1 and retained; a message the library refuses is moved from in flight to
                // lost at once.
                if (mosquitto_publish(m, nullptr, message.topic.constData(), int(message.payload.size()),
                                      message.payload.constData(), 1, true)
                    != MOSQ_ERR_SUCCESS) {
                    std::lock_guard lock(m_shared->mutex);
                    --m_shared->inflight;
                    ++m_shared->lost;
                }
            }
            // The callbacks run inside this call, so the session flags are checked right after it.
            rc = mosquitto_loop(m, kLoopTimeoutMs, 1);
            if (session.messageArrived)
                return where()
                    + QStringLiteral("the broker sent a message, but VZ3 subscribes to nothing; "
                                     "connection closed");
            // A refused log-in also fails the loop; the broker's reason says more.
            if (session.connack > 0)
                return where() + QString::fromUtf8(mosquitto_connack_string(session.connack));
            if (rc != MOSQ_ERR_SUCCESS)
                return where() + errorText(rc, errno);
            if (session.lostConnection)
                return where() + QStringLiteral("connection lost");
            // Only the wait for CONNACK has a deadline; once connected, a dead link ends the
            // session through a loop error or lostConnection.
            if (!session.connected && Clock::now() > connackDeadline)
                return where() + QStringLiteral("the broker did not answer");
        }
    }

    /// The last status, then a clean disconnect, so the broker forgets the will.
    void finish(mosquitto* m, Session& session)
    {
        QByteArray text;
        {
            std::lock_guard lock(m_shared->mutex);
            text = m_shared->finalStatus;
        }
        // An empty final status skips the publish and goes straight to the disconnect.
        if (!text.isEmpty()
            && mosquitto_publish(m, &session.finalMid, m_statusTopic.constData(), int(text.size()), text.constData(), 1,
                                 true)
                == MOSQ_ERR_SUCCESS) {
            const auto deadline = Clock::now() + kFinalStatusTimeout;
            // Waits at most 500 ms for the final status to be acknowledged; a loop error ends the
            // wait early.
            while (!session.finalAcked && Clock::now() < deadline)
                if (mosquitto_loop(m, kLoopTimeoutMs, 1) != MOSQ_ERR_SUCCESS)
                    break;
        }
        mosquitto_disconnect(m);
        // At most 5 loop turns of 50 ms each let the DISCONNECT go out before run() destroys the
        // handle.
        for (int i = 0; i < 5 && mosquitto_loop(m, kLoopTimeoutMs, 1) == MOSQ_ERR_SUCCESS; ++i) { }
    }

    std::shared_ptr<Shared> m_shared;
    QByteArray m_host;
    int m_port;
    QByteArray m_id;
    QByteArray m_user;
    QByteArray m_password;
    bool m_tls;
    QByteArray m_caFile;
    QByteArray m_statusTopic;
    QByteArray m_will;
};

} // namespace

MosquittoClient::MosquittoClient(QObject* parent)
    : BrokerClient(parent)
    , m_shared(std::make_shared<Shared>())
{
    // mosquitto_lib_init runs once per process, however many clients are made.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
    m_shared->owner = this;
}

MosquittoClient::~MosquittoClient()
{
    // With an empty final status the destructor only disconnects, waiting up to 1 s for the
    // worker.
    stop({}, 1000);
}

void MosquittoClient::start(const BrokerOptions& options)
{
    // A second start is ignored: the worker already holds its copy of the first options.
    if (m_started)
        return;
    m_started = true;
    Q_EMIT stateChanged(State::Connecting, {});
    // Detached: a stop that cannot wait for a hanging name lookup leaves the thread to end by itself.
    std::thread([worker = Worker(m_shared, options)]() mutable { worker.run(); }).detach();
}

bool MosquittoClient::publish(const QString& topic, const QByteArray& payload)
{
    std::lock_guard lock(m_shared->mutex);
    // Refuses when not connected or when kMaxPending messages are queued or in flight; a pending
    // status does not count toward this limit.
    if (!m_shared->connected || int(m_shared->queue.size()) + m_shared->inflight >= kMaxPending)
        return false;
    m_shared->queue.push_back({topic.toUtf8(), payload});
    return true;
}

void MosquittoClient::setStatus(const QByteArray& payload)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->status = payload;
    // Marked dirty even when unconnected; the worker sends it once the next CONNACK arrives.
    m_shared->statusDirty = true;
}

void MosquittoClient::stop(const QByteArray& finalStatus, int timeoutMs)
{
    std::unique_lock lock(m_shared->mutex);
    // Cleared before the early returns, so after any stop() report queues no more stateChanged
    // signals.
    m_shared->owner = nullptr;
    if (!m_started || m_shared->stopRequested)
        return;
    m_shared->stopRequested = true;
    m_shared->finalStatus = finalStatus;
    m_shared->wake.notify_all();
    // Waits at most timeoutMs for the worker's finished flag; a worker still blocked, for example
    // in a name lookup, keeps running detached and leaves once it sees stopRequested.
    m_shared->wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_shared->finished; });
}

qint64 MosquittoClient::lostCount() const
{
    return m_shared->lost;
}

int MosquittoClient::pendingCount() const
{
    std::lock_guard lock(m_shared->mutex);
    // Counts a pending status as one, unlike the limit in publish().
    return int(m_shared->queue.size()) + m_shared->inflight + (m_shared->statusDirty ? 1 : 0);
}
