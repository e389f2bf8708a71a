#include "core/wire/run_keys_maker.h"

#include <QThread>

RunKeysMaker::RunKeysMaker(RunKeys &target, int startDelayMs, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
    m_target = RunKeys::pending();
    m_startTimer.setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, &RunKeysMaker::begin);
    m_startTimer.start(std::max(0, startDelayMs));
}

void RunKeysMaker::begin()
{
    m_startTimer.stop();
    if (m_thread)
        return;
    // A thread that ends when the keys are made: OpenSSL frees its per-thread state then,
    // rather than at exit.
    m_thread = QThread::create([this] { m_made.emplace(RunKeys::generate()); });
    connect(m_thread, &QThread::finished, this, [this] {
        m_target = std::move(*m_made);
        m_made.reset();
        Q_EMIT ready();
    });
    m_thread->start();
}

RunKeysMaker::~RunKeysMaker()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
}
